/*
 * Tests the price helpers one at a time: percentage discount and surcharge, mapping a client's
 * lista_precio text to a list number, and filling a product's currency and prices from one list
 * with its own discount and IVA. It also covers the branch number for a document type and the
 * strict integer parsing of client fields into ArgumentosCliente.
 */
#include <gtest/gtest.h>

#include "core/errores.h"
#include "logica/catalogo/precios.h"

namespace {

// List n gets currency "Mn" and price 100·n, so the chosen list shows in both fields.
FilaProducto ProductoConListas() {
    FilaProducto p;
    for (int n = 1; n <= 10; ++n) {
        p.monedas[size_t(n - 1)] = QStringLiteral("M%1").arg(n);
        p.listas[size_t(n - 1)] = 100 * n;
    }
    return p;
}

}  // namespace

TEST(PasosDePrecio, DescuentoYRecargoSoloConPorcentajePositivo) {
    struct Caso {
        double precio, porcentaje, descuento, recargo;
    };
    // 200 less 10 % is 180 and 200 plus 10 % is 220; a percentage of 0 or -5 leaves 100 unchanged
    // in both directions.
    for (const Caso& c : {Caso{200, 10, 180, 220}, Caso{100, 0, 100, 100}, Caso{100, -5, 100, 100},
                          Caso{100, 21, 79, 121}}) {
        SCOPED_TRACE(c.porcentaje);
        EXPECT_DOUBLE_EQ(AplicarDescuento(c.precio, c.porcentaje), c.descuento);
        EXPECT_DOUBLE_EQ(AplicarRecargo(c.precio, c.porcentaje), c.recargo);
    }
}

TEST(ListaDelCliente, SoloDosTresYCincoEligenOtraListaQueLaUno) {
    struct Caso {
        const char* lista_precio;
        int lista;
    };
    // Only the exact texts "2", "3" and "5" select their own list; "4", "10", leading zeros,
    // spaces and letters fall back to list 1.
    for (const Caso& c :
         {Caso{"2", 2}, Caso{"3", 3}, Caso{"5", 5}, Caso{"1", 1}, Caso{"4", 1}, Caso{"", 1},
          Caso{"02", 1}, Caso{" 2", 1}, Caso{"2 ", 1}, Caso{"10", 1}, Caso{"X", 1}}) {
        SCOPED_TRACE(c.lista_precio);
        EXPECT_EQ(NumeroLista(QString::fromLatin1(c.lista_precio)), c.lista);
        FilaProducto producto = ProductoConListas();
        CalcularPreciosLista(producto, NumeroLista(QString::fromLatin1(c.lista_precio)));
        EXPECT_EQ(producto.moneda, QStringLiteral("M%1").arg(c.lista));
        EXPECT_EQ(producto.precio_bruto, 100 * c.lista);
        EXPECT_EQ(producto.precio, producto.precio_bruto);
    }
}

TEST(ListaDelCliente, DescuentoDelProductoEIva) {
    struct Caso {
        double lista, descuento, iva, precio, precioConIva;
    };
    // Product discounts of 100 or more, 0 and negative values leave precio at the list price. IVA
    // applies after the discount: 100 less 50 % is 50, and 50 plus 10.5 % is 55.25. A negative IVA
    // is ignored.
    for (const Caso& c :
         {Caso{200, 10, 0, 180, 180}, Caso{200, 100, 0, 200, 200}, Caso{200, 150, 0, 200, 200},
          Caso{200, 0, 0, 200, 200}, Caso{200, -5, 0, 200, 200}, Caso{100, 0, 21, 100, 121},
          Caso{100, 0, -3, 100, 100}, Caso{100, 50, 10.5, 50, 55.25}}) {
        SCOPED_TRACE(testing::Message() << c.descuento << " " << c.iva);
        FilaProducto producto;
        producto.listas[0] = c.lista;
        producto.descuento = c.descuento;
        producto.iva = c.iva;
        CalcularPreciosLista(producto, 1);
        EXPECT_EQ(producto.precio_bruto, c.lista);
        EXPECT_NEAR(producto.precio, c.precio, 1e-9);
        EXPECT_NEAR(producto.precio_con_iva, c.precioConIva, 1e-9);
    }
}

TEST(TipoDeDocumento, SucursalDeLasReglas) {
    EXPECT_EQ(SucursalTipo(QStringLiteral("Factura")), 10);
    EXPECT_EQ(SucursalTipo(QStringLiteral("Presupuesto")), 9999);
    // The document type comparison is case-sensitive.
    EXPECT_EQ(SucursalTipo(QStringLiteral("factura")), -1);
    EXPECT_EQ(SucursalTipo(QString()), -1);
}

TEST(EnteroCliente, AceptaSoloTextoEntero) {
    struct Caso {
        const char* texto;
        int32_t valor;
    };
    // Accepted: an optional sign, leading zeros and the full int32 range. Rejected: empty text,
    // spaces, decimals, a bare or doubled sign, 2147483648, hex and a full-width digit. The error
    // message quotes the input.
    for (const Caso& c : {Caso{"123", 123}, Caso{"0012", 12}, Caso{"-5", -5}, Caso{"+7", 7},
                          Caso{"2147483647", 2147483647}, Caso{"-2147483648", INT32_MIN}}) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(EnteroCliente(QString::fromLatin1(c.texto)), c.valor);
    }
    for (const char* texto :
         {"", " 2", "2 ", "A1", "1.5", "+", "-", "+-1", "2147483648", "0x10", "１"}) {
        SCOPED_TRACE(texto);
        const QString entrada = QString::fromUtf8(texto);
        try {
            EnteroCliente(entrada);
            ADD_FAILURE() << "sin error";
        } catch (const ErrorAplicacion& error) {
            EXPECT_EQ(error.Mensaje(),
                      QStringLiteral("\"%1\" no es un número entero válido").arg(entrada));
        }
    }
}

TEST(EnteroCliente, ArgumentosDelClienteParaElPrecio) {
    FilaCliente cliente{QStringLiteral("1500"), QStringLiteral("3"), 10, 5, 2.5, 7, 4};
    const ArgumentosCliente a = ArgumentosPrecio(cliente);
    EXPECT_EQ(a.codigo, 1500);
    EXPECT_EQ(a.lista, 3);
    EXPECT_EQ(a.descuento1, 10);
    EXPECT_EQ(a.descuento2, 5);
    EXPECT_EQ(a.descuento3, 2.5);
    EXPECT_EQ(a.grupo, 7);
    EXPECT_EQ(a.categoria, 4);

    // An empty lista_precio throws here, unlike NumeroLista, which maps it to 1; a code containing
    // letters also throws.
    cliente.lista_precio.clear();
    EXPECT_THROW(ArgumentosPrecio(cliente), ErrorAplicacion);
    cliente.lista_precio = QStringLiteral("1");
    cliente.codigo = QStringLiteral("C-15");
    EXPECT_THROW(ArgumentosPrecio(cliente), ErrorAplicacion);
}
