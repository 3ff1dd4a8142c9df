/*
 * Tests the table catalog: Tablas() lists each table with its columns, and each column has a type,
 * width and required flag. The tests also cover the lookups BuscarTabla and BuscarColumna,
 * CortarAlAncho, which cuts text to a column's width, the date-time text format, and the fixed
 * list of document types. The first test checks the catalog against a real database made by
 * CarpetaPrograma, using SQLite's sqlite_master and each column's declared type.
 */
#include <gtest/gtest.h>

#include <QMap>

#include "core/baseDatos.h"
#include "core/cp1252.h"
#include "core/errores.h"
#include "core/tablas.h"
#include "support/carpetaPrograma.h"

namespace {
// Gives the declared SQL type the schema should carry for a column; only Texto includes its width,
// e.g. width 50 gives "VARCHAR(50)". The final return is reached only for a value outside the
// enumeration.
QString TipoEnElEsquema(const Columna& columna) {
    switch (columna.tipo) {
        case TipoColumna::Texto:
            return QStringLiteral("VARCHAR(%1)").arg(columna.ancho);
        case TipoColumna::TextoLargo:
            return QStringLiteral("TEXT");
        case TipoColumna::Entero:
            return QStringLiteral("INTEGER");
        case TipoColumna::Real:
            return QStringLiteral("DOUBLE");
        case TipoColumna::FechaHora:
            return QStringLiteral("DATETIME");
    }
    return {};
}
}  // namespace

TEST(Tablas, ElEsquemaDePruebaCoincideConElCodigo) {
    CarpetaPrograma carpeta;
    BaseDatos base;
    base.Abrir(carpeta.CrearBaseDatos());

    Sentencia listado(base, QStringLiteral("select name from sqlite_master where type = 'table'"));
    QStringList enElEsquema;
    while (listado.Paso()) enElEsquema << listado.Texto(0);
    // An exact count means a table present on one side only fails here, before the per-table
    // checks.
    ASSERT_EQ(enElEsquema.size(), qsizetype(Tablas().size()));

    for (const Tabla& tabla : Tablas()) {
        SCOPED_TRACE(tabla.nombre.toString().toStdString());
        Sentencia consulta(base, QStringLiteral("select * from ") + tabla.nombre.toString());
        // Columns are compared by position, so the catalog must list them in the schema's order,
        // not just with the same names.
        ASSERT_EQ(consulta.Columnas(), qsizetype(tabla.columnas.size()));
        for (int i = 0; i < consulta.Columnas(); ++i) {
            const Columna& columna = tabla.columnas[i];
            EXPECT_EQ(consulta.NombreColumna(i), columna.nombre);
            EXPECT_EQ(consulta.TipoDeclarado(i), TipoEnElEsquema(columna))
                << columna.nombre.toString().toStdString();
        }
    }
}

TEST(Tablas, DirtyEsLaUltimaColumnaDeLasTablasDeImportacionMasiva) {
    for (const char* nombre : {"productos", "clientes", "clientes_cc"}) {
        const Tabla* tabla = BuscarTabla(QString::fromLatin1(nombre));
        ASSERT_NE(tabla, nullptr) << nombre;
        // Only the columns before the last are checked for "dirty"; the last-column claim is then
        // checked for productos alone.
        for (size_t i = 0; i + 1 < tabla->columnas.size(); ++i)
            EXPECT_NE(tabla->columnas[i].nombre, u"dirty") << nombre;
    }
    EXPECT_EQ(BuscarTabla(u"productos")->columnas.back().nombre, u"dirty");
}

TEST(Tablas, BusquedaPorNombre) {
    const struct {
        const char16_t* tabla;
        const char16_t* columna;
        TipoColumna tipo;
        int ancho;
        bool requerida;
    } casos[] = {
        {u"clientes", u"cuit", TipoColumna::Texto, 50, false},
        {u"productos", u"articulo", TipoColumna::Texto, 50, true},
        {u"productos", u"fec_ult_act", TipoColumna::Texto, 255, false},
        {u"productos", u"lista_10", TipoColumna::Real, 0, false},
        {u"cd_pedidos", u"fec_ult_act", TipoColumna::FechaHora, 0, false},
        {u"cd_pedidos", u"comentarios", TipoColumna::TextoLargo, 0, false},
        {u"cd_detalle_pedidos", u"cantidad", TipoColumna::Entero, 0, true},
        {u"descuentos_acumulados", u"articulo_hasta", TipoColumna::Texto, 50, false},
        {u"acopios", u"dirty", TipoColumna::Texto, 1, true},
    };
    // Non-text columns report width 0. fec_ult_act is 255-wide text in productos, a FechaHora in
    // cd_pedidos and absent from cd_detalle_pedidos, so lookups depend on the table. Names match
    // with case ("Articulo" fails), and cd_consultas is not in the catalog at all.
    for (const auto& caso : casos) {
        const Columna* columna = BuscarColumna(caso.tabla, caso.columna);
        ASSERT_NE(columna, nullptr) << QStringView(caso.columna).toString().toStdString();
        EXPECT_EQ(columna->tipo, caso.tipo);
        EXPECT_EQ(columna->ancho, caso.ancho);
        EXPECT_EQ(columna->requerida, caso.requerida);
    }
    EXPECT_EQ(BuscarColumna(u"cd_detalle_pedidos", u"fec_ult_act"), nullptr);
    EXPECT_EQ(BuscarColumna(u"cd_consultas", u"fecha"), nullptr);
    EXPECT_EQ(BuscarColumna(u"productos", u"Articulo"), nullptr);
    EXPECT_EQ(BuscarTabla(u"cd_consultas"), nullptr);
}

TEST(Tablas, CortaElTextoAlAnchoDeSuColumna) {
    const QString cuit60 = QString(60, QChar(u'Ñ'));
    const QString largo = QString(5000, QChar(u'x'));
    const struct {
        const char16_t* tabla;
        const char16_t* columna;
        QString texto;
        QString esperado;
    } casos[] = {
        {u"clientes", u"cuit", cuit60, cuit60.left(50)},
        {u"clientes", u"cuit", cuit60.left(50), cuit60.left(50)},
        {u"productos", u"oferta", QStringLiteral("SN"), QStringLiteral("S")},
        {u"clientes", u"codigo", QString(), QString()},
        {u"cd_pedidos", u"comentarios", largo, largo},
        {u"cd_pedidos", u"fecha", QStringLiteral("2024-03-05 14:07:09 y algo"),
         QStringLiteral("2024-03-05 14:07:09 y algo")},
        // Un par sustituto no se parte: se queda afuera entero.
        {u"productos", u"oferta", QString::fromUtf8("\U0001F600"), QString()},
    };
    // Texto columns are cut to their width in characters: 60 Ñ become 50, and a width-1 column
    // turns "SN" into "S". An emoji is a surrogate pair, so it does not fit in width 1 and is
    // dropped whole. TextoLargo and FechaHora values, and empty strings, pass unchanged.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.texto.left(20).toStdString());
        EXPECT_EQ(CortarAlAncho(caso.tabla, caso.columna, caso.texto), caso.esperado);
    }
    // Ñ is one Windows-1252 byte, so 50 characters encode to 50 bytes.
    EXPECT_EQ(ACp1252(CortarAlAncho(u"clientes", u"cuit", cuit60)).size(), 50);
    // An unknown column is an error, not a pass-through.
    EXPECT_THROW(CortarAlAncho(u"clientes", u"no_existe", QStringLiteral("x")), ErrorAplicacion);
}

// The format is yyyy-MM-dd HH:mm:ss with the year padded to four digits, an invalid QDateTime
// gives an empty string, and parsing accepts only that exact format and a real date and time.
TEST(Tablas, FechaYHoraComoTexto) {
    const QDateTime momento(QDate(2024, 3, 5), QTime(14, 7, 9));
    EXPECT_EQ(TextoFechaHora(momento), QStringLiteral("2024-03-05 14:07:09"));
    EXPECT_EQ(FechaHoraDesdeTexto(QStringLiteral("2024-03-05 14:07:09")), momento);
    EXPECT_EQ(TextoFechaHora(QDateTime(QDate(999, 1, 2), QTime(3, 4, 5))),
              QStringLiteral("0999-01-02 03:04:05"));
    EXPECT_TRUE(TextoFechaHora(QDateTime()).isEmpty());
    // Los milisegundos no se guardan.
    EXPECT_EQ(TextoFechaHora(momento.addMSecs(999)), QStringLiteral("2024-03-05 14:07:09"));

    for (const char* texto : {"", "2024-03-05", "2024-03-05T14:07:09", "2024-3-5 14:07:09",
                              "2024-02-30 10:00:00", "2024-03-05 24:00:00", " 2024-03-05 14:07:09",
                              "2024-03-05 14:07:09.123", "0000-01-01 00:00:00"}) {
        EXPECT_FALSE(FechaHoraDesdeTexto(QString::fromLatin1(texto)).isValid()) << texto;
    }
}

// Every field is fixed-width and zero-padded from year down to second, so plain string order is
// time order, e.g. hour "09" < "10" and month "01" < "10".
TEST(Tablas, ElOrdenDelTextoEsElCronologico) {
    const QDateTime momentos[] = {
        QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)),
        QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0)),
        QDateTime(QDate(2024, 1, 1), QTime(9, 0, 0)),
        QDateTime(QDate(2024, 1, 1), QTime(10, 0, 0)),
        QDateTime(QDate(2024, 10, 2), QTime(0, 0, 0)),
    };
    for (size_t i = 0; i + 1 < std::size(momentos); ++i)
        EXPECT_LT(TextoFechaHora(momentos[i]), TextoFechaHora(momentos[i + 1])) << i;
}

// Types 1 to 3 exist and 0 and 4 do not. DatosTipoDocumento returns the very object that
// BuscarTipoDocumento finds, which the address comparison proves. Types 2 and 3 share the same
// legend, and type 3 has a list title that differs from its main command.
TEST(Tablas, TiposDeDocumento) {
    const struct {
        int tipo;
        QString comandoNuevo, prefijo, leyenda, comandoPrincipal, lista;
    } casos[] = {
        {1, QStringLiteral("Presupuesto a Terceros"), QStringLiteral("TERCERO-"),
         QStringLiteral("Usted está Presupuestando a Terceros"),
         QStringLiteral("Presupuestos a Terceros"), QStringLiteral("Presupuestos a Terceros")},
        {2, QStringLiteral("Factura"), QStringLiteral("COMPRA-"),
         QStringLiteral("Usted está armando un pedido"), QStringLiteral("Facturas"),
         QStringLiteral("Facturas")},
        {3, QStringLiteral("Presupuesto"), QStringLiteral("PRESUPUESTO-"),
         QStringLiteral("Usted está armando un pedido"), QStringLiteral("Presupuestos"),
         QStringLiteral("Pedidos")},
    };
    ASSERT_EQ(TiposDocumento().size(), std::size(casos));
    for (const auto& caso : casos) {
        const TipoDocumento* tipo = BuscarTipoDocumento(caso.tipo);
        ASSERT_NE(tipo, nullptr) << caso.tipo;
        EXPECT_EQ(static_cast<int>(tipo->tipo), caso.tipo);
        EXPECT_EQ(&DatosTipoDocumento(tipo->tipo), tipo);
        EXPECT_EQ(tipo->comandoNuevo, caso.comandoNuevo);
        EXPECT_EQ(tipo->prefijo, caso.prefijo);
        EXPECT_EQ(tipo->leyendaLineas, caso.leyenda);
        EXPECT_EQ(tipo->comandoPrincipal, caso.comandoPrincipal);
        EXPECT_EQ(tipo->tituloLista, caso.lista);
    }
    EXPECT_EQ(BuscarTipoDocumento(0), nullptr);
    EXPECT_EQ(BuscarTipoDocumento(4), nullptr);
    EXPECT_EQ(QString(MarcaSi), QStringLiteral("S"));
    EXPECT_EQ(QString(MarcaNo), QStringLiteral("N"));
}
