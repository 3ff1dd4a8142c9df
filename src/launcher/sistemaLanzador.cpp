/*
 * Supplies the launcher's system services through one shared SistemaLanzador instance, which is a
 * SistemaReal by default. InstalarSistemaLanzador swaps that instance and returns the previous
 * one. The file also creates a private per-user temporary folder and makes files executable.
 */
#include "sistemaLanzador.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <cerrno>

#include "errores.h"

namespace {

// Adds a trailing slash only when missing: "/tmp" becomes "/tmp/", while "/tmp/" stays as is.
QString ConBarra(QString carpeta) {
    if (!carpeta.endsWith(QLatin1Char('/'))) carpeta += QLatin1Char('/');
    return carpeta;
}

// Falls back to the numeric uid when there is no passwd entry or its name is empty, so the folder
// name always has a user part.
QString NombreUsuario() {
    const passwd* usuario = getpwuid(getuid());
    if (usuario && usuario->pw_name && *usuario->pw_name)
        return QFile::decodeName(usuario->pw_name);
    return QString::number(getuid());
}

class SistemaReal : public SistemaLanzador {
  public:
    QString CarpetaEscritorio() override {
        return ConBarra(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    }
    QString CarpetaTemporal() override { return CarpetaTemporalPropia(QDir::tempPath()); }
    QString EjecutableEnCurso() override { return QCoreApplication::applicationFilePath(); }
    bool Iniciar(const QString& programa, const QStringList& argumentos) override {
        return QProcess::startDetached(programa, argumentos);
    }
};

// The static is created on first use, and the reference lets InstalarSistemaLanzador replace it in
// place.
std::shared_ptr<SistemaLanzador>& SistemaInstalado() {
    static std::shared_ptr<SistemaLanzador> sistema = std::make_shared<SistemaReal>();
    return sistema;
}

}  // namespace

std::shared_ptr<SistemaLanzador> InstalarSistemaLanzador(std::shared_ptr<SistemaLanzador> sistema) {
    auto anterior = SistemaInstalado();
    // A null argument installs a fresh SistemaReal, so SistemaLanzadorActual always has an object
    // to dereference.
    SistemaInstalado() = sistema ? std::move(sistema) : std::make_shared<SistemaReal>();
    return anterior;
}

SistemaLanzador& SistemaLanzadorActual() { return *SistemaInstalado(); }

QString CarpetaTemporalPropia(const QString& base) {
    const QString carpeta = ConBarra(base) + QStringLiteral("tarvinex-") + NombreUsuario();
    const QByteArray nativa = QFile::encodeName(carpeta);
    const auto fallo = [&] {
        return ErrorAplicacion(
            QStringLiteral("No se puede usar la carpeta temporal \"%1\"").arg(carpeta));
    };
    // EEXIST is tolerated here; the lstat check below decides whether an existing entry is usable.
    if (mkdir(nativa.constData(), 0700) != 0 && errno != EEXIST) throw fallo();
    // Si ya estaba, tiene que ser una carpeta propia y no un enlace puesto por otro.
    struct stat datos {};
    // lstat does not follow links, so a symlink fails S_ISDIR, as does a folder owned by another
    // uid.
    if (lstat(nativa.constData(), &datos) != 0 || !S_ISDIR(datos.st_mode) ||
        datos.st_uid != getuid())
        throw fallo();
    // chmod runs only when the mode differs; for example, 0755 becomes 0700.
    if ((datos.st_mode & 07777) != 0700 && chmod(nativa.constData(), 0700) != 0) throw fallo();
    return carpeta + QLatin1Char('/');
}

void DarPermisoEjecucion(const QString& archivo) {
    QFile destino(archivo);
    // Como "chmod +x": ejecuta quien puede leerlo.
    auto permisos = destino.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser;
    // For example, 0644 becomes 0755.
    if (permisos & QFileDevice::ReadGroup) permisos |= QFileDevice::ExeGroup;
    if (permisos & QFileDevice::ReadOther) permisos |= QFileDevice::ExeOther;
    if (!destino.setPermissions(permisos))
        throw ErrorAplicacion(
            QStringLiteral("No se pudo hacer ejecutable el archivo \"%1\"").arg(archivo));
}
