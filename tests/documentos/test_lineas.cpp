/*
 * Tests the line arithmetic and the building of lines from catalog articles. CalcularLinea is
 * checked with worked amounts for each document type. LineaDeArticulo is checked for the price
 * each type takes from an article, client and discount rules, and for errors on non-numeric client
 * data. TotalImporte and TotalPeso are checked over a list of computed lines.
 */
#include <gtest/gtest.h>

#include <climits>

#include "core/errores.h"
#include "logica/catalogo/precios.h"
#include "logica/catalogo/reglasDescuento.h"
#include "logica/documentos/lineasPedido.h"

namespace {

// The price goes into the first list, and CalcularPreciosLista fills the derived prices before the
// article is used.
FilaProducto Articulo(const QString& codigo, double lista, double iva, double peso = 1,
                      double descuento = 0) {
    FilaProducto articulo;
    articulo.articulo = codigo;
    articulo.descripcion = QStringLiteral("Artículo ") + codigo;
    articulo.listas[0] = lista;
    articulo.iva = iva;
    articulo.peso = peso;
    articulo.descuento = descuento;
    CalcularPreciosLista(articulo, 1);
    return articulo;
}

// Only the inputs CalcularLinea reads are set; the computed fields are left for it to fill.
FilaDetallePedido Linea(double precio, double iva, int cantidad, double desc = 0, double inc = 0) {
    FilaDetallePedido linea;
    linea.precio_original = precio;
    linea.iva = iva;
    linea.cantidad = cantidad;
    linea.porcentaje_desc = desc;
    linea.porcentaje_inc = inc;
    return linea;
}

// Una regla que vale para todo salvo la sucursal, que va de 1 a 20: se cumple en
// los pedidos ("Factura", sucursal 10) y no en los presupuestos propios (9999).
FilaDescuento ReglaDePedidos(double descuento) {
    FilaDescuento regla;
    regla.codigo = QStringLiteral("R1");
    // INT_MIN/INT_MAX bounds make every other range match any value.
    regla.proveedor_desde = regla.fabricante_desde = regla.rubro_desde = INT_MIN;
    regla.subrubro_desde = regla.cliente_desde = regla.categoria_desde = INT_MIN;
    regla.grupo_desde = regla.lista_desde = INT_MIN;
    regla.proveedor_hasta = regla.fabricante_hasta = regla.rubro_hasta = INT_MAX;
    regla.subrubro_hasta = regla.cliente_hasta = regla.categoria_hasta = INT_MAX;
    regla.grupo_hasta = regla.lista_hasta = INT_MAX;
    regla.articulo_hasta = QStringLiteral("ZZZZ");
    regla.fecha_desde = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
    regla.fecha_hasta = QDateTime(QDate(2100, 1, 1), QTime(0, 0));
    regla.cantidad_hasta = 100;
    regla.iva_hasta = 100;
    regla.sucursal_desde = 1;
    regla.sucursal_hasta = 20;
    regla.descuento_aplicar = descuento;
    regla.borrado = QStringLiteral("N");
    return regla;
}

}  // namespace

// Factura: 2 × 100 = 200, IVA 21% = 42, percepción 3% of 200 = 6, final 248. Terceros: 3 × 100 =
// 300, then −10% and +5% gives 283.5, with no IVA or percepción. Presupuesto with IVA 0 is 4 × 80
// = 320.
TEST(CalcularLinea, EjemplosDeLosTresTipos) {
    struct Caso {
        const char* nombre;
        TipoPedido tipo;
        FilaDetallePedido linea;
        double percepcionTasa;
        double subTotal, importeIva, percepcion, precioFinal;
    };
    const Caso casos[] = {
        {"pedido con IVA y percepción", TipoPedido::Factura, Linea(100, 21, 2), 3, 200, 42, 6, 248},
        {"pedido sin percepción", TipoPedido::Factura, Linea(100, 21, 2), 0, 200, 42, 0, 242},
        {"pedido de cantidad 5", TipoPedido::Factura, Linea(100, 21, 5), 3, 500, 105, 15, 620},
        {"terceros con descuento y recargo", TipoPedido::PresupuestoTerceros,
         Linea(100, 21, 3, 10, 5), 3, 300, 0, 0, 283.5},
        {"presupuesto propio sin IVA", TipoPedido::Presupuesto, Linea(80, 0, 4), 3, 320, 0, 0, 320},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        FilaDetallePedido linea = c.linea;
        CalcularLinea(linea, c.tipo, c.percepcionTasa);
        EXPECT_DOUBLE_EQ(linea.sub_total, c.subTotal);
        EXPECT_NEAR(linea.importe_iva, c.importeIva, 1e-9);
        EXPECT_NEAR(linea.percepcion_ingresos_brutos, c.percepcion, 1e-9);
        EXPECT_NEAR(linea.precio_final, c.precioFinal, 1e-9);
    }
}

// Recomputing with rate 0 must clear the earlier 6, not keep it, so the final drops back to 200 +
// 42.
TEST(CalcularLinea, SinPercepcionNoQuedaUnImporteViejo) {
    FilaDetallePedido linea = Linea(100, 21, 2);
    CalcularLinea(linea, TipoPedido::Factura, 3);
    ASSERT_NEAR(linea.percepcion_ingresos_brutos, 6, 1e-9);
    CalcularLinea(linea, TipoPedido::Factura, 0);
    EXPECT_EQ(linea.percepcion_ingresos_brutos, 0);
    EXPECT_NEAR(linea.precio_final, 242, 1e-9);
}

TEST(LineaDeArticulo, PrecioSegunElTipoDeDocumento) {
    // Lista 100 con descuento propio de 10 (la lista de terceros lo ignora), IVA 21;
    // cliente con 10 % de descuento y una regla de pedidos del 5 %.
    const FilaProducto articulo = Articulo(QStringLiteral("A1"), 100, 21, 2.5, 10);
    FilaCliente cliente;
    cliente.codigo = QStringLiteral("1234");
    cliente.lista_precio = QStringLiteral("1");
    cliente.descuento = 10;
    const FilaDescuento filas[] = {ReglaDePedidos(5)};
    const ReglasDescuento descuentos(filas);
    const ReglasDescuento acumulados;
    const ContextoPrecios precios{&cliente, &descuentos, &acumulados, QDate(2024, 6, 3)};

    struct Caso {
        TipoPedido tipo;
        double iva, precio, precioConIva, precioFinal;
        std::optional<double> precioCompra;
    };
    // Factura applies the article's 10%, the rule's 5% and the client's 10%: 100 × 0.9 × 0.95 ×
    // 0.9 = 76.95. IVA gives 93.1095, and with IVA plus 3% percepción (×1.24) the final is 95.418.
    const double pedido = 100 * 0.9 * 0.95 * 0.9;
    // Presupuesto does not match the rule's sucursal range, so it gets 100 × 0.9 × 0.9 = 81, and
    // its IVA is set to 0.
    const double presupuesto = 100 * 0.9 * 0.9;
    // Terceros keeps list price 100 with no discounts and no tax added, keeps IVA 21, and is the
    // only type that fills precio_compra.
    for (const Caso& c :
         {Caso{TipoPedido::PresupuestoTerceros, 21, 100, 100, 100, 100.0},
          Caso{TipoPedido::Factura, 21, pedido, pedido * 1.21, pedido * 1.24, std::nullopt},
          Caso{TipoPedido::Presupuesto, 0, presupuesto, presupuesto, presupuesto, std::nullopt}}) {
        SCOPED_TRACE(int(c.tipo));
        const FilaDetallePedido linea =
            LineaDeArticulo(c.tipo, articulo, precios, QStringLiteral("1234"), 3);
        EXPECT_EQ(linea.codigo, QStringLiteral("A1"));
        EXPECT_EQ(linea.descripcion, QStringLiteral("Artículo A1"));
        EXPECT_EQ(linea.usuario_cd, QStringLiteral("1234"));
        EXPECT_EQ(linea.peso, 2.5);
        EXPECT_EQ(linea.iva, c.iva);
        EXPECT_NEAR(linea.precio_original, c.precio, 1e-9);
        EXPECT_NEAR(linea.precio_con_iva, c.precioConIva, 1e-9);
        EXPECT_NEAR(linea.precio_final, c.precioFinal, 1e-9);
        EXPECT_EQ(linea.precio_compra, c.precioCompra);
        // Every new line starts at quantity 1 with no discount or surcharge, borrado 'N', dirty
        // 'S', and detalle_pedido 0 because ids are drawn when saving.
        EXPECT_EQ(linea.cantidad, 1);
        EXPECT_EQ(linea.porcentaje_desc, 0);
        EXPECT_EQ(linea.porcentaje_inc, 0);
        EXPECT_EQ(linea.borrado, QStringLiteral("N"));
        EXPECT_EQ(linea.dirty, QStringLiteral("S"));
        EXPECT_EQ(linea.detalle_pedido, 0);
    }
}

TEST(LineaDeArticulo, ClienteSinNumerosSoloFallaEnLosPreciosDelCliente) {
    const FilaProducto articulo = Articulo(QStringLiteral("A1"), 100, 21);
    struct Caso {
        const char* codigo;
        const char* lista;
        const char* error;
    };
    // Case 1 fails on the client code; cases 2 and 3 have a valid code and fail on the price list.
    // The message quotes the offending text, including an empty one.
    for (const Caso& c : {Caso{"12X", "1", "\"12X\" no es un número entero válido"},
                          Caso{"1234", "", "\"\" no es un número entero válido"},
                          Caso{"1234", "L2", "\"L2\" no es un número entero válido"}}) {
        SCOPED_TRACE(c.codigo);
        FilaCliente cliente;
        cliente.codigo = QString::fromUtf8(c.codigo);
        cliente.lista_precio = QString::fromUtf8(c.lista);
        const ContextoPrecios precios{&cliente, nullptr, nullptr, QDate(2024, 6, 3)};
        for (TipoPedido tipo : {TipoPedido::Factura, TipoPedido::Presupuesto}) {
            try {
                LineaDeArticulo(tipo, articulo, precios, QString(), 0);
                ADD_FAILURE() << "tipo " << int(tipo) << " sin error";
            } catch (const ErrorAplicacion& e) {
                EXPECT_EQ(e.Mensaje(), QString::fromUtf8(c.error));
            }
        }
        // Terceros does not use client prices, so the same bad client still gets list price 100.
        EXPECT_EQ(LineaDeArticulo(TipoPedido::PresupuestoTerceros, articulo, precios, QString(), 0)
                      .precio_original,
                  100);
    }
    // Sin fila en `clientes` el código es el texto vacío.
    const ContextoPrecios sinCliente{nullptr, nullptr, nullptr, QDate(2024, 6, 3)};
    // With no client, the code is treated as empty text, which fails the integer check for
    // Factura.
    EXPECT_THROW(LineaDeArticulo(TipoPedido::Factura, articulo, sinCliente, QString(), 0),
                 ErrorAplicacion);
}

TEST(Totales, ImporteYPesoDeTodasLasLineas) {
    std::vector<FilaDetallePedido> lineas = {Linea(10, 0, 3), Linea(5, 0, 2)};
    lineas[0].peso = 1.5;
    lineas[1].peso = 0.25;
    for (auto& linea : lineas) CalcularLinea(linea, TipoPedido::Presupuesto, 0);
    // 3 × 10 + 2 × 5 = 40, and the weight is peso × cantidad: 1.5 × 3 + 0.25 × 2 = 5. An empty
    // list gives 0 for both.
    EXPECT_DOUBLE_EQ(TotalImporte(lineas), 40);
    EXPECT_DOUBLE_EQ(TotalPeso(lineas), 5);
    EXPECT_EQ(TotalImporte({}), 0);
    EXPECT_EQ(TotalPeso({}), 0);
}
