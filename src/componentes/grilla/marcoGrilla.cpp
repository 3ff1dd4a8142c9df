/*
 * Builds the shared frame for grid windows and runs its life cycle. The constructor creates the
 * frame's actions in one non-exclusive group, puts them on the toolbar, and stacks toolbar, grid
 * and a two-panel status bar in a vertical layout. It also wires the grid's model and row signals
 * to refresh which actions are enabled and the status text. FormCreate, called by the derived
 * class once its title is set, prepares the Config folder, key field, report and saved grid
 * layout. Window placement is tracked through an event filter on the outer window, saved on close
 * and restored on first show. Exports snapshot the grid and write the file on a background thread.
 */
#include "componentes/grilla/marcoGrilla.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "componentes/grilla/exportacionesGrilla.h"
#include "componentes/grilla/funcionesGrilla.h"
#include "componentes/grilla/grilla.h"
#include "componentes/grilla/tablaExportacion.h"
#include "componentes/grilla/vistaCamposGrilla.h"
#include "componentes/plataforma/dialogosArchivo.h"
#include "componentes/plataforma/estiloVentanas.h"
#include "componentes/plataforma/listasImagenes.h"
#include "componentes/plataforma/ventanasMdi.h"
#include "core/carpetaTemporal.h"
#include "core/errores.h"
#include "core/funciones.h"
#include "core/generalIni.h"
#include "core/mensajes.h"
#include "core/plataforma.h"
#include "core/registros.h"

// Built during static initialization; in acExportExecute the filter entry the user picks is mapped
// back to a format by FormatoDeEntrada.
const QString MarcoGrilla::kFiltroExportar = FiltroExportacion();

namespace {
// Valores de "ShowCmd" de la ubicación de una ventana.
constexpr int kMostrarNormal = 1;
// Only "maximized" is acted on when restoring; a saved minimized window comes back in its normal
// rectangle.
constexpr int kMostrarMinimizada = 2;
constexpr int kMostrarMaximizada = 3;

// Every ini path is built by plain concatenation, so the window title becomes part of the file
// name.
QString CarpetaConfig() { return DirectorioAplicacion() + QStringLiteral("Config/"); }
}  // namespace

MarcoGrilla::MarcoGrilla(const OpcionesMarco& opciones, QWidget* padre)
    : QWidget(padre), opciones_(opciones) {
    // Closing deletes the widget; closeEvent runs FormClose first, so saving happens before
    // destruction.
    setAttribute(Qt::WA_DeleteOnClose);
    CrearComponentes();
}

// Las filas de una ventana grande se liberan en muchos bloques chicos: cuando ya se
// destruyó entera (sus hijos, el modelo, se destruyen después que esto), esa memoria
// vuelve al sistema.
MarcoGrilla::~MarcoGrilla() {
    // Posted with zero delay so it runs from the event loop after this deletion and the children's
    // have finished; it is skipped when no application object exists.
    if (QCoreApplication::instance()) QTimer::singleShot(0, [] { DevolverMemoriaLibre(); });
}

QAction* MarcoGrilla::CrearAccion(const char* nombre, const QString& texto, const QString& ayuda,
                                  int dibujo) {
    // Parented to alGrilla, which is how AgregarBoton tells the frame's own actions from the
    // derived class's.
    auto* accion = new QAction(texto, alGrilla);
    accion->setObjectName(QLatin1String(nombre));
    accion->setToolTip(ayuda);
    accion->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // An index past the end of the image list leaves the action without an icon.
    if (dibujo < ilBarra().size()) accion->setIcon(ilBarra().at(dibujo));
    // Added to the widget so that shortcuts in WidgetWithChildrenShortcut context, such as Ctrl+P,
    // fire only while focus is inside this frame.
    addAction(accion);
    return accion;
}

void MarcoGrilla::CrearComponentes() {
    alGrilla = new QActionGroup(this);
    alGrilla->setObjectName(QStringLiteral("alGrilla"));
    // Without this the group would behave like radio buttons; these are plain commands.
    alGrilla->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    acVistaPrelim = CrearAccion("acVistaPrelim", QStringLiteral("&Preliminar"),
                                QStringLiteral("Vista Preliminar"), 1);
    acImprimir =
        CrearAccion("acImprimir", QStringLiteral("&Imprimir"), QStringLiteral("Imprimir"), 7);
    acImprimir->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    acExport = CrearAccion("acExport", QStringLiteral("&Guardar"), QStringLiteral("Guardar"), 6);
    acExportarEmail =
        CrearAccion("acExportarEmail", QStringLiteral("E-mai&l"), QStringLiteral("Email"), 5);
    // Hidden, yet still created and connected, so code that uses acExportarEmail keeps working.
    acExportarEmail->setVisible(opciones_.emailVisible);
    acCamposVisibles =
        CrearAccion("acCamposVisibles", QStringLiteral("Camp&os"), QStringLiteral("Campos"), 2);
    acCerrar = CrearAccion("acCerrar", QStringLiteral("Ce&rrar"), QStringLiteral("Cerrar"), 0);
    // Each lambda calls a virtual handler, so an override in the derived class is the one that
    // runs.
    connect(acVistaPrelim, &QAction::triggered, this, [this] { acVistaPrelimExecute(); });
    connect(acImprimir, &QAction::triggered, this, [this] { acImprimirExecute(); });
    connect(acExport, &QAction::triggered, this, [this] { acExportExecute(); });
    connect(acExportarEmail, &QAction::triggered, this, [this] { acExportarEmailExecute(); });
    connect(acCamposVisibles, &QAction::triggered, this, [this] { acCamposVisiblesExecute(); });
    connect(acCerrar, &QAction::triggered, this, [this] { acCerrarExecute(); });

    cbGrilla = new QToolBar(this);
    cbGrilla->setObjectName(QStringLiteral("cbGrilla"));
    cbGrilla->setMovable(false);
    cbGrilla->setIconSize(QSize(20, 20));
    cbGrilla->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (QAction* accion : {acVistaPrelim, acImprimir, acExport, acExportarEmail, acCamposVisibles})
        AgregarBoton(accion);
    // Cerrar stays last after a separator; derived buttons can be placed before it by passing
    // `antes` to AgregarBoton.
    AgregarSeparador();
    AgregarBoton(acCerrar);

    grilla = new Grilla(this);
    grilla->setObjectName(QStringLiteral("grilla"));

    sbGrilla = new QStatusBar(this);
    sbGrilla->setObjectName(QStringLiteral("sbGrilla"));
    sbGrilla->setSizeGripEnabled(false);
    panel0_ = new QLabel(opciones_.textoPanel0, sbGrilla);
    PanelDeEstado(panel0_);
    // El ancho de su diseño, o el de su texto si es más largo.
    panel0_->setMinimumWidth(opciones_.anchoPanel0);
    panel1_ = new QLabel(sbGrilla);
    PanelDeEstado(panel1_);
    // Al menos el ancho de su diseño; crece para que el estado se lea entero.
    panel1_->setMinimumWidth(200);
    sbGrilla->addWidget(panel0_);
    sbGrilla->addWidget(panel1_);

    diseno_ = new QVBoxLayout(this);
    diseno_->setContentsMargins(0, 0, 0, 0);
    diseno_->setSpacing(0);
    diseno_->addWidget(cbGrilla);
    diseno_->addWidget(grilla, 1);
    diseno_->addWidget(sbGrilla);

    // A model reset, a layout change or a column change can alter row or column counts, which
    // decide enablement.
    auto actualizar = [this] { ActualizarAcciones(); };
    connect(grilla->Proxy(), &QAbstractItemModel::modelReset, this, actualizar);
    connect(grilla->Proxy(), &QAbstractItemModel::layoutChanged, this, actualizar);
    connect(grilla, &Grilla::ColumnasCambiadas, this, actualizar);
    connect(grilla, &Grilla::FilaCambiada, this, [this] {
        ActualizarAcciones();
        ActualizarEstado();
    });
    connect(grilla, &Grilla::FiltroCambiado, this, [this] { ActualizarEstado(); });
}

void MarcoGrilla::AgregarBoton(QAction* accion, QAction* antes) {
    // Derived actions not yet in the group join it; the frame's own are already members through
    // their parent.
    if (accion->parent() != alGrilla) alGrilla->addAction(accion);
    // The check keeps an action from being added to the widget twice.
    if (!actions().contains(accion)) addAction(accion);
    cbGrilla->insertAction(antes, accion);
    // The toolbar button is named after its action, e.g. "btacImprimir", and gets the frame's
    // button width.
    if (QWidget* boton = cbGrilla->widgetForAction(accion)) {
        boton->setObjectName(QStringLiteral("bt") + accion->objectName());
        boton->setMinimumSize(opciones_.anchoBotones, 40);
    }
}

QAction* MarcoGrilla::AgregarSeparador(QAction* antes) { return cbGrilla->insertSeparator(antes); }

// --- Archivos y textos ---

QString MarcoGrilla::ArchivoForm() const {
    // E.g. title "Precios" gives "<program folder>Config/PreciosForm.ini".
    return CarpetaConfig() + windowTitle() + QStringLiteral("Form.ini");
}

QString MarcoGrilla::ArchivoGrillas() const {
    return CarpetaConfig() + windowTitle() + QStringLiteral("Grillas.ini");
}

QString MarcoGrilla::ArchivoEmail() const {
    return CarpetaTemporalSistema() + windowTitle() + QStringLiteral(".xlsx");
}

QString MarcoGrilla::TituloInforme() const {
    const QString aplicacion = QApplication::applicationName();
    // E.g. title "Listas" gives "Listas - <application name>".
    return opciones_.tituloInformeConCaption ? windowTitle() + QStringLiteral(" - ") + aplicacion
                                             : aplicacion;
}

QString MarcoGrilla::TextoPanel(int panel) const {
    // Any panel number other than 0 means panel 1.
    return (panel == 0 ? panel0_ : panel1_)->text();
}

void MarcoGrilla::FijarTextoPanel(int panel, const QString& texto) {
    (panel == 0 ? panel0_ : panel1_)->setText(texto);
}

// --- Creación y cierre ---

void MarcoGrilla::FormCreate() {
    // Creates the folder so the later ini writes have a place to go; an existing folder is left as
    // is.
    QDir().mkpath(CarpetaConfig());
    // With no key field set, the first model field becomes the key, but only if a model with
    // fields exists.
    if (grilla->CampoClave().isEmpty() && grilla->Modelo() && !grilla->Modelo()->Campos().isEmpty())
        grilla->FijarCampoClave(grilla->Modelo()->Campos().first().nombre);
    // The report title is computed once, here.
    impresion_ = std::make_unique<InformeGrilla>(grilla, TituloInforme());
    // The saved layout is loaded before ActualizarAcciones so the enabled states reflect the
    // loaded columns.
    CargarGrilla(*grilla, ArchivoGrillas());
    ActualizarAcciones();
}

// Guardar el diseño, cerrar los datos y liberar el informe: un fallo va al registro de
// errores, saltea lo que falta de esos pasos y la ventana se cierra igual.
void MarcoGrilla::FormClose() {
    // A second close delivery does nothing, so the layout is saved and the model closed only once.
    if (cerrada_) return;
    cerrada_ = true;
    const QString alCerrar = windowTitle() + QStringLiteral(", al cerrar: ");
    // Position is saved in its own try, so a failure there still lets the grid layout be saved.
    try {
        GuardarPosicion();
    } catch (const std::exception& e) {
        RegistrarError(alCerrar, e);
    }
    try {
        GuardarGrilla(*grilla, ArchivoGrillas());
        if (grilla->Modelo()) grilla->Modelo()->Cerrar();
        // With the report gone, preview and print become no-ops, since their handlers check
        // impresion_.
        impresion_.reset();
    } catch (const std::exception& e) {
        RegistrarError(alCerrar, e);
    }
}

void MarcoGrilla::closeEvent(QCloseEvent* evento) {
    FormClose();
    // The close is always accepted, even after logged failures.
    evento->accept();
}

void MarcoGrilla::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    // Only the first show restores the saved placement; later shows keep the current one.
    if (mostrada_) return;
    mostrada_ = true;
    VigilarExterior();
    RestaurarPosicion();
}

// En un área MDI la subventana puede maximizarse apenas se muestra: su rectángulo normal
// se toma desde que la ventana entra en ella.
bool MarcoGrilla::event(QEvent* evento) {
    // When the widget is placed in an MDI subwindow its parent changes, so the filter is installed
    // on the new outer window.
    if (evento->type() == QEvent::ParentChange) VigilarExterior();
    return QWidget::event(evento);
}

void MarcoGrilla::VigilarExterior() {
    QWidget* exterior = VentanaExterior();
    exterior->installEventFilter(this);
    // Maximized or minimized geometry is not recorded, so geometriaNormal_ keeps the last normal
    // rectangle.
    if (!(exterior->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)))
        geometriaNormal_ = exterior->geometry();
}

bool MarcoGrilla::eventFilter(QObject* objeto, QEvent* evento) {
    QWidget* exterior = VentanaExterior();
    // Events from any object other than the current outer window, such as a former parent, are
    // ignored.
    if (objeto == exterior &&
        (evento->type() == QEvent::Move || evento->type() == QEvent::Resize) &&
        !(exterior->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)))
        geometriaNormal_ = exterior->geometry();
    // Events are only observed, never consumed.
    return QWidget::eventFilter(objeto, evento);
}

QWidget* MarcoGrilla::VentanaExterior() {
    if (auto* subventana = qobject_cast<QMdiSubWindow*>(parentWidget())) return subventana;
    return this;
}

// --- Ubicación de la ventana ---

QString MarcoGrilla::SeccionPosicion() const { return QLatin1String(metaObject()->className()); }

void MarcoGrilla::GuardarPosicion() {
    QWidget* exterior = VentanaExterior();
    const QString archivo = ArchivoForm();
    const QString seccion = SeccionPosicion();
    // Minimized is checked last, so a window flagged both maximized and minimized is saved as
    // minimized (2).
    int mostrar = kMostrarNormal;
    if (exterior->windowState() & Qt::WindowMaximized) mostrar = kMostrarMaximizada;
    if (exterior->windowState() & Qt::WindowMinimized) mostrar = kMostrarMinimizada;
    // If no normal rectangle was ever seen, the current geometry is saved.
    const QRect normal = geometriaNormal_.isValid() ? geometriaNormal_ : exterior->geometry();
    // FormVersion, Flags and MinMaxPos are written as fixed values; only ShowCmd, PixelsPerInch
    // and NormPos vary.
    EscribirIni(archivo, seccion, QStringLiteral("FormVersion"), QStringLiteral("0"));
    EscribirIni(archivo, seccion, QStringLiteral("ShowCmd"), QString::number(mostrar));
    EscribirIni(archivo, seccion, QStringLiteral("Flags"), QStringLiteral("0"));
    EscribirIni(archivo, seccion, QStringLiteral("PixelsPerInch"), QString::number(logicalDpiY()));
    EscribirIni(archivo, seccion, QStringLiteral("MinMaxPos"), QStringLiteral("-1,-1,-1,-1"));
    // Saved as left,top,right,bottom: a rectangle at (10,20) of 800x600 becomes "10,20,810,620".
    EscribirIni(archivo, seccion, QStringLiteral("NormPos"),
                QStringLiteral("%1,%2,%3,%4")
                    .arg(normal.left())
                    .arg(normal.top())
                    .arg(normal.left() + normal.width())
                    .arg(normal.top() + normal.height()));
}

void MarcoGrilla::RestaurarPosicion() {
    const QString archivo = ArchivoForm();
    const QString seccion = SeccionPosicion();
    // A missing key yields an empty string, which splits into one part and ends the restore.
    const QStringList partes =
        LeerIni(archivo, seccion, QStringLiteral("NormPos"), QString()).split(QLatin1Char(','));
    if (partes.size() != 4) return;
    int valores[4];
    for (int i = 0; i < 4; ++i) {
        bool correcto = false;
        valores[i] = partes[i].trimmed().toInt(&correcto);
        if (!correcto) return;
    }
    const QRect normal(QPoint(valores[0], valores[1]),
                       QSize(valores[2] - valores[0], valores[3] - valores[1]));
    // "10,20,810,620" gives 800x600; a zero or negative size keeps the current placement.
    if (normal.width() <= 0 || normal.height() <= 0) return;
    // A missing ShowCmd reads as 0, so the window is not maximized.
    const bool maximizada =
        LeerIni(archivo, seccion, QStringLiteral("ShowCmd"), QString()).toInt() ==
        kMostrarMaximizada;
    geometriaNormal_ = normal;
    // Inside an MDI area the subwindow is placed by UbicarSubventana instead of by this widget.
    if (auto* subventana = qobject_cast<QMdiSubWindow*>(VentanaExterior())) {
        UbicarSubventana(subventana, normal, maximizada);
        return;
    }
    // States are cleared first so the rectangle applies to the normal window; maximizing
    // afterwards keeps it as the one to go back to.
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    setGeometry(normal);
    if (maximizada) setWindowState(windowState() | Qt::WindowMaximized);
}

// --- Acciones ---

void MarcoGrilla::acVistaPrelimExecute() {
    // Does nothing before FormCreate or after FormClose, while there is no report.
    if (impresion_) PresentadorInformeActual().Previsualizar(*impresion_, this);
}

void MarcoGrilla::acImprimirExecute() {
    if (impresion_) PresentadorInformeActual().Imprimir(*impresion_, this);
}

void MarcoGrilla::CorrerConAvance(const std::function<void(Avance&)>& trabajo,
                                  const std::function<QString(qint64 hecho)>& textoAvance) {
    CursorEspera espera;
    // The panel text is saved so it can be put back once progress reporting ends.
    const QString estado = TextoPanel(1);
    try {
        CorrerEnSegundoPlano(trabajo,
                             [&](qint64 hecho) { FijarTextoPanel(1, textoAvance(hecho)); });
    } catch (...) {
        FijarTextoPanel(1, estado);
        throw;
    }
    FijarTextoPanel(1, estado);
}

// Las filas y columnas se toman aquí; el archivo se escribe en otro hilo mientras el
// panel 1 cuenta las filas escritas.
void MarcoGrilla::Exportar(const QString& archivo, FormatoExportacion formato) {
    CursorEspera espera;
    const DatosFormatoExportacion& datos = DatosDeFormato(formato);
    // The table is taken on this thread before the background write: only the selected rows, or
    // the whole grid.
    const TablaExportacion tabla =
        datos.filasSeleccionadas ? TablaExportarGrilla(*grilla) : TablaExportacion(*grilla);
    CorrerConAvance([&](Avance& avance) { datos.escribir(tabla, archivo, &avance); },
                    [&](qint64 filas) {
                        return QStringLiteral("Guardando: %1 de %2 filas")
                            .arg(filas)
                            .arg(tabla.CantidadFilas());
                    });
    DevolverMemoriaLibre();  // los textos de las celdas, liberados en el otro hilo
    // After exporting selected rows, the grid moves focus to row 0.
    if (datos.filasSeleccionadas) grilla->EnfocarFila(0);
}

// Un fallo se muestra con su causa y queda en el registro de errores.
void MarcoGrilla::acExportExecute() {
    // The dialog proposes the extension of the first format.
    const auto eleccion = PedirArchivoGuardar(this, windowTitle(), kFiltroExportar,
                                              FormatosExportacion().front().extension);
    // A cancelled dialog exports nothing.
    if (!eleccion) return;
    try {
        Exportar(eleccion->archivo, FormatoDeEntrada(eleccion->filtro));
    } catch (const std::exception& error) {
        InformarError(error);
        // On failure the offer to open the file is skipped.
        return;
    }
    if (MensajeConfirmacion(QStringLiteral("¿Desea abrir el archivo generado?")))
        EscritorioActual().Abrir(eleccion->archivo);
}

// Un fallo (la hoja, el programa de correo) se muestra con su causa y queda en el
// registro de errores.
void MarcoGrilla::acExportarEmailExecute() {
    try {
        // ArchivoEmail throws when there is no temporary folder; that is caught below like any
        // export failure.
        const QString archivo = ArchivoEmail();
        Exportar(archivo, FormatoExportacion::Excel);
        EscritorioActual().ComponerCorreo(windowTitle(), windowTitle(), archivo);
    } catch (const std::exception& e) {
        InformarError(e);
    }
}

void MarcoGrilla::acCamposVisiblesExecute() {
    auto* dialogo = new TfmCamposGrilla;  // de la aplicación, centrado en la pantalla
    dialogo->EditarColumnas(grilla);
}

// Closes the MDI subwindow when there is one, not just the inner widget.
void MarcoGrilla::acCerrarExecute() { VentanaExterior()->close(); }

// Con los datos abiertos, habilitadas cuando hay filas; cerrados, quedan como están.
void MarcoGrilla::acImprimirUpdate() {
    const ModeloGrilla* modelo = grilla->Modelo();
    if (!modelo || !modelo->Abierto()) return;
    // Preview, print, save and e-mail all follow the same row count of the proxy.
    const bool hayFilas = grilla->Proxy()->FilasConjunto() > 0;
    for (QAction* accion : {acVistaPrelim, acImprimir, acExport, acExportarEmail})
        accion->setEnabled(hayFilas);
}

void MarcoGrilla::acCamposVisiblesUpdate() {
    // Choosing columns needs more than one column; with one or none it is disabled.
    acCamposVisibles->setEnabled(grilla->CantidadColumnas() > 1);
}

void MarcoGrilla::ActualizarAcciones() {
    acImprimirUpdate();
    acCamposVisiblesUpdate();
}

void MarcoGrilla::ActualizarEstado() {
    const bool filtrado = grilla->Proxy()->Filtrando() || grilla->FiltroColumnaActivo();
    // The focused row is passed one-based, so row 0 is shown as "1 de N".
    FijarTextoPanel(1, TextoEstado(windowTitle(), grilla->FilaEnfocada() + 1,
                                   grilla->CantidadFilas(), filtrado));
}

void MarcoGrilla::ConfigurarBarra() {
    // When bar images are hidden, buttons show text only; otherwise text under the icon.
    cbGrilla->setToolButtonStyle(ImagenesBarraOcultas() ? Qt::ToolButtonTextOnly
                                                        : Qt::ToolButtonTextUnderIcon);
}
