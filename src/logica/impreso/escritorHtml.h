#pragma once
#include <QString>

struct Documento;

// HTML simple del documento (formato como atributos, sin hoja de estilos), en
// Windows-1252, con el título dado. Cada imagen se escribe como archivo JPEG junto
// al HTML, con un nombre que empieza con el prefijo, y se muestra del tamaño que le da
// su resolución, sin pasar el ancho de la tabla más ancha del documento. Lanza
// ErrorAplicacion si un archivo no se puede escribir.
void GuardarHtml(const Documento& documento, const QString& archivo, const QString& titulo,
                 const QString& prefijoImagenes);
