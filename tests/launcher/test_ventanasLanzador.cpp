/*
 * Tests the launcher window TfmLanzador. Ejecutar runs the same creation and update as Correr and
 * returns whether it worked, taking the config's title for the window and the application. A
 * failed download opens the modal TfmPreguntaLanzador, which one test drives from a timer because
 * the dialog blocks Ejecutar.
 */
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "pruebasLanzador.h"
#include "vistaLanzador.h"
#include "vistaPreguntaLanzador.h"

namespace {

using VentanaLanzador = ConLanzador;

TEST_F(VentanaLanzador, EjecutarCorreLaActualizacionYTomaElTitulo) {
    ServirConfig(ConfigXml(QStringLiteral("Tienda")));
    TfmLanzador lanzador;
    EXPECT_EQ(lanzador.objectName(), QStringLiteral("fmLanzador"));
    EXPECT_TRUE(lanzador.Ejecutar());
    EXPECT_EQ(lanzador.windowTitle(), QStringLiteral("Tienda"));
    EXPECT_EQ(QApplication::applicationName(), QStringLiteral("Tienda"));
}

TEST_F(VentanaLanzador, UnaCorridaFallidaDevuelveFalso) {
    // This config body makes the run fail, so Ejecutar returns false.
    ServirConfig("error|<p>Sin servicio</p>");
    TfmLanzador lanzador;
    EXPECT_FALSE(lanzador.Ejecutar());
}

TEST_F(VentanaLanzador, LaPreguntaAparecePorLaDescargaFallidaYSoloCierraConAceptar) {
    ServirConfig(ConfigXml(QStringLiteral("T"), QStringLiteral("Tarvinex_CD"),
                           {Listado(Url("/f/falta.txt"), "x")}));
    int vistas = 0;
    bool cerroSinAceptar = false;
    bool grupoHabilitado = true;
    bool primeraElegida = false;
    QPointer<QWidget> atendida;
    QTimer vigia;
    // The modal dialog blocks Ejecutar, so every 10 ms the timer looks at the active modal widget.
    // atendida keeps the same dialog from being counted or handled twice.
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        auto* pregunta = qobject_cast<TfmPreguntaLanzador*>(QApplication::activeModalWidget());
        if (!pregunta || pregunta == atendida) return;
        atendida = pregunta;
        ++vistas;
        // Neither close() nor Escape may hide the dialog. Only triggering acAceptar ends it, and
        // by then the action group must be disabled with its first option checked.
        pregunta->close();
        QTest::keyClick(pregunta, Qt::Key_Escape);
        cerroSinAceptar = !pregunta->isVisible();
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
