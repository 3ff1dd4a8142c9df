/*
 * Shared base for the per-client document lists. The constructor builds a query over cd_pedidos
 * for one document type, keeping rows with borrado='N' for :usuario_cd, and lays out columns from
 * the family's widths. FormShow binds the current client. The actions read the selected row's
 * pedido and dirty values: only an unsent document can be deleted or modified, and Modificar on a
 * sent one falls back to Consultar. Opening and copying go through the main window, while printing
 * and email load the document and pass it to the print output.
 */
#include "ventanas/listas/listaDocumentos.h"

#include <QAction>
#include <algorithm>

#include "componentes/plataforma/aplicacion.h"
#include "componentes/plataforma/listasImagenes.h"
#include "componentes/plataforma/ventanaPrincipal.h"
#include "core/ModuloBase.h"
#include "core/cp1252.h"
#include "core/mensajes.h"
#include "core/registros.h"
#include "logica/documentos/documentosPendientes.h"
#include "logica/impreso/documentoPedido.h"
#include "ventanas/impresion/salidaPedido.h"

namespace {

const QString kFormatoImporte = QStringLiteral(" ,0.00;-,0.00");

// pedido has no caption; PedidoActual reads it to identify the selected row.
QList<CampoConsulta> CamposDocumentos() {
    return {
        {{QStringLiteral("pedido"), {}, TipoCampo::Entero, {}}},
        {{QStringLiteral("tipo_pedido"), {}, TipoCampo::Entero, {}}},
        {{QStringLiteral("codigo_pedido"), QStringLiteral("Código Pedido"), TipoCampo::Texto, {}},
         250},
        {{QStringLiteral("persona_contacto"), QStringLiteral("Solicitó"), TipoCampo::Texto, {}},
         250},
        {{QStringLiteral("telefono_contacto"),
          QStringLiteral("Tel. Contacto"),
          TipoCampo::Texto,
          {}},
         250},
        {{QStringLiteral("total_carro"), QStringLiteral("Total Carro"), TipoCampo::Real,
          kFormatoImporte}},
        {{QStringLiteral("fecha"), QStringLiteral("Fecha"), TipoCampo::FechaHora,
          FormatoFechaLista()}},
        {{QStringLiteral("borrado"), {}, TipoCampo::Texto, {}}, 1},
        {{QStringLiteral("dirty"), {}, TipoCampo::Texto, {}}, 1},
    };
}

// An index past the end of the toolbar image list leaves the action's icon unchanged.
void FijarDibujo(QAction* accion, int dibujo) {
    if (dibujo < ilBarra().size()) accion->setIcon(ilBarra().at(dibujo));
}

}  // namespace

ListaDocumentos::ListaDocumentos(const FamiliaDocumentos& familia, TdmBase& modulo,
                                 VentanaPrincipal& principal, QWidget* padre)
    : TFormGrilla2(CamposDocumentos(), modulo, padre), familia_(familia), principal_(principal) {
    const int tipo = static_cast<int>(familia.tipo);
    // `dirty` de la lista dice si el documento entero espera enviarse, no solo su
    // cabecera: de eso dependen sus colores, "Modificar" y "Eliminar".
    quGrilla->SQL = {
        QStringLiteral("select pedido, tipo_pedido, codigo_pedido, persona_contacto, "
                       "telefono_contacto, total_carro, fecha, borrado, %1 as dirty "
                       "from cd_pedidos")
            .arg(MarcaDocumentoPendienteSql()),
        QStringLiteral("where tipo_pedido = %1 and borrado='N' and usuario_cd = :usuario_cd")
            .arg(tipo),
        QStringLiteral("order by fecha;"),
    };
    if (familia.tipo == TipoPedido::PresupuestoTerceros) quGrilla->SQL << QString();

    const char* columnas[] = {
        "fecha", "codigo_pedido", "persona_contacto", "telefono_contacto", "total_carro", "dirty"};
    // familia.anchos must hold at least six widths, one per entry of columnas; the third argument
    // is false only for dirty.
    for (int i = 0; i < 6; ++i)
        grilla->AgregarColumna(QLatin1String(columnas[i]), familia.anchos[i], i < 5);
    // El número de documento se lee entero, por largo que sea.
    grilla->AjustarColumnaAlContenido(grilla->IndiceColumna(QStringLiteral("codigo_pedido")));

    // Documents are not created from this list, so Agregar is hidden.
    OcultarAccion(acAgregar);
    acModificarUpdateLigado = &TFormGrilla2::acBorrarUpdate;
    // Images 11, 12 and 13 are used only when the list is long enough.
    if (familia.dibujosTerceros) {
        FijarDibujo(acBorrar, 11);
        FijarDibujo(acModificar, 12);
        FijarDibujo(acConsultar, 13);
    }
}

void ListaDocumentos::FormShow() {
    // Binds the query's only parameter, :usuario_cd, to the module's current client every time the
    // form is shown.
    quGrilla->FijarParametro(Modulo().CodigoCliente);
    TFormGrilla2::FormShow();
}

// Empty when ValorActual has no pedido value; a text that is not a number yields 0 from toInt.
std::optional<int> ListaDocumentos::PedidoActual() const {
    const std::optional<QString> pedido = ValorActual(QStringLiteral("pedido"));
    if (!pedido) return std::nullopt;
    return pedido->toInt();
}

// With no current value the empty optional compares unequal to MarcaSi, so the result is false.
bool ListaDocumentos::SinEnviar() const {
    return ValorActual(QStringLiteral("dirty")) == QString(MarcaSi);
}

// Solo un documento sin enviar se borra, también si se llega por el atajo.
void ListaDocumentos::Borrar() {
    const std::optional<int> pedido = PedidoActual();
    // Returns silently with no selection or for a sent document, before any question is asked.
    if (!pedido || !SinEnviar()) return;
    if (!MensajePregunta(familia_.preguntaBorrar)) return;
    // On failure the error is reported and the list is not refreshed.
    try {
        Modulo().BorrarPedido(*pedido);
    } catch (const std::exception& e) {
        InformarError(QStringLiteral("No se pudo eliminar el documento:\r"), e);
        return;
    }
    // Refreshing re-runs the query so the list reflects the deletion.
    acActualizar->trigger();
}

void ListaDocumentos::Modificar() {
    // A sent document is never opened for editing; the same action shows it in Consultar mode
    // instead.
    if (!SinEnviar()) {
        acConsultar->trigger();
        return;
    }
    AbrirPedido(ModoApertura::Modificar);
}

void ListaDocumentos::Consultar() { AbrirPedido(ModoApertura::Consultar); }

void ListaDocumentos::acCopiarExecute() { AbrirPedido(ModoApertura::Copiar); }

void ListaDocumentos::AbrirPedido(ModoApertura modo) {
    const std::optional<int> pedido = PedidoActual();
    // Without a selected row nothing happens; otherwise the main window opens the document in the
    // given mode.
    if (pedido) principal_.AbrirPedido(modo, *pedido);
}

void ListaDocumentos::acImprimirExecute() { EmitirSeleccionado(false); }

void ListaDocumentos::acExportarEmailExecute() { EmitirSeleccionado(true); }

// Las líneas van ordenadas por código como las ordena la base: por sus bytes. Un fallo
// se muestra con su causa y queda en el registro de errores.
void ListaDocumentos::EmitirSeleccionado(bool email) {
    const std::optional<int> pedido = PedidoActual();
    if (!pedido) return;
    try {
        // Loads the header and lines of the selected document from the database.
        DocumentoPedido documento = CargarDocumentoPedido(Base(), *pedido);
        // stable_sort keeps lines with equal codes in the order they were loaded.
        std::stable_sort(documento.lineas.begin(), documento.lineas.end(),
                         [](const LineaPedido& a, const LineaPedido& b) {
                             return ACp1252(a.codigo) < ACp1252(b.codigo);
                         });
        ImprimirPedido(documento.cabecera, documento.lineas, email, false);
    } catch (const std::exception& e) {
        InformarError(e);
    }
}

// With the query closed the action's state is left as it was; once it is open, the action needs
// rows and an unsent selected document.
void ListaDocumentos::acBorrarUpdate(QAction* accion) {
    if (quGrilla->Abierto()) Habilitar(accion, HayFilas() && SinEnviar());
}
