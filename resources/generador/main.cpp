// Dibuja los iconos de la barra principal, el banner, la imagen del ingreso, el icono del
// programa y un membrete de muestra, y los guarda en la carpeta pedida tal como los busca
// el programa en su carpeta.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTextStream>

#include "archivoIco.h"
#include "fuenteDibujos.h"
#include "iconosBarra.h"
#include "portadas.h"

namespace {
constexpr int kCalidadJpeg = 92;

bool GuardarImagen(const QDir& carpeta, const QString& archivo, const QImage& imagen) {
    const bool jpeg = archivo.endsWith(QLatin1String(".jpg"));
    return imagen.save(carpeta.filePath(archivo), jpeg ? "JPG" : "BMP", jpeg ? kCalidadJpeg : -1);
}

QString GuardarTodo(const QDir& carpeta) {
    if (!carpeta.mkpath(QStringLiteral("iconos")))
        return carpeta.filePath(QStringLiteral("iconos"));
    for (const IconoBarra& icono : IconosBarra()) {
        const QString archivo = QStringLiteral("iconos/") + icono.archivo;
        if (!GuardarImagen(carpeta, archivo, icono.imagen)) return archivo;
    }
    const std::pair<QString, QImage> portadas[] = {
        {QStringLiteral("banner.jpg"), Banner()},
        {QStringLiteral("splash.jpg"), Splash()},
        {QStringLiteral("membrete_demo.jpg"), MembreteDemo()}};
    for (const auto& [archivo, imagen] : portadas) {
        if (!GuardarImagen(carpeta, archivo, imagen)) return archivo;
    }
    const QString icono = QStringLiteral("icono.ico");
    if (!GuardarIco(carpeta.filePath(icono), {IconoPrograma(32), IconoPrograma(16)})) return icono;
    return QString();
}
}  // namespace

int main(int argc, char** argv) {
    QGuiApplication aplicacion(argc, argv);
    QTextStream errores(stderr);
    const QStringList argumentos = aplicacion.arguments();
    if (argumentos.size() != 2) {
        errores << "uso: dibujosPrograma <carpeta de salida>\n";
        return 2;
    }
    // Con otra letra en su lugar los dibujos salen mal sin que nada lo avise.
    if (!FuenteInstalada(kFamiliaDibujos)) {
        errores << "dibujosPrograma: falta la letra \"" << kFamiliaDibujos
                << "\" (paquete fonts-dejavu-core; scripts/install-deps la instala)\n";
        return 1;
    }
    const QDir carpeta(argumentos.at(1));
    const QString fallido = GuardarTodo(carpeta);
    if (!fallido.isEmpty()) {
        errores << "dibujosPrograma: no se pudo escribir " << carpeta.filePath(fallido) << '\n';
        return 1;
    }
    return 0;
}
