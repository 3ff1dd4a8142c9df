#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "componentes/plataforma/trabajoFondo.h"
#include "core/errores.h"

// El trabajo corre en otro hilo y, mientras tanto, el hilo de las ventanas atiende sus
// eventos: un reloj que el trabajo espera corre, y el avance se muestra.
TEST(TrabajoFondo, OtroHiloConLosEventosAtendidos) {
    std::promise<void> atendido;
    QTimer::singleShot(0, [&atendido] { atendido.set_value(); });
    std::promise<void> mostrado;
    bool primero = true;
    std::thread::id hilo;
    bool relojAtendido = false;
    bool avanceMostrado = false;
    CorrerEnSegundoPlano(
        [&](Avance& avance) {
            hilo = std::this_thread::get_id();
            avance = 7;
            // Sin eventos atendidos ni el reloj ni el avance llegan: el plazo solo evita
            // colgar la prueba.
            relojAtendido = atendido.get_future().wait_for(std::chrono::seconds(30)) ==
                            std::future_status::ready;
            avanceMostrado = mostrado.get_future().wait_for(std::chrono::seconds(30)) ==
                             std::future_status::ready;
        },
        [&](qint64 hecho) {
            if (hecho == 7 && primero) {
                primero = false;
                mostrado.set_value();
            }
        });
    EXPECT_NE(hilo, std::this_thread::get_id());
    EXPECT_TRUE(relojAtendido);
    EXPECT_TRUE(avanceMostrado);
}

TEST(TrabajoFondo, LaExcepcionDelTrabajoSeRelanzaEnElHiloQueEspera) {
    try {
        CorrerEnSegundoPlano(
            [](Avance&) { throw ErrorAplicacion(QStringLiteral("No se pudo leer")); },
            [](qint64) {});
        FAIL() << "el trabajo falló";
    } catch (const ErrorAplicacion& error) {
        EXPECT_EQ(error.Mensaje(), QStringLiteral("No se pudo leer"));
    }
}

// Cerrar una ventana mientras el trabajo corre no le quita lo que está leyendo: la
// ventana sigue abierta hasta que el trabajo termina y se cierra después.
TEST(TrabajoFondo, UnaVentanaQueSeCierraDuranteElTrabajoSeCierraAlTerminar) {
    QWidget ventana;
    ventana.show();
    std::promise<void> pedido;
    QTimer::singleShot(0, &ventana, [&] {
        ventana.close();
        pedido.set_value();
    });
    bool abiertaDuranteElTrabajo = false;
    CorrerEnSegundoPlano(
        [&](Avance&) {
            ASSERT_EQ(pedido.get_future().wait_for(std::chrono::seconds(30)),
                      std::future_status::ready);
            // El cierre ya se pidió; la ventana sigue viva mientras se la lee.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        },
        [](qint64) {});
    abiertaDuranteElTrabajo = ventana.isVisible();
    QCoreApplication::processEvents();
    EXPECT_TRUE(abiertaDuranteElTrabajo);
    EXPECT_FALSE(ventana.isVisible());
}

namespace {

// Pide el cierre de `ventana` desde el ciclo de eventos mientras corre el trabajo y
// espera, dentro del trabajo, a que el pedido se haya hecho.
void CerrarDuranteUnTrabajo(QWidget* ventana, const std::function<void()>& ademas = {}) {
    std::promise<void> pedido;
    QTimer::singleShot(0, ventana, [&] {
        ventana->close();
        if (ademas) ademas();
        pedido.set_value();
    });
    CorrerEnSegundoPlano(
        [&](Avance&) {
            ASSERT_EQ(pedido.get_future().wait_for(std::chrono::seconds(30)),
                      std::future_status::ready);
        },
        [](qint64) {});
}

class NoSeDejaCerrar : public QWidget {
  public:
    int pedidos = 0;

  protected:
    void closeEvent(QCloseEvent* evento) override {
        ++pedidos;
        evento->ignore();
    }
};

}  // namespace

// Una ventana que rechaza su cierre (pregunta si guardar y el usuario dice que no)
// lo recibe una sola vez, después del trabajo, y sigue abierta.
TEST(TrabajoFondo, UnaVentanaQueRechazaElCierreSigueAbiertaDespuesDelTrabajo) {
    NoSeDejaCerrar ventana;
    ventana.show();
    CerrarDuranteUnTrabajo(&ventana);
    EXPECT_EQ(ventana.pedidos, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(ventana.pedidos, 1);
    EXPECT_TRUE(ventana.isVisible());
}

// Una ventana que se borra mientras el trabajo corre no se cierra después: no queda
// nada que cerrar ni un puntero colgado.
TEST(TrabajoFondo, UnaVentanaBorradaDuranteElTrabajoNoSeCierraDespues) {
    auto* ventana = new QWidget;
    ventana->setAttribute(Qt::WA_DeleteOnClose);
    ventana->show();
    QPointer<QWidget> vigilada(ventana);
    CerrarDuranteUnTrabajo(ventana, [&] { delete ventana; });
    EXPECT_TRUE(vigilada.isNull());
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(vigilada.isNull());
}

// Un trabajo dentro de otro (un paso que corre el suyo): la ventana cerrada durante el
// de adentro sigue abierta hasta que termina también el de afuera.
TEST(TrabajoFondo, UnCierreDuranteUnTrabajoAnidadoEsperaAlDeAfuera) {
    QWidget ventana;
    ventana.show();
    bool abiertaTrasElDeAdentro = false;
    std::promise<void> adentroTermino;
    QTimer::singleShot(0, &ventana, [&] {
        CerrarDuranteUnTrabajo(&ventana);
        QCoreApplication::processEvents();
        abiertaTrasElDeAdentro = ventana.isVisible();
        adentroTermino.set_value();
    });
    CorrerEnSegundoPlano(
        [&](Avance&) {
            ASSERT_EQ(adentroTermino.get_future().wait_for(std::chrono::seconds(30)),
                      std::future_status::ready);
        },
        [](qint64) {});
    const bool abiertaTrasElDeAfuera = ventana.isVisible();
    QCoreApplication::processEvents();
    EXPECT_TRUE(abiertaTrasElDeAdentro);
    EXPECT_TRUE(abiertaTrasElDeAfuera);
    EXPECT_FALSE(ventana.isVisible());
}
