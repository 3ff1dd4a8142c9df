/*
 * Records each message, then answers with the oldest queued reply, or No for questions and Aceptar
 * for anything else.
 */
#include "support/grabadorMensajes.h"

RespuestaMensaje GrabadorMensajes::Presentar(const Mensaje& mensaje) {
    mensajes_.append(mensaje);
    if (!respuestas_.empty()) {
        const RespuestaMensaje respuesta = respuestas_.front();
        respuestas_.pop_front();
        return respuesta;
    }
    return EsPregunta(mensaje.tipo) ? RespuestaMensaje::No : RespuestaMensaje::Aceptar;
}
