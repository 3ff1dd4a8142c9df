/*
 * Helpers shared by the window tests: they locate images produced by the build, copy them into a
 * test program folder, and read back that folder's error log decoded from CP1252.
 */
#include "pruebasVentanas.h"

#include <QDir>
#include <QFile>

#include "core/cp1252.h"
#include "core/errores.h"

QString DibujoGenerado(const QString& nombre) {
    // The build directory is a string literal, so it is joined to "/" at compile time before the
    // name is appended.
    return QStringLiteral(TARVINEX_DIBUJOS_DIR "/") + nombre;
}

void CopiarDibujos(const CarpetaPrograma& carpeta) {
    QDir(carpeta.Carpeta()).mkpath(QStringLiteral("iconos"));
    QStringList archivos{QStringLiteral("banner.jpg"), QStringLiteral("splash.jpg")};
    // Every plain file in the build's "iconos" folder is added with its "iconos/" prefix, whatever
    // its name; QDir::Files leaves out subfolders.
    for (const QString& icono :
         QDir(DibujoGenerado(QStringLiteral("iconos"))).entryList(QDir::Files))
        archivos << QStringLiteral("iconos/") + icono;
    for (const QString& archivo : archivos) {
        // QFile::copy does not overwrite, so copying twice into the same folder throws on the
        // first file that already exists.
        if (!QFile::copy(DibujoGenerado(archivo), carpeta.Ruta(archivo)))
            throw ErrorAplicacion(QStringLiteral("No se pudo copiar ") + archivo);
    }
}

QString RegistroErrores(const CarpetaPrograma& carpeta) {
    QFile registro(carpeta.Ruta(QStringLiteral("Errores.log")));
    // A missing or unreadable log gives an empty string, which the tests read as "nothing was
    // logged".
    return registro.open(QIODevice::ReadOnly) ? DesdeCp1252(registro.readAll()) : QString();
}
