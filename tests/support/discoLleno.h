#pragma once
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cerrno>

// Una carpeta en un disco lleno de verdad: un tmpfs chico, montado mientras vive y
// llenado hasta que escribir falla con ENOSPC. Montar pide ser root; sin eso,
// Montado() es falso y la prueba no tiene dónde correr.
class DiscoLleno {
  public:
    DiscoLleno() {
        const QByteArray punto = QFile::encodeName(carpeta_.path());
        montado_ = carpeta_.isValid() &&
                   mount("tmpfs", punto.constData(), "tmpfs", 0, "size=64k,mode=0700") == 0;
        if (montado_) Llenar(punto + "/relleno");
    }
    ~DiscoLleno() {
        if (montado_) umount2(QFile::encodeName(carpeta_.path()).constData(), MNT_DETACH);
    }
    DiscoLleno(const DiscoLleno&) = delete;
    DiscoLleno& operator=(const DiscoLleno&) = delete;

    bool Montado() const { return montado_; }
    // La carpeta, terminada en "/".
    QString Carpeta() const { return carpeta_.path() + QLatin1Char('/'); }

  private:
    static void Llenar(const QByteArray& archivo) {
        const int descriptor = open(archivo.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (descriptor < 0) return;
        const QByteArray bloque(4096, '\0');
        while (write(descriptor, bloque.constData(), static_cast<size_t>(bloque.size())) > 0) {
        }
        close(descriptor);
    }

    QTemporaryDir carpeta_;
    bool montado_ = false;
};
