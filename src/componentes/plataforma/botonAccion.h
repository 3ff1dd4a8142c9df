#pragma once

class QAction;
class QAbstractButton;
class QSize;

// Ata un botón a una acción: toma su texto, su dibujo y su habilitación, y al
// pulsarlo dispara la acción (como un botón ligado a una acción de un formulario).
void VincularBoton(QAbstractButton* boton, QAction* accion);

// Fija el tamaño de diseño del botón, más ancho si su texto (con su dibujo o sin él) no entra
// con la fuente en uso. Se vuelve a llamar cuando cambian el texto o el dibujo.
void TamanioDisenoOMasAncho(QAbstractButton* boton, const QSize& diseno);
