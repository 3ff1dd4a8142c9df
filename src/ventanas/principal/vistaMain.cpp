/*
 * Builds and runs the application's main window: a banner, a toolbar of text-under-icon buttons
 * that mirror QActions, two menus, a three-panel status bar and an MDI area for list windows.
 * Actions are created first and each keeps an "imagen" index into ilmain. Buttons keep their own
 * index, so loading the icons later fills both. Construction loads icons, banner and user data,
 * and the first real show runs the start-up flow, which can open the price-list choice and a
 * download. Commands that need a client go through ConCliente. Closing or logging out first asks
 * the child windows to close and checks pending orders.
 */
#include "ventanas/principal/vistaMain.h"

#include <QAction>
#include <QApplication>
#include <QBitmap>
#include <QCloseEvent>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "componentes/plataforma/aplicacion.h"
#include "componentes/plataforma/botonAccion.h"
#include "componentes/plataforma/cargarImagen.h"
#include "componentes/plataforma/estiloVentanas.h"
#include "componentes/plataforma/ventanasMdi.h"
#include "core/ModuloBase.h"
#include "core/errores.h"
#include "core/funciones.h"
#include "core/generalIni.h"
#include "core/mensajes.h"
#include "core/plataforma.h"
#include "core/registros.h"
#include "logica/documentos/documentosPendientes.h"
#include "ventanas/listas/ABMCGrilla.h"
#include "ventanas/listas/GRAcopios.h"
#include "ventanas/listas/GRClientesCC.h"
#include "ventanas/listas/GRCompras.h"
#include "ventanas/listas/GRPresupuestosPropios.h"
#include "ventanas/listas/GRPresupuestosTerceros.h"
#include "ventanas/principal/FormSeleccionCliente.h"
#include "ventanas/principal/vistaAcercade.h"
#include "ventanas/principal/vistaConfig.h"
#include "ventanas/principal/vistaOfertas.h"
#include "ventanas/principal/vistaTipoInicio.h"
#include "ventanas/sincronizador/vistaSincro.h"

namespace {

// The position in this list is the image number used by actions and buttons; for example 8 is
// "acopios.bmp", which acAcopios uses.
const char* const kIconos[] = {"precios.bmp",      "ofertas.bmp", "compras.bmp",
                               "presupuestos.bmp", "pedidos.bmp", "clientes_cc.bmp",
                               "site.bmp",         "salir.bmp",   "acopios.bmp"};
constexpr int kLadoIcono = 32;
constexpr QSize kTamanioBoton(125, 52);
// Image number for actions with no icon; CargarIconos skips it because it is negative.
constexpr int kSinImagen = -1;

// Runs a scalar query and reads the result as an int; acClientesExecute uses it to test whether
// the clients table has any rows.
int Contar(BaseDatos& base, const QString& sql) { return ConsultaEscalar(base, sql).toInt(); }

}  // namespace

// The dialog hooks are set before anything else; by default each call builds a fresh dialog on the
// stack. The build order matters: CrearComponentes and ConectarAcciones use the pointers made by
// CrearAcciones, and FormCreate needs ImageBanner and the actions to hand out icons.
TfmMain::TfmMain(TdmBase& modulo, QWidget* padre) : QMainWindow(padre), modulo_(modulo) {
    setObjectName(QStringLiteral("fmMain"));
    // Placeholder title; FormCreate replaces it with the application name.
    setWindowTitle(QStringLiteral("----"));
    dialogos.ElegirLista = [] {
        TfmTipoInicio fmTipoInicio;
        return fmTipoInicio.ElegirLista();
    };
    dialogos.Seleccionar = [this] {
        TfmSeleccionCliente fmSeleccionCliente(modulo_);
        return fmSeleccionCliente.Seleccionar();
    };
    dialogos.Sincronizar = [this](TipoSincro tipo) {
        TfmSincronizador fmSincronizador(modulo_);
        fmSincronizador.Sincronizar(tipo);
    };
    CrearAcciones();
    CrearComponentes();
    ConectarAcciones();
    FormCreate();
}

TfmMain::~TfmMain() = default;

// Every action is recorded in acciones_ so CargarIconos can later give it the icon whose index is
// stored in the "imagen" property; icons stay hidden in menus.
QAction* TfmMain::CrearAccion(const char* nombre, const QString& texto, int imagen) {
    auto* accion = new QAction(texto, this);
    accion->setObjectName(QLatin1String(nombre));
    accion->setProperty("imagen", imagen);
    accion->setIconVisibleInMenu(false);
    acciones_.append(accion);
    return accion;
}

void TfmMain::CrearAcciones() {
    acClientes = CrearAccion("acClientes", QStringLiteral("Selector Clientes"), 5);
    acListaPrecios = CrearAccion("acListaPrecios", QStringLiteral("Lista de Precios"), 0);
    acFlyers = CrearAccion("acFlyers", QStringLiteral("Flyers"), 1);
    // The Facturas action gets no icon, but its toolbar button uses image 2 (see CrearBarra),
    // because button images are set apart from action images.
    acCompras = CrearAccion("acCompras", QStringLiteral("Facturas"), kSinImagen);
    acPresupuestosPropios = CrearAccion("acPresupuestosPropios", QStringLiteral("Presupuestos"), 2);
    acPresupuestosTerceros =
        CrearAccion("acPresupuestosTerceros", QStringLiteral("Presupuestos a Terceros"), 3);
    acCuentaCorriente = CrearAccion("acCuentaCorriente", QStringLiteral("Cuenta Corriente"), 5);
    acSincronizar = CrearAccion("acSincronizar", QStringLiteral("Enviar Pedidos"), 4);
    acWeb = CrearAccion("acWeb", QStringLiteral("Sitio Web"), 6);
    acSalir = CrearAccion("acSalir", QStringLiteral("&Salir"), 7);
    acSalir->setToolTip(QStringLiteral("Cerrar"));
    acAcopios = CrearAccion("acAcopios", QStringLiteral("Acopios"), 8);
    acMembrete = CrearAccion("acMembrete", QStringLiteral("Elegir &Membrete"), kSinImagen);
    acOcultarIconosBarras = CrearAccion("acOcultarIconosBarras",
                                        QStringLiteral("&Ocultar imágenes en botones"), kSinImagen);
    acOcultarIconosBarras->setCheckable(true);
    acDesloguear = CrearAccion("acDesloguear", QStringLiteral("&Cerrar Sesión"), kSinImagen);
    acManual = CrearAccion("acManual", QStringLiteral("&Manual Usuario"), kSinImagen);
    acDesarrolladores =
        CrearAccion("acDesarrolladores", QStringLiteral("&Desarrolladores"), kSinImagen);
    // "Acopios" no tiene botón ni menú: la acción vive en la ventana para que la alcancen.
    addAction(acAcopios);
}

void TfmMain::CrearComponentes() {
    setMinimumSize(640, 480);
    resize(1325, 593);
    pnBanner = new QWidget;
    pnBanner->setObjectName(QStringLiteral("pnBanner"));
    // The banner strip is fixed at 93 pixels high and painted white through its palette, so the
    // centred image sits on white whatever its width.
    pnBanner->setFixedHeight(93);
    pnBanner->setAutoFillBackground(true);
    QPalette blanco = pnBanner->palette();
    blanco.setColor(QPalette::Window, Qt::white);
    pnBanner->setPalette(blanco);
    ImageBanner = new QLabel(pnBanner);
    ImageBanner->setObjectName(QStringLiteral("ImageBanner"));
    ImageBanner->setAlignment(Qt::AlignCenter);
    auto* banner = new QVBoxLayout(pnBanner);
    banner->setContentsMargins(0, 0, 0, 0);
    banner->addWidget(ImageBanner);

    CrearBarra();
    mdi_ = new QMdiArea;
    mdi_->setObjectName(QStringLiteral("mdi"));
    ComportamientoWindows(mdi_);
    auto* central = new QWidget;
    auto* capas = new QVBoxLayout(central);
    capas->setContentsMargins(0, 0, 0, 0);
    capas->setSpacing(0);
    capas->addWidget(pnBanner);
    // The toolbar goes into the layout as a plain widget rather than through addToolBar, so it
    // stays between the banner and the MDI area.
    capas->addWidget(ToolBar1);
    // Only the MDI area gets stretch 1, so it takes all the height the fixed banner and the
    // toolbar leave.
    capas->addWidget(mdi_, 1);
    setCentralWidget(central);
    CrearMenus();
    CrearBarraEstado();
}

// Buttons get Ctrl+1 to Ctrl+9 in the order they appear. The image argument is the button's own
// picture: acPresupuestosPropios has action image 2 but button image 3.
void TfmMain::CrearBarra() {
    ToolBar1 = new QToolBar;
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize(QSize(kLadoIcono, kLadoIcono));
    ToolBar1->setMovable(false);
    AgregarBoton(acClientes, 5, Qt::Key_1);
    AgregarBoton(acListaPrecios, 0, Qt::Key_2);
    AgregarBoton(acFlyers, 1, Qt::Key_3);
    ToolBar1->addSeparator();
    AgregarBoton(acCompras, 2, Qt::Key_4);
    AgregarBoton(acPresupuestosPropios, 3, Qt::Key_5);
    AgregarBoton(acPresupuestosTerceros, 3, Qt::Key_6);
    AgregarBoton(acCuentaCorriente, 5, Qt::Key_7);
    ToolBar1->addSeparator();
    AgregarBoton(acSincronizar, 4, Qt::Key_8);
    AgregarBoton(acWeb, 6, Qt::Key_9);
    ToolBar1->addSeparator();
    AgregarBoton(acSalir, 7, {});  // en "Sistema", y Alt+F4
}

// El botón lleva su propio dibujo (no siempre el de su acción) y sigue a la acción en
// texto (sin la letra subrayada del menú), habilitación y visibilidad. Los comandos de la
// barra se alcanzan con Ctrl y su número de orden, que la ayuda del botón muestra.
void TfmMain::AgregarBoton(QAction* accion, int imagen, std::optional<Qt::Key> numero) {
    // A QAction's shortcut only fires once the action is added to a widget, and the button is not
    // bound to the action as its default action, so the action is added to the window itself.
    if (numero) {
        accion->setShortcut(QKeySequence(Qt::CTRL | *numero));
        addAction(accion);
    }
    auto* boton = new QToolButton;
    // The first two characters of the action name are replaced, for example "acClientes" becomes
    // "tbClientes".
    boton->setObjectName(QStringLiteral("tb") + accion->objectName().mid(2));
    boton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    boton->setIconSize(QSize(kLadoIcono, kLadoIcono));
    boton->setAutoRaise(true);
    // addWidget returns the toolbar's own action for the button; hiding that action, not the
    // button, removes the slot from the toolbar.
    QAction* lugar = ToolBar1->addWidget(boton);
    // copiar runs once now and again on every QAction::changed, so setText, setEnabled or
    // setVisible on the action reach the button. For example, FormShow hiding acClientes hides the
    // Clientes slot. With a shortcut the tooltip reads like "Lista de Precios (Ctrl+2)" in the
    // platform's notation.
    auto copiar = [boton, accion, lugar] {
        boton->setText(accion->iconText());
        const QKeySequence atajo = accion->shortcut();
        boton->setToolTip(atajo.isEmpty()
                              ? accion->toolTip()
                              : QStringLiteral("%1 (%2)").arg(
                                    accion->toolTip(), atajo.toString(QKeySequence::NativeText)));
        boton->setEnabled(accion->isEnabled());
        lugar->setVisible(accion->isVisible());
        TamanioDisenoOMasAncho(boton, kTamanioBoton);
    };
    copiar();
    connect(accion, &QAction::changed, boton, copiar);
    // A click triggers the action, so the button and the shortcut run the same connected handler.
    connect(boton, &QToolButton::clicked, accion, [accion] { accion->trigger(); });
    // Keeps the button with its image number for AplicarImagenesBarra, which sets or clears the
    // icon later; buttons get no icon here.
    botones_.append({boton, imagen});
}

void TfmMain::CrearMenus() {
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    mnSistema = menuBar()->addMenu(QStringLiteral("&Sistema"));
    mnSistema->setObjectName(QStringLiteral("mnSistema"));
    mnSistema->addAction(acMembrete);
    mnSistema->addAction(acOcultarIconosBarras);
    mnSistema->addSeparator();
    mnSistema->addAction(acDesloguear);
    mnSistema->addAction(acSalir);
    mnAyuda = menuBar()->addMenu(QStringLiteral("&Ayuda"));
    mnAyuda->setObjectName(QStringLiteral("mnAyuda"));
    mnAyuda->addAction(acManual);
    mnAyuda->addAction(acDesarrolladores);
}

void TfmMain::CrearBarraEstado() {
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    // Widths 550 and 230 are minimums with stretch 0. The third panel (0) gets no minimum and
    // stretch 1, so it takes the rest; it starts empty and FormShow writes the list update date
    // into it.
    const int anchos[] = {550, 230, 0};
    const QString textos[] = {
        QStringLiteral("Tarvinex S.A. - ") + EmailContacto(),
        QStringLiteral("Resolución mínima de pantalla 1360x768"),
        QString(),
    };
    for (int i = 0; i < 3; ++i) {
        paneles_[i] = new QLabel(textos[i]);
        paneles_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        PanelDeEstado(paneles_[i]);
        if (anchos[i] > 0) paneles_[i]->setMinimumWidth(anchos[i]);
        statusBar()->addWidget(paneles_[i], anchos[i] > 0 ? 0 : 1);
    }
}

void TfmMain::ConectarAcciones() {
    // Every handler is wrapped by Proteger before being connected to triggered; the generic lambda
    // lets each call site pass its own lambda type.
    auto conectar = [this](QAction* accion, auto manejador) {
        connect(accion, &QAction::triggered, this, Proteger(manejador));
    };
    conectar(acClientes, [this] { acClientesExecute(); });
    conectar(acListaPrecios, [this] {
        // List windows that need a current client go through ConCliente; acAcopios and acFlyers
        // open without that check.
        ConCliente(acListaPrecios, [this] { MostrarFormGrilla(mdi_, modulo_, *this); });
    });
    conectar(acCompras, [this] {
        ConCliente(acCompras, [this] { MostrarFormGrilla2<TfmGRCompras>(mdi_, modulo_, *this); });
    });
    conectar(acPresupuestosPropios, [this] {
        ConCliente(acPresupuestosPropios,
                   [this] { MostrarFormGrilla2<TfmGRPresupuestosPropios>(mdi_, modulo_, *this); });
    });
    conectar(acPresupuestosTerceros, [this] {
        ConCliente(acPresupuestosTerceros,
                   [this] { MostrarFormGrilla2<TfmGRPresupuestosTerceros>(mdi_, modulo_, *this); });
    });
    conectar(acCuentaCorriente, [this] {
        ConCliente(acCuentaCorriente,
                   [this] { MostrarFormGrilla2<TfmGRClientesCC>(mdi_, modulo_); });
    });
    conectar(acAcopios, [this] { MostrarFormGrilla2<TfmGRAcopios>(mdi_, modulo_); });
    conectar(acFlyers, [this] { acFlyersExecute(); });
    conectar(acSincronizar, [this] { acSincronizarExecute(); });
    conectar(acWeb, [this] { acWebExecute(); });
    // acSalir goes through close(), so the checks in closeEvent apply alike to the menu, the
    // button and the window frame.
    conectar(acSalir, [this] { close(); });
    conectar(acMembrete, [this] { acMembreteExecute(); });
    conectar(acOcultarIconosBarras, [this] { acOcultarIconosBarrasExecute(); });
    conectar(acDesloguear, [this] { acDesloguearExecute(); });
    conectar(acManual, [this] { acManualExecute(); });
    conectar(acDesarrolladores, [this] { acDesarrolladoresExecute(); });
}

// --- Creación ---

void TfmMain::FormCreate() {
    // Icons and banner come first, and their failures are only logged.
    CargarIconos();
    CargarBanner();
    ImageBanner->setToolTip(UrlSitioWeb());
    setWindowTitle(QApplication::applicationName());
    // Connecting the database and reading the stored user data, with modulo_'s user fields as
    // arguments, run under Protegido.
    Protegido([this] {
        modulo_.ConectarBase();
        LeerDatosUsuario(modulo_.CodigoLogueado, modulo_.NombreLogueado, modulo_.CuitCliente,
                         modulo_.Descuento1, modulo_.Descuento2, modulo_.Descuento3,
                         modulo_.PercepcionIngresosBrutos);
    });
}

// Un dibujo que falta o no se lee queda vacío y en el registro de errores; los demás
// pasos de la creación siguen.
void TfmMain::CargarIconos() {
    // Cleared so that a repeated call does not append after the old entries.
    ilmain.clear();
    for (const char* archivo : kIconos) {
        try {
            ilmain.append(CargarIcono(QLatin1String(archivo)));
        } catch (const std::exception& e) {
            RegistrarError(e);
            // An empty pixmap takes the failed file's place, so ilmain always holds one entry per
            // kIconos file and each index still matches its file.
            ilmain.append(QPixmap());
        }
    }
    for (QAction* accion : acciones_) {
        const int imagen = accion->property("imagen").toInt();
        // Negative numbers (kSinImagen), numbers out of range and icons that failed to load leave
        // the action without an icon.
        if (imagen >= 0 && imagen < ilmain.size() && !ilmain.at(imagen).isNull())
            accion->setIcon(ilmain.at(imagen));
    }
}

// El color del pixel inferior izquierdo es el transparente del dibujo.
QPixmap TfmMain::CargarIcono(const QString& archivo) {
    const QString ruta = DirectorioAplicacion() + QStringLiteral("iconos/") + archivo;
    QImage imagen;
    if (!imagen.load(ruta, "BMP"))
        throw ErrorAplicacion(QStringLiteral("No se puede abrir la imagen %1").arg(ruta));
    // Any other size is stretched to 32x32 without keeping the aspect ratio.
    if (imagen.size() != QSize(kLadoIcono, kLadoIcono))
        imagen = imagen.scaled(kLadoIcono, kLadoIcono);
    QPixmap dibujo = QPixmap::fromImage(imagen);
    // Read after scaling, so a 32-pixel icon samples pixel (0, 31); every pixel of exactly that
    // colour becomes transparent in the mask.
    const QColor transparente = imagen.pixelColor(0, imagen.height() - 1);
    dibujo.setMask(dibujo.createMaskFromColor(transparente, Qt::MaskInColor));
    return dibujo;
}

void TfmMain::CargarBanner() {
    try {
        // A membrete/1.jpg under the application directory takes priority over the default
        // banner.jpg; a failure only reaches the error log.
        if (QFileInfo::exists(DirectorioAplicacion() + QStringLiteral("membrete/1.jpg")))
            CargarImagen(ImageBanner, QStringLiteral("1.jpg"), QStringLiteral("membrete/"));
        else
            CargarImagen(ImageBanner, QStringLiteral("banner.jpg"));
    } catch (const std::exception& e) {
        RegistrarError(e);
    }
}

// --- Primera vez que se muestra ---

void TfmMain::showEvent(QShowEvent* evento) {
    // mostrada_ makes the start-up flow run only on the first show. Spontaneous show events, which
    // the window system sends for example when a minimized window is restored, cannot trigger it.
    if (!mostrada_ && !evento->spontaneous()) {
        mostrada_ = true;
        Protegido([this] { FormShow(); });
    }
    QMainWindow::showEvent(evento);
}

void TfmMain::FormShow() {
    // Button images are applied here, not in the constructor, so the stored hide-images setting is
    // read when the window first appears.
    AplicarImagenesBarra();
    // With login type 1 the logged user is the client: code and name are copied from the login and
    // the selector is hidden. That hides its button and makes acClientesExecute return at once.
    if (LeerTipoLogin() == 1) {
        modulo_.CodigoCliente = modulo_.CodigoLogueado;
        modulo_.NombreCliente = modulo_.NombreLogueado;
        acClientes->setVisible(false);
    }
    QString dia, mes, anio;
    LeerFechaLista(dia, mes, anio);
    // An empty day means no list date is stored, so a download starts straight away without
    // offering the choice.
    if (dia.isEmpty()) {
        dialogos.Sincronizar(TipoSincro::Descarga);
        return;
    }
    const QDate fecha = FechaDeLista(dia, mes, anio);
    paneles_[2]->setText(QStringLiteral("Fecha Actualización : ") +
                         fecha.toString(QStringLiteral("dd/MM/yyyy")));
    // A true result from ElegirLista means update prices, so a download follows; false keeps the
    // stored list.
    if (dialogos.ElegirLista()) dialogos.Sincronizar(TipoSincro::Descarga);
}

void TfmMain::changeEvent(QEvent* evento) {
    // Each activation while the window is not maximized maximizes it again, so it is maximized
    // whenever it gains focus.
    if (evento->type() == QEvent::ActivationChange && isActiveWindow() && !isMaximized())
        showMaximized();
    QMainWindow::changeEvent(evento);
}

// --- Acciones ---

void TfmMain::ConCliente(QAction* accion, const std::function<void()>& mostrar) {
    // With no client, the selector runs synchronously through its action. If that leaves a client,
    // the same action is triggered again and now takes this first branch; if the selection is
    // cancelled, nothing opens.
    if (!modulo_.CodigoCliente.isEmpty()) {
        mostrar();
        return;
    }
    acClientes->trigger();
    if (!modulo_.CodigoCliente.isEmpty()) accion->trigger();
}

void TfmMain::acClientesExecute() {
    if (!acClientes->isVisible()) return;
    // With an empty clients table there is nothing to choose, so a synchronization starts instead
    // of the selector.
    if (Contar(modulo_.zcBase, QStringLiteral("select count(*) from clientes")) == 0) {
        MensajeInformacion(QStringLiteral(
            "No hay información de los clientes. A continuación se van a descargar los datos."));
        acSincronizar->trigger();
        return;
    }
    // Si el cambio de cliente no sigue, vuelve el anterior.
    const TdmBase::DatosCliente anterior = modulo_.ClienteActual();
    if (!dialogos.Seleccionar()) return;
    // Las ventanas abiertas son del cliente anterior: si una se queda abierta, él sigue.
    if (!CerrarVentanas()) modulo_.FijarCliente(anterior);
}

bool TfmMain::CerrarVentanas() { return CerrarSubventanas(mdi_); }

void TfmMain::acSincronizarExecute() {
    // Open list windows are closed before orders are sent; if one refuses, nothing is sent.
    if (!CerrarVentanas()) return;
    dialogos.Sincronizar(TipoSincro::EnvioPedidos);
}

void TfmMain::EjecutarSincronizar() { acSincronizar->trigger(); }

void TfmMain::AbrirPedido(ModoApertura modo, int pedido) {
    // MostrarFormGrilla may return null; the order is loaded only into a list window that was
    // actually returned.
    if (TFormGrilla* lista = MostrarFormGrilla(mdi_, modulo_, *this))
        lista->CargarPedido(modo, pedido);
}

void TfmMain::acWebExecute() { EscritorioActual().Abrir(UrlSitioWeb()); }

// Sin config.xml no hay nombre de manual: cuenta como no encontrado.
void TfmMain::acManualExecute() {
    QString manual;
    try {
        manual = ArchivoManual();
    } catch (const std::exception&) {
        // Sin config.xml legible el manual cuenta como no encontrado, y eso se dice abajo.
    }
    // isFile also rejects a path that names a directory.
    if (!manual.isEmpty() && QFileInfo(manual).isFile()) {
        EscritorioActual().Abrir(manual);
        return;
    }
    MostrarMensaje(TipoMensaje::Simple, QApplication::applicationName(),
                   QStringLiteral("El archivo de ayuda no pudo ser encontrado."));
}

void TfmMain::acOcultarIconosBarrasExecute() {
    // The stored setting is flipped first so that AplicarImagenesBarra reads the new value.
    AlternarImagenesBarra();
    AplicarImagenesBarra();
}

void TfmMain::AplicarImagenesBarra() {
    const bool ocultas = ImagenesBarraOcultas();
    // The check mark is set from the stored setting rather than left to the action's own toggle,
    // so menu and buttons always agree.
    acOcultarIconosBarras->setChecked(ocultas);
    for (const BotonBarra& b : botones_) {
        // The icon is removed when images are hidden or the button's number is past ilmain's end;
        // a file that failed to load left a null pixmap, which also gives an empty icon.
        b.boton->setIcon(ocultas || b.imagen >= ilmain.size() ? QIcon()
                                                              : QIcon(ilmain.at(b.imagen)));
        TamanioDisenoOMasAncho(b.boton, kTamanioBoton);
    }
}

// Un documento sin guardar se resuelve primero: guardarlo lo deja pendiente de envío.
void TfmMain::acDesloguearExecute() {
    // Child windows must be able to close first. Any pending document then blocks the logout,
    // whether or not the user chooses to send now.
    if (!SubventanasPuedenCerrar(mdi_)) return;
    if (ContarDocumentosPendientes(modulo_.zcBase) > 0) {
        if (MensajePregunta(QStringLiteral(
                "Antes de cerrar la sesión es necesario enviar los pedidos pendientes.\r"
                "¿Desea enviarlos ahora?")))
            acSincronizar->trigger();
        return;
    }
    GuardarLogin(QString(), QString());
    GuardarDatosUsuario(QString(), QString(), QString(), QString(), QString(), QString(),
                        QString());
    // With the list date cleared, the next FormShow finds no date and starts a download.
    BorrarFechaLista();
    // close() runs closeEvent, so child windows and pending invoices are checked again there.
    close();
}

void TfmMain::acMembreteExecute() {
    TfmConfig fmConfig;
    fmConfig.ElegirMembrete();
}

void TfmMain::acFlyersExecute() {
    TfmOfertas fmOfertas;
    fmOfertas.MostrarFlyers();
}

void TfmMain::acDesarrolladoresExecute() {
    TfmAcercade fmAcercade;
    fmAcercade.exec();
}

// --- Cierre ---

void TfmMain::closeEvent(QCloseEvent* evento) {
    // Ignoring the event keeps the window open; FormClose runs only once the close is accepted.
    if (!FormCloseQuery()) {
        evento->ignore();
        return;
    }
    FormClose();
    evento->accept();
}

// Las ventanas hijas se cierran primero (y guardan su ubicación); un documento sin guardar
// que el usuario conserva deja todo abierto. Sin poder contar los pedidos por enviar el
// error queda registrado y la ventana se cierra.
bool TfmMain::FormCloseQuery() {
    if (!CerrarVentanas()) return false;
    int pendientes = 0;
    try {
        // Only invoice-type pending documents are counted here, while the logout check counts them
        // without a type.
        pendientes = ContarDocumentosPendientes(modulo_.zcBase, TipoPedido::Factura);
    } catch (const std::exception& e) {
        RegistrarError(e);
        return true;
    }
    if (pendientes <= 0) return true;
    const bool enviar = MensajePregunta(
        QStringLiteral("Si los pedidos son enviados con fecha posterior al día de su confección,\r"
                       "los mismos quedan sujeto a la Aceptación del Proveedor en caso que\r"
                       "se haya producido un cambio en la lista de Precios.\r"
                       "¿Desea enviarlos ahora?"));
    if (!enviar) return true;
    // Choosing to send starts the synchronization and cancels this close, so the user must close
    // again after sending. Declining closes with the orders still pending.
    acSincronizar->trigger();
    return false;
}

// The database is disconnected only after every close check has passed.
void TfmMain::FormClose() { modulo_.DesconectarBase(); }
