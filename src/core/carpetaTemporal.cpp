/*
 * Builds the folder "<base>/tarvinex-<user>", creates it with mode 0700 if needed, and refuses to
 * use it unless it is a real directory owned by the current user; each failure becomes an
 * ErrorAplicacion carrying the folder and the reason.
 */
#include "core/carpetaTemporal.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>

#include "core/errores.h"

namespace {

QString ConBarra(QString carpeta) {
    if (!carpeta.endsWith(QLatin1Char('/'))) carpeta += QLatin1Char('/');
    return carpeta;
}

// Without a passwd entry or with an empty name, the numeric uid names the folder instead.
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
    const auto fallo = [&](const QString& detalle) {
        return ErrorAplicacion(
            QStringLiteral("No se puede usar la carpeta temporal \"%1\"").arg(carpeta), detalle);
    };
    const auto sistema = [] { return QString::fromLocal8Bit(std::strerror(errno)); };
    // EEXIST is accepted so an existing folder goes on to the same checks as a new one.
    if (mkdir(nativa.constData(), 0700) != 0 && errno != EEXIST) throw fallo(sistema());
    // Si ya estaba, tiene que ser una carpeta propia y no un enlace puesto por otro.
    struct stat datos {};
    // lstat does not follow links, so a symbolic link shows up as "not a folder" below and is
    // refused.
    if (lstat(nativa.constData(), &datos) != 0) throw fallo(sistema());
    if (!S_ISDIR(datos.st_mode)) throw fallo(QStringLiteral("no es una carpeta"));
    if (datos.st_uid != getuid()) throw fallo(QStringLiteral("es de otro usuario"));
    // The 07777 mask also covers setuid, setgid and sticky bits: a folder at 0755 or 1700 is reset
    // to 0700.
    if ((datos.st_mode & 07777) != 0700 && chmod(nativa.constData(), 0700) != 0)
        throw fallo(sistema());
    return carpeta + QLatin1Char('/');
}

QString CarpetaTemporalSistema() { return CarpetaTemporalPropia(QDir::tempPath()); }
