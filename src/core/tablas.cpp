/*
 * Holds constant tables of the named database tables with their columns, and of the document
 * types, plus lookups over them. Tables and columns are found by linear search on name, giving
 * nullptr when absent; document types are found by enum value minus one, an index the
 * static_assert ties to the array order. Also cuts text to a column's width and converts
 * date-times to and from their stored text.
 */
#include "core/tablas.h"

#include <algorithm>
#include <array>

#include "core/columnasTablas.h"
#include "core/errores.h"

namespace {
using namespace columnas;

// descuentos and descuentos_acumulados share the same column list.
constexpr Tabla kTablas[] = {
    {u"productos", kProductos},    {u"clientes", kClientes},
    {u"clientes_cc", kClientesCc}, {u"acopios", kAcopios},
    {u"descuentos", kDescuentos},  {u"descuentos_acumulados", kDescuentos},
    {u"cd_pedidos", kPedidos},     {u"cd_detalle_pedidos", kDetallePedidos},
};

constexpr TipoDocumento kTiposDocumento[] = {
    {TipoPedido::PresupuestoTerceros, u"Presupuesto a Terceros", u"TERCERO-",
     u"Usted está Presupuestando a Terceros", u"Presupuestos a Terceros",
     u"Presupuestos a Terceros"},
    {TipoPedido::Factura, u"Factura", u"COMPRA-", u"Usted está armando un pedido", u"Facturas",
     u"Facturas"},
    {TipoPedido::Presupuesto, u"Presupuesto", u"PRESUPUESTO-", u"Usted está armando un pedido",
     u"Presupuestos", u"Pedidos"},
};
// The lookups index by enum value minus one, so reordering these entries stops compilation here
// instead of returning another type's texts.
static_assert(kTiposDocumento[0].tipo == TipoPedido::PresupuestoTerceros &&
              kTiposDocumento[1].tipo == TipoPedido::Factura &&
              kTiposDocumento[2].tipo == TipoPedido::Presupuesto);
}  // namespace

std::span<const Tabla> Tablas() { return kTablas; }

const Tabla* BuscarTabla(QStringView tabla) {
    const auto* it = std::ranges::find(kTablas, tabla, &Tabla::nombre);
    return it == std::end(kTablas) ? nullptr : it;
}

const Columna* BuscarColumna(QStringView tabla, QStringView columna) {
    const Tabla* datos = BuscarTabla(tabla);
    if (datos == nullptr) return nullptr;
    const auto it = std::ranges::find(datos->columnas, columna, &Columna::nombre);
    return it == datos->columnas.end() ? nullptr : &*it;
}

QString CortarAlAncho(const Columna& columna, const QString& texto) {
    // Only Texto columns are cut: with width 10, a 12-character text keeps its first 10
    // characters, or 9 when the tenth is a high surrogate.
    if (columna.tipo != TipoColumna::Texto || texto.size() <= columna.ancho) return texto;
    QString cortado = texto.left(columna.ancho);
    // No dejar medio par sustituto al final.
    if (cortado.back().isHighSurrogate()) cortado.chop(1);
    return cortado;
}

QString CortarAlAncho(QStringView tabla, QStringView columna, const QString& texto) {
    const Columna* datos = BuscarColumna(tabla, columna);
    if (datos == nullptr)
        throw ErrorAplicacion(QStringLiteral("Columna desconocida: %1.%2").arg(tabla, columna));
    return CortarAlAncho(*datos, texto);
}

QString TextoFechaHora(const QDateTime& fechaHora) {
    return fechaHora.isValid() ? fechaHora.toString(FormatoFechaHora) : QString();
}

QDateTime FechaHoraDesdeTexto(const QString& texto) {
    const QDateTime fechaHora = QDateTime::fromString(texto, FormatoFechaHora);
    // Rechaza también las horas que no existen en la zona local (cambio de hora).
    return TextoFechaHora(fechaHora) == texto ? fechaHora : QDateTime();
}

std::span<const TipoDocumento> TiposDocumento() { return kTiposDocumento; }

const TipoDocumento& DatosTipoDocumento(TipoPedido tipo) {
    // Precondition: tipo must be one of the three enumerators; a number read from storage goes
    // through BuscarTipoDocumento, which returns nullptr outside 1..3.
    return kTiposDocumento[static_cast<int>(tipo) - 1];
}

const TipoDocumento* BuscarTipoDocumento(int tipoPedido) {
    if (tipoPedido < 1 || tipoPedido > int(std::size(kTiposDocumento))) return nullptr;
    return &kTiposDocumento[tipoPedido - 1];
}

const TipoDocumento* BuscarTipoDocumento(TipoPedido tipo) {
    return BuscarTipoDocumento(static_cast<int>(tipo));
}
