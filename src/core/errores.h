#pragma once
#include <QString>
#include <stdexcept>

// Error de las rutinas del núcleo: lleva el texto que se muestra o se registra.
class ErrorAplicacion : public std::runtime_error {
  public:
    explicit ErrorAplicacion(const QString& mensaje);
    QString Mensaje() const { return mensaje_; }

  private:
    QString mensaje_;
};

// Texto de cualquier excepción, para los registros y los mensajes.
QString TextoExcepcion(const std::exception& e);
