#pragma once
#include <QString>

struct Documento;

// Guarda el documento como RTF con el dibujo del membrete como encabezado de cada
// página; sin membrete, o con uno vacío, el RTF simple. Lanza ErrorAplicacion si el
// archivo no se puede escribir.
void GuardarRTFConMembrete(const Documento& documento, const Documento* membrete,
                           const QString& archivo);

// true si el documento no tiene elementos, o solo uno de texto vacío.
bool RichViewVacio(const Documento& documento);
