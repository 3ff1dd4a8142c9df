#pragma once
#include <QString>

class QLabel;

// Carga carpeta del programa + subcarpeta + archivo en la etiqueta. Un archivo
// que falta o no se puede leer lanza ErrorAplicacion.
void CargarImagen(QLabel* imagen, const QString& archivo, const QString& subcarpeta = QString());
