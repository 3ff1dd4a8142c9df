/*
 * Tests the main window TfmMain with Google Test. Before each test, the fixture builds a fresh
 * program folder, database and General.ini. It then creates the window with its three dialog hooks
 * replaced by lambdas, which log each call in `llamadas` and, for the selector, write the chosen
 * client into the shared module. Tests drive the window through actions, buttons, keys, closing
 * and logout. They check toolbar and menu texts, transparent icons, banner, MDI children, window
 * title, captured messages, the error log and the exact ini text. The fields `actualizar` and
 * `clienteElegido` must be set before the step that opens the dialog reading them, and each window
 * is a test local, so it is destroyed before the fixture it captures.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QtTest/QTest>
#include <algorithm>

#include "componentes/plataforma/estiloVentanas.h"
#include "componentes/plataforma/ventanaPrincipal.h"
#include "core/ModuloBase.h"
#include "core/funciones.h"
#include "core/generalIni.h"
#include "pruebasVentanas.h"
#include "support/carpetaPrograma.h"
#include "support/escritorioGrabado.h"
#include "support/grabadorMensajes.h"
#include "ventanas/principal/vistaMain.h"

namespace {

// TextosBarra and TextosMenu put this marker in place of each separator action, so the expected
// lists show where groups break.
const QString kSeparador = QStringLiteral("|");

// Each test gets new members. They are built before SetUp and destroyed after the test body, so a
// window held in a test local never outlives the module, recorder or fixture that its lambdas
// capture.
class VentanaPrincipalPrueba : public ::testing::Test {
  protected:
    // The steps run in this order because the database file comes from the config folder. Login
    // type true is the seller mode (see ClienteOVendedor), and the stored date of 5 March 2024
    // makes a plain Mostrar run the list-choice dialog. That is why many tests clear `llamadas`
    // right after showing the window.
    void SetUp() override {
        carpeta.CrearCarpetaConfig();
        base.Abrir(carpeta.CrearBaseDatos());
        CopiarDibujos(carpeta);
        GuardarTipoLogin(true);
        GuardarFechaLista(QDate(2024, 3, 5));
    }

    // La ventana con dobles que anotan los diálogos y el intercambio en `llamadas`.
    std::unique_ptr<TfmMain> Crear() {
        auto ventana = std::make_unique<TfmMain>(modulo);
        // Returns the fixture's `actualizar`. In the PrimeraVez cases, true makes the window
        // follow the list choice with a Sincronizar call, and false stops there.
        ventana->dialogos.ElegirLista = [this] {
            llamadas << QStringLiteral("ElegirLista");
            return actualizar;
        };
        // An empty `clienteElegido` acts as a cancelled selector and leaves CodigoCliente
        // untouched. A code is written into the module before returning true, which the window
        // then reads.
        ventana->dialogos.Seleccionar = [this] {
            llamadas << QStringLiteral("Seleccionar");
            if (clienteElegido.isEmpty()) return false;
            modulo.CodigoCliente = clienteElegido;
            return true;
        };
        // Logs the integer value of the sync type. For example, the type whose value is 3 is
        // logged as "Sincronizar 3", the string expected after sending orders.
        ventana->dialogos.Sincronizar = [this](TipoSincro tipo) {
            llamadas << QStringLiteral("Sincronizar %1").arg(int(tipo));
        };
        return ventana;
    }
    // Showing the window is what runs its first-show logic, so tests that need the dialogs counted
    // use this, not Crear.
    std::unique_ptr<TfmMain> Mostrar() {
        auto ventana = Crear();
        ventana->show();
        return ventana;
    }

    // EXPECT rather than ASSERT because gtest's ASSERT only works in void functions. A wrong name
    // is reported with that name and null is returned.
    QAction* Accion(TfmMain& ventana, const char* nombre) {
        auto* accion = ventana.findChild<QAction*>(QLatin1String(nombre));
        EXPECT_NE(accion, nullptr) << nombre;
        return accion;
    }
    // Names come in subWindowList's default creation order, so expected lists follow the order in
    // which the windows were first opened.
    static QStringList Hijas(TfmMain& ventana) {
        QStringList nombres;
        for (QMdiSubWindow* marco : ventana.AreaMdi()->subWindowList())
            nombres << marco->widget()->objectName();
        return nombres;
    }
    // Labels are found by the names StatusPanel0, StatusPanel1 and so on. Tests read panel 1 for
    // the resolution note and panel 2 for the list date.
    static QLabel* Panel(TfmMain& ventana, int i) {
        return ventana.findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(i));
    }
    // Reads the raw bytes as Latin-1 so comparisons see exact key order and CRLF endings. It
    // returns an empty string when the file cannot be opened.
    QString Ini() {
        QFile archivo(ArchivoGeneralIni());
        return archivo.open(QIODevice::ReadOnly) ? QString::fromLatin1(archivo.readAll())
                                                 : QString();
    }
    // Two rows make the client count nonzero, so actions needing a client go to the selector
    // instead of the download path.
    void AgregarClientes() {
        base.Ejecutar(
            QStringLiteral("insert into clientes (codigo, nombre) values ('C01', 'Cabrera'), "
                           "('C02', 'Zapata')"));
    }

    CarpetaPrograma carpeta;
    BaseDatos base;
    // Captures message boxes instead of showing them. Responder presets the answer, Mensajes lists
    // what was shown and Limpiar empties the list.
    GrabadorInstalado mensajes;
    TdmBase modulo;
    QStringList llamadas;
    // Value returned by the ElegirLista double; false by default, so the first show does not sync.
    bool actualizar = false;
    // Empty by default, which makes the Seleccionar double behave as a cancelled selector.
    QString clienteElegido;
};

// --- Barra, menús y dibujos ---

QStringList TextosBarra(TfmMain& ventana) {
    // Separators are kept even when hidden and hidden actions are skipped. For the rest, the tool
    // button's text is read instead of the action's, so the list is what the user sees. Each
    // non-separator item is cast to QToolButton, so the toolbar is expected to hold only buttons
    // and separators.
    auto* barra = ventana.findChild<QToolBar*>(QStringLiteral("ToolBar1"));
    QStringList textos;
    for (QAction* lugar : barra->actions()) {
        if (lugar->isSeparator())
            textos << kSeparador;
        else if (lugar->isVisible())
            textos << qobject_cast<QToolButton*>(barra->widgetForAction(lugar))->text();
    }
    return textos;
}

// Keeps the '&' mnemonic markers, so the expected texts also check the Alt letters.
QStringList TextosMenu(const QList<QAction*>& acciones) {
    QStringList textos;
    for (QAction* accion : acciones)
        textos << (accion->isSeparator() ? kSeparador : accion->text());
    return textos;
}

// El icono tal como debe verse: el color del pixel inferior izquierdo, transparente.
QImage IconoEsperado(const QString& archivo) {
    const QImage bmp(DibujoGenerado(QStringLiteral("iconos/") + archivo));
    QImage esperado = bmp.convertToFormat(QImage::Format_ARGB32);
    const QRgb fondo = bmp.pixel(0, bmp.height() - 1);
    for (int y = 0; y < bmp.height(); ++y)
        for (int x = 0; x < bmp.width(); ++x)
            if (bmp.pixel(x, y) == fondo) esperado.setPixel(x, y, 0);
    return esperado;
}

// Renders at 32×32 in ARGB32 so an icon can be compared pixel by pixel with IconoEsperado. A null
// icon gives a null image, which never equals a loaded picture.
QImage Imagen(const QIcon& icono) {
    if (icono.isNull()) return {};
    return icono.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Text and order of every visible toolbar button, the two menus with their mnemonics, the status
// note, and one action that exists but is never shown.
TEST_F(VentanaPrincipalPrueba, BarraYMenusEnSuOrden) {
    auto ventana = Mostrar();
    EXPECT_EQ(ventana->windowTitle(), QApplication::applicationName());
    EXPECT_EQ(TextosBarra(*ventana),
              (QStringList{
                  QStringLiteral("Selector Clientes"), QStringLiteral("Lista de Precios"),
                  QStringLiteral("Flyers"), kSeparador, QStringLiteral("Facturas"),
                  QStringLiteral("Presupuestos"), QStringLiteral("Presupuestos a Terceros"),
                  QStringLiteral("Cuenta Corriente"), kSeparador, QStringLiteral("Enviar Pedidos"),
                  QStringLiteral("Sitio Web"), kSeparador, QStringLiteral("Salir")}));
    EXPECT_EQ(Accion(*ventana, "acSalir")->toolTip(), QStringLiteral("Cerrar"));
    // ASSERT because the next checks index menus 0 and 1 directly.
    const QList<QAction*> menus = ventana->menuBar()->actions();
    // Con su letra para el teclado (Alt+S, Alt+A, y dentro de cada menú).
    ASSERT_EQ(TextosMenu(menus),
              (QStringList{QStringLiteral("&Sistema"), QStringLiteral("&Ayuda")}));
    EXPECT_EQ(TextosMenu(menus[0]->menu()->actions()),
              (QStringList{QStringLiteral("Elegir &Membrete"),
                           QStringLiteral("&Ocultar imágenes en botones"), kSeparador,
                           QStringLiteral("&Cerrar Sesión"), QStringLiteral("&Salir")}));
    EXPECT_EQ(TextosMenu(menus[1]->menu()->actions()),
              (QStringList{QStringLiteral("&Manual Usuario"), QStringLiteral("&Desarrolladores")}));
    EXPECT_TRUE(Accion(*ventana, "acOcultarIconosBarras")->isCheckable());
    EXPECT_EQ(Panel(*ventana, 1)->text(), QStringLiteral("Resolución mínima de pantalla 1360x768"));

    // "Acopios" existe, con su dibujo, pero ningún botón ni menú la muestra.
    QAction* acopios = Accion(*ventana, "acAcopios");
    EXPECT_EQ(acopios->text(), QStringLiteral("Acopios"));
    EXPECT_EQ(Imagen(acopios->icon()), IconoEsperado(QStringLiteral("acopios.bmp")));
    // An associated-object list holding only the window means the action was added to the window
    // itself and to no toolbar or menu. Its shortcut can still work while nothing shows it.
    EXPECT_EQ(acopios->associatedObjects(), QList<QObject*>{ventana.get()});
    EXPECT_FALSE(TextosBarra(*ventana).contains(QStringLiteral("Acopios")));
}

// Every button has the fixed size and the generated picture with its background made transparent.
// Two buttons share clientes_cc.bmp and two share presupuestos.bmp.
TEST_F(VentanaPrincipalPrueba, CadaBotonConSuDibujoTransparente) {
    auto ventana = Mostrar();
    const std::pair<const char*, const char*> botones[] = {
        {"tbClientes", "clientes_cc.bmp"},
        {"tbListaPrecios", "precios.bmp"},
        {"tbFlyers", "ofertas.bmp"},
        {"tbCompras", "compras.bmp"},
        {"tbPresupuestosPropios", "presupuestos.bmp"},
        {"tbPresupuestosTerceros", "presupuestos.bmp"},
        {"tbCuentaCorriente", "clientes_cc.bmp"},
        {"tbSincronizar", "pedidos.bmp"},
        {"tbWeb", "site.bmp"},
        {"tbSalir", "salir.bmp"},
    };
    for (const auto& [nombre, archivo] : botones) {
        SCOPED_TRACE(nombre);
        auto* boton = ventana->findChild<QToolButton*>(QLatin1String(nombre));
        ASSERT_NE(boton, nullptr);
        // 125 × 52, más ancho solo si el texto no entra con la fuente en uso.
        EXPECT_EQ(boton->size(), QSize(std::max(125, boton->sizeHint().width()), 52));
        EXPECT_EQ(Imagen(boton->icon()), IconoEsperado(QLatin1String(archivo)));
    }
    // Las acciones llevan su propio dibujo, distinto del de su botón en dos casos.
    EXPECT_TRUE(Accion(*ventana, "acCompras")->icon().isNull());
    EXPECT_EQ(Imagen(Accion(*ventana, "acPresupuestosPropios")->icon()),
              IconoEsperado(QStringLiteral("compras.bmp")));
}

// A removed button picture, a removed banner and a file that is not a valid bmp are each written
// to the error log by file name and left empty. Creation still goes on, so the title, the database
// and the user data read later are all in place.
TEST_F(VentanaPrincipalPrueba, DibujosQueFaltanQuedanVaciosYLaCreacionSigue) {
    QFile::remove(carpeta.Ruta(QStringLiteral("iconos/site.bmp")));
    QFile::remove(carpeta.Ruta(QStringLiteral("banner.jpg")));
    QFile basura(carpeta.Ruta(QStringLiteral("iconos/salir.bmp")));
    ASSERT_TRUE(basura.open(QIODevice::WriteOnly));
    basura.write("no es un bmp");
    basura.close();
    GuardarDatosUsuario(QStringLiteral("V01"), QStringLiteral("Vendedor"), QStringLiteral("20-1"),
                        QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                        QStringLiteral("4"));
    // The database is disconnected first, so the open base checked below shows that the window
    // itself opened it after the failed pictures.
    modulo.DesconectarBase();

    auto ventana = Mostrar();
    const QString registro = RegistroErrores(carpeta);
    EXPECT_TRUE(registro.contains(QStringLiteral("site.bmp")));
    EXPECT_TRUE(registro.contains(QStringLiteral("salir.bmp")));
    EXPECT_TRUE(registro.contains(QStringLiteral("banner.jpg")));
    EXPECT_TRUE(ventana->findChild<QToolButton*>(QStringLiteral("tbWeb"))->icon().isNull());
    EXPECT_TRUE(ventana->findChild<QToolButton*>(QStringLiteral("tbSalir"))->icon().isNull());
    EXPECT_EQ(Imagen(ventana->findChild<QToolButton*>(QStringLiteral("tbFlyers"))->icon()),
              IconoEsperado(QStringLiteral("ofertas.bmp")));
    EXPECT_TRUE(ventana->findChild<QLabel*>(QStringLiteral("ImageBanner"))->pixmap().isNull());
    // Los pasos que siguen a los dibujos se hicieron.
    EXPECT_EQ(ventana->windowTitle(), QApplication::applicationName());
    EXPECT_TRUE(modulo.zcBase.Abierta());
    EXPECT_EQ(modulo.CodigoLogueado, QStringLiteral("V01"));
    EXPECT_EQ(modulo.CuitCliente, QStringLiteral("20-1"));
    // The ini holds text, so "3" and "4" are read as the numbers 3.0 and 4.0.
    EXPECT_EQ(modulo.Descuento3, 3.0);
    EXPECT_EQ(modulo.PercepcionIngresosBrutos, 4.0);
}

// Without a membrete folder, the banner shows the built-in 1325×93 picture with the website URL as
// tooltip. Once membrete/1.jpg exists, a new window shows that file at its own size.
TEST_F(VentanaPrincipalPrueba, BannerDelMembreteCuandoExiste) {
    auto sinMembrete = Crear();
    EXPECT_EQ(sinMembrete->findChild<QLabel*>(QStringLiteral("ImageBanner"))->pixmap().size(),
              QSize(1325, 93));
    EXPECT_EQ(sinMembrete->findChild<QLabel*>(QStringLiteral("ImageBanner"))->toolTip(),
              UrlSitioWeb());
    // The first window is destroyed before the file is added, so only the second window reads the
    // folder.
    sinMembrete.reset();
    carpeta.CrearCarpeta(QStringLiteral("membrete"));
    ASSERT_TRUE(QFile::copy(carpeta.Ruta(QStringLiteral("splash.jpg")),
                            carpeta.Ruta(QStringLiteral("membrete/1.jpg"))));
    auto conMembrete = Crear();
    EXPECT_EQ(conMembrete->findChild<QLabel*>(QStringLiteral("ImageBanner"))->pixmap().size(),
              QImage(carpeta.Ruta(QStringLiteral("splash.jpg"))).size());
}

// Hiding the button pictures is saved by the toggle itself. A later window starts with the option
// checked and no pictures, and unchecking it brings the transparent pictures back.
TEST_F(VentanaPrincipalPrueba, ImagenesDeLaBarraSeApaganYSeRecuerdan) {
    {
        auto ventana = Mostrar();
        QAction* ocultar = Accion(*ventana, "acOcultarIconosBarras");
        EXPECT_FALSE(ocultar->isChecked());
        ocultar->trigger();
        EXPECT_TRUE(ocultar->isChecked());
        EXPECT_TRUE(ImagenesBarraOcultas());
        for (auto* boton : ventana->findChild<QToolBar*>(QStringLiteral("ToolBar1"))
                               ->findChildren<QToolButton*>()) {
            // Only buttons named "tb…" are checked. This skips buttons without that prefix, such
            // as QToolBar's own extension button.
            if (boton->objectName().startsWith(QStringLiteral("tb"))) {
                EXPECT_TRUE(boton->icon().isNull()) << qPrintable(boton->objectName());
                EXPECT_FALSE(boton->text().isEmpty());
            }
        }
    }
    // The first window was destroyed at the end of the block, so this one reads only the saved
    // setting.
    auto otraVez = Mostrar();  // la próxima ejecución
    QAction* ocultar = Accion(*otraVez, "acOcultarIconosBarras");
    EXPECT_TRUE(ocultar->isChecked());
    EXPECT_TRUE(otraVez->findChild<QToolButton*>(QStringLiteral("tbSalir"))->icon().isNull());
    ocultar->trigger();
    EXPECT_FALSE(ocultar->isChecked());
    EXPECT_EQ(Imagen(otraVez->findChild<QToolButton*>(QStringLiteral("tbSalir"))->icon()),
              IconoEsperado(QStringLiteral("salir.bmp")));
}

// Con una fuente grande los botones se ensanchan hasta su texto, con dibujos y sin ellos; los
// paneles de la barra de estado muestran su texto entero sin pisarse.
TEST_F(VentanaPrincipalPrueba, TextosEnterosConLaFuenteEnUso) {
    // The application font is global, so it is enlarged before the window is built to affect its
    // layout. It is restored only after the window is destroyed so later tests do not inherit it.
    const QFont anterior = QApplication::font();
    QFont grande = anterior;
    grande.setPointSize(16);
    QApplication::setFont(grande);
    auto ventana = Mostrar();
    QAction* ocultar = Accion(*ventana, "acOcultarIconosBarras");
    for (const bool sinDibujos : {false, true}) {
        // Triggers only when the state differs, so each pass tests one state whatever the saved
        // setting was.
        if (ocultar->isChecked() != sinDibujos) ocultar->trigger();
        auto* terceros = ventana->findChild<QToolButton*>(QStringLiteral("tbPresupuestosTerceros"));
        ASSERT_EQ(terceros->text(), QStringLiteral("Presupuestos a Terceros"));
        EXPECT_GT(terceros->width(), 125);  // el ancho de diseño no alcanza con esta fuente
        for (auto* boton : ventana->findChildren<QToolButton*>()) {
            if (!boton->objectName().startsWith(QStringLiteral("tb"))) continue;
            SCOPED_TRACE(boton->objectName().toStdString() + (sinDibujos ? " sin" : " con"));
            const QFontMetrics medidas(boton->font());
            EXPECT_GE(boton->width(), boton->sizeHint().width());
            // Strictly wider than the text's advance, so no letters are cut at the button edge.
            EXPECT_GT(boton->width(), medidas.horizontalAdvance(boton->text()));
            EXPECT_GE(boton->width(), 125);
            EXPECT_EQ(boton->height(), 52);
        }
    }
    // Starts as an empty rectangle, which intersects nothing, so panel 0 is checked only for its
    // own width.
    QRect anteriorPanel;
    for (int i = 0; i < 2; ++i) {
        QLabel* panel = Panel(*ventana, i);
        SCOPED_TRACE(panel->text().toStdString());
        EXPECT_GT(panel->contentsRect().width(),
                  QFontMetrics(panel->font()).horizontalAdvance(panel->text()));
        EXPECT_FALSE(panel->geometry().intersects(anteriorPanel));
        // Each panel is compared with the one before it, so panels 0 and 1 must not overlap.
        anteriorPanel = panel->geometry();
    }
    ventana.reset();
    QApplication::setFont(anterior);
}

// La ventana principal y cada ventana hija llevan el icono del programa.
TEST_F(VentanaPrincipalPrueba, IconoDelProgramaEnLaVentanaYEnLasHijas) {
    // A client is already set, so acCompras opens its window without the selector. acAcopios needs
    // no client in any case.
    modulo.CodigoCliente = QStringLiteral("C01");
    auto ventana = Mostrar();
    const QImage programa = Imagen(IconoDelPrograma());
    ASSERT_FALSE(programa.isNull());
    EXPECT_EQ(Imagen(ventana->windowIcon()), programa);
    Accion(*ventana, "acCompras")->trigger();
    Accion(*ventana, "acAcopios")->trigger();
    ASSERT_EQ(ventana->AreaMdi()->subWindowList().size(), 2);
    for (QMdiSubWindow* marco : ventana->AreaMdi()->subWindowList())
        EXPECT_EQ(Imagen(marco->windowIcon()), programa);
}

// --- Ingreso de cliente o de vendedor y la primera vez que se muestra ---

TEST_F(VentanaPrincipalPrueba, ClienteOVendedor) {
    // The stored user is a client with discount 1 of 10 and perception 2.5. The same data is then
    // read under each login type.
    GuardarDatosUsuario(QStringLiteral("C07"), QStringLiteral("Cabrera"), QStringLiteral("20-7"),
                        QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("0"),
                        QStringLiteral("2.5"));
    // As a client, the module takes code and name from the ini and the selector button stays
    // hidden. As a seller they stay empty and the selector comes first on the toolbar. The
    // logged-in code and discounts are loaded in both cases.
    for (const bool vendedor : {false, true}) {
        SCOPED_TRACE(vendedor ? "vendedor" : "cliente");
        GuardarTipoLogin(vendedor);
        modulo.CodigoCliente.clear();
        modulo.NombreCliente.clear();
        auto ventana = Mostrar();
        QApplication::processEvents();  // la barra acomoda sus botones
        EXPECT_EQ(Accion(*ventana, "acClientes")->isVisible(), vendedor);
        EXPECT_EQ(ventana->findChild<QToolButton*>(QStringLiteral("tbClientes"))->isVisible(),
                  vendedor);
        EXPECT_EQ(TextosBarra(*ventana).first(), vendedor ? QStringLiteral("Selector Clientes")
                                                          : QStringLiteral("Lista de Precios"));
        EXPECT_EQ(modulo.CodigoCliente, vendedor ? QStringLiteral("") : QStringLiteral("C07"));
        EXPECT_EQ(modulo.NombreCliente, vendedor ? QStringLiteral("") : QStringLiteral("Cabrera"));
        EXPECT_EQ(modulo.CodigoLogueado, QStringLiteral("C07"));
        EXPECT_EQ(modulo.Descuento1, 10.0);
    }
}

// One first-show case: the stored date pieces, the answer the list dialog returns, the dialogs
// expected, the expected text of panel 2, and whether the error log gets an entry.
struct PrimeraVez {
    const char* nombre;
    QStringList fecha;  // dia, mes, anio tal como están en General.ini; vacío: sin fecha
    bool actualizar;
    QStringList llamadas;
    QString panel;
    bool registraError;
};

// gtest prints a parameter with PrintTo when it exists, so failures name the case instead of
// dumping its bytes.
void PrintTo(const PrimeraVez& caso, std::ostream* salida) { *salida << caso.nombre; }

class PrimeraVezPrueba : public VentanaPrincipalPrueba,
                         public ::testing::WithParamInterface<PrimeraVez> {};

// The stored date is erased, then only the keys given are written, paired in order with dia, mes
// and anio. For example, {"31","2","2024"} writes dia=31, mes=2 and anio=2024, and an empty list
// leaves no date at all.
TEST_P(PrimeraVezPrueba, PreguntaODescarga) {
    const PrimeraVez& caso = GetParam();
    BorrarFechaLista();
    const char* claves[] = {"dia", "mes", "anio"};
    for (int i = 0; i < caso.fecha.size(); ++i)
        EscribirIni(ArchivoGeneralIni(), QStringLiteral("general"), QLatin1String(claves[i]),
                    caso.fecha[i]);
    actualizar = caso.actualizar;
    auto ventana = Mostrar();
    EXPECT_EQ(llamadas, caso.llamadas);
    EXPECT_EQ(Panel(*ventana, 2)->text(), caso.panel);
    EXPECT_EQ(RegistroErrores(carpeta).isEmpty(), !caso.registraError);
    EXPECT_TRUE(ventana->isVisible());
    // Solo la primera vez.
    ventana->hide();
    ventana->show();
    EXPECT_EQ(llamadas, caso.llamadas);
}

// Panel text for dia=5, mes=3 and anio=2024, shown as day/month/year with two-digit day and month.
const QString kPanel = QStringLiteral("Fecha Actualización : 05/03/2024");

// With no date, sync runs at once without the list question. With a valid date, the list question
// comes first and sync follows only if it returns true. An impossible date (31 February) or a
// month that is not a number opens no dialog, leaves the panel empty and is logged. Test names
// come from `nombre`, which must therefore be a valid gtest name.
INSTANTIATE_TEST_SUITE_P(
    Casos, PrimeraVezPrueba,
    ::testing::Values(
        PrimeraVez{
            "sinFecha", {}, true, {QStringLiteral("Sincronizar 2")}, QStringLiteral(""), false},
        PrimeraVez{"listaVieja",
                   {QStringLiteral("5"), QStringLiteral("3"), QStringLiteral("2024")},
                   false,
                   {QStringLiteral("ElegirLista")},
                   kPanel,
                   false},
        PrimeraVez{"actualizar",
                   {QStringLiteral("5"), QStringLiteral("3"), QStringLiteral("2024")},
                   true,
                   {QStringLiteral("ElegirLista"), QStringLiteral("Sincronizar 2")},
                   kPanel,
                   false},
        PrimeraVez{"fechaQueNoExiste",
                   {QStringLiteral("31"), QStringLiteral("2"), QStringLiteral("2024")},
                   true,
                   {},
                   QStringLiteral(""),
                   true},
        PrimeraVez{"mesQueNoEsNumero",
                   {QStringLiteral("5"), QStringLiteral("marzo"), QStringLiteral("2024")},
                   true,
                   {},
                   QStringLiteral(""),
                   true}),
    [](const auto& ejemplo) { return std::string(ejemplo.param.nombre); });

// --- Acciones que piden un cliente ---

TEST_F(VentanaPrincipalPrueba, SinClienteElSelectorPrimeroYLuegoLaVentana) {
    AgregarClientes();
    auto ventana = Mostrar();
    llamadas.clear();
    Accion(*ventana, "acAcopios")->trigger();  // no pide cliente
    EXPECT_EQ(llamadas, QStringList{});
    EXPECT_EQ(Hijas(*ventana), QStringList{QStringLiteral("fmGRAcopios")});

    // Cancelar el selector: no se abre nada y lo abierto queda.
    Accion(*ventana, "acListaPrecios")->trigger();
    EXPECT_EQ(llamadas, QStringList{QStringLiteral("Seleccionar")});
    EXPECT_EQ(Hijas(*ventana), QStringList{QStringLiteral("fmGRAcopios")});

    // Elegir un cliente cierra las ventanas del anterior y abre la pedida.
    llamadas.clear();
    clienteElegido = QStringLiteral("C01");
    Accion(*ventana, "acListaPrecios")->trigger();
    EXPECT_EQ(llamadas, QStringList{QStringLiteral("Seleccionar")});
    // Acopios was closed when the client was chosen, so only the requested price list remains.
    EXPECT_EQ(Hijas(*ventana), QStringList{QStringLiteral("FormGrilla")});

    // Con cliente, cada acción abre su ventana sin preguntar.
    llamadas.clear();
    // Only the action names are used. Triggering acListaPrecios again adds no second FormGrilla,
    // so it stays first, once, in the expected list.
    const std::pair<const char*, const char*> acciones[] = {
        {"acCompras", "fmGRCompras"},
        {"acPresupuestosPropios", "fmGRPresupuestosPropios"},
        {"acPresupuestosTerceros", "fmGRPresupuestosTerceros"},
        {"acCuentaCorriente", "fmGRClientesCC"},
        {"acListaPrecios", "FormGrilla"},
    };
    for (const auto& [accion, hija] : acciones) Accion(*ventana, accion)->trigger();
    EXPECT_EQ(llamadas, QStringList{});
    EXPECT_EQ(Hijas(*ventana),
              (QStringList{QStringLiteral("FormGrilla"), QStringLiteral("fmGRCompras"),
                           QStringLiteral("fmGRPresupuestosPropios"),
                           QStringLiteral("fmGRPresupuestosTerceros"),
                           QStringLiteral("fmGRClientesCC")}));

    // Elegir otra vez, aunque sea el mismo cliente, cierra todas.
    Accion(*ventana, "acClientes")->trigger();
    EXPECT_EQ(llamadas, QStringList{QStringLiteral("Seleccionar")});
    // Choosing again closes every child, even with the same client, and opens nothing new.
    EXPECT_EQ(Hijas(*ventana), QStringList{});
}

// The window just opened becomes the active subwindow. Note that acPresupuestosPropios opens a
// window titled "Pedidos".
TEST_F(VentanaPrincipalPrueba, CadaAccionAbreSuVentanaConElTituloQueCorresponde) {
    modulo.CodigoCliente = QStringLiteral("C01");
    auto ventana = Mostrar();
    const std::pair<const char*, const char*> acciones[] = {
        {"acListaPrecios", "Lista de Precios"},
        {"acCompras", "Facturas"},
        {"acPresupuestosPropios", "Pedidos"},
        {"acPresupuestosTerceros", "Presupuestos a Terceros"},
        {"acCuentaCorriente", "Cuenta Corriente"},
        {"acAcopios", "Acopios"},
    };
    for (const auto& [accion, titulo] : acciones) {
        Accion(*ventana, accion)->trigger();
        EXPECT_EQ(ventana->AreaMdi()->activeSubWindow()->widget()->windowTitle(),
                  QString::fromUtf8(titulo));
    }
}

// Sin ratón: Alt+S abre el primer menú; los comandos de la barra van con Ctrl y su número
// de orden, que la ayuda de cada botón muestra; Ctrl+F4 cierra la ventana del frente.
TEST_F(VentanaPrincipalPrueba, ElTecladoAlcanzaMenusYComandos) {
    modulo.CodigoCliente = QStringLiteral("C01");
    auto ventana = Mostrar();
    ventana->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
    QMenu* sistema = ventana->menuBar()->actions()[0]->menu();
    QTest::keyClick(ventana.get(), Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(sistema->isVisible());
    QTest::keyClick(sistema, Qt::Key_Escape);
    QTest::keyClick(ventana.get(), Qt::Key_Escape);
    EXPECT_FALSE(sistema->isVisible());

    const auto boton = [&](const char* nombre) {
        return ventana->findChild<QToolButton*>(QLatin1String(nombre));
    };
    // Numbers count visible buttons and skip separators. In seller mode the order is Selector 1,
    // Lista de Precios 2, Flyers 3, Facturas 4, Presupuestos 5, Presupuestos a Terceros 6, Cuenta
    // Corriente 7 and Enviar Pedidos 8. Salir has no number.
    EXPECT_EQ(boton("tbListaPrecios")->toolTip(), QStringLiteral("Lista de Precios (Ctrl+2)"));
    EXPECT_EQ(boton("tbSincronizar")->toolTip(), QStringLiteral("Enviar Pedidos (Ctrl+8)"));
    EXPECT_EQ(boton("tbSalir")->toolTip(), QStringLiteral("Cerrar"));  // en "Sistema"
    // Keys go to the focused widget when there is one. Closed subwindows are then deleted by
    // flushing deferred deletes, so Hijas no longer lists them.
    const auto pulsar = [&](Qt::Key tecla) {
        QWidget* foco = QApplication::focusWidget();
        QTest::keyClick(foco ? foco : ventana.get(), tecla, Qt::ControlModifier);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    };
    // Ctrl+2 opens the price list and Ctrl+4 opens Facturas. Each Ctrl+F4 then closes the front
    // window, newest first.
    pulsar(Qt::Key_2);
    pulsar(Qt::Key_4);
    EXPECT_EQ(Hijas(*ventana),
              (QStringList{QStringLiteral("FormGrilla"), QStringLiteral("fmGRCompras")}));
    ASSERT_EQ(ventana->AreaMdi()->activeSubWindow()->widget()->objectName(),
              QStringLiteral("fmGRCompras"));
    pulsar(Qt::Key_F4);
    EXPECT_EQ(Hijas(*ventana), QStringList{QStringLiteral("FormGrilla")});
    pulsar(Qt::Key_F4);
    EXPECT_EQ(Hijas(*ventana), QStringList{});
}

// El título nombra solo la ventana maximizada del frente, y ninguna sin ventanas: también
// después de que "Enviar Pedidos" las cierra todas.
TEST_F(VentanaPrincipalPrueba, ElTituloNombraLaVentanaDelFrente) {
    modulo.CodigoCliente = QStringLiteral("C01");
    auto ventana = Mostrar();
    const QString programa = QApplication::applicationName();
    const auto conHija = [&](const char* hija) {
        return programa + QStringLiteral(" - [%1]").arg(QString::fromUtf8(hija));
    };
    Accion(*ventana, "acCompras")->trigger();
    EXPECT_EQ(ventana->windowTitle(), programa);  // sin maximizar
    ventana->AreaMdi()->activeSubWindow()->showMaximized();
    EXPECT_EQ(ventana->windowTitle(), conHija("Facturas"));
    Accion(*ventana, "acListaPrecios")->trigger();
    EXPECT_EQ(ventana->windowTitle(), conHija("Lista de Precios"));
    // EjecutarSincronizar and AbrirPedido are called through the VentanaPrincipal interface that
    // TfmMain derives from.
    VentanaPrincipal& principal = *ventana;
    principal.EjecutarSincronizar();
    // Deferred deletes are flushed so the closed children are really gone before the list and the
    // title are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(Hijas(*ventana), QStringList{});
    EXPECT_EQ(ventana->windowTitle(), programa);
    Accion(*ventana, "acListaPrecios")->trigger();
    ventana->AreaMdi()->activeSubWindow()->showMaximized();
    EXPECT_EQ(ventana->windowTitle(), conHija("Lista de Precios"));
    Accion(*ventana, "acCompras")->trigger();
    Accion(*ventana, "acCuentaCorriente")->trigger();
    // With three children open, closing the front one twice leaves first the price list and then
    // Facturas in front, so the title names each in turn.
    for (const char* frente : {"Lista de Precios", "Facturas"}) {
        ventana->AreaMdi()->activeSubWindow()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        EXPECT_EQ(ventana->windowTitle(), conHija(frente));
    }
    ventana->AreaMdi()->activeSubWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(ventana->windowTitle(), programa);
}

// As a client, the client code comes from the ini, so Facturas opens without the selector. The
// hidden selector action does nothing when triggered.
TEST_F(VentanaPrincipalPrueba, ClienteLogueadoAbreSinSelector) {
    GuardarTipoLogin(false);
    GuardarDatosUsuario(QStringLiteral("C07"), QStringLiteral("Cabrera"), QStringLiteral(""),
                        QStringLiteral(""), QStringLiteral(""), QStringLiteral(""),
                        QStringLiteral(""));
    AgregarClientes();
    auto ventana = Mostrar();
    llamadas.clear();
    Accion(*ventana, "acCompras")->trigger();
    Accion(*ventana, "acClientes")->trigger();  // oculta: no hace nada
    EXPECT_EQ(llamadas, QStringList{});
    EXPECT_EQ(Hijas(*ventana), QStringList{QStringLiteral("fmGRCompras")});
}

// With no clients stored, an information message is shown, a download is started and no window
// opens. The selector is never asked.
TEST_F(VentanaPrincipalPrueba, SinClientesGuardadosDescargaYNoAbreNada) {
    auto ventana = Mostrar();
    llamadas.clear();
    Accion(*ventana, "acCompras")->trigger();
    EXPECT_EQ(llamadas, QStringList{QStringLiteral("Sincronizar 3")});
    ASSERT_EQ(mensajes->Mensajes().size(), 1);
    EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::Informacion);
    EXPECT_EQ(mensajes->Mensajes()[0].titulo, QStringLiteral("Información"));
    EXPECT_EQ(
        mensajes->Mensajes()[0].texto,
        QStringLiteral(
            "No hay información de los clientes. A continuación se van a descargar los datos."));
    EXPECT_EQ(Hijas(*ventana), QStringList{});
}

// Dropping the table makes the client count fail. The error is logged with the table name, and no
// dialog, message or window follows.
TEST_F(VentanaPrincipalPrueba, ConteoQueFallaVaAlRegistroYNoSigue) {
    auto ventana = Mostrar();
    llamadas.clear();
    base.Ejecutar(QStringLiteral("drop table clientes"));
    Accion(*ventana, "acListaPrecios")->trigger();
    EXPECT_EQ(llamadas, QStringList{});
    EXPECT_TRUE(mensajes->Mensajes().isEmpty());
    EXPECT_TRUE(RegistroErrores(carpeta).contains(QStringLiteral("clientes")));
    EXPECT_EQ(Hijas(*ventana), QStringList{});
}

// Sending orders closes every child before the sync, which is logged as "Sincronizar 3".
TEST_F(VentanaPrincipalPrueba, EnviarPedidosCierraLasHijasYSincroniza) {
    modulo.CodigoCliente = QStringLiteral("C01");
    auto ventana = Mostrar();
    llamadas.clear();
    Accion(*ventana, "acCompras")->trigger();
    Accion(*ventana, "acListaPrecios")->trigger();
    VentanaPrincipal& principal = *ventana;
    principal.EjecutarSincronizar();
    EXPECT_EQ(llamadas, QStringList{QStringLiteral("Sincronizar 3")});
    EXPECT_EQ(Hijas(*ventana), QStringList{});
}

// Reopening a class already open restores it from minimized and activates it instead of adding a
// copy. Two AbrirPedido calls share one price list window.
TEST_F(VentanaPrincipalPrueba, UnaVentanaPorClase) {
    modulo.CodigoCliente = QStringLiteral("C01");
    auto ventana = Mostrar();
    QAction* compras = Accion(*ventana, "acCompras");
    compras->trigger();
    Accion(*ventana, "acAcopios")->trigger();
    QMdiSubWindow* marco = ventana->AreaMdi()->subWindowList().first();
    marco->showMinimized();
    compras->trigger();
    EXPECT_EQ(Hijas(*ventana),
              (QStringList{QStringLiteral("fmGRCompras"), QStringLiteral("fmGRAcopios")}));
    EXPECT_FALSE(marco->isMinimized());
    EXPECT_EQ(ventana->AreaMdi()->activeSubWindow(), marco);
    // AbrirPedido usa la misma lista de precios.
    VentanaPrincipal& principal = *ventana;
    principal.AbrirPedido(ModoApertura::Modificar, 123456);
    principal.AbrirPedido(ModoApertura::Consultar, 123456);
    EXPECT_EQ(Hijas(*ventana).count(QStringLiteral("FormGrilla")), 1);
    EXPECT_EQ(principal.AreaMdi(), ventana->AreaMdi());
}

// --- Cierre y cierre de sesión ---

struct Cierre {
    const char* nombre;
    const char* pedidos;  // filas de cd_pedidos: (pedido, tipo_pedido, borrado, dirty)
    RespuestaMensaje respuesta;
    bool pregunta;
    bool cierra;
    const char* lineas = "";  // filas de cd_detalle_pedidos: (pedido, borrado, dirty)
};

void PrintTo(const Cierre& caso, std::ostream* salida) { *salida << caso.nombre; }

class CierrePrueba : public VentanaPrincipalPrueba, public ::testing::WithParamInterface<Cierre> {};

TEST_P(CierrePrueba, PreguntaSoloPorPedidosSinEnviar) {
    const Cierre& caso = GetParam();
    // The first character is tested, so an empty string skips the insert.
    if (*caso.pedidos)
        base.Ejecutar(QStringLiteral("insert into cd_pedidos (pedido, tipo_pedido, borrado, dirty) "
                                     "values %1")
                          .arg(QLatin1String(caso.pedidos)));
    if (*caso.lineas)
        base.Ejecutar(QStringLiteral("insert into cd_detalle_pedidos (pedido, borrado, dirty) "
                                     "values %1")
                          .arg(QLatin1String(caso.lineas)));
    // The answer is preset before the window exists, so the exit question, if asked, gets it at
    // once.
    mensajes->Responder(caso.respuesta);
    auto ventana = Mostrar();
    llamadas.clear();
    Accion(*ventana, "acSalir")->trigger();
    EXPECT_EQ(mensajes->Mensajes().size(), caso.pregunta ? 1 : 0);
    if (caso.pregunta) {
        EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::Pregunta);
        EXPECT_EQ(mensajes->Mensajes()[0].texto,
                  QStringLiteral(
                      "Si los pedidos son enviados con fecha posterior al día de su confección,\n"
                      "los mismos quedan sujeto a la Aceptación del Proveedor en caso que\n"
                      "se haya producido un cambio en la lista de Precios.\n"
                      "¿Desea enviarlos ahora?"));
    }
    EXPECT_EQ(ventana->isVisible(), !caso.cierra);
    EXPECT_EQ(modulo.zcBase.Abierta(), !caso.cierra);
    // Answering yes keeps the window and its database open and syncs with type 3. Otherwise the
    // window closes and closes the database.
    EXPECT_EQ(llamadas, caso.cierra ? QStringList{} : QStringList{QStringLiteral("Sincronizar 3")});
}

// These cases ask only about rows with tipo_pedido 2 and borrado 'N', when the row itself or any
// of its lines has dirty 'S'. A line counts even when it is deleted (lineaBorradaSinEnviar). Lines
// under a type 3 order or under a deleted order do not count.
INSTANTIATE_TEST_SUITE_P(
    Casos, CierrePrueba,
    ::testing::Values(
        Cierre{"nadaPendiente", "", RespuestaMensaje::Si, false, true},
        Cierre{"soloPresupuestos", "(1, 1, 'N', 'S'), (2, 3, 'N', 'S')", RespuestaMensaje::Si,
               false, true},
        Cierre{"pedidoBorradoOEnviado", "(1, 2, 'S', 'S'), (2, 2, 'N', 'N')", RespuestaMensaje::Si,
               false, true},
        Cierre{"pedidoSinEnviarNo", "(1, 2, 'N', 'S')", RespuestaMensaje::No, true, true},
        Cierre{"pedidoSinEnviarSi", "(1, 2, 'N', 'S')", RespuestaMensaje::Si, true, false},
        // Un pedido cuya cabecera se envió y alguna línea no, sigue pendiente.
        Cierre{"lineaSinEnviar", "(1, 2, 'N', 'N')", RespuestaMensaje::No, true, true,
               "(1, 'N', 'N'), (1, 'N', 'S')"},
        Cierre{"lineaBorradaSinEnviar", "(1, 2, 'N', 'N')", RespuestaMensaje::No, true, true,
               "(1, 'S', 'S')"},
        Cierre{"lineasEnviadas", "(1, 2, 'N', 'N')", RespuestaMensaje::Si, false, true,
               "(1, 'N', 'N'), (1, 'S', 'N')"},
        Cierre{"lineaSinEnviarDeOtroTipoOBorrado", "(1, 3, 'N', 'N'), (2, 2, 'S', 'N')",
               RespuestaMensaje::Si, false, true, "(1, 'N', 'S'), (2, 'S', 'S')"}),
    [](const auto& ejemplo) { return std::string(ejemplo.param.nombre); });

// When the pending count fails on close, the error is logged and the window closes without asking.
TEST_F(VentanaPrincipalPrueba, CierreConConteoQueFallaRegistraYCierra) {
    auto ventana = Mostrar();
    base.Ejecutar(QStringLiteral("drop table cd_pedidos"));
    ventana->close();
    EXPECT_FALSE(ventana->isVisible());
    EXPECT_TRUE(RegistroErrores(carpeta).contains(QStringLiteral("cd_pedidos")));
    EXPECT_TRUE(mensajes->Mensajes().isEmpty());
}

class SesionPrueba : public VentanaPrincipalPrueba {
  protected:
    // The ini is removed and rewritten in a fixed key order, so the logout test can compare its
    // exact text. The toggle adds the imagenes_barra key at the end.
    void SetUp() override {
        VentanaPrincipalPrueba::SetUp();
        QFile::remove(ArchivoGeneralIni());
        GuardarLogin(QStringLiteral("juan"), QStringLiteral("clave"));
        GuardarDatosUsuario(QStringLiteral("V01"), QStringLiteral("Vendedor"),
                            QStringLiteral("20-1"), QStringLiteral("1"), QStringLiteral("2"),
                            QStringLiteral("3"), QStringLiteral("4"));
        GuardarTipoLogin(true);
        GuardarFechaLista(QDate(2024, 3, 5));
        EscribirIni(ArchivoGeneralIni(), QStringLiteral("general"), QStringLiteral("last_sincro"),
                    QStringLiteral("2024-03-05 10:00:00"));
        AlternarImagenesBarra();
    }
};

// The documents here are a deleted one and a type 3 one with dirty 'N', so nothing is pending.
// Logout then empties the login, user and date keys, keeps last_sincro and the picture setting,
// stores the new login type, and closes the window and the database without a message.
TEST_F(SesionPrueba, SinDocumentosPendientesBorraElAccesoYTermina) {
    base.Ejecutar(
        QStringLiteral("insert into cd_pedidos (pedido, tipo_pedido, borrado, dirty) values "
                       "(1, 1, 'S', 'S'), (2, 3, 'N', 'N')"));
    auto ventana = Mostrar();
    llamadas.clear();
    Accion(*ventana, "acDesloguear")->trigger();
    EXPECT_TRUE(mensajes->Mensajes().isEmpty());
    EXPECT_FALSE(ventana->isVisible());
    EXPECT_FALSE(modulo.zcBase.Abierta());
    EXPECT_EQ(Ini(), QStringLiteral("[general]\r\n"
                                    "usuario_logueado=\r\n"
                                    "clave_logueado=\r\n"
                                    "codigo=\r\n"
                                    "nombre=\r\n"
                                    "cuit=\r\n"
                                    "descuento_1=\r\n"
                                    "descuento_2=\r\n"
                                    "descuento_3=\r\n"
                                    "percepcion_ingresos_brutos=\r\n"
                                    "tipo_logueado=") +
                         Codificar(QStringLiteral("2")) +
                         QStringLiteral("\r\n"
                                        "dia=\r\n"
                                        "mes=\r\n"
                                        "anio=\r\n"
                                        "last_sincro=2024-03-05 10:00:00\r\n"
                                        "imagenes_barra=") +
                         Codificar(QStringLiteral("S")) + QStringLiteral("\r\n"));
}

// Unlike on exit, a dirty type 3 document blocks logout. Both answers keep the window and the ini
// unchanged, and only yes starts a sync.
TEST_F(SesionPrueba, ConCualquierDocumentoPendienteSoloPregunta) {
    base.Ejecutar(
        QStringLiteral("insert into cd_pedidos (pedido, tipo_pedido, borrado, dirty) values "
                       "(1, 3, 'N', 'S')"));
    const QString antes = Ini();
    for (const auto respuesta : {RespuestaMensaje::No, RespuestaMensaje::Si}) {
        mensajes->Responder(respuesta);
        auto ventana = Mostrar();
        llamadas.clear();
        // Messages from creating the window are cleared, so only the logout question is counted.
        mensajes->Limpiar();
        Accion(*ventana, "acDesloguear")->trigger();
        ASSERT_EQ(mensajes->Mensajes().size(), 1);
        EXPECT_EQ(mensajes->Mensajes()[0].titulo, QStringLiteral("Pregunta"));
        EXPECT_EQ(
            mensajes->Mensajes()[0].texto,
            QStringLiteral("Antes de cerrar la sesión es necesario enviar los pedidos pendientes.\n"
                           "¿Desea enviarlos ahora?"));
        EXPECT_EQ(llamadas, respuesta == RespuestaMensaje::Si
                                ? QStringList{QStringLiteral("Sincronizar 3")}
                                : QStringList{});
        EXPECT_TRUE(ventana->isVisible());
        EXPECT_EQ(Ini(), antes);
    }
}

// When the pending count fails, logout stops: the ini stays as it was, the window stays open and
// only the error log gets an entry.
TEST_F(SesionPrueba, ConteoQueFallaNoBorraNada) {
    const QString antes = Ini();
    auto ventana = Mostrar();
    base.Ejecutar(QStringLiteral("drop table cd_pedidos"));
    Accion(*ventana, "acDesloguear")->trigger();
    EXPECT_TRUE(ventana->isVisible());
    EXPECT_EQ(Ini(), antes);
    EXPECT_TRUE(RegistroErrores(carpeta).contains(QStringLiteral("cd_pedidos")));
    EXPECT_TRUE(mensajes->Mensajes().isEmpty());
}

// --- Manual y sitio web ---

TEST_F(VentanaPrincipalPrueba, ManualSoloSiEsUnArchivo) {
    // Records the paths it is asked to open instead of launching them.
    EscritorioInstalado escritorio;
    auto ventana = Mostrar();
    QAction* manual = Accion(*ventana, "acManual");
    // The manual's file name is the last part of the URL in config.xml, looked up under the manual
    // folder. For example, ".../cd_manual/guia.pdf" becomes manual/guia.pdf.
    auto escribirConfig = [&](const QByteArray& linea) {
        QFile config(carpeta.Ruta(QStringLiteral("config.xml")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("<datos>\r\n" + linea + "\r\n</datos>\r\n");
    };
    // Each failure opens nothing and shows the same plain message, titled with the application
    // name.
    auto noEncontrado = [&](const char* caso) {
        SCOPED_TRACE(caso);
        mensajes->Limpiar();
        manual->trigger();
        EXPECT_TRUE(escritorio->abiertos.isEmpty());
        ASSERT_EQ(mensajes->Mensajes().size(), 1);
        EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::Simple);
        EXPECT_EQ(mensajes->Mensajes()[0].titulo, QApplication::applicationName());
        EXPECT_EQ(mensajes->Mensajes()[0].texto,
                  QStringLiteral("El archivo de ayuda no pudo ser encontrado."));
    };
    noEncontrado("sin config.xml");
    escribirConfig("https://x/cd_manual/manual.pdf");
    noEncontrado("sin el archivo");
    carpeta.CrearCarpeta(QStringLiteral("manual/manual.pdf"));
    // A folder with the manual's name does not count; only a file does.
    noEncontrado("una carpeta con ese nombre");
    escribirConfig("https://x/cd_manual/guia.pdf");
    // An empty file is enough, because only its existence is checked.
    QFile(carpeta.Ruta(QStringLiteral("manual/guia.pdf"))).open(QIODevice::WriteOnly);
    mensajes->Limpiar();
    manual->trigger();
    EXPECT_TRUE(mensajes->Mensajes().isEmpty());
    EXPECT_EQ(escritorio->abiertos, QStringList{carpeta.Ruta(QStringLiteral("manual/guia.pdf"))});

    escritorio->abiertos.clear();
    Accion(*ventana, "acWeb")->trigger();
    EXPECT_EQ(escritorio->abiertos, QStringList{UrlSitioWeb()});
}

// Captura de la ventana con su banner y su barra (se guarda junto a la compilación).
TEST_F(VentanaPrincipalPrueba, Captura) {
    auto ventana = Mostrar();
    ventana->showNormal();
    ventana->resize(1325, 593);
    ventana->layout()->activate();
    auto* banner = ventana->findChild<QLabel*>(QStringLiteral("ImageBanner"));
    const QImage captura = ventana->grab().toImage();
    ASSERT_TRUE(captura.save(QStringLiteral(TARVINEX_CAPTURA)));
    const QImage dibujo(carpeta.Ruta(QStringLiteral("banner.jpg")));
    // The banner label has the same size as banner.jpg, so the picture is drawn unscaled and
    // sample pixels can be compared directly.
    ASSERT_EQ(banner->size(), dibujo.size());
    // The banner's origin in window coordinates, so a point inside the picture maps to the same
    // point in the capture.
    const QPoint origen = banner->mapTo(ventana.get(), QPoint(0, 0));
    for (const QPoint& punto : {QPoint(20, 40), QPoint(600, 30), QPoint(900, 60)})
        EXPECT_EQ(captura.pixel(origen + punto), dibujo.pixel(punto));
}

}  // namespace
