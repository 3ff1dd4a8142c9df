#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <chrono>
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
