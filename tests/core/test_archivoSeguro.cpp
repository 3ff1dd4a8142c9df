#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "archivoSeguro.h"
#include "errores.h"
#include "limiteArchivo.h"

namespace {

QByteArray Leer(const QString& ruta) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) return "<no existe>";
    return archivo.readAll();
}

class ArchivoSeguroPrueba : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(carpeta.isValid());
        destino = carpeta.filePath(QStringLiteral("General.ini"));
    }
    void Anterior(const QByteArray& contenido) {
        QFile archivo(destino);
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
        ASSERT_EQ(archivo.write(contenido), contenido.size());
    }
    QStringList Entradas() const {
        return QDir(carpeta.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir carpeta;
    QString destino;
};

TEST_F(ArchivoSeguroPrueba, ReemplazaElArchivoYConservaSusPermisos) {
    Anterior("viejo");
    ASSERT_TRUE(
        QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    EscribirArchivoSeguro(destino, "nuevo\r\n");
    EXPECT_EQ(Leer(destino), "nuevo\r\n");
    EXPECT_TRUE(QFile::permissions(destino) & QFile::ExeOwner);
    EXPECT_EQ(Entradas(), QStringList{QStringLiteral("General.ini")});
}

// Un fallo real de escritura (el archivo no puede crecer más de 4 bytes, como un
// disco lleno): el archivo anterior queda entero, no queda ningún temporal y el
// error nombra el archivo.
TEST_F(ArchivoSeguroPrueba, UnFalloDeEscrituraDejaElAnteriorYSeInforma) {
    const QByteArray anterior = "Usuario=ana\r\n";
    Anterior(anterior);
    for (const QByteArray& nuevo : {QByteArray("12345"), QByteArray(200000, 'x')}) {
        SCOPED_TRACE(nuevo.size());
        try {
            LimiteTamanioArchivo limite(4);
            EscribirArchivoSeguro(destino, nuevo);
            ADD_FAILURE() << "la escritura tenía que fallar";
        } catch (const ErrorAplicacion& e) {
            EXPECT_TRUE(e.Mensaje().contains(destino)) << e.Mensaje().toStdString();
        }
        EXPECT_EQ(Leer(destino), anterior);
        EXPECT_EQ(Entradas(), QStringList{QStringLiteral("General.ini")});
    }
}

TEST_F(ArchivoSeguroPrueba, SinConfirmarNoTocaNada) {
    Anterior("viejo");
    {
        ArchivoSeguro archivo(destino);
        archivo.Abrir();
        archivo.Escribir(QByteArray("a medias"));
    }
    EXPECT_EQ(Leer(destino), "viejo");
    EXPECT_EQ(Entradas(), QStringList{QStringLiteral("General.ini")});
}

TEST_F(ArchivoSeguroPrueba, UnaCarpetaQueNoExisteEsUnError) {
    EXPECT_THROW(EscribirArchivoSeguro(carpeta.filePath(QStringLiteral("no/hay.txt")), "x"),
                 ErrorAplicacion);
}

}  // namespace
