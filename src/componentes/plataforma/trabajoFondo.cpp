#include "componentes/plataforma/trabajoFondo.h"

#include <QEventLoop>
#include <QTimer>
#include <exception>
#include <thread>

void CorrerEnSegundoPlano(const std::function<void(Avance&)>& trabajo,
                          const std::function<void(qint64 hecho)>& mostrar) {
    Avance avance{0};
    std::exception_ptr error;
    QEventLoop espera;
    QTimer reloj;
    reloj.setInterval(100);
    QObject::connect(&reloj, &QTimer::timeout, &espera, [&] { mostrar(avance.load()); });
    reloj.start();
    std::thread hilo([&] {
        try {
            trabajo(avance);
        } catch (...) {
            error = std::current_exception();
        }
        // Un aviso que llega antes de exec queda en la cola y exec lo atiende igual.
        QMetaObject::invokeMethod(&espera, &QEventLoop::quit, Qt::QueuedConnection);
    });
    espera.exec(QEventLoop::ExcludeUserInputEvents);
    hilo.join();
    if (error) std::rethrow_exception(error);
}
