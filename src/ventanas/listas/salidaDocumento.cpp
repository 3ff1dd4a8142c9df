#include "ventanas/listas/salidaDocumento.h"

#include "logica/documentos/documentoEnCurso.h"
#include "ventanas/impresion/salidaPedido.h"

void EmitirSalidaPedido(const SalidaPedido& salida) {
    ImprimirPedido(salida.cabecera, salida.lineas, salida.email, salida.archivoTexto);
}
