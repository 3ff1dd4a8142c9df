/*
 * Declares, as compile-time arrays, the column layout of each stored table: name, type, width for
 * text columns and whether the column is required. Texto and Otro build each entry.
 * PosicionColumna finds a column's index by name while compiling, comparing names with
 * MismoNombre, so code that reads a row by position stays tied to this list. NombreNumerado
 * matches numbered column names such as the ten moneda_N and lista_N columns of products.
 */
#pragma once
#include <QStringView>
#include <span>

#include "core/tablas.h"

// Las columnas de cada tabla en el orden de la tabla guardada: la única lista de
// ellas. Quien lee una fila por posición toma la posición de aquí por el nombre
// (PosicionColumna), así un cambio de orden no deja columnas corridas.
namespace columnas {

using T = TipoColumna;

// A text column. `ancho` is the width stored with the column, and `requerida` defaults to false,
// so only entries passed Si are required.
constexpr Columna Texto(QStringView nombre, int ancho, bool requerida = false) {
    return {nombre, T::Texto, ancho, requerida};
}
// Any non-text type. The width is always 0, since only text columns carry one.
constexpr Columna Otro(QStringView nombre, TipoColumna tipo, bool requerida = false) {
    return {nombre, tipo, 0, requerida};
}
// Marks a required column when passed as the last argument of Texto or Otro.
constexpr bool Si = true;

// Products: the article code comes first, then ten moneda_N text columns and ten lista_N real
// columns, each numbered 1 to 10. The table ends with the required bookkeeping columns borrado and
// dirty.
inline constexpr Columna kProductos[] = {
    Texto(u"articulo", 50, Si),
    Texto(u"codigo_proveedor", 50),
    Texto(u"descripcion", 250),
    Texto(u"rubro", 250),
    Texto(u"subrubro", 250),
    Texto(u"marca", 250),
    Texto(u"familia", 250),
    Otro(u"iva", T::Real),
    Texto(u"moneda_1", 10),
    Texto(u"moneda_2", 10),
    Texto(u"moneda_3", 10),
    Texto(u"moneda_4", 10),
    Texto(u"moneda_5", 10),
    Texto(u"moneda_6", 10),
    Texto(u"moneda_7", 10),
    Texto(u"moneda_8", 10),
    Texto(u"moneda_9", 10),
    Texto(u"moneda_10", 10),
    Otro(u"lista_1", T::Real),
    Otro(u"lista_2", T::Real),
    Otro(u"lista_3", T::Real),
    Otro(u"lista_4", T::Real),
    Otro(u"lista_5", T::Real),
    Otro(u"lista_6", T::Real),
    Otro(u"lista_7", T::Real),
    Otro(u"lista_8", T::Real),
    Otro(u"lista_9", T::Real),
    Otro(u"lista_10", T::Real),
    Texto(u"oferta", 1),
    Otro(u"descuento", T::Real),
    Otro(u"peso", T::Real),
    Otro(u"stock", T::Real),
    Texto(u"no_aplica_desc_global", 1, Si),
    Otro(u"id_rubro", T::Entero),
    Otro(u"id_subrubro", T::Entero),
    Otro(u"id_fabricante", T::Entero),
    Otro(u"id_proveedor", T::Entero),
    Texto(u"no_comprable", 1, Si),
    Texto(u"fec_ult_act", 255),  // en esta tabla es texto, no fecha y hora
    Texto(u"borrado", 255, Si),
    // La importación masiva llena por posición con una lista que no trae `dirty`:
    // tiene que ser la última columna.
    Texto(u"dirty", 255, Si),
};

// Customers: codigo is its only required column and, as in kClientesCc, there is no borrado,
// fec_ult_act or dirty column.
inline constexpr Columna kClientes[] = {
    Texto(u"codigo", 50, Si),
    Texto(u"nombre", 250),
    Texto(u"cuit", 50),
    Otro(u"descuento", T::Real),
    Otro(u"descuento_2", T::Real),
    Otro(u"descuento_3", T::Real),
    Otro(u"percepcion_ingresos_brutos", T::Real),
    Texto(u"lista_precio", 50),
    Otro(u"id_grupo", T::Entero),
    Otro(u"id_categoria", T::Entero),
    Texto(u"vendedor", 50),
    Texto(u"telefono", 100),
    Texto(u"domicilio", 200),
    Texto(u"localidad", 200),
    Texto(u"transporte", 200),
    Texto(u"condicion_venta", 200),
};

// Customer account entries: codigo, nro_comprobante and tipo_comprobante are required, the amounts
// are reals and the voucher date is date-time.
inline constexpr Columna kClientesCc[] = {
    Texto(u"codigo", 50, Si),
    Texto(u"nro_comprobante", 100, Si),
    Texto(u"tipo_comprobante", 200, Si),
    Otro(u"fecha_comprobante", T::FechaHora),
    Otro(u"importe_original", T::Real),
    Otro(u"pagos_parciales", T::Real),
    Otro(u"saldo", T::Real),
};

// Here fec_ult_act is date-time, unlike in kProductos, and borrado and dirty are one-character
// text.
inline constexpr Columna kAcopios[] = {
    Texto(u"nro_comprobante", 100, Si),
    Texto(u"articulo", 50, Si),
    Otro(u"fecha", T::FechaHora),
    Texto(u"tipo_comprobante", 200),
    Texto(u"codigo", 50),
    Texto(u"cuit", 50),
    Texto(u"nombre", 250),
    Texto(u"descripcion", 250),
    Otro(u"cantidad", T::Entero),
    Otro(u"entregada", T::Entero),
    Otro(u"pendiente", T::Entero),
    Texto(u"sucursal", 50),
    Texto(u"borrado", 1, Si),
    Otro(u"fec_ult_act", T::FechaHora),
    Texto(u"dirty", 1, Si),
};

// `descuentos` y `descuentos_acumulados` tienen las mismas columnas.
inline constexpr Columna kDescuentos[] = {
    Texto(u"codigo", 50, Si),
    Otro(u"proveedor_desde", T::Entero),
    Otro(u"proveedor_hasta", T::Entero),
    Otro(u"fabricante_desde", T::Entero),
    Otro(u"fabricante_hasta", T::Entero),
    Otro(u"rubro_desde", T::Entero),
    Otro(u"rubro_hasta", T::Entero),
    Otro(u"subrubro_desde", T::Entero),
    Otro(u"subrubro_hasta", T::Entero),
    Texto(u"articulo_desde", 50),
    Texto(u"articulo_hasta", 50),
    Otro(u"cliente_desde", T::Entero),
    Otro(u"cliente_hasta", T::Entero),
    Otro(u"categoria_desde", T::Entero),
    Otro(u"categoria_hasta", T::Entero),
    Otro(u"grupo_desde", T::Entero),
    Otro(u"grupo_hasta", T::Entero),
    Otro(u"lista_desde", T::Entero),
    Otro(u"lista_hasta", T::Entero),
    Otro(u"fecha_desde", T::FechaHora),
    Otro(u"fecha_hasta", T::FechaHora),
    Otro(u"cantidad_desde", T::Real),
    Otro(u"cantidad_hasta", T::Real),
    Otro(u"descuento_pie_factura_desde", T::Real),
    Otro(u"descuento_pie_factura_hasta", T::Real),
    Otro(u"sucursal_desde", T::Entero),
    Otro(u"sucursal_hasta", T::Entero),
    Otro(u"iva_desde", T::Real),
    Otro(u"iva_hasta", T::Real),
    Otro(u"descuento_aplicar", T::Real),
    Texto(u"borrado", 1, Si),
    Otro(u"fec_ult_act", T::FechaHora),
    Texto(u"dirty", 1, Si),
};

// Orders: pedido and tipo_pedido are required integers, fecha is a required date-time, and
// comentarios is the only long-text column in this file.
inline constexpr Columna kPedidos[] = {
    Otro(u"pedido", T::Entero, Si),
    Otro(u"tipo_pedido", T::Entero, Si),
    Texto(u"usuario_cd", 250, Si),
    Texto(u"codigo_pedido", 250),
    Otro(u"fecha", T::FechaHora, Si),
    Otro(u"total_carro", T::Real),
    Texto(u"persona_contacto", 250),
    Texto(u"telefono_contacto", 250),
    Otro(u"comentarios", T::TextoLargo),
    Texto(u"tipo_entrega", 50),
    Texto(u"transporte", 200),
    Texto(u"medio_pago", 200),
    Texto(u"domicilio", 200),
    Texto(u"localidad", 200),
    Texto(u"condicion_venta", 200),
    Texto(u"borrado", 1, Si),
    Otro(u"fec_ult_act", T::FechaHora),
    Texto(u"dirty", 1, Si),
};

// Order lines share the integer pedido column with kPedidos. This table ends with borrado and
// dirty but has no fec_ult_act.
inline constexpr Columna kDetallePedidos[] = {
    Otro(u"detalle_pedido", T::Entero, Si),
    Otro(u"pedido", T::Entero, Si),
    Texto(u"usuario_cd", 250),
    Texto(u"codigo", 250, Si),
    Texto(u"descripcion", 250, Si),
    Otro(u"peso", T::Real, Si),
    Otro(u"iva", T::Real),
    Otro(u"precio_original", T::Real, Si),
    Otro(u"precio_con_iva", T::Real),
    Otro(u"cantidad", T::Entero, Si),
    Otro(u"sub_total", T::Real),
    Otro(u"porcentaje_desc", T::Real),
    Otro(u"porcentaje_inc", T::Real),
    Otro(u"importe_iva", T::Real),
    Otro(u"percepcion_ingresos_brutos", T::Real),
    Otro(u"precio_final", T::Real, Si),
    Texto(u"borrado", 1, Si),
    Texto(u"dirty", 1, Si),
};

// Case-sensitive comparison, one UTF-16 unit at a time, written as a plain loop so the constexpr
// and consteval functions below can evaluate it.
constexpr bool MismoNombre(QStringView a, QStringView b) {
    // Different lengths can never match, and this check also keeps the loop inside both views.
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a.utf16()[i] != b.utf16()[i]) return false;
    return true;
}

// Si `nombre` es `prefijo` seguido del número `n` ("moneda_" y 3: "moneda_3").
constexpr bool NombreNumerado(QStringView nombre, QStringView prefijo, int n) {
    // There must be at least one character after the prefix, so "moneda_" alone gives false.
    if (nombre.size() <= prefijo.size() || !MismoNombre(nombre.first(prefijo.size()), prefijo))
        return false;
    int numero = 0;
    // Every remaining unit must be a decimal digit, and the digits are accumulated in base 10:
    // "moneda_12" yields 12, and "moneda_1a" fails on the 'a'.
    for (qsizetype i = prefijo.size(); i < nombre.size(); ++i) {
        const char16_t c = nombre.utf16()[i];
        if (c < u'0' || c > u'9') return false;
        numero = numero * 10 + (c - u'0');
    }
    // Leading zeros are accepted, so "moneda_03" with n = 3 gives true.
    return numero == n;
}

// La posición de la columna en la lista. Se evalúa al compilar: un nombre que la
// lista no tiene no compila.
consteval int PosicionColumna(std::span<const Columna> lista, QStringView nombre) {
    // Linear search in which the first position with the name wins. For example, kClientes with
    // u"cuit" gives 2.
    for (size_t i = 0; i < lista.size(); ++i)
        if (MismoNombre(lista[i].nombre, nombre)) return int(i);
    // A throw inside a consteval function makes the call not a constant expression, which is what
    // turns an unknown name into a compile error.
    throw "columna desconocida";
}

}  // namespace columnas
