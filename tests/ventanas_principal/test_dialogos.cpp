/*
 * Drives the program's fixed dialogs through Qt lookups by object name, mouse clicks and key
 * presses, then checks titles, labels, results and window flags. The EleccionInicial fixture
 * creates the config folder and copies the drawings before each test, so the dialogs find their
 * splash image, and DialogosFijos reuses that fixture. Keyboard tests show the window and wait
 * until it is active before sending keys to QApplication::focusWidget(). Each table of cases
 * builds a fresh dialog per row under SCOPED_TRACE, so a failure names its row.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QtTest/QTest>
#include <functional>
#include <memory>

#include "componentes/plataforma/estiloVentanas.h"
#include "componentes/plataforma/etiquetaEnlace.h"
#include "core/ModuloBase.h"
#include "core/funciones.h"
#include "core/generalIni.h"
#include "pruebasVentanas.h"
#include "support/carpetaPrograma.h"
#include "ventanas/principal/FormSeleccionCliente.h"
#include "ventanas/principal/Login.h"
#include "ventanas/principal/vistaAcercade.h"
#include "ventanas/principal/vistaConfig.h"
#include "ventanas/principal/vistaOfertas.h"
#include "ventanas/principal/vistaTipoInicio.h"

namespace {

class EleccionInicial : public ::testing::Test {
  protected:
    // The folder is created before the drawings are copied into it, and both happen before the
    // test builds any dialog. The splash image is read when the dialog is constructed, as
    // SinSplashRegistraYSigue shows by removing it first.
    void SetUp() override {
        carpeta.CrearCarpetaConfig();
        CopiarDibujos(carpeta);
    }
    CarpetaPrograma carpeta;
};

TEST_F(EleccionInicial, MuestraLaFechaGuardada) {
    // The stored date, 1 Dec 2023, must show day first as 01/12/2023. The title switches to the
    // application name only after PrepararEleccion, so the label is read after that call.
    GuardarFechaLista(QDate(2023, 12, 1));
    TfmTipoInicio dialogo;
    EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Lista de Precios"));
    dialogo.PrepararEleccion();
    EXPECT_EQ(dialogo.windowTitle(), QApplication::applicationName());
    EXPECT_EQ(dialogo.findChild<QLabel*>(QStringLiteral("lbFechaLista"))->text(),
              QStringLiteral("Fecha Lista de Precios: 01/12/2023"));
    EXPECT_FALSE(dialogo.findChild<QLabel*>(QStringLiteral("Image1"))->pixmap().isNull());

    // With the stored date removed, a second PrepararEleccion on the same dialog must clear the
    // label rather than keep the earlier text.
    BorrarFechaLista();
    dialogo.PrepararEleccion();
    EXPECT_TRUE(dialogo.findChild<QLabel*>(QStringLiteral("lbFechaLista"))->text().isEmpty());
}

TEST_F(EleccionInicial, CadaBotonConSuResultado) {
    // btDescuentos must end the dialog Accepted and btVieja Rejected. Each row builds its own
    // dialog because a click hides it.
    const struct {
        const char* boton;
        int resultado;
    } casos[] = {{"btDescuentos", QDialog::Accepted}, {"btVieja", QDialog::Rejected}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.boton);
        TfmTipoInicio dialogo;
        dialogo.PrepararEleccion();
        dialogo.show();
        QTest::mouseClick(dialogo.findChild<QPushButton*>(QLatin1String(caso.boton)),
                          Qt::LeftButton);
        EXPECT_FALSE(dialogo.isVisible());
        EXPECT_EQ(dialogo.result(), caso.resultado);
    }
    // This dialog is closed without any button press and without PrepararEleccion, and it still
    // reports Rejected.
    TfmTipoInicio dialogo;
    dialogo.show();
    dialogo.close();  // la caja de cierre conserva la lista
    EXPECT_EQ(dialogo.result(), QDialog::Rejected);
}

// Enter pulsa el botón con el foco: al abrir "Abrir Lista Vieja", tras Tab "Actualizar
// Precios". Espacio sigue pulsándolo también.
TEST_F(EleccionInicial, EnterPulsaElBotonConElFoco) {
    const struct {
        const char* caso;
        int tabs;
        Qt::Key tecla;
        int resultado;
    } casos[] = {
        {"Enter al abrir", 0, Qt::Key_Return, QDialog::Rejected},
        {"Enter del teclado numérico al abrir", 0, Qt::Key_Enter, QDialog::Rejected},
        {"Enter tras Tab", 1, Qt::Key_Return, QDialog::Accepted},
        {"Espacio tras Tab", 1, Qt::Key_Space, QDialog::Accepted},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        TfmTipoInicio dialogo;
        dialogo.PrepararEleccion();
        dialogo.show();
        // Key presses go to QApplication::focusWidget(), which is the dialog's button only once
        // the window is active. If the wait fails, the ASSERT ends the test instead of sending
        // keys to nothing.
        dialogo.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialogo));
        for (int i = 0; i < caso.tabs; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The expected focused button follows from the row's result: btVieja for Rejected rows and
        // btDescuentos for Accepted ones. The ASSERT checks the focus chain before the key is
        // sent.
        const char* esperado = caso.resultado == QDialog::Accepted ? "btDescuentos" : "btVieja";
        ASSERT_EQ(QApplication::focusWidget(),
                  dialogo.findChild<QPushButton*>(QLatin1String(esperado)));
        QTest::keyClick(QApplication::focusWidget(), caso.tecla);
        EXPECT_FALSE(dialogo.isVisible());
        EXPECT_EQ(dialogo.result(), caso.resultado);
    }
}

TEST_F(EleccionInicial, SinSplashRegistraYSigue) {
    // The splash image is removed before the dialog exists. The label must then stay without a
    // pixmap, the error log must name the file, and the link labels must still be filled.
    QFile::remove(carpeta.Ruta(QStringLiteral("splash.jpg")));
    TfmTipoInicio dialogo;
    EXPECT_TRUE(dialogo.findChild<QLabel*>(QStringLiteral("Image1"))->pixmap().isNull());
    EXPECT_TRUE(RegistroErrores(carpeta).contains(QStringLiteral("splash.jpg")));
    auto* url = dialogo.findChild<EtiquetaEnlace*>(QStringLiteral("lb_url"));
    auto* mail = dialogo.findChild<EtiquetaEnlace*>(QStringLiteral("lb_mail"));
    EXPECT_EQ(url->text(), UrlSitioWeb());
    EXPECT_EQ(url->Destino(), UrlSitioWeb());
    EXPECT_EQ(mail->text(), EmailContacto());
    // The mail link shows the bare address, but its target carries the mailto: prefix. The web
    // link uses the same string for both text and target.
    EXPECT_EQ(mail->Destino(), QStringLiteral("mailto:") + EmailContacto());
}

// El dibujo entra entero en su marco: reducido sin deformarlo, no recortado.
TEST_F(EleccionInicial, LaImagenSeVeEntera) {
    TfmTipoInicio dialogo;
    const QLabel* imagen = dialogo.findChild<QLabel*>(QStringLiteral("Image1"));
    const QSize dibujo = imagen->pixmap().size();
    const QSize original = QPixmap(carpeta.Ruta(QStringLiteral("splash.jpg"))).size();
    // This guards the premise: if the copied image were no taller than the frame, nothing would
    // need shrinking and the checks below would prove nothing.
    ASSERT_FALSE(original.isEmpty());
    ASSERT_GT(original.height(), imagen->contentsRect().height());  // el caso que se recortaba
    EXPECT_LE(dibujo.width(), imagen->contentsRect().width());
    // The image must fill the frame's height, fit within its width and keep its aspect ratio
    // within 0.02. For example, a 600×400 image in a 300-high frame must become 450×300.
    EXPECT_EQ(dibujo.height(), imagen->contentsRect().height());
    EXPECT_NEAR(double(dibujo.width()) / dibujo.height(),
                double(original.width()) / original.height(), 0.02);
}

// Los diálogos de borde fijo muestran título y cerrar, sin minimizar ni maximizar, y el
// icono del programa.
using DialogosFijos = EleccionInicial;  // la carpeta del programa con sus dibujos

TEST_F(DialogosFijos, SoloConCerrarYElIconoDelPrograma) {
    // Login and the client selector take the module, so its database is opened on a freshly
    // created copy before any dialog in the table is built.
    TdmBase modulo;
    modulo.zcBase.Abrir(carpeta.CrearBaseDatos());
    // QIcon has no content comparison, so icons are compared as 32×32 images.
    const auto imagen = [](const QIcon& icono) { return icono.pixmap(32, 32).toImage(); };
    const struct {
        const char* nombre;
        std::function<std::unique_ptr<QWidget>()> crear;
    } casos[] = {
        {"login", [&] { return std::make_unique<TfmLogin>(modulo); }},
        {"tipo de inicio", [] { return std::make_unique<TfmTipoInicio>(); }},
        {"membrete", [] { return std::make_unique<TfmConfig>(); }},
        {"selector de clientes", [&] { return std::make_unique<TfmSeleccionCliente>(modulo); }},
        {"acerca de", [] { return std::make_unique<TfmAcercade>(); }},
        {"flyers", [] { return std::make_unique<TfmOfertas>(); }},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const std::unique_ptr<QWidget> dialogo = caso.crear();
        const Qt::WindowFlags banderas = dialogo->windowFlags();
        EXPECT_TRUE(banderas.testFlag(Qt::CustomizeWindowHint));
        EXPECT_TRUE(banderas.testFlag(Qt::WindowCloseButtonHint));
        EXPECT_FALSE(banderas.testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(banderas.testFlag(Qt::WindowMaximizeButtonHint));
        // Equal minimum and maximum sizes mean the dialog cannot be resized.
        EXPECT_EQ(dialogo->minimumSize(), dialogo->maximumSize());
        ASSERT_FALSE(dialogo->windowIcon().isNull());
        EXPECT_EQ(imagen(dialogo->windowIcon()), imagen(IconoDelPrograma()));
    }
}

// Tab recorre usuario, contraseña, "Ingresar como Vendedor" y los botones; en la casilla,
// Espacio la marca y el diálogo sigue abierto.
TEST_F(DialogosFijos, LoginTabPorLaCasillaAntesDeLosBotones) {
    TdmBase modulo;
    TfmLogin dialogo(modulo);
    dialogo.show();
    dialogo.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialogo));
    auto* usuario = dialogo.findChild<QLineEdit*>(QStringLiteral("edUsuario"));
    usuario->setFocus();
    QTest::keyClicks(usuario, QStringLiteral("juan"));
    QStringList recorrido;
    // Tab is pressed four times, and the name of each focused widget is recorded. "clave" is typed
    // only into the first widget reached; the empty strings skip typing.
    for (const char* texto : {"clave", "", "", ""}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        recorrido << QApplication::focusWidget()->objectName();
        if (*texto) QTest::keyClicks(QApplication::focusWidget(), QLatin1String(texto));
    }
    ASSERT_EQ(recorrido, (QStringList{QStringLiteral("edClave"), QStringLiteral("cbEsVendedor"),
                                      QStringLiteral("BitBtn1"), QStringLiteral("BitBtn2")}));
    auto* vendedor = dialogo.findChild<QCheckBox*>(QStringLiteral("cbEsVendedor"));
    // Two Shift+Tab presses walk back from BitBtn2, past BitBtn1, to the check box. Qt delivers
    // Shift+Tab as Key_Backtab with the Shift modifier.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), vendedor);
    const bool antes = vendedor->isChecked();
    // Space must flip the box from whatever state it started in, without accepting or closing the
    // dialog.
    QTest::keyClick(vendedor, Qt::Key_Space);
    EXPECT_NE(vendedor->isChecked(), antes);
    EXPECT_TRUE(dialogo.isVisible());
}

TEST(Acercade, VersionDelEjecutableAlMostrarse) {
    TfmAcercade dialogo;
    EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Acerca de..."));
    auto* version = dialogo.findChild<QLabel*>(QStringLiteral("lbversion"));
    // The version label keeps its placeholder until the dialog is shown and is replaced on show().
    // That is why it is checked both before and after.
    EXPECT_EQ(version->text(), QStringLiteral("Version: 0.0.0.0"));
    dialogo.show();
    EXPECT_EQ(version->text(), QStringLiteral("Versión 3.0.0.0"));
    EXPECT_EQ(dialogo.findChild<EtiquetaEnlace*>(QStringLiteral("lb_mail"))->Destino(),
              QStringLiteral("mailto:") + EmailContacto());
    // Escape and the accept button each hide the dialog. It is shown again between the two so the
    // second check starts from a visible window.
    QTest::keyClick(&dialogo, Qt::Key_Escape);
    EXPECT_FALSE(dialogo.isVisible());
    dialogo.show();
    dialogo.findChild<QPushButton*>(QStringLiteral("bbAceptar"))->click();
    EXPECT_FALSE(dialogo.isVisible());
}

}  // namespace
