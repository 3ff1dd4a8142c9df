/*
 * Tests CarpetaTemporalPropia, which under a base directory yields a "tarvinex-" subdirectory
 * ending in a slash with mode 0700, tightens one that already exists, and throws ErrorAplicacion
 * when a symbolic link or a plain file stands at that name.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/errores.h"
#include "logica/actualizacion/sistemaLanzador.h"

namespace {

// lstat reports a link's own mode rather than its target's; the 07777 mask keeps the permission,
// setuid, setgid and sticky bits.
mode_t Modo(const QString& carpeta) {
    struct stat datos {};
    EXPECT_EQ(lstat(QFile::encodeName(carpeta).constData(), &datos), 0);
    return datos.st_mode & 07777;
}

TEST(CarpetaTemporalPropia, EsUnaCarpetaDelUsuarioConModo0700) {
    QTemporaryDir base;
    const QString carpeta = CarpetaTemporalPropia(base.path());
    EXPECT_TRUE(carpeta.startsWith(base.path() + QStringLiteral("/tarvinex-")));
    EXPECT_TRUE(carpeta.endsWith(u'/'));
    EXPECT_TRUE(QFileInfo(carpeta).isDir());
    EXPECT_EQ(Modo(carpeta), 0700u);
    // Una que ya estaba abierta a otros se cierra.
    ASSERT_EQ(chmod(QFile::encodeName(carpeta).constData(), 0777), 0);
    EXPECT_EQ(CarpetaTemporalPropia(base.path()), carpeta);
    EXPECT_EQ(Modo(carpeta), 0700u);
}

TEST(CarpetaTemporalPropia, RechazaUnEnlaceOUnArchivoEnSuLugar) {
    QTemporaryDir base;
    QTemporaryDir otra;
    const QString carpeta = CarpetaTemporalPropia(base.path());
    ASSERT_TRUE(QDir(carpeta).removeRecursively());
    // chopped(1) drops the trailing slash so the link takes the directory's own name.
    ASSERT_TRUE(QFile::link(otra.path(), carpeta.chopped(1)));
    EXPECT_THROW(CarpetaTemporalPropia(base.path()), ErrorAplicacion);
    ASSERT_TRUE(QFile::remove(carpeta.chopped(1)));
    QFile archivo(carpeta.chopped(1));
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.close();
    EXPECT_THROW(CarpetaTemporalPropia(base.path()), ErrorAplicacion);
}

}  // namespace
