#include "support/grabadorMensajes.h"

RespuestaMensaje GrabadorMensajes::Presentar(const Mensaje& mensaje) {
    mensajes_.append(mensaje);
    if (!respuestas_.empty()) {
        const RespuestaMensaje respuesta = respuestas_.front();
        respuestas_.pop_front();
        return respuesta;
    }
    const bool pregunta =
        mensaje.tipo == TipoMensaje::Pregunta || mensaje.tipo == TipoMensaje::Confirmacion;
    return pregunta ? RespuestaMensaje::No : RespuestaMensaje::Aceptar;
}
