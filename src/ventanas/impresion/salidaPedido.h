#pragma once
#include <QString>
#include <vector>

#include "logica/impreso/documentoPedido.h"

struct Documento;

// Única entrada para convertir un documento en una salida: arma el documento y lo
// manda a la vista previa (sin indicadores), al correo como RTF adjunto (`email`) o al
// archivo de texto ".xls" (`archivoTexto`, cuando `email` no está). Un membrete que
// existe pero no es una imagen legible lanza ErrorAplicacion.
void ImprimirPedido(const CabeceraPedido& cabecera, const std::vector<LineaPedido>& lineas,
                    bool email, bool archivoTexto);

// Guarda el documento como RTF con el dibujo del membrete como encabezado de cada
// página; sin membrete, o con uno vacío, el RTF simple. Lanza ErrorAplicacion si el
// archivo no se puede escribir.
void GuardarRTFConMembrete(const Documento& documento, const Documento* membrete,
                           const QString& archivo);

// true si el documento no tiene elementos, o solo uno de texto vacío.
bool RichViewVacio(const Documento& documento);
