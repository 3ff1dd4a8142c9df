#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "logica/actualizacion/comparacionArchivos.h"

namespace {

QByteArray Md5(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

struct CasoEstado {
    const char* nombre;
    QByteArray md5;  // vacío: solo mirar si está
    EstadoLocal esperado;
};

// Lo que hay en la carpeta decide el estado; una tubería con nombre no deja
// esperando a nadie y una carpeta no es un archivo.
TEST(EstadoDeArchivo, SegunLoQueHayEnLaCarpeta) {
    QTemporaryDir temporal;
    const QByteArray contenido = "contenido\r\n";
    QFile archivo(temporal.filePath(QStringLiteral("archivo.txt")));
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    ASSERT_EQ(archivo.write(contenido), contenido.size());
    archivo.close();
    ASSERT_TRUE(QDir(temporal.path()).mkdir(QStringLiteral("carpeta")));
    ASSERT_EQ(
        mkfifo(QFile::encodeName(temporal.filePath(QStringLiteral("tuberia"))).constData(), 0600),
        0);
    const int carpeta =
        open(QFile::encodeName(temporal.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(carpeta, 0);

    const std::vector<CasoEstado> casos{
        {"archivo.txt", Md5(contenido), EstadoLocal::Igual},
        {"archivo.txt", Md5("otro"), EstadoLocal::Distinto},
        {"archivo.txt", {}, EstadoLocal::Presente},
        {"ARCHIVO.TXT", Md5(contenido), EstadoLocal::Falta},
        {"falta.txt", Md5(contenido), EstadoLocal::Falta},
        {"carpeta", Md5(contenido), EstadoLocal::Otro},
        {"tuberia", Md5(""), EstadoLocal::Otro},
        {"tuberia", {}, EstadoLocal::Otro},
    };
    for (const CasoEstado& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        EXPECT_EQ(EstadoDeArchivo(carpeta, QString::fromLatin1(caso.nombre), caso.md5),
                  caso.esperado);
    }
    // Una carpeta que no se pudo abrir no tiene nada.
    EXPECT_EQ(EstadoDeArchivo(-1, QStringLiteral("archivo.txt"), Md5(contenido)),
              EstadoLocal::Falta);
    close(carpeta);
}

}  // namespace
