#pragma once
#include <QApplication>
#include <exception>
#include <functional>

// Lo que se hace con una excepción que ningún paso atrapó: mientras la ventana principal
// (la ventana de primer nivel que es una VentanaPrincipal) existe va solo al registro de
// errores; antes, a un cuadro de mensaje con su texto.
void ExcepcionAplicacion(const std::exception& e);

// Ejecuta un manejador de eventos y pasa a ExcepcionAplicacion lo que se le escape.
void Protegido(const std::function<void()>& manejador);

// Envuelve un manejador para conectarlo a una señal.
template <class Manejador>
auto Proteger(Manejador manejador) {
    return [manejador] { Protegido(manejador); };
}

// La aplicación de ventanas con el tratamiento de excepciones de arriba para lo que un
// manejador deje escapar durante el reparto de un evento, y el icono del programa en todas
// sus ventanas.
class Aplicacion : public QApplication {
    Q_OBJECT
  public:
    Aplicacion(int& argc, char** argv);
    bool notify(QObject* destino, QEvent* evento) override;
};
