#include "core/errores.h"

namespace {

struct ErrorConDetalle {
    QString mensaje;
    QString detalle;
};

ErrorConDetalle& UltimoConDetalle() {
    thread_local ErrorConDetalle ultimo;
    return ultimo;
}

}  // namespace

ErrorAplicacion::ErrorAplicacion(const QString& mensaje)
    : std::runtime_error(mensaje.toStdString()), mensaje_(mensaje) {}

ErrorAplicacion::ErrorAplicacion(const QString& mensaje, const QString& detalle)
    : std::runtime_error(mensaje.toStdString()), mensaje_(mensaje), detalle_(detalle) {
    UltimoConDetalle() = {mensaje, detalle};
}

QString TextoExcepcion(const std::exception& e) {
    if (auto* propio = dynamic_cast<const ErrorAplicacion*>(&e)) return propio->Mensaje();
    return QString::fromUtf8(e.what());
}

QString TextoConDetalle(const QString& texto) {
    ErrorConDetalle& ultimo = UltimoConDetalle();
    if (ultimo.mensaje.isEmpty() || !texto.contains(ultimo.mensaje)) return texto;
    const QString conDetalle = texto + QStringLiteral(" (") + ultimo.detalle + QLatin1Char(')');
    ultimo = {};
    return conDetalle;
}
