/*
 * Builds and runs the panel for the document being edited, whose state lives in DocumentoEnCurso.
 * The panel sends user changes to it (header fields, articles added or removed, commands) and
 * reads it back through MostrarPedido. MostrarPedido resets the lines model, rewrites the header
 * controls, shows or hides the lines columns, sets up the delivery fields and enables commands
 * from documento_.Comandos(). mostrandoCabecera_ stops that refresh from echoing back into the
 * document. Every action handler is wrapped by Proteger when it is connected. PuedeCerrar runs
 * before loading another document or cancelling, so unsaved changes are not lost silently.
 */
#include "ventanas/listas/panelDocumento.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "componentes/grilla/formatoNumero.h"
#include "componentes/plataforma/aplicacion.h"
#include "componentes/plataforma/ventanaPrincipal.h"
#include "core/mensajes.h"
#include "logica/documentos/documentoEnCurso.h"
#include "ventanas/listas/grillaDetalle.h"
#include "ventanas/listas/salidaDocumento.h"

namespace {

const QString kGuardarCambios = QStringLiteral(
    "El documento en curso tiene cambios sin guardar.\r¿Desea guardarlo antes de cerrarlo?");

const QString kPlateado = QStringLiteral("background-color: silver");

// Changes a copy of the font and sets it back, because a widget's font can only be replaced whole.
void Negrita(QWidget* control, bool negrita) {
    QFont letra = control->font();
    letra.setBold(negrita);
    control->setFont(letra);
}

// An empty style sheet clears the silver background again.
void Plateado(QWidget* control, bool plateado) {
    control->setStyleSheet(plateado ? kPlateado : QString());
}

QLineEdit* Edicion(const char* nombre) {
    auto* edicion = new QLineEdit;
    edicion->setObjectName(QLatin1String(nombre));
    return edicion;
}

QComboBox* Lista(const char* nombre, const QStringList& opciones) {
    auto* lista = new QComboBox;
    lista->setObjectName(QLatin1String(nombre));
    lista->addItems(opciones);
    // Starts with no item selected, so the combo shows blank until MostrarCabecera selects the
    // header's value.
    lista->setCurrentIndex(-1);
    return lista;
}

QLineEdit* Total(const char* nombre) {
    auto* total = Edicion(nombre);
    total->setReadOnly(true);
    total->setAlignment(Qt::AlignRight);
    // Totals are read-only and take no focus, so tabbing skips them.
    total->setFocusPolicy(Qt::NoFocus);
    return total;
}

}  // namespace

QToolButton* BotonTexto(QAction* accion, const char* nombre) {
    auto* boton = new QToolButton;
    boton->setObjectName(QLatin1String(nombre));
    boton->setDefaultAction(accion);
    boton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    boton->setMinimumSize(75, 25);
    return boton;
}

PanelDocumento::PanelDocumento(DocumentoEnCurso& documento, VentanaPrincipal& principal,
                               QWidget& ventana)
    : documento_(documento), principal_(principal), ventana_(ventana) {
    setObjectName(QStringLiteral("pnDocumento"));
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);

    // The actions must exist before the buttons, because BotonTexto binds each button to its
    // action.
    acFactura = Accion("acFactura", QStringLiteral("Factura"),
                       [this] { NuevoPedido(TipoPedido::Factura); });
    acPresupuesto = Accion("acPresupuesto", QStringLiteral("Presupuesto"),
                           [this] { NuevoPedido(TipoPedido::Presupuesto); });
    acPresupuestoTerceros =
        Accion("acPresupuestoTerceros", QStringLiteral("Presupuesto a Terceros"),
               [this] { NuevoPedido(TipoPedido::PresupuestoTerceros); });
    // Del tamaño de su texto y a la izquierda del panel: no se corren bajo el puntero.
    auto* nuevos = new QHBoxLayout;
    for (QToolButton* boton :
         {BotonTexto(acFactura, "btFactura"), BotonTexto(acPresupuesto, "btPresupuesto"),
          BotonTexto(acPresupuestoTerceros, "btPresupuestoTerceros")}) {
        // The fixed size policy keeps each button at its text width. The stretch after the buttons
        // takes the spare space.
        boton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        nuevos->addWidget(boton);
    }
    nuevos->addStretch();
    columna->addLayout(nuevos);

    lbPresupuesto = new QLabel;
    lbPresupuesto->setObjectName(QStringLiteral("lbPresupuesto"));
    Negrita(lbPresupuesto, true);
    lbPresupuesto->setStyleSheet(QStringLiteral("color: red"));
    columna->addWidget(lbPresupuesto);

    pcPedido = new QTabWidget;
    pcPedido->setObjectName(QStringLiteral("pcPedido"));
    pcPedido->addTab(CrearArticulos(), QStringLiteral("Articulos"));
    pcPedido->addTab(CrearComprador(), QStringLiteral("Comprador"));
    columna->addWidget(pcPedido, 1);
    columna->addWidget(CrearComandos());
}

QAction* PanelDocumento::Accion(const char* nombre, const QString& texto,
                                std::function<void()> manejador) {
    auto* accion = new QAction(texto, this);
    accion->setObjectName(QLatin1String(nombre));
    connect(accion, &QAction::triggered, this, Proteger(std::move(manejador)));
    return accion;
}

QWidget* PanelDocumento::CrearArticulos() {
    tsArticulos = new QWidget;
    tsArticulos->setObjectName(QStringLiteral("tsArticulos"));
    auto* columna = new QVBoxLayout(tsArticulos);

    acEliminarArticulo = Accion("acEliminarArticulo", QStringLiteral("Quitar Artículo"),
                                [this] { acEliminarArticuloExecute(); });
    auto* arriba = new QHBoxLayout;
    arriba->addWidget(BotonTexto(acEliminarArticulo, "btEliminarArticulo"));
    auto* ayuda = new QLabel(QStringLiteral("Doble click sobre Artículo para cargar al carro"));
    Negrita(ayuda, true);
    arriba->addWidget(ayuda, 1);
    columna->addLayout(arriba);

    // The model is parented to the panel. SoltarDocumento detaches it from the document before the
    // window frees that document.
    mtDetallePedido = new ModeloDetallePedido(this);
    mtDetallePedido->setObjectName(QStringLiteral("mtDetallePedido"));
    grillaDetail = new GrillaDetalle;
    grillaDetail->setObjectName(QStringLiteral("grillaDetail"));
    grillaDetail->setModel(mtDetallePedido);
    grillaDetail->setItemDelegate(new EditorDetalle(grillaDetail));
    grillaDetail->setSelectionMode(QAbstractItemView::SingleSelection);
    grillaDetail->setEditTriggers(QAbstractItemView::DoubleClicked |
                                  QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed);
    grillaDetail->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grillaDetail->AnchosAlContenido(mtDetallePedido->IndiceColumna(u"descripcion"));
    // Any cell edit recomputes the totals and the command states straight away, not only on save.
    connect(mtDetallePedido, &ModeloDetallePedido::LineaCambiada, this, [this] {
        ActualizarTotales();
        ActualizarComandos();
    });
    columna->addWidget(grillaDetail, 1);

    auto* totales = new QWidget;
    totales->setObjectName(QStringLiteral("pnTotales"));
    totales->setAutoFillBackground(true);
    totales->setStyleSheet(QStringLiteral("QWidget#pnTotales { background-color: silver }"));
    auto* fila = new QHBoxLayout(totales);
    edPesoTotal = Total("edPesoTotal");
    edTotal = Total("edTotal");
    fila->addWidget(new QLabel(QStringLiteral("Peso Total (Kg):")));
    fila->addWidget(edPesoTotal);
    fila->addWidget(new QLabel(QStringLiteral("Importe Total:")));
    fila->addWidget(edTotal);
    columna->addWidget(totales);
    return tsArticulos;
}

QWidget* PanelDocumento::CrearComprador() {
    tsComprador = new QWidget;
    tsComprador->setObjectName(QStringLiteral("tsComprador"));
    auto* formulario = new QFormLayout(tsComprador);
    const auto rotulo = [](const QString& texto) { return new QLabel(texto); };

    edSolicito = Edicion("edSolicito");
    QLabel* responsable = rotulo(QStringLiteral("Responsable"));
    Negrita(responsable, true);
    formulario->addRow(responsable, edSolicito);
    connect(edSolicito, &QLineEdit::textEdited, this,
            [this](const QString& texto) { FijarCabecera(u"persona_contacto", texto); });

    edTipoEntrega = Lista("edTipoEntrega", OpcionesTipoEntrega());
    edTransporte = Edicion("edTransporte");
    cbMedioPago = Lista("cbMedioPago", OpcionesMedioPago());
    edDomicilio = Edicion("edDomicilio");
    edLocalidad = Edicion("edLocalidad");
    edCondicionVenta = Edicion("edCondicionVenta");
    QWidget* const controles[] = {edTipoEntrega, edTransporte, cbMedioPago,
                                  edDomicilio,   edLocalidad,  edCondicionVenta};
    // This call is used only for the delivery labels and field names, with a default type. Entry i
    // is paired with controles[i] by position, so the order of controles must match the order
    // DocumentoEnCurso gives. entrega_ records the pairs for ConfigurarEntrega.
    const auto campos = ::ConfigurarEntrega(TipoPedido{}, QString());
    for (size_t i = 0; i < campos.size(); ++i) {
        QWidget* control = controles[i];
        QLabel* etiqueta = rotulo(campos[i].etiqueta.toString());
        formulario->addRow(etiqueta, control);
        entrega_.emplace_back(etiqueta, control);
        const QString campo = campos[i].campo.toString();
        // Only line edits are connected here, and through textEdited, which fires on user typing
        // but not on setText. The combos are connected below.
        if (auto* edicion = qobject_cast<QLineEdit*>(control))
            connect(edicion, &QLineEdit::textEdited, this,
                    [this, campo](const QString& texto) { FijarCabecera(campo, texto); });
    }
    // activated fires only on a user choice. The delivery fields are set up again after storing
    // the value, because which fields are required or editable depends on the delivery type.
    connect(edTipoEntrega, &QComboBox::activated, this, [this] {
        FijarCabecera(u"tipo_entrega", edTipoEntrega->currentText());
        edTipoEntregaChange();
    });
    connect(cbMedioPago, &QComboBox::activated, this,
            [this] { FijarCabecera(u"medio_pago", cbMedioPago->currentText()); });

    meComentarios = new QPlainTextEdit;
    meComentarios->setObjectName(QStringLiteral("meComentarios"));
    meComentarios->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    formulario->addRow(rotulo(QStringLiteral("Observaciones")), meComentarios);
    // Unlike textEdited, textChanged also fires on setPlainText. That is why FijarCabecera ignores
    // changes while mostrandoCabecera_ is set.
    connect(meComentarios, &QPlainTextEdit::textChanged, this,
            [this] { FijarCabecera(u"comentarios", meComentarios->toPlainText()); });
    return tsComprador;
}

QWidget* PanelDocumento::CrearComandos() {
    acImprimirPedido = Accion("acImprimirPedido", QStringLiteral("Imprimir"),
                              [this] { acImprimirPedidoExecute(); });
    acEnviarPedido =
        Accion("acEnviarPedido", QStringLiteral("E-mail"), [this] { acEnviarPedidoExecute(); });
    acExportalExcel =
        Accion("acExportalExcel", QStringLiteral("Excel"), [this] { acExportalExcelExecute(); });
    acGuardar = Accion("acGuardar", QStringLiteral("Guardar"), [this] { acGuardarExecute(); });
    acSincronizar =
        Accion("acSincronizar", QStringLiteral("Enviar"), [this] { acSincronizarExecute(); });
    acCancelar = Accion("acCancelar", QStringLiteral("Cancelar"), [this] { acCancelarExecute(); });

    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("pnComandos"));
    auto* fila = new QHBoxLayout(panel);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->addWidget(BotonTexto(acImprimirPedido, "btImprimirPedido"));
    fila->addWidget(BotonTexto(acEnviarPedido, "btEnviarPedido"));
    fila->addWidget(BotonTexto(acExportalExcel, "btExportalExcel"));
    fila->addStretch();
    btGuardar = BotonTexto(acGuardar, "btGuardar");
    // Strong focus lets Guardar and Enviar move the focus here, which closes any open cell editor
    // so its value reaches the document first.
    btGuardar->setFocusPolicy(Qt::StrongFocus);
    btSincronizar = BotonTexto(acSincronizar, "btSincronizar");
    fila->addWidget(btGuardar);
    fila->addWidget(btSincronizar);
    fila->addWidget(BotonTexto(acCancelar, "btCancelar"));
    return panel;
}

// --- Documento ---

void PanelDocumento::MostrarArticulos() { pcPedido->setCurrentWidget(tsArticulos); }

// Passing null leaves the lines model without a document.
void PanelDocumento::SoltarDocumento() { mtDetallePedido->Reiniciar(nullptr); }

void PanelDocumento::EstadoPedido(bool editando, bool soloLectura) {
    documento_.EstadoPedido(editando, soloLectura);
    MostrarPedido();
}

// Shows the new document and brings the articles tab to the front, where lines are added.
void PanelDocumento::NuevoPedido(TipoPedido tipoPedido) {
    documento_.NuevoPedido(tipoPedido);
    MostrarPedido();
    pcPedido->setCurrentWidget(tsArticulos);
}

// Un documento que no se puede leer deja el panel sin documento, a la vista también, y
// el error sigue al manejador de la aplicación.
void PanelDocumento::CargarPedido(ModoApertura modo, int pedido) {
    // If the user keeps the current document, nothing is loaded. When loading fails, MostrarPedido
    // shows whatever state the document was left in, and the exception is rethrown.
    if (!PuedeCerrar()) return;
    try {
        documento_.CargarPedido(modo, pedido);
    } catch (...) {
        MostrarPedido();
        throw;
    }
    MostrarPedido();
    pcPedido->setCurrentWidget(tsArticulos);
    PrimeraLineaActual();
}

// Con una línea actual "Quitar Artículo" actúa sin que antes haya que elegir una.
void PanelDocumento::PrimeraLineaActual() {
    // Picks the first column of row 0 that is not hidden. With no lines there is no current index.
    if (mtDetallePedido->rowCount() == 0) return;
    for (int columna = 0; columna < mtDetallePedido->columnCount(); ++columna) {
        if (grillaDetail->isColumnHidden(columna)) continue;
        grillaDetail->setCurrentIndex(mtDetallePedido->index(0, columna));
        return;
    }
}

void PanelDocumento::acCancelarExecute() {
    if (!PuedeCerrar()) return;
    documento_.Cancelar();
    MostrarPedido();
}

bool PanelDocumento::PuedeCerrar() {
    // Un editor abierto en las líneas entrega su valor antes de mirar si hay cambios.
    if (QWidget* foco = ventana_.focusWidget(); foco && grillaDetail->isAncestorOf(foco))
        grillaDetail->setFocus();
    if (!documento_.CambiosSinGuardar()) return true;
    // Yes saves and reports through Resultado, but the document may go only if the save happened.
    // No discards the changes and refreshes. Any other answer keeps the document open.
    switch (MensajePreguntaCancelable(kGuardarCambios)) {
        case RespuestaMensaje::Si: {
            const ResultadoComando resultado = documento_.GuardarPedido();
            Resultado(resultado);
            return resultado.guardado;
        }
        case RespuestaMensaje::No:
            documento_.Cancelar();
            MostrarPedido();
            return true;
        default:
            return false;
    }
}

// The model is reset first so that the header, columns, delivery fields and commands are all read
// from the same document state.
void PanelDocumento::MostrarPedido() {
    mtDetallePedido->Reiniciar(&documento_);
    MostrarCabecera();
    ConfigurarDetalle();
    ActualizarComandos();
}

void PanelDocumento::MostrarCabecera() {
    const FilaPedido& cabecera = documento_.Cabecera();
    // While this is set, control changes do not go back to the document. findText returns -1 for a
    // value not in the list, which leaves the combo blank.
    mostrandoCabecera_ = true;
    edSolicito->setText(cabecera.persona_contacto);
    edTipoEntrega->setCurrentIndex(edTipoEntrega->findText(cabecera.tipo_entrega));
    edTransporte->setText(cabecera.transporte);
    cbMedioPago->setCurrentIndex(cbMedioPago->findText(cabecera.medio_pago));
    edDomicilio->setText(cabecera.domicilio);
    edLocalidad->setText(cabecera.localidad);
    edCondicionVenta->setText(cabecera.condicion_venta);
    meComentarios->setPlainText(cabecera.comentarios);
    mostrandoCabecera_ = false;
}

void PanelDocumento::FijarCabecera(QStringView campo, const QString& valor) {
    if (!mostrandoCabecera_) documento_.FijarCabecera(campo, valor);
}

// The visibility of each of the kColumnasDetalle columns comes from the document, by position.
void PanelDocumento::ConfigurarDetalle() {
    const auto columnas = documento_.Columnas();
    for (int i = 0; i < kColumnasDetalle; ++i)
        grillaDetail->setColumnHidden(i, !columnas[size_t(i)].visible);
    lbPresupuesto->setText(documento_.Leyenda());
    ActualizarTotales();
    ConfigurarEntrega();
}

// Line edits become read-only when the document is not editable or the field is not. They turn
// silver only when the field is not editable; for example, a non-editable field is silver even
// while editing. Combos are only enabled or disabled, by the document's overall state.
void PanelDocumento::ConfigurarEntrega() {
    const auto campos = documento_.Entrega();
    const bool editable = documento_.Editando() && !documento_.SoloLectura();
    for (size_t i = 0; i < campos.size(); ++i) {
        const auto [etiqueta, control] = entrega_[i];
        Negrita(etiqueta, campos[i].requerido);
        if (auto* edicion = qobject_cast<QLineEdit*>(control)) {
            edicion->setReadOnly(!editable || !campos[i].editable);
            Plateado(edicion, !campos[i].editable);
        } else {
            control->setEnabled(editable);
        }
    }
}

void PanelDocumento::edTipoEntregaChange() { ConfigurarEntrega(); }

// Both values use the money format, so the weight is also shown with two decimals.
void PanelDocumento::ActualizarTotales() {
    edTotal->setText(FormatoNumero(documento_.TotalImporte(), FormatoImporte.toString()));
    edPesoTotal->setText(FormatoNumero(documento_.TotalPeso(), FormatoImporte.toString()));
}

// Every enabled state comes from the one Habilitacion the document computes. The panel holds no
// rules of its own.
void PanelDocumento::ActualizarComandos() {
    const Habilitacion h = documento_.Comandos();
    for (QAction* nuevo : {acFactura, acPresupuesto, acPresupuestoTerceros})
        nuevo->setEnabled(h.nuevos);
    lbPresupuesto->setVisible(h.leyenda);
    grillaDetail->setEnabled(h.grillaLineas);
    acEliminarArticulo->setEnabled(h.quitarArticulo);
    for (QAction* salida : {acImprimirPedido, acEnviarPedido, acExportalExcel})
        salida->setEnabled(h.salidas);
    acGuardar->setEnabled(h.guardar);
    acSincronizar->setEnabled(h.enviar);
    acCancelar->setEnabled(h.cancelar);
    edSolicito->setReadOnly(h.soloLectura);
    meComentarios->setReadOnly(h.soloLectura);
    Plateado(edSolicito, h.soloLectura);
    Plateado(meComentarios, h.soloLectura);
}

// No row means the document did not take the article, and nothing changes. Otherwise the model is
// reset and the focus goes to the quantity cell of the returned row, ready for typing.
void PanelDocumento::AgregarArticulo(const FilaProducto& producto) {
    const std::optional<int> fila = documento_.AgregarArticulo(producto);
    if (!fila) return;
    pcPedido->setCurrentWidget(tsArticulos);
    mtDetallePedido->Reiniciar(&documento_);
    grillaDetail->setFocus();
    grillaDetail->setCurrentIndex(
        mtDetallePedido->index(*fila, mtDetallePedido->IndiceColumna(u"cantidad", true)));
    ActualizarTotales();
    ActualizarComandos();
}

// -1 is passed when no line is current. After a removal the same column stays current and the row
// is clamped to the last one. For example, removing row 2 of 3 leaves 2 rows, and min(2, 1) = 1.
void PanelDocumento::acEliminarArticuloExecute() {
    const QModelIndex actual = grillaDetail->currentIndex();
    if (!documento_.QuitarArticulo(actual.isValid() ? actual.row() : -1)) return;
    mtDetallePedido->Reiniciar(&documento_);
    const int filas = mtDetallePedido->rowCount();
    if (filas > 0)
        grillaDetail->setCurrentIndex(
            mtDetallePedido->index(std::min(actual.row(), filas - 1), actual.column()));
    ActualizarTotales();
    ActualizarComandos();
}

void PanelDocumento::acGuardarExecute() {
    // Moving the focus to the button first commits any open cell editor. This is done only while
    // Guardar is enabled.
    if (acGuardar->isEnabled()) btGuardar->setFocus();
    Resultado(documento_.Guardar());
}

// "Enviar Pedidos" cierra todas las ventanas hijas, esta también: corre cuando este
// manejador ya volvió.
void PanelDocumento::acSincronizarExecute() {
    if (acGuardar->isEnabled()) btGuardar->setFocus();
    const ResultadoComando resultado = documento_.Enviar();
    Resultado(resultado);
    // The timer runs after this handler returns, and it captures principal rather than this,
    // because the sync closes the window that owns this panel.
    if (resultado.enviarPedidos)
        QTimer::singleShot(0, QCoreApplication::instance(), Proteger([&principal = principal_] {
                               principal.EjecutarSincronizar();
                           }));
}

void PanelDocumento::Resultado(const ResultadoComando& resultado) {
    // The panel refreshes only when something was saved or sent. mostrarComprador brings the buyer
    // tab to the front, for example when a required header field is missing.
    if (resultado.guardado || resultado.enviarPedidos) MostrarPedido();
    if (resultado.mostrarComprador) pcPedido->setCurrentWidget(tsComprador);
}

void PanelDocumento::acImprimirPedidoExecute() { Salida(ComandoSalida::Imprimir); }
void PanelDocumento::acEnviarPedidoExecute() { Salida(ComandoSalida::Email); }
void PanelDocumento::acExportalExcelExecute() { Salida(ComandoSalida::Excel); }

void PanelDocumento::Salida(ComandoSalida comando) {
    // With no prepared output, nothing is emitted.
    const std::optional<SalidaPedido> salida = documento_.PrepararSalida(comando);
    if (salida) EmitirSalidaPedido(*salida);
}
