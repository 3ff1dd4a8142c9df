#pragma once
#include <QImage>

// Dibujos grandes del programa: la marca (casa de ladrillos), el banner de la ventana
// principal, la imagen del diálogo de ingreso y un membrete de muestra del proveedor.
QImage IconoPrograma(int lado);  // marca sobre fondo transparente
QImage Banner();                 // 1325 × 93
QImage Splash();                 // 454 × 200
QImage MembreteDemo();           // 1200 × 200
