/*
 * Lays out an order or quote for printing and, in parallel, as tab-separated text lines.
 * ArmarDocumentoPedido creates a one-shot Armado over the caller's header and lines. Construir
 * adds the letterhead, today's date and the header fields, then the detail block chosen by
 * tipo_pedido. Each detail block is a list of ColumnaDetalle, and ArmarDetalle walks it once per
 * line to fill both the printed cell and the text column, so both outputs keep the same column
 * order. Totals come from the header's total_carro, except the tax-included total of third-party
 * quotes, which is summed from the lines.
 */
#include "logica/impreso/armadoPedido.h"

#include <QFileInfo>
#include <functional>
#include <utility>

#include "core/errores.h"
#include "core/funciones.h"
#include "core/iva.h"
#include "core/reloj.h"

namespace {

// One detail column: its title, its preferred table width, whether it holds text, and how to
// render a line for the printed cell and, optionally, for the text output.
struct ColumnaDetalle {
    QString titulo;
    int ancho;
    // Non-text columns are right-aligned and kept on one line, which makes their column rigid when
    // table widths are computed.
    bool texto;  // columna de texto: alineada a la izquierda
    std::function<QString(const LineaPedido&)> celda;
    // En el texto del archivo; vacío: el mismo de la celda.
    std::function<QString(const LineaPedido&)> archivo;
};

constexpr int kAnchoTabla = 680;

using Columna = std::function<QString(const LineaPedido&)>;

QString Entero(int n) { return QString::number(n); }

// Precio unitario de una línea de presupuesto a terceros, cuyo `precio_final` no lleva IVA.
double Unitario(const LineaPedido& linea) {
    // Returns 0 for a zero quantity instead of dividing by it; otherwise, for example, 300 over 3
    // units gives 100.
    return linea.cantidad == 0 ? 0.0 : linea.precio_final / linea.cantidad;
}

// Arma un documento de una vez: se crea con el pedido y se usa una sola vez.
class Armado {
  public:
    // Only references are kept, so the header and lines must outlive the Armado.
    Armado(const CabeceraPedido& cabecera, const std::vector<LineaPedido>& lineas)
        : cabecera_(cabecera), lineas_(lineas) {}

    PedidoArmado Resultado() {
        Construir();
        return std::move(armado_);
    }

  private:
    void Construir();
    void CargarMembrete();
    void AgregarCampo(const QString& etiqueta, const QString& valor);
    void AgregarLineaTexto(const QString& linea);
    void ArmarDetalleFactura();
    void ArmarDetallePresupuesto();
    void ArmarDetalleTerceros();
    void ArmarDetalle(const std::vector<ColumnaDetalle>& columnas, const QString& encabezado);

    const CabeceraPedido& cabecera_;
    const std::vector<LineaPedido>& lineas_;
    PedidoArmado armado_;
};

void Armado::Construir() {
    // The letterhead goes into its own Documento; the body starts with the date line and a rule.
    CargarMembrete();
    armado_.documento.AgregarParrafo(QStringLiteral("Fecha: "), etCampo, epIzquierda);
    armado_.documento.Agregar(TextoFecha(AhoraLocal().date()), etDato);
    armado_.documento.AgregarRegla();
    // An empty title-style paragraph separates the date from the header fields.
    armado_.documento.AgregarParrafo(QString(), etTitulo, epIzquierda);

    // Writes each header field twice: as label and value in the printed document, and as
    // "label:value" text with the value passed through CeldaTextoTabulado.
    const auto campo = [this](const QString& etiqueta, const QString& valor) {
        AgregarCampo(etiqueta, valor);
        AgregarLineaTexto(etiqueta + QLatin1Char(':') + CeldaTextoTabulado(valor));
    };
    campo(QStringLiteral("Fecha Pedido"), TextoFecha(cabecera_.fecha.date()));
    campo(QStringLiteral("Nro. Pedido"), cabecera_.codigo_pedido);
    campo(QStringLiteral("Solicitó"), cabecera_.persona_contacto);
    campo(QStringLiteral("Teléfono"), cabecera_.telefono_contacto);
    // Observations are listed only when present.
    if (!cabecera_.comentarios.isEmpty())
        campo(QStringLiteral("Observaciones"), cabecera_.comentarios);

    armado_.documento.AgregarParrafo(QString(), etTitulo, epIzquierda);
    AgregarLineaTexto(QString());
    AgregarLineaTexto(QStringLiteral("Detalle Pedido"));
    // An unknown order type gets no detail table and no total.
    switch (cabecera_.tipo_pedido) {
        case TipoPedido::Factura:
            ArmarDetalleFactura();
            break;
        case TipoPedido::Presupuesto:
            ArmarDetallePresupuesto();
            break;
        case TipoPedido::PresupuestoTerceros:
            ArmarDetalleTerceros();
            break;
        default:
            break;
    }
}

void Armado::CargarMembrete() {
    QString archivo;
    // Only the Factura path catches ErrorAplicacion. An error from ArchivoMembrete for the other
    // types propagates to the caller.
    if (cabecera_.tipo_pedido == TipoPedido::Factura) {
        // Sin config.xml, o sin su línea del membrete, el documento sale sin membrete.
        try {
            archivo = ArchivoMembreteServidor();
        } catch (const ErrorAplicacion&) {
            return;
        }
    } else {
        archivo = ArchivoMembrete();
    }
    // A path that is not an existing file also means no letterhead. An existing but unreadable
    // file makes LeerImagen throw.
    if (!QFileInfo(archivo).isFile()) return;
    const Imagen imagen = LeerImagen(archivo);
    armado_.membrete.AgregarImagen(imagen, epIzquierda);
}

void Armado::AgregarCampo(const QString& etiqueta, const QString& valor) {
    armado_.documento.AgregarParrafo(QString(), etCampo, epIzquierda);
    armado_.documento.Agregar(etiqueta + QStringLiteral(": "), etCampo);
    armado_.documento.Agregar(valor, etDato);
}

// Los valores llegan sin saltos de línea ni tabuladores: cada línea es una fila del
// archivo de texto y cada tabulador separa dos columnas.
void Armado::AgregarLineaTexto(const QString& linea) { armado_.texto << linea; }

void Armado::ArmarDetalle(const std::vector<ColumnaDetalle>& columnas, const QString& encabezado) {
    // The detail block is two tables: a one-cell shaded title bar and the grid below it, both at
    // the same preferred width.
    TablaDocumento& titulo = armado_.documento.AgregarTabla(1, 1);
    titulo.anchoPreferido = kAnchoTabla;
    titulo.En(0, 0).fondo = QColor(192, 192, 192);
    titulo.En(0, 0).contenido->AgregarParrafo(QStringLiteral("Detalle Pedido"), etTitulo,
                                              epCentrado);

    const int cantidadColumnas = static_cast<int>(columnas.size());
    TablaDocumento& detalle =
        armado_.documento.AgregarTabla(static_cast<int>(lineas_.size()) + 1, cantidadColumnas);
    detalle.anchoPreferido = kAnchoTabla;
    detalle.anchoBorde = 1;
    detalle.relleno = 1;
    detalle.filasTitulo = 1;
    for (int c = 0; c < cantidadColumnas; ++c) {
        // ancho feeds anchosColumna, the minimum width AnchosReales gives each column when it lays
        // out the table.
        detalle.anchosColumna.push_back(columnas[c].ancho);
        detalle.En(0, c).contenido->AgregarParrafo(columnas[c].titulo, etDato, epCentrado);
    }
    // The tab-separated heading must list the columns in the order of columnas, since data rows
    // are joined in that order.
    AgregarLineaTexto(encabezado);
    for (size_t k = 0; k < lineas_.size(); ++k) {
        QStringList fila;
        for (int c = 0; c < cantidadColumnas; ++c) {
            const ColumnaDetalle& columna = columnas[c];
            Celda& celda = detalle.En(static_cast<int>(k) + 1, c);
            celda.contenido->AgregarParrafo(columna.celda(lineas_[k]), etDato,
                                            columna.texto ? epIzquierda : epDerecha);
            // Numeric cells are kept whole on one line, so AnchosReales treats their column as
            // rigid and narrows the text columns instead.
            celda.enteroEnUnRenglon = !columna.texto;
            fila << CeldaTextoTabulado(
                (columna.archivo ? columna.archivo : columna.celda)(lineas_[k]));
        }
        AgregarLineaTexto(fila.join(QLatin1Char('\t')));
    }
    // A spacer paragraph and an empty text line follow the table, before the totals.
    armado_.documento.AgregarParrafo(QString(), etTitulo, epIzquierda);
    AgregarLineaTexto(QString());
}

void Armado::ArmarDetalleFactura() {
    const std::vector<ColumnaDetalle> columnas{
        {QStringLiteral("Código"), 10, true, [](auto& l) { return l.codigo; }, {}},
        {QStringLiteral("Descripción"), 30, true, [](auto& l) { return l.descripcion; }, {}},
        {QStringLiteral("Peso"), 8, false, [](auto& l) { return TextoNumero(l.peso); }, {}},
        {QStringLiteral("IVA"), 8, false, [](auto& l) { return TextoNumero(l.iva); }, {}},
        {QStringLiteral("Precio"),
         15,
         false,
         [](auto& l) { return TextoImporte(l.precio_original); },
         {}},
        {QStringLiteral("Precio con IVA"),
         15,
         false,
         [](auto& l) { return TextoImporte(l.precio_con_iva); },
         {}},
        {QStringLiteral("Cantidad"), 15, false, [](auto& l) { return Entero(l.cantidad); }, {}},
        {QStringLiteral("Sub Total"),
         15,
         false,
         [](auto& l) { return TextoImporte(l.sub_total); },
         {}},
        {QStringLiteral("Importe IVA"),
         15,
         false,
         [](auto& l) { return TextoImporte(l.importe_iva); },
         {}},
        {QStringLiteral("Precio Final"),
         15,
         false,
         [](auto& l) { return TextoImporte(l.precio_final); },
         {}},
    };
    ArmarDetalle(columnas, QStringLiteral("Código\tDescripción\tPeso\tIVA\tPrecio\tPrecio con "
                                          "IVA\tCantidad\tSub Total\tImporte IVA\tPrecio Final"));
    // The total comes from the header's total_carro rather than a sum of the lines. The printed
    // value uses TextoImporte, and the text line uses TextoNumero.
    AgregarCampo(QStringLiteral("Total"), TextoImporte(cabecera_.total_carro));
    AgregarLineaTexto(QStringLiteral("Total: ") + TextoNumero(cabecera_.total_carro));
}

void Armado::ArmarDetallePresupuesto() {
    // Weight prints as a number in the table but is written to the text output in the amount
    // format, through the column's archivo.
    const Columna pesoImporte = [](auto& l) { return TextoImporte(l.peso); };
    const std::vector<ColumnaDetalle> columnas{
        {QStringLiteral("Código"), 10, true, [](auto& l) { return l.codigo; }, {}},
        {QStringLiteral("Descripción"), 40, true, [](auto& l) { return l.descripcion; }, {}},
        {QStringLiteral("Peso"), 10, false, [](auto& l) { return TextoNumero(l.peso); },
         pesoImporte},
        {QStringLiteral("Precio"),
         15,
         false,
         [](auto& l) { return TextoImporte(l.precio_original); },
         {}},
        {QStringLiteral("Cantidad"), 10, false, [](auto& l) { return Entero(l.cantidad); }, {}},
        {QStringLiteral("Precio Final"),
         15,
         false,
         [](auto& l) { return TextoImporte(l.precio_final); },
         {}},
    };
    ArmarDetalle(columnas, QStringLiteral("Código\tDescripción\tPeso\tPrecio\tCantidad\tPrecio "
                                          "Final"));
    AgregarCampo(QStringLiteral("Total"), TextoImporte(cabecera_.total_carro));
    AgregarLineaTexto(QStringLiteral("Total: ") + TextoNumero(cabecera_.total_carro));
}

void Armado::ArmarDetalleTerceros() {
    const Columna pesoImporte = [](auto& l) { return TextoImporte(l.peso); };
    // Here precio_final is stored without tax, so unit prices come from Unitario and tax-included
    // amounts multiply by each line's FactorIva.
    const std::vector<ColumnaDetalle> columnas{
        {QStringLiteral("Código"), 10, true, [](auto& l) { return l.codigo; }, {}},
        {QStringLiteral("Descripción"), 40, true, [](auto& l) { return l.descripcion; }, {}},
        {QStringLiteral("Peso"), 10, false, [](auto& l) { return TextoNumero(l.peso); },
         pesoImporte},
        {QStringLiteral("Precio Sin IVA"),
         15,
         false,
         [](auto& l) { return TextoImporte(Unitario(l)); },
         {}},
        {QStringLiteral("Precio Con IVA"),
         15,
         false,
         [](auto& l) { return TextoImporte(Unitario(l) * FactorIva(l.iva)); },
         {}},
        {QStringLiteral("Cantidad"), 10, false, [](auto& l) { return Entero(l.cantidad); }, {}},
        {QStringLiteral("Total Sin IVA"),
         15,
         false,
         [](auto& l) { return TextoImporte(l.precio_final); },
         {}},
        {QStringLiteral("Total Con IVA"),
         15,
         false,
         [](auto& l) { return TextoImporte(l.precio_final * FactorIva(l.iva)); },
         {}},
    };
    ArmarDetalle(columnas, QStringLiteral("Código\tDescripción\tPeso\tPrecio Sin IVA\tPrecio Con "
                                          "IVA\tCantidad\tTotal Sin IVA\tTotal Con Iva"));
    // Cada línea con su propio IVA: el total con IVA es la suma de la última columna.
    double totalConIva = 0;
    // Example: lines with precio_final 100 at factor 1.21 and 50 at factor 1.105 give 121 + 55.25
    // = 176.25.
    for (const LineaPedido& linea : lineas_)
        totalConIva += linea.precio_final * FactorIva(linea.iva);
    // total_carro serves as the tax-excluded total.
    AgregarCampo(QStringLiteral("Total Sin IVA"), TextoImporte(cabecera_.total_carro));
    AgregarCampo(QStringLiteral("Total Con IVA"), TextoImporte(totalConIva));
    AgregarLineaTexto(QStringLiteral("Total Sin IVA: ") + TextoNumero(cabecera_.total_carro));
    AgregarLineaTexto(QStringLiteral("Total Con IVA: ") + TextoNumero(totalConIva));
}

}  // namespace

PedidoArmado ArmarDocumentoPedido(const CabeceraPedido& cabecera,
                                  const std::vector<LineaPedido>& lineas) {
    // The temporary Armado lives until the end of this statement, so its references to cabecera
    // and lineas stay valid while Resultado runs.
    return Armado(cabecera, lineas).Resultado();
}
