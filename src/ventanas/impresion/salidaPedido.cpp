/*
 * Creates a one-use TfmImprimirPedido on the stack; the chosen output happens inside EmitirPedido.
 */
#include "ventanas/impresion/salidaPedido.h"

#include "ventanas/impresion/vistaImprimirPedido.h"

void ImprimirPedido(const CabeceraPedido& cabecera, const std::vector<LineaPedido>& lineas,
                    bool email, bool archivoTexto) {
    TfmImprimirPedido documento;
    documento.EmitirPedido(cabecera, lineas, email, archivoTexto);
}
