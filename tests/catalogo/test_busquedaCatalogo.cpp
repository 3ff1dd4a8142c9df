/*
 * Tests the catalog search, which works in two ways that must agree. PalabrasBusqueda splits the
 * typed text into words. PasaFiltroCatalogo then judges one row at a time, while
 * IndiceBusqueda::Filtrar marks every row of a list at once. Each check runs both ways and
 * compares them, first on a small hand-made catalog with known answers and then on a generated
 * catalog of 3000 products.
 */
#include <gtest/gtest.h>

#include "demo/generadorDatos.h"
#include "logica/catalogo/busquedaCatalogo.h"
#include "logica/catalogo/precios.h"

namespace {

// Rubro, subrubro, marca and proveedor code are the same in every row, so only articulo,
// descripcion, familia, price and oferta tell rows apart. Oferta is N unless given.
FilaProducto Producto(const char* articulo, const char* descripcion, const char* familia,
                      double precio, const char* oferta = "N") {
    FilaProducto p;
    p.articulo = QString::fromUtf8(articulo);
    p.descripcion = QString::fromUtf8(descripcion);
    p.rubro = QStringLiteral("ELECTRICIDAD");
    p.subrubro = QStringLiteral("CABLES");
    p.familia = QString::fromUtf8(familia);
    p.marca = QStringLiteral("CABLEX");
    p.codigo_proveedor = QStringLiteral("PX1");
    p.precio_bruto = precio;
    p.oferta = QString::fromUtf8(oferta);
    return p;
}

// ELE-5 (price 0) and FER-7 (price -1) are never accepted, even as offers. ELE-2's lowercase s
// checks that offers ignore case, and FER-6's family starts with a non-ASCII sign.
const std::vector<FilaProducto> kCatalogo{
    Producto("ELE-1", "CABLE UNIPOLAR 2X1.5 MM", "ESTANDAR", 100),
    Producto("ELE-2", "Cable taller", "2X", 50, "s"),
    Producto("PLO-3", "CAÑO PVC", "ESTANDAR", 10, "S"),
    Producto("PLO-4", "caño flexible", "ESTANDAR", 10),
    Producto("ELE-5", "CABLE 2X SIN PRECIO", "ESTANDAR", 0, "S"),
    Producto("FER-6", "BISAGRA", "€CONOMICA", 5),
    Producto("FER-7", "BISAGRA", "ESTANDAR", -1, "S"),
};

QStringList Aceptados(const QString& texto, bool ofertas) {
    QStringList porFila, porIndice;
    const QStringList palabras = PalabrasBusqueda(texto);
    std::vector<uint8_t> aceptadas;
    // The result is read below by row index, which relies on Filtrar leaving one entry per catalog
    // row.
    IndiceBusqueda(kCatalogo).Filtrar(palabras, ofertas, aceptadas);
    for (size_t i = 0; i < kCatalogo.size(); ++i) {
        if (PasaFiltroCatalogo(kCatalogo[i], palabras, ofertas)) porFila << kCatalogo[i].articulo;
        if (aceptadas[i]) porIndice << kCatalogo[i].articulo;
    }
    // The index and the row-by-row test must give the same list. The returned list is the
    // row-by-row one, in catalog order.
    EXPECT_EQ(porIndice, porFila);
    return porFila;
}

}  // namespace

TEST(BusquedaCatalogo, PalabrasOfertasYPrecio) {
    struct Caso {
        const char* texto;
        bool ofertas;
        QStringList esperados;
    };
    // With empty text and no offer filter, all five priced rows pass. For CABLE 2X, ELE-1 has both
    // words in its description, and ELE-2 has Cable in its description (uppercased to CABLE) and
    // 2X as its family.
    const Caso casos[] = {
        {"",
         false,
         {QStringLiteral("ELE-1"), QStringLiteral("ELE-2"), QStringLiteral("PLO-3"),
          QStringLiteral("PLO-4"), QStringLiteral("FER-6")}},
        // Cada palabra en cualquiera de los campos; el artículo sin precio no.
        {"CABLE 2X", false, {QStringLiteral("ELE-1"), QStringLiteral("ELE-2")}},
        {"2X CABLE", false, {QStringLiteral("ELE-1"), QStringLiteral("ELE-2")}},
        {"ELE- ELECTRICIDAD CABLES", false, {QStringLiteral("ELE-1"), QStringLiteral("ELE-2")}},
        {"2X1", false, {QStringLiteral("ELE-1")}},
        // Se compara con la forma en mayúsculas de a-z: ñ queda minúscula.
        {"cable", false, {}},
        {"CAÑO", false, {QStringLiteral("PLO-3")}},
        {"CAñO", false, {QStringLiteral("PLO-4")}},
        // Marca y código de proveedor no se buscan; una palabra no cruza de un campo a otro.
        {"CABLEX", false, {}},
        {"PX1", false, {}},
        {"DADCAB", false, {}},
        {"PVC2X", false, {}},
        {"☃", false, {}},
        // Ofertas: QStringLiteral("S") o QStringLiteral("s"), y siempre con precio.
        {"", true, {QStringLiteral("ELE-2"), QStringLiteral("PLO-3")}},
        {"CABLE", true, {QStringLiteral("ELE-2"), QStringLiteral("PLO-3")}},
        {"€CONOMICA", false, {QStringLiteral("FER-6")}},
        {"BISAGRA", false, {QStringLiteral("FER-6")}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.texto);
        EXPECT_EQ(Aceptados(QString::fromUtf8(caso.texto), caso.ofertas), caso.esperados);
    }
}

TEST(BusquedaCatalogo, TextoRecortadoYPalabras) {
    EXPECT_EQ(RecortarBusqueda(QStringLiteral(" \t CABLE 2X\r\n ")), QStringLiteral("CABLE 2X"));
    EXPECT_EQ(RecortarBusqueda(QStringLiteral("    ")), QString());
    EXPECT_EQ(PalabrasBusqueda(QStringLiteral("  CABLE   2X ")),
              (QStringList{QStringLiteral("CABLE"), QStringLiteral("2X")}));
    EXPECT_TRUE(PalabrasBusqueda(QString()).isEmpty());
}

// El índice da lo mismo que la prueba fila por fila en un catálogo generado.
TEST(BusquedaCatalogo, ElIndiceIgualALaPruebaFilaPorFila) {
    ParametrosDemo parametros;
    // 3000 rows with no discounts, and list prices computed before indexing so the price condition
    // is exercised.
    parametros.productos = 3000;
    parametros.descuentos = parametros.descuentosAcumulados = 0;
    DatosDemo datos = GenerarDatos(parametros);
    for (FilaProducto& p : datos.productos) CalcularPreciosLista(p, 1);
    const IndiceBusqueda indice(datos.productos);
    // The texts include accented letters, a code, digits, single letters, and words that appear in
    // several fields.
    const char* textos[] = {"",         "CABLES",      "ÑANDÚ CAÑOS", "ELE-00001", "N° 8",
                            "2X1.5 MM", "E",           "ES LL",       "X Z",       "220V TOMAS",
                            "00",       "PROFESIONAL", "SS"};
    for (const char* texto : textos) {
        for (const bool ofertas : {false, true}) {
            SCOPED_TRACE(testing::Message() << texto << " " << ofertas);
            const QStringList palabras = PalabrasBusqueda(QString::fromUtf8(texto));
            std::vector<uint8_t> aceptadas;
            indice.Filtrar(palabras, ofertas, aceptadas);
            size_t cuantas = 0;
            for (size_t i = 0; i < datos.productos.size(); ++i) {
                // This stops at the first disagreeing row and prints its article.
                ASSERT_EQ(bool(aceptadas[i]),
                          PasaFiltroCatalogo(datos.productos[i], palabras, ofertas))
                    << datos.productos[i].articulo.toStdString();
                cuantas += aceptadas[i];
            }
            // CABLES has to match at least one generated row; otherwise the agreement check would
            // be empty.
            if (QByteArray(texto) == "CABLES") {
                EXPECT_GT(cuantas, 0u);
            }
        }
    }
}
