#include "ventanas/listas/ABMCGrilla.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>
#include <algorithm>

#include "componentes/grilla/formatoNumero.h"
#include "componentes/grilla/funcionesGrilla.h"
#include "componentes/grilla/grilla.h"
#include "componentes/plataforma/aplicacion.h"
#include "componentes/plataforma/ventanaPrincipal.h"
#include "componentes/plataforma/ventanaUnica.h"
#include "core/ModuloBase.h"
#include "core/errores.h"
#include "core/funciones.h"
#include "core/generalIni.h"
#include "core/mensajes.h"
#include "core/plataforma.h"
#include "core/registros.h"
#include "core/reloj.h"
#include "core/tablas.h"
#include "logica/catalogo/busquedaCatalogo.h"
#include "logica/catalogo/lecturaCatalogo.h"
#include "logica/catalogo/precios.h"
#include "logica/catalogo/reglasDescuento.h"
#include "logica/documentos/documentoEnCurso.h"
#include "ventanas/listas/grillaDetalle.h"
#include "ventanas/listas/modeloCatalogo.h"
#include "ventanas/listas/salidaDocumento.h"

namespace {

const QString kTitulo = QStringLiteral("Lista de Precios");
constexpr int kSegundosRegistro = 10;
const QString kClaveDivisor = QStringLiteral("Divisor");
const QString kGuardarCambios = QStringLiteral(
    "El documento en curso tiene cambios sin guardar.\r¿Desea guardarlo antes de cerrarlo?");

OpcionesMarco Opciones() {
    OpcionesMarco opciones;
    opciones.tituloInformeConCaption = false;
    opciones.emailVisible = false;
    opciones.textoPanel0 = QStringLiteral("Hacer Doble Click Sobre Código Para Ver Imágenes");
    opciones.anchoPanel0 = 310;
    opciones.anchoBotones = 58;
    return opciones;
}

// El texto de búsqueda se escribe en mayúsculas.
class ValidadorMayusculas : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& texto, int&) const override {
        texto = texto.toUpper();
        return Acceptable;
    }
};

QString Comillas(const QString& texto) { return QLatin1Char('"') + texto + QLatin1Char('"'); }

QToolButton* Boton(QAction* accion, const char* nombre) {
    auto* boton = new QToolButton;
    boton->setObjectName(QLatin1String(nombre));
    boton->setDefaultAction(accion);
    boton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    boton->setMinimumSize(75, 25);
    return boton;
}

const QString kPlateado = QStringLiteral("background-color: silver");

void Negrita(QWidget* control, bool negrita) {
    QFont letra = control->font();
    letra.setBold(negrita);
    control->setFont(letra);
}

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
    lista->setCurrentIndex(-1);
    return lista;
}

QLineEdit* Total(const char* nombre) {
    auto* total = Edicion(nombre);
    total->setReadOnly(true);
    total->setAlignment(Qt::AlignRight);
    total->setFocusPolicy(Qt::NoFocus);
    return total;
}

// Vuelve a habilitar el dibujo de la ventana también si la carga falla.
class DibujoBloqueado {
  public:
    explicit DibujoBloqueado(QWidget* ventana) : ventana_(ventana) {
        ventana_->setUpdatesEnabled(false);
    }
    ~DibujoBloqueado() { ventana_->setUpdatesEnabled(true); }
    DibujoBloqueado(const DibujoBloqueado&) = delete;
    DibujoBloqueado& operator=(const DibujoBloqueado&) = delete;

  private:
    QWidget* ventana_;
};

}  // namespace

struct TFormGrilla::Datos {
    // Los seis campos de entrega en el orden de DocumentoEnCurso::Entrega().
    std::vector<std::pair<QLabel*, QWidget*>> entrega;
    std::optional<RegistroCliente> cliente;
    ReglasDescuento descuentos;
    ReglasDescuento acumulados;
    // El catálogo leído, compartido con el modelo y con el guardado para la próxima
    // apertura.
    std::shared_ptr<const CatalogoLeido> catalogo = std::make_shared<const CatalogoLeido>();
    std::vector<uint8_t> aceptadas;  // por fila del catálogo: pasa el filtro de registros
};

TFormGrilla::TFormGrilla(TdmBase& modulo, VentanaPrincipal& principal, QWidget* padre)
    : MarcoGrilla(Opciones(), padre),
      modulo_(modulo),
      principal_(principal),
      datos_(std::make_unique<Datos>()) {
    setObjectName(NombreVentana(staticMetaObject));
    setWindowTitle(kTitulo);
    setMinimumSize(750, 300);
    CrearComponentes();
    FormCreate();
    EstadoPedido(false, true);
}

// Las líneas dejan de mirar el documento antes de que se libere: la grilla todavía se mide
// mientras se destruyen los controles.
TFormGrilla::~TFormGrilla() { mtDetallePedido->Reiniciar(nullptr); }

// --- Componentes ---

void TFormGrilla::CrearComponentes() {
    mtGrilla = new ModeloCatalogo(this);
    mtGrilla->setObjectName(QStringLiteral("mtGrilla"));
    grilla->FijarModelo(mtGrilla);
    CrearColumnas();
    grilla->Proxy()->FijarFiltroRegistros([this](int fila) { return mtGrillaFilterRecord(fila); });
    grilla->FijarEstiloFilas([this](int fila, bool seleccionada) -> std::optional<EstiloFila> {
        if (Catalogo()[size_t(fila)].oferta != u"S") return std::nullopt;
        if (seleccionada) return EstiloFila{Qt::red, Qt::white, false};
        return EstiloFila{Qt::white, Qt::red, true};
    });
    grilla->installEventFilter(this);
    connect(grilla, &QAbstractItemView::doubleClicked, this,
            [this] { Protegido([this] { grillaDblClick(); }); });
    connect(grilla, &Grilla::FilaCambiada, this, [this] { grillaChangeNode(); });
    connect(grilla, &Grilla::FiltroCambiado, this,
            [this](const QString& filtro) { grillaFilterChanged(filtro); });

    auto* izquierda = new QWidget;
    izquierda->setObjectName(QStringLiteral("pnGrilla"));
    auto* columna = new QVBoxLayout(izquierda);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);
    columna->addWidget(CrearBusqueda());
    spPedido = new QSplitter(Qt::Horizontal, this);
    spPedido->setObjectName(QStringLiteral("spPedido"));
    Diseno()->replaceWidget(grilla, spPedido);
    columna->addWidget(grilla, 1);
    spPedido->addWidget(izquierda);
    spPedido->addWidget(CrearLadoPedido());
    spPedido->setStretchFactor(0, 3);
    spPedido->setStretchFactor(1, 2);

    tmRegistro = new QTimer(this);
    tmRegistro->setObjectName(QStringLiteral("tmRegistro"));
    tmRegistro->setInterval(1000);
    connect(tmRegistro, &QTimer::timeout, this, [this] { tmRegistroTimer(); });
}

QWidget* TFormGrilla::CrearBusqueda() {
    acBuscar = new QAction(QStringLiteral("Buscar"), this);
    acBuscar->setObjectName(QStringLiteral("acBuscar"));
    acQuitarFiltros = new QAction(QStringLiteral("Limpiar"), this);
    acQuitarFiltros->setObjectName(QStringLiteral("acQuitarFiltros"));
    acOfertas = new QAction(QStringLiteral("Ofertas"), this);
    acOfertas->setObjectName(QStringLiteral("acOfertas"));
    acOfertas->setCheckable(true);
    connect(acBuscar, &QAction::triggered, this, [this] { acBuscarExecute(); });
    connect(acQuitarFiltros, &QAction::triggered, this, [this] { acQuitarFiltrosExecute(); });
    // La acción ya cambió su marca cuando avisa: queda buscar con el estado nuevo.
    connect(acOfertas, &QAction::triggered, this, [this] { acBuscar->trigger(); });

    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("pnBusqueda"));
    auto* fila = new QHBoxLayout(panel);
    fila->setContentsMargins(6, 4, 6, 4);

    auto* texto = new QVBoxLayout;
    auto* rotulo = new QLabel(QStringLiteral("Ingrese el texto a buscar"));
    edTexto = new QLineEdit;
    edTexto->setObjectName(QStringLiteral("edTexto"));
    edTexto->setValidator(new ValidadorMayusculas(edTexto));
    rotulo->setBuddy(edTexto);
    connect(edTexto, &QLineEdit::returnPressed, acBuscar, &QAction::trigger);
    texto->addWidget(rotulo);
    texto->addWidget(edTexto);
    fila->addLayout(texto, 1);
    fila->addWidget(Boton(acBuscar, "btBuscar"), 0, Qt::AlignBottom);
    fila->addWidget(Boton(acQuitarFiltros, "btQuitarFiltros"), 0, Qt::AlignBottom);

    auto* ofertas = new QVBoxLayout;
    QToolButton* btOfertas = Boton(acOfertas, "btOfertas");
    QFont negrita = btOfertas->font();
    negrita.setBold(true);
    btOfertas->setFont(negrita);
    btOfertas->setStyleSheet(QStringLiteral("color: red"));
    ofertas->addWidget(btOfertas);
    auto* leyenda = new QHBoxLayout;
    auto* cuadro = new QLabel;
    cuadro->setObjectName(QStringLiteral("shOferta"));
    cuadro->setFixedSize(12, 12);
    cuadro->setStyleSheet(QStringLiteral("background-color: red"));
    leyenda->addWidget(cuadro);
    leyenda->addWidget(new QLabel(QStringLiteral("En Oferta")));
    leyenda->addStretch();
    ofertas->addLayout(leyenda);
    fila->addLayout(ofertas);
    return panel;
}

QWidget* TFormGrilla::CrearLadoPedido() {
    auto* lado = new QWidget;
    lado->setObjectName(QStringLiteral("pnPedido"));
    auto* columna = new QVBoxLayout(lado);
    columna->setContentsMargins(6, 4, 6, 4);
    lbLinea1 = new QLabel;
    lbLinea1->setObjectName(QStringLiteral("lbLinea1"));
    QFont titulo = lbLinea1->font();
    titulo.setBold(true);
    titulo.setPixelSize(13);
    lbLinea1->setFont(titulo);
    lbLinea1->setStyleSheet(QStringLiteral("color: blue"));
    lbLinea2 = new QLabel;
    lbLinea2->setObjectName(QStringLiteral("lbLinea2"));
    lbLinea3 = new QLabel;
    lbLinea3->setObjectName(QStringLiteral("lbLinea3"));
    for (QLabel* linea : {lbLinea1, lbLinea2, lbLinea3}) columna->addWidget(linea);
    columna->addWidget(CrearDocumento(), 1);
    return lado;
}

QAction* TFormGrilla::Accion(const char* nombre, const QString& texto,
                             std::function<void()> manejador) {
    auto* accion = new QAction(texto, this);
    accion->setObjectName(QLatin1String(nombre));
    connect(accion, &QAction::triggered, this, Proteger(std::move(manejador)));
    return accion;
}

QWidget* TFormGrilla::CrearDocumento() {
    pnDocumento = new QWidget;
    pnDocumento->setObjectName(QStringLiteral("pnDocumento"));
    auto* columna = new QVBoxLayout(pnDocumento);
    columna->setContentsMargins(0, 0, 0, 0);

    acFactura = Accion("acFactura", QStringLiteral("Factura"),
                       [this] { NuevoPedido(TipoPedido::Factura); });
    acPresupuesto = Accion("acPresupuesto", QStringLiteral("Presupuesto"),
                           [this] { NuevoPedido(TipoPedido::Presupuesto); });
    acPresupuestoTerceros =
        Accion("acPresupuestoTerceros", QStringLiteral("Presupuesto a Terceros"),
               [this] { NuevoPedido(TipoPedido::PresupuestoTerceros); });
    // Del tamaño de su texto y a la izquierda del panel: no se corren bajo el puntero.
    auto* nuevos = new QHBoxLayout;
    for (QToolButton* boton : {Boton(acFactura, "btFactura"), Boton(acPresupuesto, "btPresupuesto"),
                               Boton(acPresupuestoTerceros, "btPresupuestoTerceros")}) {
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
    return pnDocumento;
}

QWidget* TFormGrilla::CrearArticulos() {
    tsArticulos = new QWidget;
    tsArticulos->setObjectName(QStringLiteral("tsArticulos"));
    auto* columna = new QVBoxLayout(tsArticulos);

    acEliminarArticulo = Accion("acEliminarArticulo", QStringLiteral("Quitar Artículo"),
                                [this] { acEliminarArticuloExecute(); });
    auto* arriba = new QHBoxLayout;
    arriba->addWidget(Boton(acEliminarArticulo, "btEliminarArticulo"));
    auto* ayuda = new QLabel(QStringLiteral("Doble click sobre Artículo para cargar al carro"));
    Negrita(ayuda, true);
    arriba->addWidget(ayuda, 1);
    columna->addLayout(arriba);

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

QWidget* TFormGrilla::CrearComprador() {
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
    const auto campos = ::ConfigurarEntrega(TipoPedido{}, QString());
    for (size_t i = 0; i < campos.size(); ++i) {
        QWidget* control = controles[i];
        QLabel* etiqueta = rotulo(campos[i].etiqueta.toString());
        formulario->addRow(etiqueta, control);
        datos_->entrega.emplace_back(etiqueta, control);
        const QString campo = campos[i].campo.toString();
        if (auto* edicion = qobject_cast<QLineEdit*>(control))
            connect(edicion, &QLineEdit::textEdited, this,
                    [this, campo](const QString& texto) { FijarCabecera(campo, texto); });
    }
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
    connect(meComentarios, &QPlainTextEdit::textChanged, this,
            [this] { FijarCabecera(u"comentarios", meComentarios->toPlainText()); });
    return tsComprador;
}

QWidget* TFormGrilla::CrearComandos() {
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
    fila->addWidget(Boton(acImprimirPedido, "btImprimirPedido"));
    fila->addWidget(Boton(acEnviarPedido, "btEnviarPedido"));
    fila->addWidget(Boton(acExportalExcel, "btExportalExcel"));
    fila->addStretch();
    btGuardar = Boton(acGuardar, "btGuardar");
    btGuardar->setFocusPolicy(Qt::StrongFocus);
    btSincronizar = Boton(acSincronizar, "btSincronizar");
    fila->addWidget(btGuardar);
    fila->addWidget(btSincronizar);
    fila->addWidget(Boton(acCancelar, "btCancelar"));
    return panel;
}

void TFormGrilla::CrearColumnas() {
    struct ColumnaInicial {
        const char* campo;
        int ancho;
        bool visible;
    };
    for (const ColumnaInicial& c :
         {ColumnaInicial{"articulo", 102, true}, ColumnaInicial{"descripcion", 150, true},
          ColumnaInicial{"moneda", 70, true}, ColumnaInicial{"precio", 104, true},
          ColumnaInicial{"iva", 68, true}, ColumnaInicial{"marca", 150, true},
          ColumnaInicial{"rubro", 150, true}, ColumnaInicial{"subrubro", 150, true},
          ColumnaInicial{"familia", 150, true}, ColumnaInicial{"precio_bruto", 104, false},
          ColumnaInicial{"descuento", 95, false}, ColumnaInicial{"precio_con_iva", 109, false},
          ColumnaInicial{"fec_ult_act", 120, false}, ColumnaInicial{"oferta", 70, false}})
        grilla->AgregarColumna(QLatin1String(c.campo), c.ancho, c.visible);
}

// --- Lo que lee el documento ---

const std::vector<FilaProducto>& TFormGrilla::Catalogo() const { return mtGrilla->Productos(); }

const std::optional<RegistroCliente>& TFormGrilla::Cliente() const { return datos_->cliente; }

const ReglasDescuento& TFormGrilla::Descuentos() const { return datos_->descuentos; }

const ReglasDescuento& TFormGrilla::DescuentosAcumulados() const { return datos_->acumulados; }

const FilaProducto* TFormGrilla::ProductoActual() const {
    const int fila = grilla->FilaModeloEnfocada();
    return fila < 0 ? nullptr : &Catalogo()[size_t(fila)];
}

// --- Documento ---

DocumentoEnCurso& TFormGrilla::Doc() {
    if (!documento_) documento_ = std::make_unique<DocumentoEnCurso>(modulo_);
    return *documento_;
}

void TFormGrilla::EstadoPedido(bool editando, bool soloLectura) {
    Doc().EstadoPedido(editando, soloLectura);
    MostrarPedido();
}

void TFormGrilla::NuevoPedido(TipoPedido tipoPedido) {
    Doc().NuevoPedido(tipoPedido);
    MostrarPedido();
    pcPedido->setCurrentWidget(tsArticulos);
}

// Un documento que no se puede leer deja el panel sin documento, a la vista también, y
// el error sigue al manejador de la aplicación.
void TFormGrilla::CargarPedido(ModoApertura modo, int pedido) {
    if (!PuedeCerrar()) return;
    try {
        Doc().CargarPedido(modo, pedido);
    } catch (...) {
        MostrarPedido();
        throw;
    }
    MostrarPedido();
    pcPedido->setCurrentWidget(tsArticulos);
    PrimeraLineaActual();
}

// Con una línea actual "Quitar Artículo" actúa sin que antes haya que elegir una.
void TFormGrilla::PrimeraLineaActual() {
    if (mtDetallePedido->rowCount() == 0) return;
    for (int columna = 0; columna < mtDetallePedido->columnCount(); ++columna) {
        if (grillaDetail->isColumnHidden(columna)) continue;
        grillaDetail->setCurrentIndex(mtDetallePedido->index(0, columna));
        return;
    }
}

void TFormGrilla::acCancelarExecute() {
    if (!PuedeCerrar()) return;
    Doc().Cancelar();
    MostrarPedido();
}

bool TFormGrilla::PuedeCerrar() {
    // Un editor abierto en las líneas entrega su valor antes de mirar si hay cambios.
    if (QWidget* foco = focusWidget(); foco && grillaDetail->isAncestorOf(foco))
        grillaDetail->setFocus();
    if (!Doc().CambiosSinGuardar()) return true;
    switch (MensajePreguntaCancelable(kGuardarCambios)) {
        case RespuestaMensaje::Si: {
            const ResultadoComando resultado = Doc().GuardarPedido();
            Resultado(resultado);
            return resultado.guardado;
        }
        case RespuestaMensaje::No:
            Doc().Cancelar();
            MostrarPedido();
            return true;
        default:
            return false;
    }
}

void TFormGrilla::closeEvent(QCloseEvent* evento) {
    if (!PuedeCerrar()) {
        evento->ignore();
        return;
    }
    MarcoGrilla::closeEvent(evento);
}

void TFormGrilla::MostrarPedido() {
    mtDetallePedido->Reiniciar(&Doc());
    MostrarCabecera();
    ConfigurarDetalle();
    ActualizarComandos();
}

void TFormGrilla::MostrarCabecera() {
    const FilaPedido& cabecera = Doc().Cabecera();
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

void TFormGrilla::FijarCabecera(QStringView campo, const QString& valor) {
    if (!mostrandoCabecera_) Doc().FijarCabecera(campo, valor);
}

void TFormGrilla::ConfigurarDetalle() {
    const auto columnas = Doc().Columnas();
    for (int i = 0; i < kColumnasDetalle; ++i)
        grillaDetail->setColumnHidden(i, !columnas[size_t(i)].visible);
    lbPresupuesto->setText(Doc().Leyenda());
    ActualizarTotales();
    ConfigurarEntrega();
}

void TFormGrilla::ConfigurarEntrega() {
    const auto campos = Doc().Entrega();
    const bool editable = Doc().Editando() && !Doc().SoloLectura();
    for (size_t i = 0; i < campos.size(); ++i) {
        const auto [etiqueta, control] = datos_->entrega[i];
        Negrita(etiqueta, campos[i].requerido);
        if (auto* edicion = qobject_cast<QLineEdit*>(control)) {
            edicion->setReadOnly(!editable || !campos[i].editable);
            Plateado(edicion, !campos[i].editable);
        } else {
            control->setEnabled(editable);
        }
    }
}

void TFormGrilla::edTipoEntregaChange() { ConfigurarEntrega(); }

void TFormGrilla::ActualizarTotales() {
    edTotal->setText(FormatoNumero(Doc().TotalImporte(), FormatoImporte.toString()));
    edPesoTotal->setText(FormatoNumero(Doc().TotalPeso(), FormatoImporte.toString()));
}

void TFormGrilla::ActualizarComandos() {
    const Habilitacion h = Doc().Comandos();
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

// Agrega el artículo enfocado al documento abierto y deja lista su cantidad.
void TFormGrilla::AgregarArticulo() {
    const FilaProducto* producto = ProductoActual();
    if (producto == nullptr) return;
    const std::optional<int> fila = Doc().AgregarArticulo(*producto);
    if (!fila) return;
    pcPedido->setCurrentWidget(tsArticulos);
    mtDetallePedido->Reiniciar(&Doc());
    grillaDetail->setFocus();
    grillaDetail->setCurrentIndex(
        mtDetallePedido->index(*fila, mtDetallePedido->IndiceColumna(u"cantidad", true)));
    ActualizarTotales();
    ActualizarComandos();
}

void TFormGrilla::acEliminarArticuloExecute() {
    const QModelIndex actual = grillaDetail->currentIndex();
    if (!Doc().QuitarArticulo(actual.isValid() ? actual.row() : -1)) return;
    mtDetallePedido->Reiniciar(&Doc());
    const int filas = mtDetallePedido->rowCount();
    if (filas > 0)
        grillaDetail->setCurrentIndex(
            mtDetallePedido->index(std::min(actual.row(), filas - 1), actual.column()));
    ActualizarTotales();
    ActualizarComandos();
}

void TFormGrilla::acGuardarExecute() {
    if (acGuardar->isEnabled()) btGuardar->setFocus();
    Resultado(Doc().Guardar());
}

// "Enviar Pedidos" cierra todas las ventanas hijas, esta también: corre cuando este
// manejador ya volvió.
void TFormGrilla::acSincronizarExecute() {
    if (acGuardar->isEnabled()) btGuardar->setFocus();
    const ResultadoComando resultado = Doc().Enviar();
    Resultado(resultado);
    if (resultado.enviarPedidos)
        QTimer::singleShot(0, QCoreApplication::instance(), Proteger([&principal = principal_] {
                               principal.EjecutarSincronizar();
                           }));
}

void TFormGrilla::Resultado(const ResultadoComando& resultado) {
    if (resultado.guardado || resultado.enviarPedidos) MostrarPedido();
    if (resultado.mostrarComprador) pcPedido->setCurrentWidget(tsComprador);
}

void TFormGrilla::acImprimirPedidoExecute() { Salida(ComandoSalida::Imprimir); }
void TFormGrilla::acEnviarPedidoExecute() { Salida(ComandoSalida::Email); }
void TFormGrilla::acExportalExcelExecute() { Salida(ComandoSalida::Excel); }

void TFormGrilla::Salida(ComandoSalida comando) {
    const std::optional<SalidaPedido> salida = Doc().PrepararSalida(comando);
    if (salida) EmitirSalidaPedido(*salida);
}

// --- Apertura y carga ---

void TFormGrilla::showEvent(QShowEvent* evento) {
    const bool primera = !mostrada_;
    mostrada_ = true;
    if (primera && VentanaExterior() != this)
        VentanaExterior()->setWindowState(VentanaExterior()->windowState() | Qt::WindowMaximized);
    MarcoGrilla::showEvent(evento);  // la ubicación guardada manda sobre la maximización
    if (!primera) return;
    Protegido([this] { FormShow(); });
    RestaurarDivisor();  // con el catálogo cargado: la numeración de las filas ya tiene su ancho
}

// --- Divisor entre el catálogo y el documento ---

void TFormGrilla::GuardarPosicion() {
    MarcoGrilla::GuardarPosicion();
    QStringList anchos;
    for (const int ancho : spPedido->sizes()) anchos << QString::number(ancho);
    EscribirIni(ArchivoForm(), SeccionPosicion(), kClaveDivisor, anchos.join(QLatin1Char(',')));
}

void TFormGrilla::RestaurarDivisor() {
    const QStringList partes =
        LeerIni(ArchivoForm(), SeccionPosicion(), kClaveDivisor, QString()).split(QLatin1Char(','));
    QList<int> anchos;
    for (const QString& parte : partes) {
        bool correcto = false;
        const int ancho = parte.trimmed().toInt(&correcto);
        if (correcto && ancho >= 0) anchos << ancho;
    }
    if (anchos.size() == 2 && anchos[0] + anchos[1] > 0) {
        spPedido->setSizes(anchos);
        return;
    }
    const QList<int> actuales = spPedido->sizes();
    const int total = actuales.value(0) + actuales.value(1);
    const int documentoMinimo = spPedido->widget(1)->minimumSizeHint().width();
    const int catalogo = std::max(0, std::min(AnchoCatalogoHastaPrecio(), total - documentoMinimo));
    spPedido->setSizes({catalogo, total - catalogo});
}

// Lo que ocupa el catálogo para mostrar sin desplazarse el código, la descripción y el
// precio, con las columnas en el orden y el ancho que tengan.
int TFormGrilla::AnchoCatalogoHastaPrecio() const {
    const QHeaderView* cabecera = grilla->horizontalHeader();
    int derecha = 0;
    for (const char* campo : {"articulo", "descripcion", "precio"}) {
        const int columna = grilla->IndiceColumna(QLatin1String(campo));
        if (columna < 0 || cabecera->isSectionHidden(columna)) continue;
        derecha =
            std::max(derecha, cabecera->sectionPosition(columna) + cabecera->sectionSize(columna));
    }
    int ancho =
        derecha + 2 * grilla->frameWidth() + grilla->verticalScrollBar()->sizeHint().width();
    if (grilla->verticalHeader()->isVisible())
        ancho += grilla->verticalHeader()->sizeHint().width();
    return ancho;
}

void TFormGrilla::FormShow() {
    ConfigurarBarra();
    ArticuloFila.clear();
    EstadoPedido(false, true);
    CargarCatalogo();
    {
        DibujoBloqueado bloqueo(this);
        if (grilla->CantidadFilas() > 0) grilla->SeleccionarFila(0);
        ActualizarEstado();
        grilla->setFocus();
    }
    tmRegistro->start();
    MostrarCliente();
    pcPedido->setCurrentWidget(tsArticulos);
}

// El cliente, las reglas y el catálogo se leen en otro hilo mientras el panel 1 cuenta
// los artículos leídos; un catálogo ya leído y sin cambios desde entonces no se lee otra
// vez.
void TFormGrilla::CargarCatalogo() {
    BaseDatos& base = modulo_.zcBase;
    const QString codigoCliente = modulo_.CodigoCliente;
    std::optional<RegistroCliente> cliente;
    ReglasDescuento descuentos;
    ReglasDescuento acumulados;
    std::shared_ptr<const CatalogoLeido> catalogo;
    CorrerConAvance(
        [&](Avance& leidas) {
            cliente = LeerCliente(base, codigoCliente);
            descuentos = ReglasDescuento(LeerReglas(base, false));
            acumulados = ReglasDescuento(LeerReglas(base, true));
            const int lista = NumeroLista(cliente ? cliente->precios.lista_precio : QString());
            catalogo = CatalogoVigente(base, lista, &leidas);
        },
        [](qint64 leidas) { return QStringLiteral("Leyendo artículos: %1").arg(leidas); });
    datos_->cliente = std::move(cliente);
    datos_->descuentos = std::move(descuentos);
    datos_->acumulados = std::move(acumulados);
    Doc().FijarCliente(LeerDatosCliente(base, modulo_.CodigoCliente));
    Doc().FijarReglas(&datos_->descuentos, &datos_->acumulados);
    if (catalogo->omitidas > 0)
        RegistrarError(QStringLiteral("Lista de Precios: %1 fila(s) de productos sin articulo no "
                                      "se cargaron")
                           .arg(catalogo->omitidas));
    // Sin búsqueda el filtro deja solo la prueba del precio; se fija antes de cargar
    // las filas para que la grilla se arme una sola vez.
    DibujoBloqueado bloqueo(this);
    datos_->catalogo = catalogo;
    datos_->catalogo->indice.Filtrar({}, false, datos_->aceptadas);
    grilla->Proxy()->FijarFiltrando(true);
    mtGrilla->FijarProductos(std::shared_ptr<const std::vector<FilaProducto>>(
        datos_->catalogo, &datos_->catalogo->productos));
}

void TFormGrilla::MostrarCliente() {
    lbLinea1->setText(QStringLiteral("Cliente: ") + modulo_.NombreCliente);
    lbLinea2->setText(QStringLiteral("Código: ") + modulo_.CodigoCliente +
                      QStringLiteral(", CUIT: ") + modulo_.CuitCliente);
    QString descuentos;
    for (const double descuento : {modulo_.Descuento1, modulo_.Descuento2, modulo_.Descuento3}) {
        if (!(descuento > 0)) continue;
        if (!descuentos.isEmpty()) descuentos += QStringLiteral(" + ");
        descuentos += TextoNumero(descuento) + QLatin1Char('%');
    }
    lbLinea3->setText(descuentos.isEmpty() ? QStringLiteral("Cliente: Sin descuentos adicionales")
                                           : QStringLiteral("Descuentos: ") + descuentos);
}

// --- Búsqueda ---

void TFormGrilla::AplicarBusqueda() {
    if (SinBusqueda) return;
    TextoBusqueda.clear();
    FiltroOfertas.clear();
    const QString texto = RecortarBusqueda(edTexto->text());
    const bool filtrar = !texto.isEmpty() || acOfertas->isChecked();
    if (filtrar) {
        QString registro;
        if (!texto.isEmpty()) {
            TextoBusqueda = texto;
            registro = QStringLiteral("TEXTO = ") + Comillas(texto);
        }
        if (acOfertas->isChecked()) {
            FiltroOfertas = QStringLiteral("S");
            if (!registro.isEmpty()) registro += QStringLiteral(" y ");
            registro += QStringLiteral("Oferta = ") + Comillas(QStringLiteral("SI"));
        }
        RegistrarBusqueda(1, registro);
        datos_->catalogo->indice.Filtrar(PalabrasBusqueda(TextoBusqueda), !FiltroOfertas.isEmpty(),
                                         datos_->aceptadas);
    }
    grilla->Proxy()->FijarFiltrando(filtrar);
    // El estado describe las filas que quedan, también cuando no queda ninguna.
    if (grilla->CantidadFilas() > 0) grilla->SeleccionarFila(0);
    ActualizarEstado();
}

void TFormGrilla::acBuscarExecute() { AplicarBusqueda(); }

void TFormGrilla::acOfertasExecute() { acOfertas->trigger(); }

void TFormGrilla::acQuitarFiltrosExecute() {
    SinBusqueda = true;
    edTexto->clear();
    acOfertas->setChecked(false);
    SinBusqueda = false;
    AplicarBusqueda();
}

bool TFormGrilla::mtGrillaFilterRecord(int filaModelo) const {
    return size_t(filaModelo) < datos_->aceptadas.size() && datos_->aceptadas[size_t(filaModelo)];
}

// --- Registro de lo consultado ---

void TFormGrilla::grillaFilterChanged(const QString& filtro) {
    if (!filtro.isEmpty()) {
        QString texto = filtro;
        texto.replace(QStringLiteral(") AND ("), QStringLiteral(") y ("));
        texto.remove(QLatin1Char('('));
        texto.remove(QLatin1Char(')'));
        texto.replace(QLatin1Char('\''), QLatin1Char('"'));
        RegistrarBusqueda(2, texto);
    }
    ActualizarEstado();
}

void TFormGrilla::grillaChangeNode() {
    ActualizarEstado();
    HoraCambioFila = AhoraLocal();
    const FilaProducto* producto = ProductoActual();
    ArticuloFila = producto ? producto->articulo : QString();
}

void TFormGrilla::tmRegistroTimer() {
    const FilaProducto* producto = ProductoActual();
    if (ArticuloFila != (producto ? producto->articulo : QString())) return;
    if (HoraCambioFila.secsTo(AhoraLocal()) < kSegundosRegistro) return;
    if (!ArticuloFila.isEmpty())
        RegistrarBusqueda(3, QStringLiteral("CODIGO = ") + Comillas(ArticuloFila) +
                                 QStringLiteral(" y DESCRIPCION = ") +
                                 Comillas(producto->descripcion));
    ArticuloFila.clear();
}

// --- Doble clic y Enter ---

void TFormGrilla::grillaDblClick() {
    const FilaProducto* producto = ProductoActual();
    if (producto &&
        grilla->currentIndex().column() == grilla->IndiceColumna(QStringLiteral("articulo"))) {
        EscritorioActual().Abrir(UrlProducto(producto->articulo));
        return;
    }
    AgregarArticulo();
}

bool TFormGrilla::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == grilla && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            Protegido([this] { grillaDblClick(); });
            return true;
        }
    }
    return MarcoGrilla::eventFilter(objeto, evento);
}

TFormGrilla* MostrarFormGrilla(QMdiArea* area, TdmBase& modulo, VentanaPrincipal& principal) {
    return MostrarVentanaUnica<TFormGrilla>(area, modulo, principal);
}
