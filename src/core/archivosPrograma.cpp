#include "core/archivosPrograma.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "core/funciones.h"

namespace {

// Los enlaces de una cadena se siguen hasta este largo, como hace el sistema.
constexpr int kEnlacesMaximos = 40;

QStringList ArchivosDelPrograma() {
    const QString carpeta = DirectorioAplicacion();
    QStringList archivos;
    for (const char* nombre :
         {"datos.db", "info.db", "Config/General.ini", "search.db", "config.xml", "Tarvinex_CD"})
        archivos << carpeta + QLatin1String(nombre);
    if (QCoreApplication::instance()) archivos << QCoreApplication::applicationFilePath();
    return archivos;
}

bool Nodo(const QString& ruta, struct stat& datos) {
    return ::stat(QFile::encodeName(ruta).constData(), &datos) == 0;
}

// La ruta absoluta sin simplificar "." ni "..": quitarlos por el texto no es lo que
// hace el sistema cuando hay un enlace antes.
QString SinLimpiar(const QString& ruta) {
    return QDir::isAbsolutePath(ruta) ? ruta : QDir::currentPath() + u'/' + ruta;
}

// La carpeta en su forma canónica aunque todavía le falten partes (la carpeta
// "Config" antes del primer arranque). Se recorre parte por parte como lo hace el
// sistema: un ".." detrás de un enlace sube desde donde el enlace lleva, no desde el
// enlace; lo que falta se agrega tal cual.
QString CarpetaCanonica(const QString& carpeta) {
    QString actual = QStringLiteral("/");
    bool existe = true;
    for (const QString& parte : SinLimpiar(carpeta).split(u'/', Qt::SkipEmptyParts)) {
        if (parte == u".") continue;
        if (parte == u"..") {
            actual = QFileInfo(actual).path();
            continue;
        }
        actual = QDir(actual).filePath(parte);
        if (!existe) continue;
        const QString canonica = QFileInfo(actual).canonicalFilePath();
        if (canonica.isEmpty())
            existe = false;
        else
            actual = canonica;
    }
    return actual;
}

// El lugar donde quedaría escrito un archivo que se guarda en `ruta`: los enlaces
// del nombre seguidos y la carpeta en su forma canónica. Sirve también para un
// archivo que todavía no existe.
QString LugarFinal(const QString& ruta) {
    QString lugar = SinLimpiar(ruta);
    for (int i = 0; i < kEnlacesMaximos && QFileInfo(lugar).isSymLink(); ++i)
        lugar = QFileInfo(lugar).symLinkTarget();
    const qsizetype barra = lugar.lastIndexOf(u'/');
    return CarpetaCanonica(lugar.left(barra)) + u'/' + lugar.mid(barra + 1);
}

}  // namespace

bool MismoArchivo(const QString& una, const QString& otra) {
    struct stat datosUna {
    }, datosOtra{};
    if (Nodo(una, datosUna) && Nodo(otra, datosOtra))
        return datosUna.st_dev == datosOtra.st_dev && datosUna.st_ino == datosOtra.st_ino;
    return LugarFinal(una) == LugarFinal(otra);
}

QString ArchivoDelPrograma(const QString& ruta) {
    if (ruta.isEmpty()) return {};
    for (const QString& propio : ArchivosDelPrograma())
        if (MismoArchivo(ruta, propio)) return propio;
    return {};
}

QString RechazoArchivoDelPrograma(const QString& ruta) {
    const QString propio = ArchivoDelPrograma(ruta);
    if (propio.isEmpty()) return {};
    return QStringLiteral(
               "No se puede guardar en %1: es el archivo \"%2\" del programa. "
               "Elija otro nombre o carpeta.")
        .arg(QDir::toNativeSeparators(ruta), QFileInfo(propio).fileName());
}
