#include "core/carpetaTemporal.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>

#include "core/errores.h"

namespace {

QString ConBarra(QString carpeta) {
    if (!carpeta.endsWith(QLatin1Char('/'))) carpeta += QLatin1Char('/');
    return carpeta;
}

QString NombreUsuario() {
    const passwd* usuario = getpwuid(getuid());
    if (usuario && usuario->pw_name && *usuario->pw_name)
        return QFile::decodeName(usuario->pw_name);
    return QString::number(getuid());
}

}  // namespace

QString CarpetaTemporalPropia(const QString& base) {
    const QString carpeta = ConBarra(base) + QStringLiteral("tarvinex-") + NombreUsuario();
    const QByteArray nativa = QFile::encodeName(carpeta);
    const auto fallo = [&] {
        return ErrorAplicacion(
            QStringLiteral("No se puede usar la carpeta temporal \"%1\"").arg(carpeta));
    };
    if (mkdir(nativa.constData(), 0700) != 0 && errno != EEXIST) throw fallo();
    // Si ya estaba, tiene que ser una carpeta propia y no un enlace puesto por otro.
    struct stat datos {};
    if (lstat(nativa.constData(), &datos) != 0 || !S_ISDIR(datos.st_mode) ||
        datos.st_uid != getuid())
        throw fallo();
    if ((datos.st_mode & 07777) != 0700 && chmod(nativa.constData(), 0700) != 0) throw fallo();
    return carpeta + QLatin1Char('/');
}

QString CarpetaTemporalSistema() { return CarpetaTemporalPropia(QDir::tempPath()); }
