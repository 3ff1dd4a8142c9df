#pragma once

class QAction;
class QAbstractButton;

// Ata un botón a una acción: toma su texto, su dibujo y su habilitación, y al
// pulsarlo dispara la acción (como un botón ligado a una acción de un formulario).
void VincularBoton(QAbstractButton* boton, QAction* accion);
