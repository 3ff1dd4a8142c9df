/*
 * Builds the price list window, with the catalogue grid, word search and offers switch on the left
 * and the customer header and document panel on the right. The constructor only creates widgets.
 * The first showEvent runs FormShow, which reads the customer, both discount rule tables and the
 * catalogue for the customer's list, then starts the one-second timer. A search never reloads
 * rows: the search index refills the per-row acceptance vector in Datos, and the grid proxy asks
 * mtGrillaFilterRecord about each row. Searches, grid filters and a ten-second stay on one article
 * are logged through RegistrarBusqueda with kinds 1, 2 and 3.
 */
#include "ABMCGrilla.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>

#include "ModuloBase.h"
#include "aplicacion.h"
#include "busquedaCatalogo.h"
#include "errores.h"
#include "formatoNumero.h"
#include "funciones.h"
#include "funcionesGrilla.h"
#include "grilla.h"
#include "lecturaCatalogo.h"
#include "modeloCatalogo.h"
#include "plataforma.h"
#include "precios.h"
#include "registros.h"
#include "reglasDescuento.h"
#include "reloj.h"
#include "ventanaUnica.h"

namespace {

const QString kTitulo = QStringLiteral("Lista de Precios");
// Seconds the focused article must stay unchanged before tmRegistroTimer logs it. The timer polls
// once a second, so the log comes between 10 and about 11 seconds after the row change.
constexpr int kSegundosRegistro = 10;

// Built as a free function because the MarcoGrilla base needs these options before any member of
// this class exists. It hides the email button and sets a 310-wide status panel that holds the
// double-click hint.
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
    // Rewrites the text in place and always answers Acceptable, so no keystroke is ever rejected
    // and the box only ever holds capitals.
    State validate(QString& texto, int&) const override {
        texto = texto.toUpper();
        return Acceptable;
    }
};

// Wraps a value for the search log, e.g. ABC becomes "ABC".
QString Comillas(const QString& texto) { return QLatin1Char('"') + texto + QLatin1Char('"'); }

// Text-only button that takes its text, enabled state and click from the action. It gets its
// parent when a layout adds it.
QToolButton* Boton(QAction* accion, const char* nombre) {
    auto* boton = new QToolButton;
    boton->setObjectName(QLatin1String(nombre));
    boton->setDefaultAction(accion);
    boton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    boton->setMinimumSize(75, 25);
    return boton;
}

// Vuelve a habilitar el dibujo de la ventana también si la carga falla.
class DibujoBloqueado {
  public:
    // Painting stays off from construction until the guard's scope ends. A nested second guard
    // would turn it back on when the inner one ends.
    explicit DibujoBloqueado(QWidget* ventana) : ventana_(ventana) {
        ventana_->setUpdatesEnabled(false);
    }
    ~DibujoBloqueado() { ventana_->setUpdatesEnabled(true); }
    // Copies are forbidden so that no copy can re-enable painting on its own destruction.
    DibujoBloqueado(const DibujoBloqueado&) = delete;
    DibujoBloqueado& operator=(const DibujoBloqueado&) = delete;

  private:
    QWidget* ventana_;
};

}  // namespace

// State read by CargarCatalogo, replaced on each load. It is held through unique_ptr so the header
// can forward-declare it.
struct TFormGrilla::Datos {
    // Stays empty when LeerCliente finds no customer; CargarCatalogo then passes an empty QString
    // to NumeroLista.
    std::optional<RegistroCliente> cliente;
    ReglasDescuento descuentos;
    ReglasDescuento acumulados;
    IndiceBusqueda indice;
    std::vector<uint8_t> aceptadas;  // por fila del catálogo: pasa el filtro de registros
};

// The catalogue is not loaded here; that waits for the first show, in FormShow.
TFormGrilla::TFormGrilla(QWidget* padre)
    : MarcoGrilla(Opciones(), padre), datos_(std::make_unique<Datos>()) {
    setObjectName(NombreVentana(staticMetaObject));
    setWindowTitle(kTitulo);
    setMinimumSize(750, 300);
    CrearComponentes();
    FormCreate();
}

// Defined in this file because the unique_ptr to Datos can only be destroyed where Datos is
// complete.
TFormGrilla::~TFormGrilla() = default;

// --- Componentes ---

void TFormGrilla::CrearComponentes() {
    mtGrilla = new ModeloCatalogo(this);
    mtGrilla->setObjectName(QStringLiteral("mtGrilla"));
    grilla->FijarModelo(mtGrilla);
    CrearColumnas();
    // The proxy keeps a model row only when mtGrillaFilterRecord accepts it. A search therefore
    // changes the visible rows without touching the model.
    grilla->Proxy()->FijarFiltroRegistros([this](int fila) { return mtGrillaFilterRecord(fila); });
    // Only rows whose oferta is exactly "S" get a style, and the two colours swap when the row is
    // selected. Every other row returns nullopt and keeps the grid's default look.
    grilla->FijarEstiloFilas([this](int fila, bool seleccionada) -> std::optional<EstiloFila> {
        if (Catalogo()[size_t(fila)].oferta != u"S") return std::nullopt;
        if (seleccionada) return EstiloFila{Qt::red, Qt::white, false};
        return EstiloFila{Qt::white, Qt::red, true};
    });
    // The window filters the grid's keys so that Enter and Return behave like a double click; see
    // eventFilter.
    grilla->installEventFilter(this);
    // Both the double click and the Enter key in eventFilter run grillaDblClick inside Protegido,
    // so each path gets the same error handling.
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
    // The splitter takes the grid's place in the frame layout first. Only then is the grid moved
    // into the left column; moved earlier, it would already be out of Diseno's layout and
    // replaceWidget would not find it.
    Diseno()->replaceWidget(grilla, spPedido);
    columna->addWidget(grilla, 1);
    spPedido->addWidget(izquierda);
    spPedido->addWidget(CrearLadoPedido());
    // Extra width goes roughly 3 to 2 between the sides, e.g. 500 extra pixels give about 300 and
    // 200.
    spPedido->setStretchFactor(0, 3);
    spPedido->setStretchFactor(1, 2);

    tmRegistro = new QTimer(this);
    tmRegistro->setObjectName(QStringLiteral("tmRegistro"));
    // Nothing ticks until FormShow starts the timer. Each tick only checks how long the focused
    // article has stayed.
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
    // The validator is parented to the line edit, so it is deleted with it.
    edTexto->setValidator(new ValidadorMayusculas(edTexto));
    rotulo->setBuddy(edTexto);
    // Enter in the search box triggers acBuscar, the same path as the Buscar button.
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
    // Provisional: el documento (sus botones, "Articulos" y "Comprador") llena este panel.
    pnDocumento = new QWidget;
    pnDocumento->setObjectName(QStringLiteral("pnDocumento"));
    columna->addWidget(pnDocumento, 1);
    return lado;
}

void TFormGrilla::CrearColumnas() {
    struct Columna {
        const char* campo;
        int ancho;
        bool visible;
    };
    // Each entry is a field name, a width and an initial visibility. The last five columns start
    // hidden.
    for (const Columna& c :
         {Columna{"articulo", 102, true}, Columna{"descripcion", 150, true},
          Columna{"moneda", 70, true}, Columna{"precio", 104, true}, Columna{"iva", 68, true},
          Columna{"marca", 150, true}, Columna{"rubro", 150, true}, Columna{"subrubro", 150, true},
          Columna{"familia", 150, true}, Columna{"precio_bruto", 104, false},
          Columna{"descuento", 95, false}, Columna{"precio_con_iva", 109, false},
          Columna{"fec_ult_act", 120, false}, Columna{"oferta", 70, false}})
        grilla->AgregarColumna(QLatin1String(c.campo), c.ancho, c.visible);
}

// --- Lo que lee el documento ---

const std::vector<FilaProducto>& TFormGrilla::Catalogo() const { return mtGrilla->Productos(); }

const std::optional<RegistroCliente>& TFormGrilla::Cliente() const { return datos_->cliente; }

const ReglasDescuento& TFormGrilla::Descuentos() const { return datos_->descuentos; }

const ReglasDescuento& TFormGrilla::DescuentosAcumulados() const { return datos_->acumulados; }

// The model row indexes Catalogo directly. A negative row, when nothing is focused or there are no
// rows, yields nullptr.
const FilaProducto* TFormGrilla::ProductoActual() const {
    const int fila = grilla->FilaModeloEnfocada();
    return fila < 0 ? nullptr : &Catalogo()[size_t(fila)];
}

// Provisional: el documento todavía no se arma en esta ventana.
void TFormGrilla::CargarPedido(int, int) {}

// Provisional: agregar el artículo enfocado al documento abierto.
void TFormGrilla::AgregarArticulo() {}

// --- Apertura y carga ---

void TFormGrilla::showEvent(QShowEvent* evento) {
    // Only the first show maximizes and runs FormShow. Later shows, e.g. after a restore, only
    // call the base handler.
    const bool primera = !mostrada_;
    mostrada_ = true;
    // When VentanaExterior is a different widget, that widget is maximized instead of the form
    // itself.
    if (primera && VentanaExterior() != this)
        VentanaExterior()->setWindowState(VentanaExterior()->windowState() | Qt::WindowMaximized);
    MarcoGrilla::showEvent(evento);  // la ubicación guardada manda sobre la maximización
    if (primera) Protegido([this] { FormShow(); });
}

void TFormGrilla::FormShow() {
    ConfigurarBarra();
    // Resets the per-document counters and the pending row log before the load, so numbering
    // starts again from 1.
    ProximoId = 1;
    ArticuloFila.clear();
    CargandoLinea = false;
    Recalculando = false;
    // Provisional: aquí el documento pasa a su estado inicial, sin documento abierto, y
    // al final de la apertura se muestra su página "Articulos".
    {
        // Painting stays off while rows load and the first row is selected, so the grid is drawn
        // once. The guard turns painting back on at the closing brace, before the timer starts.
        DibujoBloqueado bloqueo(this);
        CargarCatalogo();
        // With an empty catalogue no row is selected and the status is left as it was.
        if (grilla->CantidadFilas() > 0) {
            grilla->SeleccionarFila(0);
            ActualizarEstado();
        }
        grilla->setFocus();
    }
    tmRegistro->start();
    MostrarCliente();
}

void TFormGrilla::CargarCatalogo() {
    // Throws before touching any state; FormShow runs inside Protegido from showEvent.
    if (dmBase == nullptr) throw ErrorAplicacion(QStringLiteral("No hay módulo de datos"));
    BaseDatos& base = dmBase->zcBase;
    datos_->cliente = LeerCliente(base, dmBase->CodigoCliente);
    // false reads the plain rules and true the accumulated ones, matching Descuentos and
    // DescuentosAcumulados.
    datos_->descuentos = ReglasDescuento(LeerReglas(base, false));
    datos_->acumulados = ReglasDescuento(LeerReglas(base, true));
    const int lista =
        NumeroLista(datos_->cliente ? datos_->cliente->precios.lista_precio : QString());
    CatalogoLeido catalogo;
    {
        // The inner block limits CursorEspera to the catalogue read alone.
        CursorEspera espera;
        catalogo = LeerCatalogo(base, lista);
    }
    // Skipped rows are reported, not fatal. For example, 3 omitted rows log "Lista de Precios: 3
    // fila(s)..." and the load goes on.
    if (catalogo.omitidas > 0)
        RegistrarError(QStringLiteral("Lista de Precios: %1 fila(s) de productos sin articulo no "
                                      "se cargaron")
                           .arg(catalogo.omitidas));
    // Sin búsqueda el filtro deja solo la prueba del precio; se fija antes de cargar
    // las filas para que la grilla se arme una sola vez.
    datos_->indice = std::move(catalogo.indice);
    // aceptadas is indexed by catalogue row position, the same positions that mtGrillaFilterRecord
    // checks.
    datos_->indice.Filtrar({}, false, datos_->aceptadas);
    grilla->Proxy()->FijarFiltrando(true);
    mtGrilla->FijarProductos(std::move(catalogo.productos));
}

void TFormGrilla::MostrarCliente() {
    lbLinea1->setText(QStringLiteral("Cliente: ") + dmBase->NombreCliente);
    lbLinea2->setText(QStringLiteral("Código: ") + dmBase->CodigoCliente +
                      QStringLiteral(", CUIT: ") + dmBase->CuitCliente);
    QString descuentos;
    // Only positive discounts are listed, joined with " + ". For example, 10, 0 and 5 give
    // "Descuentos: " then the two formatted values with %. With none positive, the no-discount
    // line is shown. A NaN fails the > 0 test and is skipped too.
    for (const double descuento : {dmBase->Descuento1, dmBase->Descuento2, dmBase->Descuento3}) {
        if (!(descuento > 0)) continue;
        if (!descuentos.isEmpty()) descuentos += QStringLiteral(" + ");
        descuentos += TextoNumero(descuento) + QLatin1Char('%');
    }
    lbLinea3->setText(descuentos.isEmpty() ? QStringLiteral("Cliente: Sin descuentos adicionales")
                                           : QStringLiteral("Descuentos: ") + descuentos);
}

// --- Búsqueda ---

void TFormGrilla::AplicarBusqueda() {
    // Returns at once while SinBusqueda is set. acQuitarFiltrosExecute sets it only while it
    // clears the text and unchecks Ofertas.
    if (SinBusqueda) return;
    TextoBusqueda.clear();
    FiltroOfertas.clear();
    const QString texto = RecortarBusqueda(edTexto->text());
    // A filter is needed when there are words or the offers switch is on. With neither, the index
    // is not refiltered and the proxy is told to stop filtering.
    const bool filtrar = !texto.isEmpty() || acOfertas->isChecked();
    if (filtrar) {
        QString registro;
        if (!texto.isEmpty()) {
            TextoBusqueda = texto;
            // With both parts the log line reads, e.g., TEXTO = "TORNILLO" y Oferta = "SI", and it
            // is logged with kind 1.
            registro = QStringLiteral("TEXTO = ") + Comillas(texto);
        }
        if (acOfertas->isChecked()) {
            FiltroOfertas = QStringLiteral("S");
            if (!registro.isEmpty()) registro += QStringLiteral(" y ");
            registro += QStringLiteral("Oferta = ") + Comillas(QStringLiteral("SI"));
        }
        RegistrarBusqueda(1, registro);
        // FiltroOfertas is either "S" or empty, so the index gets true only while Ofertas is
        // checked. Filtrar fills aceptadas in place.
        datos_->indice.Filtrar(PalabrasBusqueda(TextoBusqueda), !FiltroOfertas.isEmpty(),
                               datos_->aceptadas);
    }
    grilla->Proxy()->FijarFiltrando(filtrar);
    // After each search the first visible row is selected, so the focused article and the status
    // follow the new result.
    if (grilla->CantidadFilas() > 0) {
        grilla->SeleccionarFila(0);
        ActualizarEstado();
    }
}

void TFormGrilla::acBuscarExecute() { AplicarBusqueda(); }

// trigger() flips the check mark before emitting triggered, and that signal runs the search with
// the new state.
void TFormGrilla::acOfertasExecute() { acOfertas->trigger(); }

void TFormGrilla::acQuitarFiltrosExecute() {
    // The single AplicarBusqueda below then finds empty text and no offers mark, and turns
    // filtering off.
    SinBusqueda = true;
    edTexto->clear();
    acOfertas->setChecked(false);
    SinBusqueda = false;
    AplicarBusqueda();
}

bool TFormGrilla::mtGrillaFilterRecord(int filaModelo) const {
    // A row past the vector's end is rejected rather than read, e.g. when the model holds more
    // rows than the last Filtrar produced.
    return size_t(filaModelo) < datos_->aceptadas.size() && datos_->aceptadas[size_t(filaModelo)];
}

// --- Registro de lo consultado ---

void TFormGrilla::grillaFilterChanged(const QString& filtro) {
    // Turns the grid's own filter into log form and logs it with kind 2. For example, (marca =
    // 'X') AND (rubro = 'Y') becomes marca = "X" y rubro = "Y". An empty filter is not logged, but
    // the status is still refreshed.
    if (!filtro.isEmpty()) {
        QString texto = filtro;
        // The AND joint is replaced before the parentheses are removed, because the pattern
        // includes them.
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
    // Stamps the time and article of the new row. tmRegistroTimer logs that article only if both
    // still match ten seconds later.
    HoraCambioFila = AhoraLocal();
    const FilaProducto* producto = ProductoActual();
    ArticuloFila = producto ? producto->articulo : QString();
}

void TFormGrilla::tmRegistroTimer() {
    const FilaProducto* producto = ProductoActual();
    // Once an article is logged, ArticuloFila is empty and no longer matches it. Each stay on a
    // row is therefore logged at most once.
    if (ArticuloFila != (producto ? producto->articulo : QString())) return;
    // For example, a row change at 10:00:00 is logged by the first tick at or after 10:00:10.
    if (HoraCambioFila.secsTo(AhoraLocal()) < kSegundosRegistro) return;
    // With no focused row both sides are empty, so nothing is logged. Otherwise the code and the
    // description are logged with kind 3.
    if (!ArticuloFila.isEmpty())
        RegistrarBusqueda(3, QStringLiteral("CODIGO = ") + Comillas(ArticuloFila) +
                                 QStringLiteral(" y DESCRIPCION = ") +
                                 Comillas(producto->descripcion));
    ArticuloFila.clear();
}

// --- Doble clic y Enter ---

void TFormGrilla::grillaDblClick() {
    const FilaProducto* producto = ProductoActual();
    // Only a double click in the articulo column with a focused product opens that product's page
    // on the desktop. Any other case goes to AgregarArticulo.
    if (producto &&
        grilla->currentIndex().column() == grilla->IndiceColumna(QStringLiteral("articulo"))) {
        EscritorioActual().Abrir(UrlProducto(producto->articulo));
        return;
    }
    AgregarArticulo();
}

bool TFormGrilla::eventFilter(QObject* objeto, QEvent* evento) {
    // Enter and Return on the grid are consumed and handled as a double click, so the column check
    // uses the current index. Every other event goes to the frame's filter.
    if (objeto == grilla && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            Protegido([this] { grillaDblClick(); });
            return true;
        }
    }
    return MarcoGrilla::eventFilter(objeto, evento);
}

// Reuses the area's existing list window or creates one, through the single-instance helper.
TFormGrilla* MostrarFormGrilla(QMdiArea* area) { return MostrarVentanaUnica<TFormGrilla>(area); }
