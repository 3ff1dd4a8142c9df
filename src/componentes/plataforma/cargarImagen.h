#pragma once
#include <QString>

class QLabel;

// Carga carpeta del programa + subcarpeta + archivo en la etiqueta. Un archivo
// que falta o no se puede leer lanza ErrorAplicacion.
void CargarImagen(QLabel* imagen, const QString& archivo, const QString& subcarpeta = QString());

// Reduce el dibujo de la etiqueta a su marco sin cortarlo ni deformarlo (nunca lo agranda).
void EncajarImagen(QLabel* imagen);
