/*
 * Tests the synchronization window against the fake server by driving its actions from inside
 * Sincronizar, which does not return until the run ends and the window is dismissed. A 5 ms timer,
 * vigia, checks registered conditions and fires each matching step once. That is how the tests
 * close, save or exit at the right moment of the run. After Sincronizar returns, each test checks
 * the result, visibility, title, message boxes, saved files and request count.
 */
#include <QAction>
#include <QFileInfo>
#include <QTimer>
#include <QtTest/QTest>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "core/causasFallo.h"
#include "support/dialogosFalsos.h"
#include "support/discoLleno.h"
#include "support/grabadorMensajes.h"
#include "support/pruebasSincro.h"
#include "ventanas/sincronizador/animacionCopia.h"
#include "ventanas/sincronizador/vistaSincro.h"

namespace {

class Ventana : public PruebaSincro {
  protected:
    // Built over the fixture's data module. vigia gets its interval here but is started by each
    // test only after its steps are registered.
    void SetUp() override {
        ventana = std::make_unique<TfmSincronizador>(modulo);
        // La corrida empieza sin esperar el medio segundo del programa.
        ventana->findChild<QTimer*>(QStringLiteral("tmShow"))->setInterval(0);
        vigia.setInterval(5);
    }

    DialogosFalsosInstalados dialogos;
    QAction* Accion(const char* nombre) {
        return ventana->findChild<QAction*>(QLatin1String(nombre));
    }
    // Three words joined by commas, for example "abierta,sin enviar,animada" while a run is in
    // progress.
    QString Estado() {
        return QStringLiteral("%1,%2,%3")
            .arg(ventana->isVisible() ? QStringLiteral("abierta") : QStringLiteral("cerrada"),
                 Accion("acAceptar")->isEnabled() ? QStringLiteral("enviar")
                                                  : QStringLiteral("sin enviar"),
                 ventana->findChild<AnimacionCopia*>(QStringLiteral("anProgreso"))->Activa()
                     ? QStringLiteral("animada")
                     : QStringLiteral("quieta"));
    }
    // Hace `paso` cada vez que el vigía ve que `condicion` se cumple, una sola vez.
    void Vigilar(std::function<bool()> condicion, std::function<void()> paso) {
        // The window is the connection's context, so the steps die with it. Each lambda's own
        // `hecho` makes its step run once while vigia keeps firing.
        QObject::connect(&vigia, &QTimer::timeout, ventana.get(), [=, hecho = false]() mutable {
            if (hecho || !condicion()) return;
            hecho = true;
            paso();
        });
    }

    std::unique_ptr<TfmSincronizador> ventana;
    QTimer vigia;
};

TEST_F(Ventana, NoSeCierraMientrasCorreYSiDespuesDeFallar) {
    // The flags are atomic because the server thread reads and writes them while the GUI thread
    // does too.
    std::atomic<bool> llego = false, soltar = false;
    // The handler blocks the server thread until `soltar`, which keeps the run in progress while
    // the window is asked to close.
    servidor.servidor.Manejar("GET", "/sync_cd/sync.server.php", [&](const PeticionRegistrada&) {
        llego = true;
        while (!soltar) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return Respuesta::Texto("ERROR");
    });
    QStringList visto;
    Vigilar([&] { return bool(llego); },
            [&] {
                // Three ways of closing are tried during the run; the recorded state must show the
                // window still open, sending disabled and the animation running.
                ventana->close();
                QTest::keyClick(ventana.get(), Qt::Key_Escape);
                Accion("acSalir")->trigger();
                visto << Estado();
                soltar = true;
            });
    // Also requires `soltar`, so this step cannot fire before the first one. Once the motor is
    // free, acSalir does close the window.
    Vigilar([&] { return bool(soltar) && ventana->Motor().Libre; },
            [&] {
                visto << Estado();
                Accion("acSalir")->trigger();
            });
    vigia.start();

    EXPECT_FALSE(ventana->Sincronizar(TipoSincro::Descarga));
    EXPECT_EQ(visto, (QStringList{QStringLiteral("abierta,sin enviar,animada"),
                                  QStringLiteral("abierta,enviar,quieta")}));
    EXPECT_FALSE(ventana->isVisible());
    EXPECT_EQ(ventana->windowTitle(), QStringLiteral("Descargar datos"));
    EXPECT_EQ(sucesos.Cajas(),
              QStringList{QStringLiteral("No se puede comenzar la sincronización: ERROR")});
}

TEST_F(Ventana, GuardarEscribeElRegistroComoSeVe) {
    EXPECT_FALSE(Accion("acGuardar")->isEnabled());
    servidor.Inicio(Respuesta::Texto("ERROR"));
    const QString archivo = carpeta.Ruta(QStringLiteral("registro.txt"));
    dialogos->Responder(archivo);
    // Guardar is enabled only after the failed run ends. The step saves, then exits so that
    // Sincronizar returns.
    Vigilar([&] { return ventana->Motor().Libre && Accion("acGuardar")->isEnabled(); },
            [&] {
                Accion("acGuardar")->trigger();
                Accion("acSalir")->trigger();
            });
    vigia.start();

    EXPECT_FALSE(ventana->Sincronizar(TipoSincro::EnvioPedidos));
    EXPECT_EQ(ventana->windowTitle(), QStringLiteral("Enviar Pedidos..."));
    // The saved text has CRLF line endings and a single non-UTF-8 byte for the accented letter,
    // matching the bytes written.
    EXPECT_EQ(Leer(QStringLiteral("registro.txt")),
              "No se puede comenzar la sincronizaci\xF3n: ERROR\r\n");
}

TEST_F(Ventana, GuardarEnUnDiscoLlenoDicePorQue) {
    DiscoLleno disco;
    // Skipped where the full-disk folder cannot be set up, with its reason as the message.
    if (!disco.Montado()) {
        GTEST_SKIP() << disco.Motivo().toStdString();
    }
    ASSERT_TRUE(disco.Llenar());
    const QString registro = disco.Ruta(QStringLiteral("registro.txt"));
    servidor.Inicio(Respuesta::Texto("ERROR"));
    dialogos->Responder(registro);
    Vigilar([&] { return ventana->Motor().Libre && Accion("acGuardar")->isEnabled(); },
            [&] {
                // Clearing here leaves only the boxes raised by the save attempt.
                sucesos.Limpiar();
                Accion("acGuardar")->trigger();
                Accion("acSalir")->trigger();
            });
    vigia.start();

    EXPECT_FALSE(ventana->Sincronizar(TipoSincro::EnvioPedidos));
    ASSERT_EQ(sucesos.Cajas().size(), 1);
    EXPECT_TRUE(sucesos.Cajas()[0].startsWith(QStringLiteral("No se pudo guardar el registro:\n")))
        << sucesos.Cajas()[0].toStdString();
    EXPECT_TRUE(sucesos.Cajas()[0].contains(FraseDeCausa(CausaFallo::DiscoLleno)))
        << sucesos.Cajas()[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(registro));
}

// El registro no se guarda sobre la base abierta: se rechaza y la base queda.
TEST_F(Ventana, GuardarSobreLaBaseSeRechaza) {
    servidor.Inicio(Respuesta::Texto("ERROR"));
    const QString base = carpeta.Ruta(QStringLiteral("datos.db"));
    // A snapshot of the database bytes, compared after the rejected save to show the file was not
    // touched.
    const QByteArray antes = Leer(QStringLiteral("datos.db"));
    ASSERT_FALSE(antes.isEmpty());
    dialogos->Responder(base);
    QList<Mensaje> mostrados;
    Vigilar([&] { return ventana->Motor().Libre && Accion("acGuardar")->isEnabled(); },
            [&] {
                // El rechazo es un error, no uno de los avisos de la ventana.
                GrabadorInstalado grabador;
                Accion("acGuardar")->trigger();
                mostrados = grabador->Mensajes();
                Accion("acSalir")->trigger();
            });
    vigia.start();

    EXPECT_FALSE(ventana->Sincronizar(TipoSincro::EnvioPedidos));
    ASSERT_EQ(mostrados.size(), 1);
    EXPECT_EQ(mostrados[0].tipo, TipoMensaje::Error);
    EXPECT_EQ(mostrados[0].texto,
              QStringLiteral("No se puede guardar en %1: es el archivo \"datos.db\" del "
                             "programa. Elija otro nombre o carpeta.")
                  .arg(base));
    EXPECT_EQ(Leer(QStringLiteral("datos.db")), antes);
}

TEST_F(Ventana, UnaCorridaExitosaCierraLaVentana) {
    EXPECT_TRUE(ventana->Sincronizar(TipoSincro::EnvioPedidos));
    EXPECT_FALSE(ventana->isVisible());
    EXPECT_EQ(sucesos.Cajas(), QStringList{QStringLiteral("El proceso ha finalizado.")});
    // With the default answers, a successful EnvioPedidos run must make exactly eight requests.
    EXPECT_EQ(servidor.Objetivos().size(), 8);
}

TEST_F(Ventana, Tipo1NoSeMuestraNiPresentaCuadros) {
    servidor.Inicio(Respuesta::Texto("ERROR"));
    // On a failed start, Silenciosa stops after the single initial request, never shows the window
    // and raises no boxes.
    EXPECT_FALSE(ventana->Sincronizar(TipoSincro::Silenciosa));
    EXPECT_FALSE(ventana->isVisible());
    EXPECT_TRUE(sucesos.Cajas().isEmpty());
    EXPECT_EQ(servidor.Objetivos().size(), 1);
}

}  // namespace
