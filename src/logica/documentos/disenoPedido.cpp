/*
 * Describes the order screen for each document type: which detail-grid columns are shown and which
 * can be edited, which delivery fields appear, which legend applies and which actions are enabled
 * in each panel state. ConfigurarDetalle starts from the default table kColumnas and changes
 * visibility for the type. ColumnaEditable then looks up editors in that result.
 */
#include "logica/documentos/disenoPedido.h"

#include <algorithm>

#include "core/columnasTablas.h"
#include "core/tablas.h"

namespace {

constexpr bool Si = true;
constexpr bool No = false;

constexpr ColumnaDetalle Fija(QStringView campo, QStringView titulo, bool visible,
                              QStringView formato = {}) {
    return {campo, titulo, visible, No, 0, 0, formato};
}

constexpr ColumnaDetalle Editor(QStringView campo, QStringView titulo, bool visible, double minimo,
                                double maximo, QStringView formato = {}) {
    return {campo, titulo, visible, Si, minimo, maximo, formato};
}

// Visibilidad por omisión; cada tipo cambia algunas.
constexpr std::array<ColumnaDetalle, kColumnasDetalle> kColumnas = {
    Fija(u"codigo", u"Código", Si),
    Fija(u"descripcion", u"Descripción", Si),
    Fija(u"peso", u"Peso", Si),
    Fija(u"precio_original", u"Precio", Si, FormatoImporte),
    Fija(u"precio_compra", u"Precio Compra", No, FormatoImporte),
    Editor(u"precio_original", u"Precio Venta", No, -kSinLimite, kSinLimite, FormatoPrecioVenta),
    Fija(u"precio_con_iva", u"Precio con IVA", No, FormatoImporte),
    Editor(u"cantidad", u"Cant.", Si, 1, 999999),
    Fija(u"sub_total", u"Sub Total", Si, FormatoImporte),
    Editor(u"porcentaje_desc", u"% Desc.", No, 0, 100),
    Editor(u"porcentaje_inc", u"% Inc.", No, 0, 100),
    Fija(u"importe_iva", u"Importe IVA", No, FormatoImporte),
    Fija(u"percepcion_ingresos_brutos", u"Percep. IIBB", No, FormatoImporte),
    Fija(u"precio_final", u"Importe Final", Si, FormatoImporte),
};

// Posición en kColumnas de la columna con ese título (los títulos no se repiten;
// los campos sí). Un título que no está no compila.
consteval int ColumnaTitulada(QStringView titulo) {
    for (size_t i = 0; i < kColumnas.size(); ++i)
        if (columnas::MismoNombre(kColumnas[i].titulo, titulo)) return int(i);
    // Reaching the throw during constant evaluation makes the consteval call ill-formed; that
    // mechanism is what turns an unknown title into a compile error.
    throw "columna desconocida";
}

// Las columnas que cambia cada tipo.
constexpr int kPrecio = ColumnaTitulada(u"Precio");
constexpr int kPrecioCompra = ColumnaTitulada(u"Precio Compra");
constexpr int kPrecioVenta = ColumnaTitulada(u"Precio Venta");
constexpr int kPrecioConIva = ColumnaTitulada(u"Precio con IVA");
constexpr int kDescuento = ColumnaTitulada(u"% Desc.");
constexpr int kRecargo = ColumnaTitulada(u"% Inc.");
constexpr int kImporteIva = ColumnaTitulada(u"Importe IVA");
constexpr int kPercepcion = ColumnaTitulada(u"Percep. IIBB");

}  // namespace

std::array<ColumnaDetalle, kColumnasDetalle> ConfigurarDetalle(TipoPedido tipoPedido) {
    // Works on a copy of the defaults; any type other than the two named here keeps kColumnas
    // unchanged.
    auto columnas = kColumnas;
    if (tipoPedido == TipoPedido::PresupuestoTerceros) {
        columnas[kPrecio].visible = false;
        for (int i : {kPrecioCompra, kPrecioVenta, kDescuento, kRecargo})
            columnas[i].visible = true;
    } else if (tipoPedido == TipoPedido::Factura) {
        for (int i : {kPrecioConIva, kImporteIva, kPercepcion}) columnas[i].visible = true;
    }
    return columnas;
}

const ColumnaDetalle* ColumnaEditable(const std::array<ColumnaDetalle, kColumnasDetalle>& columnas,
                                      QStringView campo) {
    // The field alone is not unique: precio_original is both Precio, which is fixed, and Precio
    // Venta, which is editable. Only a visible, editable column matches, so for
    // PresupuestoTerceros the field resolves to Precio Venta and for other types to nullptr.
    const auto it = std::ranges::find_if(columnas, [campo](const ColumnaDetalle& c) {
        return c.campo == campo && c.visible && c.editable;
    });
    return it == columnas.end() ? nullptr : &*it;
}

QString LeyendaPedido(TipoPedido tipoPedido) {
    // Every type other than PresupuestoTerceros uses the Factura legend.
    const auto tipo = tipoPedido == TipoPedido::PresupuestoTerceros
                          ? TipoPedido::PresupuestoTerceros
                          : TipoPedido::Factura;
    return DatosTipoDocumento(tipo).leyendaLineas.toString();
}

std::array<CampoEntrega, kCamposEntrega> ConfigurarEntrega(TipoPedido tipoPedido,
                                                           const QString& tipoEntrega) {
    // tipoEntrega must equal kDespacha exactly. For PresupuestoTerceros all six fields are hidden.
    // For other types the three address fields show only when dispatching, and their second flag
    // follows despacha even while they are hidden.
    const bool despacha = tipoEntrega == kDespacha;
    const bool conEntrega = tipoPedido != TipoPedido::PresupuestoTerceros;
    const bool direccion = conEntrega && despacha;
    return {{
        {u"tipo_entrega", u"Tipo Entrega", conEntrega, Si},
        {u"transporte", u"Transporte", direccion, despacha},
        {u"medio_pago", u"Medio Pago", conEntrega, Si},
        {u"domicilio", u"Domicilio", direccion, despacha},
        {u"localidad", u"Localidad", direccion, despacha},
        {u"condicion_venta", u"Condición Venta", conEntrega, Si},
    }};
}

Habilitacion CalcularHabilitacion(EstadoPanel estado, TipoPedido tipoPedido, int lineas,
                                  const QString& dirty) {
    const bool editando = estado != EstadoPanel::Inactivo;
    // Consultar counts as editing, so the grid and legend are shown, but it is read-only: with 3
    // lines no article can be removed and nothing can be saved, while the outputs stay enabled.
    const bool soloLectura = !editando || estado == EstadoPanel::Consultar;
    Habilitacion h{};
    h.nuevos = !editando;
    h.leyenda = editando;
    h.grillaLineas = editando;
    h.agregarArticulos = !soloLectura;
    h.quitarArticulo = !soloLectura && lineas > 0;
    // Outputs depend only on there being lines, not on the panel state.
    h.salidas = lineas > 0;
    h.guardar = !soloLectura;
    // Sending also needs dirty to equal MarcaSi and is never offered for PresupuestoTerceros.
    h.enviar = editando && dirty == MarcaSi && tipoPedido != TipoPedido::PresupuestoTerceros;
    h.cancelar = editando;
    h.soloLectura = soloLectura;
    return h;
}
