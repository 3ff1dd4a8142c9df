// El cálculo con reglas compiladas contra una lectura directa de las reglas sobre las
// filas, con datos generados.
#include <gtest/gtest.h>

#include <QTime>
#include <algorithm>
#include <cmath>

#include "core/cp1252.h"
#include "demo/generadorDatos.h"
#include "logica/catalogo/reglasDescuento.h"

namespace {

using FechaHora = std::pair<QDate, QTime>;

// Turns a null or invalid QDateTime into a fixed early date at midnight and splits it into a
// (date, time) pair that compares date first, then time. With the days tested here, a null
// fecha_desde therefore always passes and a null fecha_hasta never does.
FechaHora Valor(const QDateTime& f) {
    return f.isValid() ? FechaHora{f.date(), f.time()}
                       : FechaHora{QDate(1899, 12, 30), QTime(0, 0)};
}

// Una regla con sus límites de artículo en bytes, para no codificarlos en cada prueba.
struct Regla {
    FilaDescuento fila;
    // The article limits are encoded once per rule with ACp1252, so Cumple compares them with the
    // article as QByteArray bytes rather than as QString code units.
    QByteArray articuloDesde, articuloHasta;
};

// Las reglas que lee la ventana: borrado = 'N', ordenadas por codigo como la base.
std::vector<Regla> Vivas(const std::vector<FilaDescuento>& filas) {
    std::vector<Regla> reglas;
    // Only the exact text "N" makes a rule live, so "S", an empty value and a lowercase "n" are
    // all dropped.
    for (const FilaDescuento& f : filas)
        if (f.borrado == u"N")
            reglas.push_back({f, ACp1252(f.articulo_desde), ACp1252(f.articulo_hasta)});
    // The sort is stable, so rules that share a code keep their input order, and in first-match
    // mode the earlier one wins.
    std::stable_sort(reglas.begin(), reglas.end(), [](const Regla& x, const Regla& y) {
        // Rules are ordered by the bytes of the encoded code, so "B" comes before "a" and a prefix
        // such as "A" comes before "A1".
        return ACp1252(x.fila.codigo) < ACp1252(y.fila.codigo);
    });
    return reglas;
}

// Every range is inclusive at both ends, and the quantity is always 1. IVA is checked unevenly:
// the lower limit is compared with the raw rate and the upper limit with the rate rounded by
// nearbyint, which rounds half to even under the default mode. So a rate of 10.5 becomes 10 and
// fits iva_hasta 10, while 11.5 becomes 12 and misses iva_hasta 11.5.
bool Cumple(const Regla& regla, const FilaProducto& a, const QByteArray& articulo, double sucursal,
            const ArgumentosCliente& c, QDate hoy) {
    const FilaDescuento& r = regla.fila;
    // The day is taken at midnight, so a fecha_desde later than 00:00 today excludes today, while
    // a fecha_hasta at any hour today includes it.
    const FechaHora dia{hoy, QTime(0, 0)};
    return r.proveedor_desde <= a.id_proveedor && a.id_proveedor <= r.proveedor_hasta &&
           r.fabricante_desde <= a.id_fabricante && a.id_fabricante <= r.fabricante_hasta &&
           r.rubro_desde <= a.id_rubro && a.id_rubro <= r.rubro_hasta &&
           r.subrubro_desde <= a.id_subrubro && a.id_subrubro <= r.subrubro_hasta &&
           regla.articuloDesde <= articulo && articulo <= regla.articuloHasta &&
           r.cliente_desde <= c.codigo && c.codigo <= r.cliente_hasta &&
           r.categoria_desde <= c.categoria && c.categoria <= r.categoria_hasta &&
           r.grupo_desde <= c.grupo && c.grupo <= r.grupo_hasta && r.lista_desde <= c.lista &&
           c.lista <= r.lista_hasta && Valor(r.fecha_desde) <= dia && dia <= Valor(r.fecha_hasta) &&
           r.cantidad_desde <= 1 && 1 <= r.cantidad_hasta && r.sucursal_desde <= sucursal &&
           sucursal <= r.sucursal_hasta && r.iva_desde <= a.iva &&
           std::nearbyint(a.iva) <= r.iva_hasta;
}

// Returns 0 when no rule matches, meaning no multiplier; otherwise it multiplies the matching
// factors in code order. Because m == 0 restarts the chain, a 100 % rule (factor 0) makes the next
// match replace the value instead of multiplying it: 100 then 5 gives 0.95, while 5 then 100 gives
// 0.
double Reglas(bool acumular, const std::vector<Regla>& reglas, const FilaProducto& a,
              double sucursal, const ArgumentosCliente& c, QDate hoy) {
    const QByteArray articulo = ACp1252(a.articulo);
    double m = 0;
    for (const Regla& r : reglas) {
        if (!Cumple(r, a, articulo, sucursal, c, hoy)) continue;
        const double f = (100 - r.fila.descuento_aplicar) / 100;
        m = m == 0 ? f : f * m;
        // In first-match mode the loop stops at the lowest matching code, even when that rule's
        // factor is 0.
        if (!acumular) break;
    }
    return m;
}

// Chains the product discount, the first-rule multiplier, the accumulated multiplier and the three
// client discounts, with 0 meaning nothing applied yet. Worked example: product 10 gives 0.9, a
// first rule of 5 gives 0.855, accumulated rules of 2 and 3 give 0.812763, and a client discount
// of 10 gives 0.7314867. That makes p = 26.85133, so a price of 100 becomes 73.14867.
double Referencia(const QString& tipo, const ArgumentosCliente& c, const FilaProducto& a,
                  const std::vector<Regla>& primeras, const std::vector<Regla>& acumuladas,
                  QDate hoy) {
    // "Factura" maps to 10, "Presupuesto" to 9999 and any other text to -1; the comparison is
    // case-sensitive.
    const double sucursal = tipo == u"Factura" ? 10 : tipo == u"Presupuesto" ? 9999 : -1;
    // Only a positive product discount starts the chain. A discount of 100 gives factor 0, which
    // counts as no discount, and 150 gives -0.5.
    double m = a.descuento > 0 ? (100 - a.descuento) / 100 : 0;
    for (const auto& [acumular, reglas] :
         {std::pair{false, &primeras}, std::pair{true, &acumuladas}}) {
        const double r = Reglas(acumular, *reglas, a, sucursal, c, hoy);
        if (r > 0) m = m == 0 ? r : m * r;
    }
    for (const double d : {c.descuento1, c.descuento2, c.descuento3})
        if (d > 0) m = m == 0 ? (100 - d) / 100 : (100 - d) / 100 * m;
    // A negative multiplier, such as 0.9 × -0.5, leaves the list price unchanged.
    if (m < 0) return a.precio_bruto;
    // A -10 rule gives m = 1.1, so p = -10 and the price gets a 10 % surcharge (100 becomes 110).
    // When m = 0, p = 0 and the price is unchanged.
    const double p = m > 0 ? (1 - m) * 100 : m;
    return p > 0 ? AplicarDescuento(a.precio_bruto, p) : AplicarRecargo(a.precio_bruto, -p);
}

}  // namespace

// Uses exact equality, so PrecioCliente and Referencia must multiply in the same order to produce
// bit-identical doubles.
TEST(Equivalencia, PrecioClienteIgualALaLecturaDirectaDeLasReglas) {
    ParametrosDemo parametros;
    parametros.semilla = 7;
    parametros.productos = 600;
    parametros.clientes = 12;
    parametros.descuentos = 150;
    parametros.descuentosAcumulados = 150;
    const DatosDemo datos = GenerarDatos(parametros);
    const ReglasDescuento primeras(datos.descuentos);
    const ReglasDescuento acumuladas(datos.descuentosAcumulados);
    const std::vector<Regla> vivasPrimeras = Vivas(datos.descuentos);
    const std::vector<Regla> vivasAcumuladas = Vivas(datos.descuentosAcumulados);

    int conDescuento = 0;
    int conRecargo = 0;
    for (const FilaCliente& fila : datos.clientes) {
        const ArgumentosCliente cliente = ArgumentosPrecio(fila);
        for (size_t i = 0; i < datos.productos.size(); i += 5) {
            FilaProducto producto = datos.productos[i];
            // Sets precio_bruto and the currency from the client's price list before any pricing
            // is done.
            CalcularPreciosLista(producto, NumeroLista(fila.lista_precio));
            // Uses yesterday, today, tomorrow and 400 days ahead, so the generated date ranges
            // both include and exclude the priced day.
            for (const QDate hoy : {parametros.hoy.addDays(-1), parametros.hoy,
                                    parametros.hoy.addDays(1), parametros.hoy.addDays(400)}) {
                for (const QString& tipo :
                     {QStringLiteral("Factura"), QStringLiteral("Presupuesto")}) {
                    const double esperado =
                        Referencia(tipo, cliente, producto, vivasPrimeras, vivasAcumuladas, hoy);
                    ASSERT_EQ(PrecioCliente(tipo, cliente, producto, primeras, acumuladas, hoy),
                              esperado)
                        << fila.codigo.toStdString() << " " << producto.articulo.toStdString();
                    conDescuento += esperado < producto.precio_bruto;
                    conRecargo += esperado > producto.precio_bruto;
                }
            }
        }
    }
    // Los datos generados ejercitan descuentos y recargos, no solo precios sin cambio.
    EXPECT_GT(conDescuento, 1000);
    EXPECT_GT(conRecargo, 20);
}
