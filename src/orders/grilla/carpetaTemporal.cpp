#include "carpetaTemporal.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>

#include "errores.h"

namespace {
QString NombreUsuario() {
    if (const passwd* usuario = getpwuid(getuid()); usuario && usuario->pw_name)
        return QString::fromLocal8Bit(usuario->pw_name);
    return QString::number(getuid());
}
}  // namespace

QString CarpetaTemporalSistema() {
    // Qt da una ruta vacía cuando la carpeta temporal del sistema no existe.
    const QString sistema = QDir::tempPath();
    if (sistema.isEmpty())
        throw ErrorAplicacion(QStringLiteral("No existe la carpeta temporal del sistema"));
    const QString carpeta = sistema + QStringLiteral("/tarvinex-") + NombreUsuario();
    const QByteArray ruta = QFile::encodeName(carpeta);
    if (mkdir(ruta.constData(), 0700) != 0 && errno != EEXIST)
        throw ErrorAplicacion(QStringLiteral("No se pudo crear la carpeta \"%1\"").arg(carpeta));
    // Una carpeta de otro usuario o un enlace puesto en su lugar no sirven.
    struct stat datos {};
    if (lstat(ruta.constData(), &datos) != 0 || !S_ISDIR(datos.st_mode) || datos.st_uid != getuid())
        throw ErrorAplicacion(
            QStringLiteral("La carpeta temporal \"%1\" no pertenece al usuario").arg(carpeta));
    if ((datos.st_mode & 0777) != 0700) chmod(ruta.constData(), 0700);
    return carpeta + QLatin1Char('/');
}
