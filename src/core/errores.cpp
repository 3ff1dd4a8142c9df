#include "errores.h"

ErrorAplicacion::ErrorAplicacion(const QString& mensaje)
    : std::runtime_error(mensaje.toStdString()), mensaje_(mensaje) {}

QString TextoExcepcion(const std::exception& e) {
    if (auto* propio = dynamic_cast<const ErrorAplicacion*>(&e)) return propio->Mensaje();
    return QString::fromUtf8(e.what());
}
