/*
 * The price-list window. It shows the catalogue grid and a search bar on the left, and the
 * customer header and the document panel on the right, with a splitter between the two sides. The
 * constructor builds every widget and then calls FormCreate. The first showEvent runs FormShow,
 * which loads the customer, the two rule tables and the catalogue, selects the first row and
 * starts the one-second logging timer. Each search refills `Datos::aceptadas`, and the proxy
 * filter reads that vector row by row. Double click and Enter on the grid both go to
 * grillaDblClick, which either opens the product page or adds the product to the document.
 */
#include "ventanas/listas/ABMCGrilla.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSplitter>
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
#include "core/plataforma.h"
#include "core/registros.h"
#include "core/reloj.h"
#include "core/tablas.h"
#include "logica/catalogo/busquedaCatalogo.h"
#include "logica/catalogo/lecturaCatalogo.h"
#include "logica/catalogo/precios.h"
#include "logica/catalogo/reglasDescuento.h"
#include "logica/documentos/documentoEnCurso.h"
#include "ventanas/listas/modeloCatalogo.h"
#include "ventanas/listas/panelDocumento.h"

namespace {

const QString kTitulo = QStringLiteral("Lista de Precios");
// A focused row is logged once it has stayed focused this many seconds. The timer ticks every
// second, so a row focused at 12:00:00 is logged on the first tick at or after 12:00:10.
constexpr int kSegundosRegistro = 10;
// The key in the form's position section that holds the two splitter widths as text, for example
// "620,410".
const QString kClaveDivisor = QStringLiteral("Divisor");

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
    // The validator rewrites the text to uppercase in place and accepts every input, so the search
    // box only ever holds uppercase text.
    State validate(QString& texto, int&) const override {
        texto = texto.toUpper();
        return Acceptable;
    }
};

// Wraps the text in double quotes for the log texts, so ABC becomes "ABC".
QString Comillas(const QString& texto) { return QLatin1Char('"') + texto + QLatin1Char('"'); }

// Vuelve a habilitar el dibujo de la ventana también si la carga falla.
class DibujoBloqueado {
  public:
    // Painting is turned off for the lifetime of this object, and the destructor turns it back on
    // even when an exception leaves the scope.
    explicit DibujoBloqueado(QWidget* ventana) : ventana_(ventana) {
        ventana_->setUpdatesEnabled(false);
    }
    ~DibujoBloqueado() { ventana_->setUpdatesEnabled(true); }
    // Copying is deleted so that only one object restores painting for a widget.
    DibujoBloqueado(const DibujoBloqueado&) = delete;
    DibujoBloqueado& operator=(const DibujoBloqueado&) = delete;

  private:
    QWidget* ventana_;
};

}  // namespace

struct TFormGrilla::Datos {
    std::optional<RegistroCliente> cliente;
    ReglasDescuento descuentos;
    ReglasDescuento acumulados;
    // El catálogo leído, compartido con el modelo y con el guardado para la próxima
    // apertura.
    std::shared_ptr<const CatalogoLeido> catalogo = std::make_shared<const CatalogoLeido>();
    // Holds one entry per catalogue row, in load order, and Filtrar refills it on every search.
    // mtGrillaFilterRecord rejects any row past its end.
    std::vector<uint8_t> aceptadas;  // por fila del catálogo: pasa el filtro de registros
};

// documento_ is built in the initializer list, before the body runs, because CrearComponentes
// passes *documento_ to PanelDocumento.
TFormGrilla::TFormGrilla(TdmBase& modulo, VentanaPrincipal& principal, QWidget* padre)
    : MarcoGrilla(Opciones(), padre),
      modulo_(modulo),
      principal_(principal),
      datos_(std::make_unique<Datos>()),
      documento_(std::make_unique<DocumentoEnCurso>(modulo)) {
    setObjectName(NombreVentana(staticMetaObject));
    setWindowTitle(kTitulo);
    setMinimumSize(750, 300);
    CrearComponentes();
    FormCreate();
    pnDocumento->EstadoPedido(false, true);
}

// Las líneas dejan de mirar el documento antes de que se libere: la grilla todavía se mide
// mientras se destruyen los controles.
TFormGrilla::~TFormGrilla() { pnDocumento->SoltarDocumento(); }

// --- Componentes ---

void TFormGrilla::CrearComponentes() {
    mtGrilla = new ModeloCatalogo(this);
    mtGrilla->setObjectName(QStringLiteral("mtGrilla"));
    grilla->FijarModelo(mtGrilla);
    CrearColumnas();
    // The proxy asks about each model row through mtGrillaFilterRecord, which reads `aceptadas`.
    grilla->Proxy()->FijarFiltroRegistros([this](int fila) { return mtGrillaFilterRecord(fila); });
    // Rows whose oferta is not "S" keep the default style. Offer rows use red and white, with the
    // two colours swapped between the selected and unselected states.
    grilla->FijarEstiloFilas([this](int fila, bool seleccionada) -> std::optional<EstiloFila> {
        // The model row indexes Catalogo directly, so model rows follow catalogue order.
        if (Catalogo()[size_t(fila)].oferta != u"S") return std::nullopt;
        if (seleccionada) return EstiloFila{Qt::red, Qt::white, false};
        return EstiloFila{Qt::white, Qt::red, true};
    });
    // The filter lets eventFilter catch Enter on the grid before the grid handles it.
    grilla->installEventFilter(this);
    connect(grilla, &QAbstractItemView::doubleClicked, this,
            [this] { Protegido([this] { grillaDblClick(); }); });
    // A focus change refreshes the status and restarts the row-logging clock.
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
    // The splitter first takes the grid's place in the base layout. Adding the grid to the left
    // column afterwards moves it into izquierda.
    Diseno()->replaceWidget(grilla, spPedido);
    columna->addWidget(grilla, 1);
    spPedido->addWidget(izquierda);
    spPedido->addWidget(CrearLadoPedido());
    // When the window is resized, the extra width is shared 3:2 between the catalogue and the
    // document.
    spPedido->setStretchFactor(0, 3);
    spPedido->setStretchFactor(1, 2);

    tmRegistro = new QTimer(this);
    tmRegistro->setObjectName(QStringLiteral("tmRegistro"));
    // The timer ticks every 1000 ms. FormShow starts it, and tmRegistroTimer decides whether to
    // log.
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
    // The validator is parented to the line edit, so it is destroyed with it.
    edTexto->setValidator(new ValidadorMayusculas(edTexto));
    rotulo->setBuddy(edTexto);
    // Pressing Enter in the search box runs the same search as the Buscar button.
    connect(edTexto, &QLineEdit::returnPressed, acBuscar, &QAction::trigger);
    texto->addWidget(rotulo);
    texto->addWidget(edTexto);
    fila->addLayout(texto, 1);
    fila->addWidget(BotonTexto(acBuscar, "btBuscar"), 0, Qt::AlignBottom);
    fila->addWidget(BotonTexto(acQuitarFiltros, "btQuitarFiltros"), 0, Qt::AlignBottom);

    auto* ofertas = new QVBoxLayout;
    QToolButton* btOfertas = BotonTexto(acOfertas, "btOfertas");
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
    // The panel receives the document, the main window and this window, which it reads through
    // Catalogo, Cliente and the rule getters.
    pnDocumento = new PanelDocumento(*documento_, principal_, *this);
    columna->addWidget(pnDocumento, 1);
    return lado;
}

void TFormGrilla::CrearColumnas() {
    struct ColumnaInicial {
        const char* campo;
        int ancho;
        bool visible;
    };
    // The list order is the initial column order. Only the first nine columns are visible; the
    // last five start hidden.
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
    // A negative row means there is no focused row, so the method returns nullptr.
    const int fila = grilla->FilaModeloEnfocada();
    return fila < 0 ? nullptr : &Catalogo()[size_t(fila)];
}

// --- Documento ---

void TFormGrilla::CargarPedido(ModoApertura modo, int pedido) {
    pnDocumento->CargarPedido(modo, pedido);
}

bool TFormGrilla::PuedeCerrar() { return pnDocumento->PuedeCerrar(); }

void TFormGrilla::closeEvent(QCloseEvent* evento) {
    // The panel asks about unsaved changes. If the answer is no, the event is ignored and the
    // window stays open.
    if (!PuedeCerrar()) {
        evento->ignore();
        return;
    }
    MarcoGrilla::closeEvent(evento);
}

// --- Apertura y carga ---

void TFormGrilla::showEvent(QShowEvent* evento) {
    // mostrada_ becomes true on the first show, so every later show skips the maximising and
    // FormShow.
    const bool primera = !mostrada_;
    mostrada_ = true;
    // Only a window hosted in an outer window, such as an MDI subwindow, maximises that outer
    // window, and only on the first show.
    if (primera && VentanaExterior() != this)
        VentanaExterior()->setWindowState(VentanaExterior()->windowState() | Qt::WindowMaximized);
    MarcoGrilla::showEvent(evento);  // la ubicación guardada manda sobre la maximización
    if (!primera) return;
    // The catalogue is loaded only here, on the first show. Later shows reuse it.
    Protegido([this] { FormShow(); });
    RestaurarDivisor();  // con el catálogo cargado: la numeración de las filas ya tiene su ancho
}

// --- Divisor entre el catálogo y el documento ---

void TFormGrilla::GuardarPosicion() {
    // The base class saves its position first. The splitter widths are then added under
    // kClaveDivisor.
    MarcoGrilla::GuardarPosicion();
    QStringList anchos;
    for (const int ancho : spPedido->sizes()) anchos << QString::number(ancho);
    EscribirIni(ArchivoForm(), SeccionPosicion(), kClaveDivisor, anchos.join(QLatin1Char(',')));
}

// Parts that are not integers and negative parts are dropped. "620,410" is used as it is. Any text
// that does not leave exactly two widths with a positive sum falls back to the computed split.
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
    // The catalogue gets what it needs to show up to the price, but it still leaves the document
    // its minimum hint width, and it never gets less than 0. For example, with a total of 1000, a
    // document minimum of 300 and a need of 800, the catalogue gets 700 and the document 300.
    const int catalogo = std::max(0, std::min(AnchoCatalogoHastaPrecio(), total - documentoMinimo));
    spPedido->setSizes({catalogo, total - catalogo});
}

// Lo que ocupa el catálogo para mostrar sin desplazarse el código, la descripción y el
// precio, con las columnas en el orden y el ancho que tengan.
int TFormGrilla::AnchoCatalogoHastaPrecio() const {
    const QHeaderView* cabecera = grilla->horizontalHeader();
    int derecha = 0;
    // The right edge of whichever of the three columns sits furthest right in visual order.
    // Missing and hidden columns are skipped.
    for (const char* campo : {"articulo", "descripcion", "precio"}) {
        const int columna = grilla->IndiceColumna(QLatin1String(campo));
        if (columna < 0 || cabecera->isSectionHidden(columna)) continue;
        derecha =
            std::max(derecha, cabecera->sectionPosition(columna) + cabecera->sectionSize(columna));
    }
    // The width adds both frame sides and the vertical scroll bar, plus the row header when it is
    // visible.
    int ancho =
        derecha + 2 * grilla->frameWidth() + grilla->verticalScrollBar()->sizeHint().width();
    if (grilla->verticalHeader()->isVisible())
        ancho += grilla->verticalHeader()->sizeHint().width();
    return ancho;
}

void TFormGrilla::FormShow() {
    ConfigurarBarra();
    // ArticuloFila is cleared so that the timer cannot log a row from before the reload.
    ArticuloFila.clear();
    pnDocumento->EstadoPedido(false, true);
    CargarCatalogo();
    {
        // The first row is selected and the status is updated under one painting block, so the
        // grid is painted once.
        DibujoBloqueado bloqueo(this);
        if (grilla->CantidadFilas() > 0) grilla->SeleccionarFila(0);
        ActualizarEstado();
        grilla->setFocus();
    }
    // The timer starts only after the catalogue exists, because each tick reads ProductoActual.
    tmRegistro->start();
    MostrarCliente();
    pnDocumento->MostrarArticulos();
}

// El cliente, las reglas y el catálogo se leen en otro hilo mientras el panel 1 cuenta
// los artículos leídos; un catálogo ya leído y sin cambios desde entonces no se lee otra
// vez.
void TFormGrilla::CargarCatalogo() {
    // The worker lambda writes only into these locals. They are moved into datos_ after
    // CorrerConAvance returns.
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
            // Without a customer record, the list number comes from an empty text.
            const int lista = NumeroLista(cliente ? cliente->precios.lista_precio : QString());
            catalogo = CatalogoVigente(base, lista, &leidas);
        },
        [](qint64 leidas) { return QStringLiteral("Leyendo artículos: %1").arg(leidas); });
    datos_->cliente = std::move(cliente);
    datos_->descuentos = std::move(descuentos);
    datos_->acumulados = std::move(acumulados);
    // The document gets pointers into datos_, which lives as long as the window.
    documento_->FijarCliente(LeerDatosCliente(base, modulo_.CodigoCliente));
    documento_->FijarReglas(&datos_->descuentos, &datos_->acumulados);
    // Catalogue rows without an article are not loaded, and their count is logged.
    if (catalogo->omitidas > 0)
        RegistrarError(QStringLiteral("Lista de Precios: %1 fila(s) de productos sin articulo no "
                                      "se cargaron")
                           .arg(catalogo->omitidas));
    // Sin búsqueda el filtro deja solo la prueba del precio; se fija antes de cargar
    // las filas para que la grilla se arme una sola vez.
    DibujoBloqueado bloqueo(this);
    // The catalogue is stored before filtering because Filtrar runs on its index.
    datos_->catalogo = catalogo;
    datos_->catalogo->indice.Filtrar({}, false, datos_->aceptadas);
    grilla->Proxy()->FijarFiltrando(true);
    // The model gets an aliasing pointer to the product vector. It shares ownership with the whole
    // catalogue, so the vector lives while either one holds it.
    mtGrilla->FijarProductos(std::shared_ptr<const std::vector<FilaProducto>>(
        datos_->catalogo, &datos_->catalogo->productos));
}

void TFormGrilla::MostrarCliente() {
    lbLinea1->setText(QStringLiteral("Cliente: ") + modulo_.NombreCliente);
    lbLinea2->setText(QStringLiteral("Código: ") + modulo_.CodigoCliente +
                      QStringLiteral(", CUIT: ") + modulo_.CuitCliente);
    QString descuentos;
    // Only positive discounts are joined, so `!(d > 0)` also skips NaN. Discounts of 10, 5 and 0
    // give "Descuentos: 10% + 5%", each number formatted by TextoNumero.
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
    // While SinBusqueda is set, the call returns and changes nothing.
    if (SinBusqueda) return;
    TextoBusqueda.clear();
    FiltroOfertas.clear();
    const QString texto = RecortarBusqueda(edTexto->text());
    // With no text and Ofertas unchecked, `aceptadas` is left as it is and filtering is switched
    // off.
    const bool filtrar = !texto.isEmpty() || acOfertas->isChecked();
    if (filtrar) {
        QString registro;
        if (!texto.isEmpty()) {
            TextoBusqueda = texto;
            // With the text TORNILLO and Ofertas checked, the log reads TEXTO = "TORNILLO" y
            // Oferta = "SI", stored as kind 1.
            registro = QStringLiteral("TEXTO = ") + Comillas(texto);
        }
        if (acOfertas->isChecked()) {
            FiltroOfertas = QStringLiteral("S");
            if (!registro.isEmpty()) registro += QStringLiteral(" y ");
            registro += QStringLiteral("Oferta = ") + Comillas(QStringLiteral("SI"));
        }
        RegistrarBusqueda(1, registro);
        // The words come from the trimmed text. The offers flag is true only when FiltroOfertas
        // was set just above.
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
    // Clearing the box and unchecking Ofertas are followed by a single search, which turns
    // filtering off.
    SinBusqueda = true;
    edTexto->clear();
    acOfertas->setChecked(false);
    SinBusqueda = false;
    AplicarBusqueda();
}

bool TFormGrilla::mtGrillaFilterRecord(int filaModelo) const {
    // The size check rejects rows that are past the vector, such as rows loaded before the vector
    // was sized.
    return size_t(filaModelo) < datos_->aceptadas.size() && datos_->aceptadas[size_t(filaModelo)];
}

// --- Registro de lo consultado ---

void TFormGrilla::grillaFilterChanged(const QString& filtro) {
    // The grid's own filter text is made readable before it is logged as kind 2. For example,
    // "(marca = 'X') AND (rubro = 'Y')" becomes marca = "X" y rubro = "Y".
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
    // The change time and the article are kept so that tmRegistroTimer can tell whether the same
    // row is still focused.
    HoraCambioFila = AhoraLocal();
    const FilaProducto* producto = ProductoActual();
    ArticuloFila = producto ? producto->articulo : QString();
}

void TFormGrilla::tmRegistroTimer() {
    const FilaProducto* producto = ProductoActual();
    // If the focused article is no longer the one recorded at the last focus change, nothing is
    // logged.
    if (ArticuloFila != (producto ? producto->articulo : QString())) return;
    if (HoraCambioFila.secsTo(AhoraLocal()) < kSegundosRegistro) return;
    // An empty article is not logged. The article is then cleared anyway, so each stay on a row is
    // logged at most once.
    if (!ArticuloFila.isEmpty())
        RegistrarBusqueda(3, QStringLiteral("CODIGO = ") + Comillas(ArticuloFila) +
                                 QStringLiteral(" y DESCRIPCION = ") +
                                 Comillas(producto->descripcion));
    ArticuloFila.clear();
}

// --- Doble clic y Enter ---

void TFormGrilla::grillaDblClick() {
    const FilaProducto* producto = ProductoActual();
    // A double click on the article column opens the product's page. Anywhere else on a row, it
    // adds the product to the document. Enter follows the same rule, using the current column.
    if (producto &&
        grilla->currentIndex().column() == grilla->IndiceColumna(QStringLiteral("articulo"))) {
        EscritorioActual().Abrir(UrlProducto(producto->articulo));
        return;
    }
    if (producto) pnDocumento->AgregarArticulo(*producto);
}

bool TFormGrilla::eventFilter(QObject* objeto, QEvent* evento) {
    // Return and Enter on the grid are consumed here, so the grid never sees them.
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
    // An existing price-list window in the area is shown again; otherwise a new one is created.
    return MostrarVentanaUnica<TFormGrilla>(area, modulo, principal);
}
