#pragma once
#include <QString>
#include <vector>

#include "logica/impreso/documentoPedido.h"

// Única entrada para convertir un documento en una salida: arma el documento y lo
// manda a la vista previa (sin indicadores), al correo como RTF adjunto (`email`) o al
// archivo de texto ".xls" (`archivoTexto`, cuando `email` no está). Un membrete que
// existe pero no es una imagen legible lanza ErrorAplicacion.
void ImprimirPedido(const CabeceraPedido& cabecera, const std::vector<LineaPedido>& lineas,
                    bool email, bool archivoTexto);
