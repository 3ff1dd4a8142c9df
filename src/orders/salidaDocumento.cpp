/*
 * Forwards an order's header, lines, email and text file to ImprimirPedido.
 */
#include "salidaDocumento.h"

#include "documentoEnCurso.h"
#include "salidaPedido.h"

void EmitirSalidaPedido(const SalidaPedido& salida) {
    ImprimirPedido(salida.cabecera, salida.lineas, salida.email, salida.archivoTexto);
}
