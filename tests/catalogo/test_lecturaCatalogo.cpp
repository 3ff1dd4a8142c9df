/*
 * Tests reading the catalog back from the database. LeerCatalogo returns products sorted by the
 * encoded bytes of rubro, subrubro, familia, marca and articulo, with prices filled for the
 * requested list. It skips rows whose articulo is null or empty, reads null or empty numeric text
 * as 0, and cuts long texts. CatalogoVigente returns the same shared result until a committed
 * write or a different list forces a new read; LeerReglas, LeerCliente and TablaCp1252 are checked
 * against known values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string_view>

#include "core/baseDatos.h"
#include "core/cp1252.h"
#include "core/errores.h"
#include "demo/generadorDatos.h"
#include "logica/catalogo/lecturaCatalogo.h"
#include "logica/catalogo/precios.h"
#include "logica/catalogo/reglasDescuento.h"
#include "logica/catalogo/tablaCp1252.h"
#include "support/carpetaPrograma.h"

namespace {

class LecturaCatalogo : public ::testing::Test {
  protected:
    // Each test gets its own newly created database, so inserts never carry over between tests.
    void SetUp() override { base.Abrir(carpeta.CrearBaseDatos()); }

    CarpetaPrograma carpeta;
    // Declared after carpeta, so it is destroyed before carpeta.
    BaseDatos base;
};

QStringList Articulos(const std::vector<FilaProducto>& productos) {
    QStringList articulos;
    for (const FilaProducto& p : productos) articulos << p.articulo;
    return articulos;
}

}  // namespace

// Decoding all 256 bytes through the table must equal DesdeCp1252, and Byte must map each decoded
// character back to its own byte. Characters outside the code page give -1.
TEST(TablaCp1252, IgualAlConvertidorEnLosDoscientosCincuentaYSeisBytes) {
    const TablaCp1252& tabla = TablaCp1252::Instancia();
    QByteArray todos;
    for (int byte = 0; byte < 256; ++byte) todos.append(char(byte));
    const QString texto = tabla.Texto(todos.constData(), todos.size());
    EXPECT_EQ(texto, DesdeCp1252(todos));
    // texto.at(byte) relies on each byte decoding to exactly one UTF-16 unit.
    for (int byte = 0; byte < 256; ++byte) EXPECT_EQ(tabla.Byte(texto.at(byte).unicode()), byte);
    EXPECT_EQ(tabla.Texto("CABLE", 5), QStringLiteral("CABLE"));
    EXPECT_EQ(tabla.Byte(u'€'), 0x80);
    EXPECT_EQ(tabla.Byte(u'Ñ'), 0xD1);
    EXPECT_EQ(tabla.Byte(u'☃'), -1);
}

// Lo escrito por el generador vuelve igual, en el orden de la consulta y con los
// precios de la lista pedida.
TEST_F(LecturaCatalogo, ElCatalogoGeneradoVuelveOrdenadoYConPrecios) {
    // Uses the default seed; only the counts are set.
    ParametrosDemo parametros;
    parametros.productos = 400;
    parametros.descuentos = 60;
    parametros.descuentosAcumulados = 40;
    DatosDemo datos = LlenarBaseDemo(base, parametros);

    // This is the sort key LeerCatalogo is expected to use, compared field by field as encoded
    // bytes.
    auto clave = [](const FilaProducto& p) {
        return std::tuple(ACp1252(p.rubro), ACp1252(p.subrubro), ACp1252(p.familia),
                          ACp1252(p.marca), ACp1252(p.articulo));
    };
    std::sort(datos.productos.begin(), datos.productos.end(),
              [&clave](const auto& a, const auto& b) { return clave(a) < clave(b); });
    // Computes the list 3 prices locally so each row can be compared whole with the result of
    // LeerCatalogo(base, 3).
    for (FilaProducto& p : datos.productos) CalcularPreciosLista(p, 3);

    const CatalogoLeido leido = LeerCatalogo(base, 3);
    EXPECT_EQ(leido.omitidas, 0);
    ASSERT_EQ(leido.productos.size(), datos.productos.size());
    for (size_t i = 0; i < datos.productos.size(); ++i)
        ASSERT_EQ(leido.productos[i], datos.productos[i])
            << datos.productos[i].articulo.toStdString();
    // The index must hold one entry per product read.
    EXPECT_EQ(leido.indice.Filas(), leido.productos.size());

    // ReglasDescuento's Filas gives the live rules in code order, which is what LeerReglas must
    // return; false reads descuentos and true reads descuentos_acumulados.
    const auto vivas = [](const std::vector<FilaDescuento>& reglas) {
        const ReglasDescuento compiladas(reglas);
        return std::vector<FilaDescuento>(compiladas.Filas().begin(), compiladas.Filas().end());
    };
    EXPECT_EQ(LeerReglas(base, false), vivas(datos.descuentos));
    EXPECT_EQ(LeerReglas(base, true), vivas(datos.descuentosAcumulados));
}

// La importación masiva deja `dirty` en NULL y textos vacíos en las columnas
// numéricas; una fila así se lee, y solo la fila sin `articulo` queda afuera.
TEST_F(LecturaCatalogo, FilasIncompletasSeLeenYSinArticuloSeOmiten) {
    // B1 has null flags; the NULL and empty articulo rows are the two that get omitted; A1 has iva
    // '' and a null lista_1; C1 has a null iva.
    base.Ejecutar(QString::fromUtf8(
        "insert into productos (articulo, descripcion, rubro, iva, lista_1, lista_2, moneda_1, "
        "oferta, no_aplica_desc_global, no_comprable, borrado, dirty) values "
        "('B1', 'BISAGRA', 'FERRETERIA', 21, 100, 50, '$', 'N', NULL, NULL, NULL, NULL),"
        "(NULL, 'SIN CODIGO', 'FERRETERIA', 21, 10, 10, '$', 'N', 'N', 'N', 'N', 'N'),"
        "('', 'CODIGO VACIO', 'FERRETERIA', 21, 10, 10, '$', 'N', 'N', 'N', 'N', 'N'),"
        "('A1', 'CAÑO', 'AGUA', '', NULL, 7, 'U$S', 'S', 'N', 'N', 'N', NULL),"
        "('C1', 'CODO', 'ZA', NULL, 80, 7, '$', 'N', 'N', 'N', 'N', 'N')"));
    // A 60-character article and a 300-character description exercise the lengths the reader
    // keeps.
    const std::string largo(60, 'X');
    Sentencia largos(base, QStringLiteral("insert into productos (articulo, descripcion, rubro) "
                                          "values (?, ?, 'ZZ')"));
    largos.Enlazar(1, QString::fromStdString(largo))
        .Enlazar(2, QString::fromStdString(std::string(300, 'D')))
        .Ejecutar();

    const CatalogoLeido leido = LeerCatalogo(base, 1);
    EXPECT_EQ(leido.omitidas, 2);
    // Rows sort by rubro first (AGUA, FERRETERIA, ZA, ZZ), and the long article is cut to 50
    // characters.
    ASSERT_EQ(Articulos(leido.productos),
              (QStringList{QStringLiteral("A1"), QStringLiteral("B1"), QStringLiteral("C1"),
                           QString::fromStdString(std::string(50, 'X'))}));
    const FilaProducto& cano = leido.productos[0];
    EXPECT_EQ(cano.descripcion, QString::fromUtf8("CAÑO"));
    // Both the empty-string iva and the null lista_1 read as 0.
    EXPECT_EQ(cano.iva, 0);
    EXPECT_EQ(cano.precio_bruto, 0);
    EXPECT_EQ(cano.moneda, QStringLiteral("U$S"));
    EXPECT_TRUE(cano.dirty.isEmpty());
    const FilaProducto& bisagra = leido.productos[1];
    EXPECT_TRUE(bisagra.no_aplica_desc_global.isEmpty() && bisagra.borrado.isEmpty() &&
                bisagra.dirty.isEmpty());
    // A list 1 price of 100 with IVA 21 gives 121.
    EXPECT_EQ(bisagra.precio_con_iva, 121);
    // Sin tasa, el artículo queda sin IVA.
    const FilaProducto& codo = leido.productos[2];
    EXPECT_EQ(codo.iva, 0);
    EXPECT_EQ(codo.precio, 80);
    EXPECT_EQ(codo.precio_con_iva, 80);
    // The description is cut to 250 characters.
    EXPECT_EQ(leido.productos[3].descripcion.size(), 250);
}

TEST_F(LecturaCatalogo, UnaColumnaQueFaltaFallaConElTextoDeLaBase) {
    // A missing selected column must surface as ErrorAplicacion carrying the database's own
    // message.
    base.Ejecutar(QStringLiteral("alter table productos drop column dirty"));
    try {
        LeerCatalogo(base, 1);
        FAIL() << "debía fallar";
    } catch (const ErrorAplicacion& error) {
        EXPECT_EQ(error.Mensaje(), QStringLiteral("no such column: dirty"));
    }
}

// El catálogo vigente es el mismo, sin leerlo otra vez, mientras nadie escribió en la
// base y se pide la misma lista; cualquier escritura confirmada (de esta conexión o de
// otra, también una que deja los mismos datos) o la otra lista lo leen de nuevo, con lo
// que hay ahora.
TEST_F(LecturaCatalogo, ElCatalogoVigenteSeLeeOtraVezSoloSiAlgoCambio) {
    base.Ejecutar(QStringLiteral(
        "insert into productos (articulo, descripcion, lista_1, lista_2, moneda_1, moneda_2) "
        "values ('A1', 'CAÑO', 10, 20, '$', '$'), ('B1', 'BISAGRA', 5, 6, '$', '$')"));
    // A second connection on the same file makes writes that the first connection did not.
    BaseDatos otra;
    otra.Abrir(base.Archivo());
    // The cases run in order and each builds on the state the previous ones left, so reordering
    // them changes the expected descriptions and prices.
    const struct {
        const char* caso;
        std::function<void()> cambio;
        int lista;
        QString descripcionA1;
        double precioA1;
    } casos[] = {
        {"sin cambios", [] {}, 1, QStringLiteral("CAÑO"), 10},
        {"otra conexión",
         [&] { otra.Ejecutar(QStringLiteral("update productos set descripcion = 'CAÑO 1/2'")); }, 1,
         QStringLiteral("CAÑO 1/2"), 10},
        {"esta conexión",
         [&] { base.Ejecutar(QStringLiteral("update productos set lista_1 = 11")); }, 1,
         QStringLiteral("CAÑO 1/2"), 11},
        {"la misma escritura otra vez",
         [&] { base.Ejecutar(QStringLiteral("update productos set lista_1 = 11")); }, 1,
         QStringLiteral("CAÑO 1/2"), 11},
        {"otra lista", [] {}, 2, QStringLiteral("CAÑO 1/2"), 20},
    };
    std::shared_ptr<const CatalogoLeido> anterior = CatalogoVigente(base, 1);
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        caso.cambio();
        const std::shared_ptr<const CatalogoLeido> vigente = CatalogoVigente(base, caso.lista);
        // Only the first case may reuse the previous object; rewriting identical values must still
        // produce a new one.
        const bool leidoOtraVez = std::string_view(caso.caso) != "sin cambios";
        // Compares shared_ptr identity, not contents.
        EXPECT_EQ(vigente != anterior, leidoOtraVez);
        ASSERT_EQ(Articulos(vigente->productos),
                  (QStringList{QStringLiteral("A1"), QStringLiteral("B1")}));
        EXPECT_EQ(vigente->productos[0].descripcion, caso.descripcionA1);
        EXPECT_EQ(vigente->productos[0].precio_bruto, caso.precioA1);
        EXPECT_EQ(vigente->indice.Filas(), 2u);
        // Each case compares against the result of the case before it.
        anterior = vigente;
    }
}

TEST_F(LecturaCatalogo, ClienteDelCodigoDado) {
    // Client 1001 has every field set; client 1002 has only its code, with everything else null.
    base.Ejecutar(QString::fromUtf8(
        "insert into clientes (codigo, lista_precio, descuento, descuento_2, descuento_3, "
        "id_grupo, id_categoria, telefono, domicilio, localidad, transporte, condicion_venta) "
        "values ('1001', '5', 10, 0, 2.5, 3, 4, '011-4', 'CALLE 1', 'LANÚS', 'EXPRESO', "
        "'CONTADO'), ('1002', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)"));
    const auto cliente = LeerCliente(base, QStringLiteral("1001"));
    ASSERT_TRUE(cliente);
    EXPECT_EQ(cliente->precios,
              (FilaCliente{QStringLiteral("1001"), QStringLiteral("5"), 10, 0, 2.5, 3, 4}));
    EXPECT_EQ(cliente->localidad, QString::fromUtf8("LANÚS"));
    EXPECT_EQ(cliente->condicion_venta, QStringLiteral("CONTADO"));
    const auto vacio = LeerCliente(base, QStringLiteral("1002"));
    ASSERT_TRUE(vacio);
    // A null lista_precio reads as empty text and null numbers read as 0.
    EXPECT_EQ(vacio->precios,
              (FilaCliente{QStringLiteral("1002"), QStringLiteral(""), 0, 0, 0, 0, 0}));
    // An unknown code yields a value that tests false.
    EXPECT_FALSE(LeerCliente(base, QStringLiteral("999")));
    // Codes must match exactly; a trailing space is not trimmed.
    EXPECT_FALSE(LeerCliente(base, QStringLiteral("1001 ")));
}
