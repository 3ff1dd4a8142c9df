/*
 * Gives a test a small folder of its own on a tmpfs that it can fill until writes fail with
 * ENOSPC. The constructor tries the mount and otherwise records why in motivo_. Ruta builds paths
 * inside the folder, and Llenar fills the leftover space. The destructor unmounts only what the
 * constructor mounted.
 */
#include "support/discoLleno.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QDir>
#include <cerrno>
#include <cstring>
#include <vector>

DiscoLleno::DiscoLleno() {
    if (!carpeta_.isValid()) {
        motivo_ = QStringLiteral("no se pudo crear la carpeta temporal");
        return;
    }
    const QByteArray ruta = QFile::encodeName(carpeta_.path());
    // Mounting over the temporary folder hides anything in it; the tmpfs mode 0700 keeps the
    // folder private like QTemporaryDir does.
    if (mount("tmpfs", ruta.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0700") !=
        0) {
        motivo_ = QStringLiteral("no se pudo montar un tmpfs: %1")
                      .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    // Set only after a successful mount, so the destructor never unmounts a folder that was never
    // mounted.
    montado_ = true;
}

DiscoLleno::~DiscoLleno() {
    if (montado_) {
        // Runs before carpeta_ is destroyed, so QTemporaryDir removes the real folder rather than
        // the tmpfs; the detach lets the unmount go through even if a file inside is still open.
        umount2(QFile::encodeName(carpeta_.path()).constData(), MNT_DETACH);
    }
}

QString DiscoLleno::Ruta(const QString& nombre) const {
    return QDir(carpeta_.path()).filePath(nombre);
}

bool DiscoLleno::Llenar() {
    const QByteArray relleno = QFile::encodeName(Ruta(QStringLiteral("relleno")));
    const int descriptor =
        open(relleno.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        return false;
    }
    const std::vector<char> bloque(4096, 'x');
    int error = 0;
    // Writes 4096-byte blocks until a write fails for a reason other than EINTR; for example, a
    // 256 KiB tmpfs with 200 KiB free takes about fifty blocks before ENOSPC.
    while (error == 0) {
        if (write(descriptor, bloque.data(), bloque.size()) < 0 && errno != EINTR) {
            error = errno;
        }
    }
    close(descriptor);
    // The file "relleno" stays on the disk, keeping it full; any other error, such as EFBIG,
    // counts as failure.
    return error == ENOSPC;
}
