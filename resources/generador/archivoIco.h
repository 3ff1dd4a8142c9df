#pragma once
#include <QImage>
#include <QList>
#include <QString>

// Escribe un archivo .ico con una entrada por imagen (lados de hasta 256 pixeles), cada una
// guardada como mapa de bits de 32 bits sin comprimir, con su máscara. Devuelve false si
// alguna imagen no entra o falla la escritura.
bool GuardarIco(const QString& ruta, const QList<QImage>& imagenes);
