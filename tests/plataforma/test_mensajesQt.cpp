/*
 * Drives PresentadorMensajesQt through real modal message boxes. A QTimer polls every 10 ms for
 * the active modal QMessageBox, records what it shows and closes it with a button or Esc, so the
 * blocking Presentar call returns. One test checks that long texts keep the box inside the primary
 * screen's free area and are shortened with an ellipsis. The other checks the Spanish button
 * labels, the title and the answer each button or Esc gives.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QtTest/QTest>
#include <algorithm>
#include <functional>

#include "componentes/plataforma/mensajesQt.h"

namespace {

// Lo que se vio del cuadro mientras estaba abierto.
struct CuadroVisto {
    // Frame geometry, so the window decoration counts when checking that the box fits on screen.
    QRect marco;
    QRect boton;  // el botón que lo cierra, en la pantalla
    QString texto;
    // Stays false if the timer never found a visible box before Presentar returned.
    bool abierto = false;
};

// Presenta el mensaje con el presentador real y cierra el cuadro en cuanto aparece.
CuadroVisto Presentar(TipoMensaje tipo, const QString& texto) {
    CuadroVisto visto;
    QTimer espera;
    espera.setInterval(10);
    // The timer is started before Presentar because Presentar blocks in the box's own event loop,
    // and the timeouts are handled inside that loop.
    QObject::connect(&espera, &QTimer::timeout, [&] {
        auto* cuadro = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Ticks before the box is shown are skipped, and so are ticks while another kind of modal
        // widget is active.
        if (!cuadro || !cuadro->isVisible()) return;
        // Stopping first keeps a later tick from acting on the box while it closes.
        espera.stop();
        QAbstractButton* boton = cuadro->buttons().first();
        // Captured before the click, because clicking closes the box.
        visto = {cuadro->frameGeometry(), QRect(boton->mapToGlobal(QPoint(0, 0)), boton->size()),
                 cuadro->text(), true};
        boton->click();
    });
    espera.start();
    PresentadorMensajesQt().Presentar(Mensaje{tipo, QString(), texto});
    return visto;
}

TEST(CuadroMensaje, SiempreEntraEnLaPantalla) {
    // The available geometry leaves out areas the desktop reserves, such as panels.
    const QRect libre = QGuiApplication::primaryScreen()->availableGeometry();
    const QString corto = QStringLiteral("No se pudo obtener los datos a actualizar.");
    const struct {
        const char* caso;
        TipoMensaje tipo;
        QString texto;
        bool cortado;
    } casos[] = {
        {"corto", TipoMensaje::Error, corto, false},
        {"una palabra enorme", TipoMensaje::Error, QString(30000, QLatin1Char('x')), true},
        {"miles de líneas", TipoMensaje::Informacion,
         QStringLiteral("Línea de la respuesta del servidor\n").repeated(3000), true},
        {"texto largo con blancos", TipoMensaje::Pregunta,
         QStringLiteral("palabra ").repeated(20000), true},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        const CuadroVisto visto = Presentar(caso.tipo, caso.texto);
        ASSERT_TRUE(visto.abierto);
        EXPECT_TRUE(libre.contains(visto.marco))
            << visto.marco.width() << "x" << visto.marco.height() << " en " << libre.width() << "x"
            << libre.height();
        // A shortened text must end in the single ellipsis character, and without it must be a
        // prefix of the original; for the 30000-character word the box shows some leading x's
        // followed by the ellipsis.
        if (caso.cortado) {
            EXPECT_TRUE(visto.texto.endsWith(QStringLiteral("…")));
            EXPECT_TRUE(caso.texto.startsWith(visto.texto.chopped(1)));
        } else {
            EXPECT_EQ(visto.texto, caso.texto);
        }
    }
}

// Las preguntas llevan sus botones en castellano y cada botón (o Esc) da su respuesta; la
// cancelable suma "Cancelar", que es también lo que contesta Esc.
TEST(CuadroMensaje, CadaBotonDeLasPreguntasConSuRespuesta) {
    // The ampersands mark keyboard mnemonics and appear in the button texts, so the comparisons
    // use them as well.
    const QString si = QStringLiteral("&Sí"), no = QStringLiteral("&No"),
                  cancelar = QStringLiteral("&Cancelar");
    const struct {
        const char* caso;
        TipoMensaje tipo;
        QString boton;  // vacío: Esc
        RespuestaMensaje respuesta;
    } casos[] = {
        {"pregunta, Sí", TipoMensaje::Pregunta, si, RespuestaMensaje::Si},
        {"pregunta, No", TipoMensaje::Pregunta, no, RespuestaMensaje::No},
        {"pregunta, Esc", TipoMensaje::Pregunta, {}, RespuestaMensaje::No},
        {"cancelable, Sí", TipoMensaje::PreguntaCancelable, si, RespuestaMensaje::Si},
        {"cancelable, No", TipoMensaje::PreguntaCancelable, no, RespuestaMensaje::No},
        {"cancelable, Cancelar", TipoMensaje::PreguntaCancelable, cancelar,
         RespuestaMensaje::Cancelar},
        {"cancelable, Esc", TipoMensaje::PreguntaCancelable, {}, RespuestaMensaje::Cancelar},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        QStringList botones;
        QString titulo;
        QTimer espera;
        espera.setInterval(10);
        QObject::connect(&espera, &QTimer::timeout, [&] {
            auto* cuadro = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!cuadro || !cuadro->isVisible()) return;
            espera.stop();
            titulo = cuadro->windowTitle();
            // All labels are recorded before anything is pressed, so the test can check the full
            // set of buttons.
            for (QAbstractButton* boton : cuadro->buttons()) botones << boton->text();
            if (caso.boton.isEmpty()) {
                // Esc has no button to click; the expected answer is No for a plain question and
                // Cancelar for the cancelable one.
                QTest::keyClick(cuadro, Qt::Key_Escape);
                return;
            }
            for (QAbstractButton* boton : cuadro->buttons())
                if (boton->text() == caso.boton) boton->click();
        });
        espera.start();
        const RespuestaMensaje respuesta = PresentadorMensajesQt().Presentar(
            Mensaje{caso.tipo, TituloMensaje(caso.tipo), QStringLiteral("¿Seguro?")});
        EXPECT_EQ(respuesta, caso.respuesta);
        // The title comes from TituloMensaje and must be the same for both question types.
        EXPECT_EQ(titulo, QStringLiteral("Pregunta"));
        // Both lists are sorted so that the order in which the platform lays out the buttons does
        // not matter.
        std::sort(botones.begin(), botones.end());
        QStringList esperados{si, no};
        if (caso.tipo == TipoMensaje::PreguntaCancelable) esperados << cancelar;
        std::sort(esperados.begin(), esperados.end());
        EXPECT_EQ(botones, esperados);
    }
}

}  // namespace
