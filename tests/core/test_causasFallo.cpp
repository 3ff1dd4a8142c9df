#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <functional>

#include "core/archivoSeguro.h"
#include "core/baseDatos.h"
#include "core/causasFallo.h"
#include "core/cp1252.h"
#include "core/errores.h"
#include "core/registros.h"
#include "pruebasNucleo.h"

namespace {

const QString kDiscoLleno =
    QStringLiteral("El disco está lleno: libere espacio y vuelva a intentarlo.");
const QString kSinPermiso = QStringLiteral(
    "No tiene permiso para usar ese archivo o carpeta: pida permiso de lectura y escritura "
    "sobre la carpeta del programa y vuelva a intentarlo.");
const QString kSoloLectura = QStringLiteral(
    "El archivo o la carpeta es de solo lectura: quite esa protección o instale el programa en "
    "una carpeta donde se pueda escribir, y vuelva a intentarlo.");
const QString kNoEncontrado = QStringLiteral(
    "No se encontró el archivo o el programa necesario: verifique que esté instalado y en su "
    "lugar, y vuelva a intentarlo.");
const QString kOtra =
    QStringLiteral("Vuelva a intentarlo y, si vuelve a fallar, avise a soporte técnico.");

TEST(CausasFallo, CadaCausaDelSistemaSuFrase) {
    const struct {
        int numero;
        const QString& frase;
    } casos[] = {
        {ENOSPC, kDiscoLleno},    {EDQUOT, kDiscoLleno}, {EACCES, kSinPermiso},
        {EPERM, kSinPermiso},     {EROFS, kSoloLectura}, {ENOENT, kNoEncontrado},
        {ENOTDIR, kNoEncontrado}, {EFBIG, kOtra},        {EIO, kOtra},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::strerror(caso.numero));
        const ErrorAplicacion error = ErrorDeSistema(
            QStringLiteral("No se pudo escribir el archivo /x/General.ini"), caso.numero);
        EXPECT_EQ(error.Mensaje(),
                  QStringLiteral("No se pudo escribir el archivo /x/General.ini. ") + caso.frase);
        EXPECT_EQ(error.Detalle(), QString::fromLocal8Bit(std::strerror(caso.numero)));
    }
}

TEST(CausasFallo, CodigosYTextosDeSqlite) {
    const struct {
        int codigo;
        int numeroSistema;
        CausaFallo causa;
    } codigos[] = {
        {SQLITE_FULL, 0, CausaFallo::DiscoLleno},
        {SQLITE_READONLY, 0, CausaFallo::SoloLectura},
        {SQLITE_READONLY_DIRECTORY, 0, CausaFallo::SoloLectura},
        {SQLITE_PERM, 0, CausaFallo::SinPermiso},
        {SQLITE_AUTH, 0, CausaFallo::SinPermiso},
        {SQLITE_CANTOPEN, ENOENT, CausaFallo::NoEncontrado},
        {SQLITE_CANTOPEN, EACCES, CausaFallo::SinPermiso},
        {SQLITE_CANTOPEN, EROFS, CausaFallo::SoloLectura},
        {SQLITE_CANTOPEN, 0, CausaFallo::NoEncontrado},
        {SQLITE_IOERR_WRITE, ENOSPC, CausaFallo::DiscoLleno},
        {SQLITE_IOERR_WRITE, EIO, CausaFallo::Otra},
        {SQLITE_CONSTRAINT_NOTNULL, 0, CausaFallo::Otra},
        {SQLITE_ERROR, ENOENT, CausaFallo::Otra},
    };
    for (const auto& caso : codigos) {
        SCOPED_TRACE(caso.codigo);
        EXPECT_EQ(CausaDeSqlite(caso.codigo, caso.numeroSistema), caso.causa);
    }
    // Lo que escribe el intérprete sqlite3.
    const struct {
        const char* texto;
        CausaFallo causa;
    } textos[] = {
        {"Runtime error near line 9: attempt to write a readonly database (8)",
         CausaFallo::SoloLectura},
        {"Runtime error near line 3: database or disk is full (13)", CausaFallo::DiscoLleno},
        {"Error: unable to open database \"datos.db\": unable to open database file",
         CausaFallo::NoEncontrado},
        {"Parse error near line 2: near \"selec\": syntax error", CausaFallo::Otra},
        {"Runtime error near line 4: CHECK constraint failed: codigo <> '' (19)", CausaFallo::Otra},
    };
    for (const auto& caso : textos) {
        SCOPED_TRACE(caso.texto);
        EXPECT_EQ(CausaDeTextoSqlite(QString::fromUtf8(caso.texto)), caso.causa);
    }
}

TEST(CausasFallo, ErrnoAlCrearNoDejaNadaYDiceLaCausa) {
    CarpetaPrograma carpeta;
    QFile archivo(carpeta.Ruta(QStringLiteral("archivo")));
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.write("contenido");
    archivo.close();
    EXPECT_EQ(ErrnoAlCrear(carpeta.Ruta(QStringLiteral("nuevo"))), 0);
    EXPECT_EQ(ErrnoAlCrear(carpeta.Ruta(QStringLiteral("archivo"))), 0);
    EXPECT_EQ(ErrnoAlCrear(carpeta.Ruta(QStringLiteral("falta/sincro.lock"))), ENOENT);
    EXPECT_EQ(ErrnoAlCrear(carpeta.Ruta(QStringLiteral("archivo/sincro.lock"))), ENOTDIR);
    EXPECT_EQ(ErrnoAlCrear(carpeta.Carpeta()), EISDIR);
    EXPECT_EQ(QDir(carpeta.Carpeta()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("archivo")});
    QFile leido(carpeta.Ruta(QStringLiteral("archivo")));
    ASSERT_TRUE(leido.open(QIODevice::ReadOnly));
    EXPECT_EQ(leido.readAll(), QByteArray("contenido"));
}

// Fallos reales en las rutinas que los ven primero: el usuario lee la frase en
// castellano y "Errores.log" guarda, entre paréntesis, el texto técnico.
class FallosEnLasRaices : public ConCarpetaPrograma {
  protected:
    void SetUp() override {
        QFile base(Ruta(QStringLiteral("datos.db")));
        ASSERT_TRUE(base.open(QIODevice::WriteOnly));
        base.close();
        base_.Abrir(Ruta(QStringLiteral("datos.db")));
        base_.Ejecutar(QStringLiteral("create table t (x)"));
    }
    BaseDatos base_;
};

TEST_F(FallosEnLasRaices, FraseParaElUsuarioYTextoTecnicoEnElRegistro) {
    const QString datos = Ruta(QStringLiteral("datos.db"));
    const struct {
        const char* caso;
        std::function<void()> fallar;
        QString mensaje;
        QString tecnico;
    } casos[] = {
        {"base de solo lectura",
         [&] {
             base_.Ejecutar(QStringLiteral("pragma query_only = 1"));
             base_.Ejecutar(QStringLiteral("insert into t values (1)"));
         },
         QStringLiteral("No se pudo escribir en la base de datos ") + datos + QStringLiteral(". ") +
             kSoloLectura,
         QStringLiteral("attempt to write a readonly database")},
        {"base llena",
         [&] {
             base_.Ejecutar(QStringLiteral("pragma query_only = 0"));
             base_.Ejecutar(QStringLiteral("pragma max_page_count = 3"));
             Sentencia alta(base_, QStringLiteral("insert into t values (?)"));
             for (int i = 0; i < 100; ++i)
                 alta.Enlazar(1, QString(1000, QLatin1Char('x'))).Ejecutar();
         },
         QStringLiteral("No se pudo escribir en la base de datos ") + datos + QStringLiteral(". ") +
             kDiscoLleno,
         QStringLiteral("database or disk is full")},
        {"base que falta",
         [&] {
             BaseDatos otra;
             otra.Abrir(Ruta(QStringLiteral("otra.db")));
         },
         QStringLiteral("No se pudo abrir la base de datos ") + Ruta(QStringLiteral("otra.db")) +
             QStringLiteral(". ") + kNoEncontrado,
         QStringLiteral("unable to open database file")},
        {"carpeta que falta",
         [&] { EscribirArchivoSeguro(Ruta(QStringLiteral("Config/General.ini")), "x"); },
         QStringLiteral("No se pudo crear el archivo ") +
             Ruta(QStringLiteral("Config/General.ini")) + QStringLiteral(". ") + kNoEncontrado,
         QString::fromLocal8Bit(std::strerror(ENOENT))},
        {"carpeta que es un archivo",
         [&] { EscribirArchivoSeguro(Ruta(QStringLiteral("datos.db/General.ini")), "x"); },
         QStringLiteral("No se pudo crear el archivo ") +
             Ruta(QStringLiteral("datos.db/General.ini")) + QStringLiteral(". ") + kNoEncontrado,
         QString::fromLocal8Bit(std::strerror(ENOTDIR))},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        QFile::remove(Ruta(QStringLiteral("Errores.log")));
        try {
            caso.fallar();
            ADD_FAILURE() << "tenía que fallar";
        } catch (const ErrorAplicacion& error) {
            EXPECT_EQ(error.Mensaje(), caso.mensaje);
            RegistrarError(error);
        }
        const QString registro = DesdeCp1252(Leer(QStringLiteral("Errores.log")));
        EXPECT_TRUE(registro.contains(caso.mensaje + QStringLiteral(" (") + caso.tecnico +
                                      QStringLiteral(")\r\n")))
            << registro.toStdString();
    }
}

}  // namespace
