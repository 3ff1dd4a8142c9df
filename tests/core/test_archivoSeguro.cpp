#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "core/archivoSeguro.h"
#include "core/clienteHttp.h"
#include "core/errores.h"
#include "core/funciones.h"
#include "core/generalIni.h"
#include "core/registros.h"
#include "support/carpetaPrograma.h"
#include "support/limiteArchivo.h"
#include "support/servidorFalso.h"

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

// Los escritores del programa ante un fallo real de escritura (un disco lleno): el
// archivo que ya estaba queda byte a byte, sin temporales al lado, y el fallo se
// informa como lo hace cada uno (una excepción, o nada en los registros, que
// nunca lanzan).
TEST(EscritoresDelPrograma, UnDiscoLlenoNoReemplazaElArchivoAnterior) {
    CarpetaPrograma carpeta;
    carpeta.CrearCarpetaConfig();
    ServidorFalso servidor;
    servidor.Manejar("GET", "/lista.gz", Respuesta::Texto(QByteArray(5000, 'z')));
    ClienteHttp cliente;
    const struct {
        const char* nombre;
        QString archivo;
        std::function<void()> anterior;
        std::function<void()> escribir;
        bool lanza;
    } casos[] = {
        {"General.ini", ArchivoGeneralIni(),
         [] { GuardarLogin(QStringLiteral("ana"), QStringLiteral("vieja")); },
         [] { GuardarLogin(QStringLiteral("beatriz.gomez"), QStringLiteral("clave-nueva")); },
         true},
        {"Errores.log", carpeta.Ruta(QStringLiteral("Errores.log")),
         [] { RegistrarError(QStringLiteral("entrada anterior")); },
         [] { RegistrarError(QStringLiteral("entrada nueva")); }, false},
        {"search.db", carpeta.Ruta(QStringLiteral("search.db")),
         [] { RegistrarBusqueda(1, QStringLiteral("tornillo")); },
         [] { RegistrarBusqueda(2, QStringLiteral("tuerca")); }, false},
        {"descarga", carpeta.Ruta(QStringLiteral("lista.gz")),
         [&] { EscribirArchivoSeguro(carpeta.Ruta(QStringLiteral("lista.gz")), "anterior"); },
         [&] {
             cliente.GetArchivo(servidor.Origen() + QStringLiteral("/lista.gz"),
                                carpeta.Ruta(QStringLiteral("lista.gz")));
         },
         true},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        caso.anterior();
        const QByteArray anterior = Leer(caso.archivo);
        ASSERT_FALSE(anterior.isEmpty());
        const QDir carpetaArchivo = QFileInfo(caso.archivo).dir();
        const QStringList entradas = carpetaArchivo.entryList(QDir::Files | QDir::Hidden);
        bool lanzo = false;
        try {
            LimiteTamanioArchivo limite(static_cast<rlim_t>(anterior.size()));
            caso.escribir();
        } catch (const ErrorAplicacion& e) {
            lanzo = true;
            EXPECT_TRUE(e.Mensaje().contains(caso.archivo)) << e.Mensaje().toStdString();
        }
        EXPECT_EQ(lanzo, caso.lanza);
        EXPECT_EQ(Leer(caso.archivo), anterior);
        EXPECT_EQ(carpetaArchivo.entryList(QDir::Files | QDir::Hidden), entradas);
    }
    QString usuario, clave;
    LeerLogin(usuario, clave);
    EXPECT_EQ(QStringList({usuario, clave}),
              QStringList({QStringLiteral("ana"), QStringLiteral("vieja")}));
}

}  // namespace
