/*
 * Builds ErrorAplicacion from a user message and an optional detail, and turns any std::exception
 * into text for the user or for the log.
 */
#include "core/errores.h"

ErrorAplicacion::ErrorAplicacion(const QString& mensaje)
    : std::runtime_error(mensaje.toStdString()), mensaje_(mensaje) {}

ErrorAplicacion::ErrorAplicacion(const QString& mensaje, const QString& detalle)
    : std::runtime_error(mensaje.toStdString()), mensaje_(mensaje), detalle_(detalle) {}

QString TextoExcepcion(const std::exception& e) {
    if (auto* propio = dynamic_cast<const ErrorAplicacion*>(&e)) return propio->Mensaje();
    return QString::fromUtf8(e.what());
}

QString TextoRegistro(const std::exception& e) {
    auto* propio = dynamic_cast<const ErrorAplicacion*>(&e);
    // Without a detail the log text equals the user text, and other exceptions give what() read as
    // UTF-8.
    if (!propio || propio->Detalle().isEmpty()) return TextoExcepcion(e);
    return propio->Mensaje() + QStringLiteral(" (") + propio->Detalle() + QLatin1Char(')');
}
