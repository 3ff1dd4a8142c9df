/*
 * Turns the rows of a discount table into compiled rules and tests them against an article and a
 * client to get a price multiplier. The constructor keeps the live rows, sorts them by code and
 * compiles each one, appending its article bounds to the shared textos_ buffer and storing their
 * offsets. PrecioCliente takes the first matching rule of the plain table and the chain of every
 * matching rule of the accumulated table. Combinar then chains both after the article's own
 * discount and the client's three discounts.
 */
#include "logica/catalogo/reglasDescuento.h"

#include <QTime>
#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/cp1252.h"

namespace {

using Regla = ReglaCompilada;

constexpr int64_t kMilisegundosDia = 86'400'000;

// Fecha y hora como un entero cuyo orden es el cronológico. La fecha nula es el
// 30/12/1899 00:00.
int64_t Momento(QDate fecha, QTime hora) {
    if (!fecha.isValid()) return Momento(QDate(1899, 12, 30), QTime(0, 0));
    const int64_t dia = fecha.toJulianDay();
    // The value is the Julian day times milliseconds per day, plus the time of day, so a later
    // date always gives a larger value and an invalid time counts as midnight.
    return dia * kMilisegundosDia + (hora.isValid() ? hora.msecsSinceStartOfDay() : 0);
}

int64_t Momento(const QDateTime& fechaHora) {
    return fechaHora.isValid() ? Momento(fechaHora.date(), fechaHora.time()) : Momento(QDate(), {});
}

// Redondeo al entero más cercano, los medios al par (10.5 da 10, 11.5 da 12).
double RedondeoAlPar(double valor) {
    const double abajo = std::floor(valor);
    const double resto = valor - abajo;
    if (resto < 0.5) return abajo;
    if (resto > 0.5) return abajo + 1;
    // Exact halves go to the even neighbour: -0.5 has floor -1 and remainder 0.5, and since -1 is
    // odd the result is 0.
    return std::fmod(abajo, 2) == 0 ? abajo : abajo + 1;
}

// Los primeros 16 bytes de un texto, completados con ceros, como dos enteros: si
// los de a son menores que los de b, a es menor que b; si son iguales, decide el
// texto entero.
struct Prefijo {
    uint64_t alto, bajo;
};

Prefijo PrefijoDe(std::string_view texto) {
    auto ocho = [texto](size_t desde) {
        uint64_t valor = 0;
        for (size_t i = desde; i < desde + 8; ++i)
            valor = valor << 8 | (i < texto.size() ? uint8_t(texto[i]) : 0u);
        return valor;
    };
    return {ocho(0), ocho(8)};
}

// a <= b, con los prefijos ya calculados.
bool MenorOIgual(Prefijo pa, std::string_view a, Prefijo pb, std::string_view b) {
    if (pa.alto != pb.alto) return pa.alto < pb.alto;
    if (pa.bajo != pb.bajo) return pa.bajo < pb.bajo;
    // string_view compara los bytes sin signo y el prefijo es el menor, como la base.
    return a <= b;
}

// Lo que las reglas miran del artículo, convertido una vez por cálculo.
struct ClaveArticulo {
    int32_t proveedor, fabricante, rubro, subrubro;
    QByteArray codigo;
    Prefijo prefijo;
    int64_t hoy;
    // The lower IVA bound is tested against the exact rate and the upper bound against the rounded
    // one: 10.5 rounds to 10, so a rule with iva_hasta 10 still covers it.
    double iva;
    double ivaRedondeado;
};

ClaveArticulo Clave(const FilaProducto& producto, QDate hoy) {
    ClaveArticulo clave{producto.id_proveedor,      producto.id_fabricante,
                        producto.id_rubro,          producto.id_subrubro,
                        ACp1252(producto.articulo), {},
                        Momento(hoy, QTime(0, 0)),  producto.iva,
                        RedondeoAlPar(producto.iva)};
    clave.prefijo =
        PrefijoDe(std::string_view(clave.codigo.constData(), size_t(clave.codigo.size())));
    return clave;
}

// Lo que las reglas miran del cliente y del documento.
struct ClaveCliente {
    int32_t cliente, lista, grupo, categoria;
    double sucursal, cantidad;
};

bool Entre(auto desde, auto valor, auto hasta) { return desde <= valor && valor <= hasta; }

std::string_view Texto(const std::string& textos, uint32_t inicio, uint32_t largo) {
    return std::string_view(textos).substr(inicio, largo);
}

bool CumpleArticulo(const Regla& r, const std::string& textos, const ClaveArticulo& a) {
    // hoy is taken at 00:00, so a rule whose fecha_desde is 10/05 at 08:00 starts matching only on
    // 11/05, while a fecha_hasta at any hour of a day still covers that day.
    if (!Entre(r.proveedor_desde, a.proveedor, r.proveedor_hasta) ||
        !Entre(r.fabricante_desde, a.fabricante, r.fabricante_hasta) ||
        !Entre(r.rubro_desde, a.rubro, r.rubro_hasta) ||
        !Entre(r.subrubro_desde, a.subrubro, r.subrubro_hasta) ||
        !Entre(r.fecha_desde, a.hoy, r.fecha_hasta) || !(r.iva_desde <= a.iva) ||
        !(a.ivaRedondeado <= r.iva_hasta))
        return false;
    const std::string_view codigo(a.codigo.constData(), size_t(a.codigo.size()));
    // Both article bounds are inclusive and compared as Windows-1252 bytes, the same encoding the
    // bounds were stored in.
    return MenorOIgual({r.desde_alto, r.desde_bajo}, Texto(textos, r.articulo_desde, r.largo_desde),
                       a.prefijo, codigo) &&
           MenorOIgual(a.prefijo, codigo, {r.hasta_alto, r.hasta_bajo},
                       Texto(textos, r.articulo_hasta, r.largo_hasta));
}

// The sucursal comes from SucursalTipo, so any document type other than Factura or Presupuesto
// tests -1 against the rule's range.
bool CumpleCliente(const Regla& r, const ClaveCliente& c) {
    return Entre(r.cliente_desde, c.cliente, r.cliente_hasta) &&
           Entre(r.categoria_desde, c.categoria, r.categoria_hasta) &&
           Entre(r.grupo_desde, c.grupo, r.grupo_hasta) &&
           Entre(r.lista_desde, c.lista, r.lista_hasta) &&
           Entre(r.cantidad_desde, c.cantidad, r.cantidad_hasta) &&
           Entre(double(r.sucursal_desde), c.sucursal, double(r.sucursal_hasta));
}

// Recorre las reglas en orden; sin acumular se detiene en la primera que se cumple.
double Recorrer(bool acumular, std::span<const Regla> reglas, const std::string& textos,
                const ClaveArticulo& articulo, const ClaveCliente& cliente) {
    double m = 0;
    for (const Regla& regla : reglas) {
        if (!CumpleCliente(regla, cliente) || !CumpleArticulo(regla, textos, articulo)) continue;
        // Accumulating chains the factors: matches of 0.9 and then 0.8 give 0.72.
        m = EncadenarFactor(m, regla.factor);
        if (!acumular) break;
    }
    return m;
}

uint32_t Guardar(std::string& textos, const QString& texto) {
    const QByteArray bytes = ACp1252(texto);
    // Texts are concatenated without separators; the caller takes the length from how much the
    // buffer grew, so the offset and the length together mark out each bound.
    const auto inicio = uint32_t(textos.size());
    textos.append(bytes.constData(), size_t(bytes.size()));
    return inicio;
}

Regla Compilar(const FilaDescuento& f, std::string& textos) {
    Regla r{};
    r.proveedor_desde = f.proveedor_desde, r.proveedor_hasta = f.proveedor_hasta;
    r.fabricante_desde = f.fabricante_desde, r.fabricante_hasta = f.fabricante_hasta;
    r.rubro_desde = f.rubro_desde, r.rubro_hasta = f.rubro_hasta;
    r.subrubro_desde = f.subrubro_desde, r.subrubro_hasta = f.subrubro_hasta;
    r.fecha_desde = Momento(f.fecha_desde), r.fecha_hasta = Momento(f.fecha_hasta);
    r.iva_desde = f.iva_desde, r.iva_hasta = f.iva_hasta;
    r.articulo_desde = Guardar(textos, f.articulo_desde);
    r.largo_desde = uint32_t(textos.size()) - r.articulo_desde;
    r.articulo_hasta = Guardar(textos, f.articulo_hasta);
    r.largo_hasta = uint32_t(textos.size()) - r.articulo_hasta;
    const Prefijo desde = PrefijoDe(Texto(textos, r.articulo_desde, r.largo_desde));
    const Prefijo hasta = PrefijoDe(Texto(textos, r.articulo_hasta, r.largo_hasta));
    r.desde_alto = desde.alto, r.desde_bajo = desde.bajo;
    r.hasta_alto = hasta.alto, r.hasta_bajo = hasta.bajo;
    // A descuento_aplicar of 15 gives a factor of 0.85; a negative value gives a factor above 1.
    r.factor = FactorDescuento(f.descuento_aplicar);
    r.cliente_desde = f.cliente_desde, r.cliente_hasta = f.cliente_hasta;
    r.categoria_desde = f.categoria_desde, r.categoria_hasta = f.categoria_hasta;
    r.grupo_desde = f.grupo_desde, r.grupo_hasta = f.grupo_hasta;
    r.lista_desde = f.lista_desde, r.lista_hasta = f.lista_hasta;
    r.sucursal_desde = f.sucursal_desde, r.sucursal_hasta = f.sucursal_hasta;
    r.cantidad_desde = f.cantidad_desde, r.cantidad_hasta = f.cantidad_hasta;
    return r;
}

// Pasos del precio una vez conocidos los multiplicadores de las dos tablas.
double Combinar(const FilaProducto& producto, double primera, double acumulada,
                const ArgumentosCliente& cliente) {
    double m = producto.descuento > 0 ? FactorDescuento(producto.descuento) : 0;
    // A table multiplier of 0 means no rule matched, so it is skipped.
    if (primera > 0) m = EncadenarFactor(m, primera);
    if (acumulada > 0) m = EncadenarFactor(m, acumulada);
    for (const double descuento : {cliente.descuento1, cliente.descuento2, cliente.descuento3})
        if (descuento > 0) m = EncadenarFactor(m, FactorDescuento(descuento));
    // Un multiplicador negativo sale de algún descuento de más del 100 %: no es un
    // recargo, y el precio queda como está (igual que con el 100 %).
    if (m < 0) return producto.precio_bruto;
    // Example: an article discount of 10 %, a first rule of 0.8 and a client discount of 5 % give
    // 0.9 × 0.8 × 0.95 = 0.684, so p = 31.6 and the price drops 31.6 %. A multiplier of 1.1, from
    // a rule with -10, gives p = -10 and a 10 % surcharge. A multiplier of 0, with no discount at
    // all, leaves the price unchanged.
    const double p = m > 0 ? (1 - m) * 100 : m;
    return p > 0 ? AplicarDescuento(producto.precio_bruto, p)
                 : AplicarRecargo(producto.precio_bruto, -p);
}

}  // namespace

ReglasDescuento::ReglasDescuento(std::span<const FilaDescuento> filas) {
    std::vector<std::pair<QByteArray, const FilaDescuento*>> vivas;
    for (const FilaDescuento& fila : filas)
        if (fila.borrado == u"N") vivas.emplace_back(ACp1252(fila.codigo), &fila);
    std::stable_sort(vivas.begin(), vivas.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // filas_ and reglas_ are filled in the same order, so index i of one matches index i of the
    // other. filas_ holds copies, so the span passed in need not outlive the object.
    filas_.reserve(vivas.size());
    reglas_.reserve(vivas.size());
    for (const auto& [codigo, fila] : vivas) {
        filas_.push_back(*fila);
        reglas_.push_back(Compilar(*fila, textos_));
    }
}

double ReglasDescuento::DescuentoReglas(bool acumular, const FilaProducto& producto,
                                        double sucursal, double cantidad, int32_t cliente,
                                        int32_t lista, int32_t grupo, int32_t categoria,
                                        QDate hoy) const {
    const ClaveCliente claveCliente{cliente, lista, grupo, categoria, sucursal, cantidad};
    return Recorrer(acumular, reglas_, textos_, Clave(producto, hoy), claveCliente);
}

double PrecioCliente(const QString& tipo, const ArgumentosCliente& cliente,
                     const FilaProducto& producto, const ReglasDescuento& descuentos,
                     const ReglasDescuento& acumulados, QDate hoy) {
    // Both tables are probed with the same sucursal, the client's codes and a quantity of 1. The
    // plain table stops at its first match and the accumulated one chains all of them.
    const double sucursal = SucursalTipo(tipo);
    auto reglas = [&](bool acumular, const ReglasDescuento& tabla) {
        return tabla.DescuentoReglas(acumular, producto, sucursal, 1, cliente.codigo, cliente.lista,
                                     cliente.grupo, cliente.categoria, hoy);
    };
    return Combinar(producto, reglas(false, descuentos), reglas(true, acumulados), cliente);
}
