/*
 * Gives SistemaLanzador its real implementation on top of Qt: the desktop folder, the temporary
 * folder, the path of the running executable, and starting a process without waiting for it. One
 * shared instance lives for the whole process, and InstalarSistemaLanzador can swap it. The file
 * also adds execute permission to a file, either directly or after first copying the permission
 * bits of a model file.
 */
#include "logica/actualizacion/sistemaLanzador.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "core/errores.h"

namespace {

QString ConBarra(QString carpeta) {
    if (!carpeta.endsWith(QLatin1Char('/'))) carpeta += QLatin1Char('/');
    return carpeta;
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

// A function-local static holds the installed instance and builds the real system on first use.
// Returning it by reference lets InstalarSistemaLanzador replace it in place.
std::shared_ptr<SistemaLanzador>& SistemaInstalado() {
    static std::shared_ptr<SistemaLanzador> sistema = std::make_shared<SistemaReal>();
    return sistema;
}

}  // namespace

std::shared_ptr<SistemaLanzador> InstalarSistemaLanzador(std::shared_ptr<SistemaLanzador> sistema) {
    auto anterior = SistemaInstalado();
    // An empty pointer installs a new real system. Since the slot starts with the real system and
    // is never set to null, SistemaLanzadorActual can always dereference it.
    SistemaInstalado() = sistema ? std::move(sistema) : std::make_shared<SistemaReal>();
    return anterior;
}

SistemaLanzador& SistemaLanzadorActual() { return *SistemaInstalado(); }

void DarPermisoEjecucion(const QString& archivo) {
    QFile destino(archivo);
    // Como "chmod +x": ejecuta quien puede leerlo.
    auto permisos = destino.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser;
    // Group and others get execute only where they already had read. For example, 0644 becomes
    // 0755 and 0600 becomes 0700.
    if (permisos & QFileDevice::ReadGroup) permisos |= QFileDevice::ExeGroup;
    if (permisos & QFileDevice::ReadOther) permisos |= QFileDevice::ExeOther;
    if (!destino.setPermissions(permisos))
        throw ErrorAplicacion(
            QStringLiteral("No se pudo hacer ejecutable el archivo \"%1\"").arg(archivo));
}

void DarPermisosDeEjecutable(const QString& archivo, const QString& modelo) {
    struct stat datos {};
    // Only the 0777 bits of the model are copied, so setuid, setgid and sticky bits are dropped.
    // If the model cannot be read or is not a regular file, the copy is skipped and only the
    // execute bit is added.
    if (stat(QFile::encodeName(modelo).constData(), &datos) == 0 && S_ISREG(datos.st_mode) &&
        chmod(QFile::encodeName(archivo).constData(), datos.st_mode & 0777) != 0)
        throw ErrorAplicacion(
            QStringLiteral("No se pudieron copiar los permisos de \"%1\" a \"%2\"")
                .arg(modelo, archivo));
    DarPermisoEjecucion(archivo);
}
