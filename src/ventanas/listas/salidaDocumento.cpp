/*
 * Passes an order's header, lines and output flags to ImprimirPedido; any std::exception it throws
 * goes to InformarError instead of propagating.
 */
#include "ventanas/listas/salidaDocumento.h"

#include "core/registros.h"
#include "logica/documentos/documentoEnCurso.h"
#include "ventanas/impresion/salidaPedido.h"

void EmitirSalidaPedido(const SalidaPedido& salida) {
    try {
        ImprimirPedido(salida.cabecera, salida.lineas, salida.email, salida.archivoTexto);
    } catch (const std::exception& e) {
        InformarError(e);
    }
}
