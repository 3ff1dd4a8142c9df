/*
 * Tests for the SQLite wrapper (BaseDatos, Sentencia, Transaccion) and for the CarpetaPrograma
 * test helper. They cover text round-trips as Windows-1252 bytes, binding and reading each value
 * type, statement reuse, rollback on scope exit, SQLite error texts and the behaviour without a
 * connection. Each test gets a fresh program folder whose database the fixture opens in SetUp. The
 * last test checks that CarpetaPrograma points the program at its folder and puts the server
 * variable back when it is destroyed.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <functional>

#include "core/baseDatos.h"
#include "core/cp1252.h"
#include "core/errores.h"
#include "core/funciones.h"
#include "support/carpetaPrograma.h"

namespace {
// Each test starts from a new program folder and its newly created database, so row counts such as
// the zero in the rollback test start empty.
class BaseDatosTest : public ::testing::Test {
  protected:
    void SetUp() override { base.Abrir(carpeta.CrearBaseDatos()); }

    // Expects at least one row and returns its first column as an integer; with no row the EXPECT
    // fails and Entero then throws, as LeerFueraDeLaFilaOColumnaEsUnError shows.
    int64_t Escalar(const QString& sql) {
        Sentencia consulta(base, sql);
        EXPECT_TRUE(consulta.Paso());
        return consulta.Entero(0);
    }

    // Returns the ErrorAplicacion text so tests can compare it exactly; the "(sin error)" result
    // makes a missing throw show up as a mismatch, while other exception types propagate.
    QString MensajeDe(const std::function<void()>& accion) {
        try {
            accion();
        } catch (const ErrorAplicacion& error) {
            return error.Mensaje();
        }
        return QStringLiteral("(sin error)");
    }

    // Members are destroyed in reverse order, so base closes its connection before carpeta goes
    // away.
    CarpetaPrograma carpeta;
    BaseDatos base;
};

// The 128 bytes 0x80 through 0xFF inclusive, the part of Windows-1252 that differs from ASCII.
QByteArray ZonaAlta() {
    QByteArray bytes;
    for (int b = 0x80; b <= 0xFF; ++b) bytes.append(static_cast<char>(b));
    return bytes;
}
}  // namespace

// Binding a QString stores one byte per character, so the blob is 128 bytes and identical to
// ZonaAlta rather than a longer UTF-8 form.
TEST_F(BaseDatosTest, ElTextoSeGuardaComoBytesWindows1252) {
    const QString texto = DesdeCp1252(ZonaAlta());
    Sentencia(base, QStringLiteral("insert into clientes (codigo, nombre) values ('1', ?)"))
        .Enlazar(1, texto)
        .Ejecutar();

    Sentencia consulta(base, QStringLiteral("select nombre, length(cast(nombre as blob)), "
                                            "cast(nombre as blob) from clientes"));
    ASSERT_TRUE(consulta.Paso());
    EXPECT_EQ(consulta.Texto(0), texto);
    EXPECT_EQ(consulta.Entero(1), 128);
    EXPECT_EQ(consulta.Bytes(2), ZonaAlta());
}

// Bytes written by another tool must read back as the same QString, and the SQL text itself must
// reach SQLite in Windows-1252.
TEST_F(BaseDatosTest, LeeLosBytesQueEscribeOtroYElSqlVaEnWindows1252) {
    // Así deja el texto la importación con el intérprete de sqlite3.
    base.Ejecutar(
        QStringLiteral("insert into clientes (codigo, nombre) "
                       "values ('1', cast(x'D1616E64FA2080' as text))"));
    // The literal in the SQL has 7 characters; a blob length of 7 shows the statement text was
    // converted one byte per character, and the equality of 1 shows it matches the stored bytes.
    Sentencia consulta(base, QString::fromUtf8("select nombre, nombre = 'Ñandú €', "
                                               "length(cast('Ñandú €' as blob)) from clientes"));
    ASSERT_TRUE(consulta.Paso());
    EXPECT_EQ(consulta.Texto(0), QString::fromUtf8("Ñandú €"));
    EXPECT_EQ(consulta.Entero(1), 1);
    EXPECT_EQ(consulta.Entero(2), 7);
}

// Integers come back widened to qint64, a bool becomes 1, a valid QDateTime is stored as
// "yyyy-MM-dd HH:mm:ss" text, and an invalid one becomes NULL, while an empty QString stays text.
TEST_F(BaseDatosTest, EnlazaCadaTipoDeValor) {
    const QDateTime momento(QDate(2024, 3, 5), QTime(14, 7, 9));
    const struct {
        QVariant valor;
        const char* tipoGuardado;
        QVariant leido;
    } casos[] = {
        {QVariant(), "null", QVariant()},
        {QVariant(42), "integer", QVariant(qint64(42))},
        {QVariant(qint64(1) << 40), "integer", QVariant(qint64(1) << 40)},
        {QVariant(true), "integer", QVariant(qint64(1))},
        {QVariant(2.5), "real", QVariant(2.5)},
        {QVariant(QString::fromUtf8("Año")), "text", QVariant(QString::fromUtf8("Año"))},
        {QVariant(QStringLiteral("")), "text", QVariant(QStringLiteral(""))},
        {QVariant(momento), "text", QVariant(QStringLiteral("2024-03-05 14:07:09"))},
        {QVariant(QDateTime()), "null", QVariant()},
        {QVariant(QByteArray("\x00\x01", 2)), "blob", QVariant(QByteArray("\x00\x01", 2))},
    };
    // ?1 appears twice, so one binding feeds both the value and its typeof.
    Sentencia consulta(base, QStringLiteral("select ?1, typeof(?1)"));
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.valor.toString().toStdString() + " " + caso.tipoGuardado);
        // The single statement is reused for every case, so it is reset before each new binding
        // and step.
        consulta.Reiniciar();
        consulta.Enlazar(1, caso.valor);
        ASSERT_TRUE(consulta.Paso());
        EXPECT_EQ(consulta.Texto(1), QString::fromLatin1(caso.tipoGuardado));
        EXPECT_EQ(consulta.Valor(0), caso.leido);
        EXPECT_EQ(consulta.EsNulo(0), caso.leido.isNull());
    }
}

TEST_F(BaseDatosTest, EnlacesDirectosYLecturaDeNulos) {
    Sentencia consulta(base,
                       QStringLiteral("select typeof(?1), typeof(?2), typeof(?3), typeof(?4), ?4"));
    // Each Enlazar returns the statement, so calls chain.
    consulta.Enlazar(1, 7).Enlazar(2, 1.25).Enlazar(3, QStringLiteral("x")).EnlazarNulo(4);
    ASSERT_TRUE(consulta.Paso());
    EXPECT_EQ(consulta.Texto(0), QStringLiteral("integer"));
    EXPECT_EQ(consulta.Texto(1), QStringLiteral("real"));
    EXPECT_EQ(consulta.Texto(2), QStringLiteral("text"));
    EXPECT_EQ(consulta.Texto(3), QStringLiteral("null"));
    // A NULL column reads as empty text, 0 and 0.0 instead of throwing.
    EXPECT_TRUE(consulta.Texto(4).isEmpty());
    EXPECT_EQ(consulta.Entero(4), 0);
    EXPECT_EQ(consulta.Real(4), 0.0);
    EXPECT_FALSE(consulta.Paso());
}

// Binding only parameter 1 after Reiniciar leaves parameter 2 NULL, per the test name.
TEST_F(BaseDatosTest, ReiniciarDejaLosParametrosEnNuloYPermiteRepetir) {
    Sentencia alta(base,
                   QStringLiteral("insert into cd_pedidos (pedido, usuario_cd) values (?, ?)"));
    alta.Enlazar(1, 111111).Enlazar(2, QStringLiteral("C1")).Ejecutar();
    // The first row in the empty table gets id 1.
    EXPECT_EQ(base.UltimoIdInsertado(), 1);
    alta.Reiniciar();
    alta.Enlazar(1, 222222).Ejecutar();
    alta.Enlazar(1, 333333).Ejecutar();  // el segundo sigue en NULL

    // Three rows: 111111 with "C1", then 222222 and 333333 with a NULL user.
    EXPECT_EQ(Escalar(QStringLiteral("select count(*) from cd_pedidos")), 3);
    EXPECT_EQ(Escalar(QStringLiteral("select count(*) from cd_pedidos where usuario_cd is null")),
              2);
    base.Ejecutar(QStringLiteral("update cd_pedidos set dirty='S' where pedido > 200000"));
    // Only 222222 and 333333 exceed 200000, so two rows change.
    EXPECT_EQ(base.FilasCambiadas(), 2);
}

// EnlazarTexto stores raw bytes unchanged, and VistaTexto returns the stored bytes without
// decoding them.
TEST_F(BaseDatosTest, BytesCrudosYTipoDelValorGuardado) {
    Sentencia(base, QStringLiteral("insert into clientes (codigo, nombre, id_grupo, descuento) "
                                   "values (?, ?, 7, 2.5)"))
        .EnlazarTexto(1, QByteArrayView("a,\"b\"", 5))
        .EnlazarTexto(2, ZonaAlta())
        .Ejecutar();
    Sentencia consulta(base, QStringLiteral("select codigo, nombre, id_grupo, descuento, cuit, "
                                            "x'00FF' from clientes"));
    ASSERT_TRUE(consulta.Paso());
    EXPECT_EQ(consulta.VistaTexto(0), QByteArrayView("a,\"b\"", 5));
    EXPECT_EQ(consulta.VistaTexto(1), ZonaAlta());
    // An integer column viewed as text gives its digits, and a NULL column gives an empty view.
    EXPECT_EQ(consulta.VistaTexto(2), "7");
    EXPECT_EQ(consulta.VistaTexto(4), "");
    using T = Sentencia::TipoValor;
    // Tipo reports the storage class of each value: text, text, integer, real, null and, for the
    // x'00FF' literal, blob.
    const T tipos[] = {T::Texto, T::Texto, T::Entero, T::Real, T::Nulo, T::Blob};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(consulta.Tipo(i), tipos[i]) << i;
}

TEST_F(BaseDatosTest, TiposDeclaradosYNombresDeColumna) {
    // TipoDeclarado returns the column type as written in the schema; the computed column has no
    // declared type, so it gives an empty string, while NombreColumna gives its alias.
    Sentencia consulta(base, QStringLiteral("select pedido, usuario_cd, total_carro, fecha, "
                                            "comentarios, 1 + 1 as suma from cd_pedidos"));
    const QStringList tipos{QStringLiteral("INTEGER"), QStringLiteral("VARCHAR(250)"),
                            QStringLiteral("DOUBLE"),  QStringLiteral("DATETIME"),
                            QStringLiteral("TEXT"),    QStringLiteral("")};
    ASSERT_EQ(consulta.Columnas(), tipos.size());
    for (int i = 0; i < consulta.Columnas(); ++i) EXPECT_EQ(consulta.TipoDeclarado(i), tipos[i]);
    EXPECT_EQ(consulta.NombreColumna(5), QStringLiteral("suma"));
}

// Three cases: leaving scope without Confirmar, an exception before Confirmar and a confirmed
// transaction; only the last keeps the row.
TEST_F(BaseDatosTest, LaTransaccionSinConfirmarSeDeshace) {
    const QString alta = QStringLiteral("insert into clientes (codigo) values ('1')");
    {
        Transaccion transaccion(base);
        base.Ejecutar(alta);
    }
    EXPECT_EQ(Escalar(QStringLiteral("select count(*) from clientes")), 0);

    try {
        Transaccion transaccion(base);
        base.Ejecutar(alta);
        base.Ejecutar(QStringLiteral("insert into no_existe values (1)"));
        transaccion.Confirmar();
    } catch (const ErrorAplicacion&) {
    }
    EXPECT_EQ(Escalar(QStringLiteral("select count(*) from clientes")), 0);

    {
        Transaccion transaccion(base);
        base.Ejecutar(alta);
        transaccion.Confirmar();
    }
    EXPECT_EQ(Escalar(QStringLiteral("select count(*) from clientes")), 1);
}

TEST_F(BaseDatosTest, LosErroresLlevanElTextoDeSqlite) {
    EXPECT_EQ(MensajeDe([&] { Sentencia(base, QStringLiteral("selec 1")); }),
              QStringLiteral("near \"selec\": syntax error"));
    EXPECT_EQ(MensajeDe([&] { Sentencia(base, QString::fromUtf8("select * from pedidós")); }),
              QString::fromUtf8("no such table: pedidós"));
    EXPECT_EQ(MensajeDe([&] { base.Ejecutar(QStringLiteral("delete from no_existe")); }),
              QStringLiteral("no such table: no_existe"));
    // "select 1" has no parameters, so index 1 is out of range.
    EXPECT_EQ(MensajeDe([&] { Sentencia(base, QStringLiteral("select 1")).Enlazar(1, 5); }),
              QStringLiteral("column index out of range"));

    base.Ejecutar(QStringLiteral("create temp table t (x not null)"));
    Sentencia alta(base, QStringLiteral("insert into t values (?)"));
    EXPECT_EQ(MensajeDe([&] { alta.EnlazarNulo(1).Ejecutar(); }),
              QStringLiteral("NOT NULL constraint failed: t.x"));

    // After a raw "begin", constructing a Transaccion starts another transaction and fails with
    // SQLite's message.
    base.Ejecutar(QStringLiteral("begin"));
    EXPECT_EQ(MensajeDe([&] { Transaccion anidada(base); }),
              QStringLiteral("cannot start a transaction within a transaction"));
}

// Reading before the first Paso, after Paso returns false, or with a column index of 1 or -1 on a
// one-column result all throw.
TEST_F(BaseDatosTest, LeerFueraDeLaFilaOColumnaEsUnError) {
    Sentencia consulta(base, QStringLiteral("select codigo from clientes"));
    EXPECT_THROW(consulta.Texto(0), ErrorAplicacion);  // todavía no hay fila
    EXPECT_FALSE(consulta.Paso());
    EXPECT_THROW(consulta.Entero(0), ErrorAplicacion);
    EXPECT_THROW(consulta.NombreColumna(1), ErrorAplicacion);
    EXPECT_THROW(consulta.TipoDeclarado(-1), ErrorAplicacion);
}

// Abrir does not create a missing file, and it leaves the object closed so that every later use
// throws.
TEST_F(BaseDatosTest, AbrirNoCreaLaBaseYSinConexionTodoFalla) {
    BaseDatos otra;
    const QString ruta = carpeta.Ruta(QStringLiteral("info.db"));
    EXPECT_EQ(MensajeDe([&] { otra.Abrir(ruta); }),
              QStringLiteral("No se pudo abrir la base de datos ") + ruta +
                  QStringLiteral(". No se encontró el archivo o el programa necesario: verifique "
                                 "que esté instalado y en su lugar, y vuelva a intentarlo."));
    EXPECT_FALSE(QFile::exists(ruta));
    EXPECT_FALSE(otra.Abierta());
    EXPECT_THROW(otra.Ejecutar(QStringLiteral("select 1")), ErrorAplicacion);
    EXPECT_THROW(Sentencia(otra, QStringLiteral("select 1")), ErrorAplicacion);
    EXPECT_THROW(Transaccion{otra}, ErrorAplicacion);
}

TEST_F(BaseDatosTest, EsperaCuandoOtroProcesoTieneLaBaseBloqueada) {
    // SQLite waits up to 5000 ms for a lock before failing.
    EXPECT_EQ(Escalar(QStringLiteral("pragma busy_timeout")), 5000);
    EXPECT_EQ(base.Archivo(), carpeta.Ruta(QStringLiteral("datos.db")));
    base.Cerrar();
    EXPECT_FALSE(base.Abierta());
    EXPECT_TRUE(base.Archivo().isEmpty());
}

// Saves the outer value of TARVINEX_SERVIDOR, then sets it to ":1" so the test can check what
// CarpetaPrograma puts back.
TEST(CarpetaPrograma, FijaLaCarpetaYDevuelveElServidorAnterior) {
    const QByteArray anterior = qgetenv("TARVINEX_SERVIDOR");
    const bool habiaAnterior = qEnvironmentVariableIsSet("TARVINEX_SERVIDOR");
    qputenv("TARVINEX_SERVIDOR", "https://127.0.0.1:1");
    QString carpetaUsada;
    {
        CarpetaPrograma carpeta;
        carpetaUsada = carpeta.Carpeta();
        EXPECT_EQ(DirectorioAplicacion(), carpetaUsada);
        EXPECT_FALSE(QFile::exists(carpeta.Ruta(QStringLiteral("Config"))));
        EXPECT_TRUE(QFile::exists(carpeta.CrearCarpetaConfig()));
        carpeta.FijarServidor(QStringLiteral("https://127.0.0.1:2"));
        carpeta.FijarServidor(QStringLiteral("https://127.0.0.1:3"));
        // The last FijarServidor wins.
        EXPECT_EQ(UrlServidor(), QStringLiteral("https://127.0.0.1:3"));
        const QString copia = carpeta.PrepararEjecutable(QCoreApplication::applicationFilePath());
        // absolutePath has no trailing slash, but Carpeta ends with one.
        EXPECT_EQ(QFileInfo(copia).absolutePath() + u'/', carpetaUsada);
        EXPECT_TRUE(QFileInfo(copia).isExecutable());
    }
    // The value seen before the first FijarServidor is put back, not ":2", and the folder is
    // removed with the object.
    EXPECT_EQ(qgetenv("TARVINEX_SERVIDOR"), QByteArray("https://127.0.0.1:1"));
    EXPECT_NE(DirectorioAplicacion(), carpetaUsada);
    EXPECT_FALSE(QFile::exists(carpetaUsada));
    {
        // With no variable set beforehand, destroying the folder leaves it unset again.
        qunsetenv("TARVINEX_SERVIDOR");
        CarpetaPrograma carpeta;
        carpeta.FijarServidor(QStringLiteral("https://127.0.0.1:4"));
    }
    EXPECT_FALSE(qEnvironmentVariableIsSet("TARVINEX_SERVIDOR"));
    // Puts the outer environment back as it was before the test.
    if (habiaAnterior) qputenv("TARVINEX_SERVIDOR", anterior);
}
