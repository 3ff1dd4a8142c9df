#include "core/archivoSeguro.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "core/causasFallo.h"
#include "core/errores.h"

namespace {

// Permisos del archivo nuevo: los del que reemplaza, o los de un archivo recién
// creado según la máscara del proceso.
mode_t PermisosPara(const QByteArray& destino) {
    struct stat datos {};
    if (stat(destino.constData(), &datos) == 0) return datos.st_mode & 07777;
    const mode_t mascara = umask(0);
    umask(mascara);
    return 0666 & ~mascara;
}

}  // namespace

ArchivoSeguro::ArchivoSeguro(const QString& destino) : destino_(destino) {}

ArchivoSeguro::~ArchivoSeguro() { Descartar(); }

void ArchivoSeguro::Fallar(const QString& que, int error) {
    Descartar();
    throw ErrorDeSistema(QStringLiteral("No se pudo %1 el archivo %2").arg(que, destino_), error);
}

void ArchivoSeguro::Abrir() {
    Descartar();
    const QByteArray destino = QFile::encodeName(destino_);
    const QFileInfo info(destino_);
    temporal_ = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                  QStringLiteral(".XXXXXX"));
    descriptor_ = mkstemp(temporal_.data());
    if (descriptor_ < 0) {
        const int error = errno;
        temporal_.clear();
        Fallar(QStringLiteral("crear"), error);
    }
    if (fchmod(descriptor_, PermisosPara(destino)) != 0) Fallar(QStringLiteral("crear"), errno);
}

void ArchivoSeguro::Escribir(const char* datos, qint64 largo) {
    if (descriptor_ < 0) Fallar(QStringLiteral("escribir"), EBADF);
    while (largo > 0) {
        const ssize_t escritos = write(descriptor_, datos, static_cast<size_t>(largo));
        if (escritos < 0 && errno == EINTR) continue;
        if (escritos <= 0) Fallar(QStringLiteral("escribir"), escritos < 0 ? errno : ENOSPC);
        datos += escritos;
        largo -= escritos;
    }
}

void ArchivoSeguro::Confirmar() {
    if (descriptor_ < 0) Fallar(QStringLiteral("guardar"), EBADF);
    if (fsync(descriptor_) != 0) Fallar(QStringLiteral("guardar"), errno);
    const int descriptor = descriptor_;
    descriptor_ = -1;
    if (close(descriptor) != 0) Fallar(QStringLiteral("guardar"), errno);
    if (rename(temporal_.constData(), QFile::encodeName(destino_).constData()) != 0)
        Fallar(QStringLiteral("guardar"), errno);
    temporal_.clear();
}

void ArchivoSeguro::Descartar() {
    if (descriptor_ >= 0) close(descriptor_);
    descriptor_ = -1;
    if (!temporal_.isEmpty()) unlink(temporal_.constData());
    temporal_.clear();
}

void EscribirArchivoSeguro(const QString& destino, const QByteArray& contenido) {
    ArchivoSeguro archivo(destino);
    archivo.Abrir();
    archivo.Escribir(contenido);
    archivo.Confirmar();
}
