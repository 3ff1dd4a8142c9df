#pragma once
#include <QByteArray>
#include <QString>

struct Documento;

// RTF del documento: texto Windows-1252, líneas terminadas en CR LF. La primera
// línea lleva la cabecera del archivo (fuentes, colores, márgenes); la segunda solo
// el grupo del generador, que quien arma el membrete puede reemplazar por el grupo
// del encabezado de página sin perder nada del documento. Las imágenes se escriben
// "\pict\jpegblip\picwN\pichN", un blanco, los datos en hexadecimal y "}"; ningún
// otro "pich" aparece antes en el archivo.
QByteArray EscribirRtf(const Documento& documento);

// Guarda el RTF en el archivo; lanza ErrorAplicacion si no se puede escribir.
void GuardarRtf(const Documento& documento, const QString& archivo);

// Escribe los bytes en el archivo (reemplazándolo al final); lanza ErrorAplicacion.
void GuardarBytes(const QByteArray& datos, const QString& archivo);
