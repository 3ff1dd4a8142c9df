#include "componentes/plataforma/trabajoFondo.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <exception>
#include <thread>

namespace {
// Mientras el trabajo corre, cerrar una ventana (el botón del gestor de ventanas no es
// una tecla ni un clic) le quitaría lo que el trabajo está leyendo: el cierre se deja
// para cuando el trabajo terminó y quien lo esperaba volvió al ciclo de eventos.
class CierresDiferidos : public QObject {
  public:
    CierresDiferidos() { QCoreApplication::instance()->installEventFilter(this); }
    ~CierresDiferidos() override {
        QCoreApplication::instance()->removeEventFilter(this);
        for (const QPointer<QWidget>& ventana : pendientes_)
            if (ventana) QTimer::singleShot(0, ventana, [ventana] { ventana->close(); });
    }
    CierresDiferidos(const CierresDiferidos&) = delete;
    CierresDiferidos& operator=(const CierresDiferidos&) = delete;

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() != QEvent::Close || !objeto->isWidgetType()) return false;
        auto* ventana = static_cast<QWidget*>(objeto);
        if (!pendientes_.contains(ventana)) pendientes_.append(ventana);
        evento->ignore();
        return true;
    }

  private:
    QList<QPointer<QWidget>> pendientes_;
};
}  // namespace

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
    {
        CierresDiferidos cierres;
        espera.exec(QEventLoop::ExcludeUserInputEvents);
        hilo.join();
    }
    if (error) std::rethrow_exception(error);
}
