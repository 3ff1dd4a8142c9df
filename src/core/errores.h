#pragma once
#include <QString>
#include <stdexcept>

// Cómo viaja un error en el programa (una sola vía):
//
// - El núcleo y la lógica lanzan ErrorAplicacion con la frase en castellano que lee el
//   usuario (Mensaje) y, si la hay, el texto técnico de la causa (Detalle: el de una
//   biblioteca o del sistema). Los dos viajan juntos en la excepción; nada queda guardado
//   aparte para que otro lo busque después.
// - Las ventanas atrapan en el borde del manejador y pasan la excepción a InformarError
//   (core/registros.h), que la muestra en un cuadro con su Mensaje y la registra en
//   "Errores.log" con Mensaje y Detalle. Lo que ningún manejador atrapa llega a
//   ExcepcionAplicacion (componentes/plataforma/aplicacion.h).
// - Lo que falla donde nadie espera un cuadro (al cerrar una ventana, una imagen que
//   falta) va solo a "Errores.log" con RegistrarError(excepción).
// - Las rutinas cuyo contrato es un resultado (ValidarUsuario, EjecutarSQL) devuelven un
//   enum class que dice cuál; solo se convierte en número donde un número hace falta.
// - Un `catch` que se traga un error lleva un comentario que dice por qué ese error no
//   le importa al usuario ni al registro.
class ErrorAplicacion : public std::runtime_error {
  public:
    explicit ErrorAplicacion(const QString& mensaje);
    // `detalle` no se muestra: va entre paréntesis en la entrada de "Errores.log".
    ErrorAplicacion(const QString& mensaje, const QString& detalle);
    QString Mensaje() const { return mensaje_; }
    QString Detalle() const { return detalle_; }

  private:
    QString mensaje_;
    QString detalle_;
};

// El texto de cualquier excepción para el usuario: el Mensaje de un ErrorAplicacion.
QString TextoExcepcion(const std::exception& e);
// El texto de cualquier excepción para "Errores.log": el Mensaje seguido del Detalle
// entre paréntesis cuando lo hay.
QString TextoRegistro(const std::exception& e);
