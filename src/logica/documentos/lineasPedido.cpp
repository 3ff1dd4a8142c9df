/*
 * Builds and prices order detail lines from catalogue items and recomputes their amounts.
 * LineaDeArticulo copies the item into a line and sets its unit price by order type through
 * PonerPrecio. It then derives subtotal, discount, surcharge, tax and perception with
 * CalcularLinea, which must be rerun whenever quantity, percentages or price change. The totals
 * add up the stored results, so they are only as current as the last CalcularLinea on each line.
 */
#include "logica/documentos/lineasPedido.h"

#include "core/iva.h"
#include "core/tablas.h"
#include "logica/catalogo/precios.h"
#include "logica/catalogo/reglasDescuento.h"

namespace {

// Precio neto para el cliente en un pedido ("Factura") o un presupuesto propio.
double PrecioParaCliente(const QString& tipo, const FilaProducto& articulo,
                         const ContextoPrecios& precios) {
    // Missing rule tables are replaced by this empty set and a missing customer by a default
    // FilaCliente, so prices can still be computed with no customer selected.
    static const ReglasDescuento kSinReglas;
    const ArgumentosCliente argumentos =
        ArgumentosPrecio(precios.cliente ? *precios.cliente : FilaCliente{});
    return PrecioCliente(tipo, argumentos, articulo,
                         precios.descuentos ? *precios.descuentos : kSinReglas,
                         precios.acumulados ? *precios.acumulados : kSinReglas, precios.hoy);
}

void PonerPrecio(FilaDetallePedido& linea, TipoPedido tipoPedido, const FilaProducto& articulo,
                 const ContextoPrecios& precios) {
    switch (tipoPedido) {
        // Third-party quotes use the item's gross price and its tax rate, and their precio_con_iva
        // carries no tax.
        case TipoPedido::PresupuestoTerceros:
            linea.iva = articulo.iva;
            linea.precio_compra = articulo.precio_bruto;
            linea.precio_original = articulo.precio_bruto;
            linea.precio_con_iva = linea.precio_original;
            return;
        case TipoPedido::Factura:
            linea.iva = articulo.iva;
            linea.precio_original = PrecioParaCliente(QStringLiteral("Factura"), articulo, precios);
            // Example: a net price of 100 with a FactorIva of 1.21 gives 121.
            linea.precio_con_iva = linea.precio_original * FactorIva(linea.iva);
            return;
        default:
            // Other types, plain quotes included, zero iva, so CalcularLinea later applies
            // FactorIva(0) to them.
            linea.iva = 0;
            linea.precio_original =
                PrecioParaCliente(QStringLiteral("Presupuesto"), articulo, precios);
            linea.precio_con_iva = linea.precio_original;
            return;
    }
}

}  // namespace

FilaDetallePedido LineaDeArticulo(TipoPedido tipoPedido, const FilaProducto& articulo,
                                  const ContextoPrecios& precios, const QString& usuario,
                                  double percepcion) {
    FilaDetallePedido linea;
    // The user name is cut to 250 characters.
    linea.usuario_cd = usuario.left(250);
    linea.codigo = articulo.articulo;
    linea.descripcion = articulo.descripcion;
    linea.peso = articulo.peso;
    PonerPrecio(linea, tipoPedido, articulo, precios);
    // Quantity must be set before CalcularLinea, which multiplies by it.
    linea.cantidad = 1;
    CalcularLinea(linea, tipoPedido, percepcion);
    linea.borrado = MarcaNo;
    linea.dirty = MarcaSi;
    return linea;
}

void CalcularLinea(FilaDetallePedido& linea, TipoPedido tipoPedido, double percepcion) {
    // Example: precio_original 100, cantidad 2, porcentaje_desc 10 and porcentaje_inc 5 give
    // sub_total 200, d 0.9, i 1.05 and neto 189. With a FactorIva of 1.21, precio_final is 228.69
    // and importe_iva 39.69.
    linea.sub_total = linea.precio_original * linea.cantidad;
    const double d = (100 - linea.porcentaje_desc) / 100;
    const double i = linea.porcentaje_inc / 100 + 1;
    const bool terceros = tipoPedido == TipoPedido::PresupuestoTerceros;
    // Third-party quotes use a factor of 1, so their importe_iva is 0 and precio_final stays net.
    const double factorIva = terceros ? 1 : FactorIva(linea.iva);
    const double neto = linea.sub_total * d * i;
    linea.precio_final = neto * factorIva;
    linea.importe_iva = linea.precio_final - neto;
    // Reset first, so recalculating a line under another type or a zero rate drops any earlier
    // perception.
    linea.percepcion_ingresos_brutos = 0;
    if (tipoPedido == TipoPedido::Factura && percepcion > 0) {
        // Perception is a percentage of the pre-tax net: a 3% rate on a neto of 189 adds 5.67.
        linea.percepcion_ingresos_brutos = neto * (percepcion / 100 + 1) - neto;
        linea.precio_final += linea.percepcion_ingresos_brutos;
    }
}

double TotalImporte(std::span<const FilaDetallePedido> lineas) {
    double total = 0;
    for (const FilaDetallePedido& linea : lineas) total += linea.precio_final;
    return total;
}

double TotalPeso(std::span<const FilaDetallePedido> lineas) {
    double total = 0;
    for (const FilaDetallePedido& linea : lineas) total += linea.cantidad * linea.peso;
    return total;
}
