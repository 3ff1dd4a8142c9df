#pragma once
#include <QString>
#include <stdexcept>

// Error de las rutinas del núcleo: lleva el texto que se muestra o se registra.
class ErrorAplicacion : public std::runtime_error {
  public:
    explicit ErrorAplicacion(const QString& mensaje);
    // `detalle` es el texto técnico de la causa (el de una biblioteca): no se
    // muestra, pero la entrada de "Errores.log" que informe este error lo lleva
    // (ver TextoConDetalle).
    ErrorAplicacion(const QString& mensaje, const QString& detalle);
    QString Mensaje() const { return mensaje_; }
    QString Detalle() const { return detalle_; }

  private:
    QString mensaje_;
    QString detalle_;
};

// Texto de cualquier excepción, para los registros y los mensajes.
QString TextoExcepcion(const std::exception& e);

// Para el registro de errores: si `texto` informa el último error con detalle de
// este hilo (contiene su mensaje), devuelve `texto` con el detalle entre
// paréntesis, una sola vez. Así quien registra el error no necesita la excepción.
QString TextoConDetalle(const QString& texto);
