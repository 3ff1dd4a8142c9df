/*
 * Checks the launcher windows. The two fixed dialogs must show only a close button and fit their
 * label text. TfmLanzador::Ejecutar must report the outcome of an update run, take its title from
 * the served configuration and raise the question dialog when a listed file cannot be downloaded.
 */
#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "support/pruebasLanzador.h"
#include "ventanas/lanzador/FormDirectorioInstalacion.h"
#include "ventanas/lanzador/vistaLanzador.h"
#include "ventanas/lanzador/vistaPreguntaLanzador.h"

namespace {

using VentanaLanzador = ConLanzador;

// Las dos ventanas fijas del lanzador muestran solo cerrar, y sus textos se leen enteros.
TEST_F(VentanaLanzador, VentanasFijasSoloConCerrarYTextosEnteros) {
    TfmDirectorioInstalacion instalacion;
    TfmPreguntaLanzador pregunta;
    // Each window is shown so its layout sizes the label before the text is measured.
    for (QWidget* ventana : std::initializer_list<QWidget*>{&instalacion, &pregunta}) {
        SCOPED_TRACE(ventana->objectName().toStdString());
        ventana->show();
        const Qt::WindowFlags banderas = ventana->windowFlags();
        EXPECT_TRUE(banderas.testFlag(Qt::CustomizeWindowHint));
        EXPECT_TRUE(banderas.testFlag(Qt::WindowCloseButtonHint));
        EXPECT_FALSE(banderas.testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(banderas.testFlag(Qt::WindowMaximizeButtonHint));
        auto* etiqueta = ventana->findChild<QLabel*>(QStringLiteral("Label1"));
        ASSERT_NE(etiqueta, nullptr);
        const QRect lugar = etiqueta->contentsRect();
        // Measures the text as the label draws it: wrapped within the label's width when wordWrap
        // is set, on one line otherwise, with its own alignment.
        const int ajuste = etiqueta->wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine;
        const QRect texto =
            QFontMetrics(etiqueta->font())
                .boundingRect(lugar, int(etiqueta->alignment()) | ajuste, etiqueta->text());
        // Both width and height must fit the label's contents rect, so no part of the text is
        // clipped.
        EXPECT_LE(texto.width(), lugar.width()) << etiqueta->text().toStdString();
        EXPECT_LE(texto.height(), lugar.height()) << etiqueta->text().toStdString();
        ventana->hide();
    }
}

TEST_F(VentanaLanzador, EjecutarCorreLaActualizacionYTomaElTitulo) {
    // The served configuration titled Tienda sets both the window title and the application name.
    ServirConfig(ConfigXml(QStringLiteral("Tienda")));
    TfmLanzador lanzador;
    EXPECT_EQ(lanzador.objectName(), QStringLiteral("fmLanzador"));
    EXPECT_TRUE(lanzador.Ejecutar());
    EXPECT_EQ(lanzador.windowTitle(), QStringLiteral("Tienda"));
    EXPECT_EQ(QApplication::applicationName(), QStringLiteral("Tienda"));
}

TEST_F(VentanaLanzador, UnaCorridaFallidaDevuelveFalso) {
    // A reply of the form error|html makes the run fail, and Ejecutar returns false.
    ServirConfig("error|<p>Sin servicio</p>");
    TfmLanzador lanzador;
    EXPECT_FALSE(lanzador.Ejecutar());
}

TEST_F(VentanaLanzador, LaPreguntaAparecePorLaDescargaFallidaYSoloCierraConAceptar) {
    // The configuration lists /f/falta.txt, which is never served, so its download fails and the
    // question dialog appears.
    ServirConfig(ConfigXml(QStringLiteral("T"), QStringLiteral("Tarvinex_CD"),
                           {Listado(Url(QStringLiteral("/f/falta.txt")), "x")}));
    int vistas = 0;
    bool cerroSinAceptar = false;
    bool grupoHabilitado = true;
    bool primeraElegida = false;
    QPointer<QWidget> atendida;
    // Ejecutar blocks while the question is modal, so a timer polls every 10 ms for the active
    // modal question and answers it from inside the loop.
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        auto* pregunta = qobject_cast<TfmPreguntaLanzador*>(QApplication::activeModalWidget());
        // atendida keeps one dialog from being handled or counted twice on later ticks.
        if (!pregunta || pregunta == atendida) return;
        atendida = pregunta;
        ++vistas;
        // Both close() and Escape are tried first; the dialog must still be visible afterwards,
        // since only Aceptar may close it.
        pregunta->close();
        QTest::keyClick(pregunta, Qt::Key_Escape);
        cerroSinAceptar = !pregunta->isVisible();
        // The choice group is expected disabled with the first option checked before Aceptar is
        // triggered.
        grupoHabilitado = pregunta->findChild<QGroupBox*>(QStringLiteral("rgAccion"))->isEnabled();
        primeraElegida = pregunta->findChildren<QRadioButton*>().at(0)->isChecked();
        pregunta->findChild<QAction*>(QStringLiteral("acAceptar"))->trigger();
    });
    vigia.start(10);
    TfmLanzador lanzador;
    EXPECT_TRUE(lanzador.Ejecutar());
    EXPECT_EQ(vistas, 1);
    EXPECT_FALSE(cerroSinAceptar);
    EXPECT_FALSE(grupoHabilitado);
    EXPECT_TRUE(primeraElegida);
}

}  // namespace
