#include "funciones.h"

#include <QCoreApplication>
#include <QDir>

#include "configuracionCompilacion.h"

namespace {
QString& DirectorioFijado() {
    static QString carpeta;
    return carpeta;
}

QString ConBarraFinal(QString carpeta) {
    if (!carpeta.endsWith(QLatin1Char('/'))) carpeta += QLatin1Char('/');
    return carpeta;
}

QString OrigenServidor() {
    const QString entorno = qEnvironmentVariable("TARVINEX_SERVIDOR").trimmed();
    QString origen = entorno.isEmpty() ? QStringLiteral(TARVINEX_ORIGEN_SERVIDOR) : entorno;
    while (origen.endsWith(QLatin1Char('/'))) origen.chop(1);
    return origen;
}
}  // namespace

QString DirectorioAplicacion() {
    if (!DirectorioFijado().isEmpty()) return DirectorioFijado();
    return ConBarraFinal(QCoreApplication::applicationDirPath());
}

void FijarDirectorioAplicacion(const QString& carpeta) {
    DirectorioFijado() = carpeta.isEmpty() ? QString() : ConBarraFinal(carpeta);
}

QString UrlSitioWeb() { return OrigenServidor(); }
QString UrlServidor() { return OrigenServidor(); }

QString UrlDescargas() {
    const QString entorno = qEnvironmentVariable("TARVINEX_SERVIDOR").trimmed();
    if (!entorno.isEmpty()) return OrigenServidor();
    return QStringLiteral(TARVINEX_HOST_DESCARGAS);
}

QString EmailContacto() { return QStringLiteral(TARVINEX_EMAIL_CONTACTO); }

QString UrlLogin() {
    return UrlServidor() +
           QStringLiteral("/sync_cd/get_login.php?usuario=%s&clave=%s&tipo_login=%d&mode=6");
}
QString UrlLanzador() { return UrlServidor() + QStringLiteral("/sync_cd/lanzador.php?mode=6"); }
QString UrlFechaServidor() {
    return UrlServidor() + QStringLiteral("/sync_cd/sync.server.php?version=1") +
           QStringLiteral("&mode=1");
}
QString UrlIndicadorServidor() {
    return UrlServidor() + QStringLiteral("/sync_cd/sync.server.php?version=1") +
           QStringLiteral("&mode=8");
}
QString UrlProducto(const QString& articulo) {
    return UrlSitioWeb() + QStringLiteral("/producto.php?articulo=") + articulo;
}

// --- lo que sigue lo completa la unidad de rutinas de texto ---
