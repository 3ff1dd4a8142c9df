#pragma once
#include <QIcon>

class QLabel;
class QWidget;

// El icono del programa: el mismo dibujo que "icono.ico", compilado dentro del ejecutable
// para que esté aunque la carpeta del programa todavía no lo tenga (primera ejecución).
QIcon IconoDelPrograma();

// Lo pone como icono de la aplicación; lo toman todas las ventanas que no tengan uno propio.
void FijarIconoDelPrograma();

// Marco de diálogo de tamaño fijo con título y solo el botón de cerrar (sin minimizar ni
// maximizar): sin Qt::CustomizeWindowHint el administrador de ventanas pone los suyos.
void MarcoFijoConCierre(QWidget* dialogo);

// Panel de una barra de estado: hundido y con margen, para que el texto de uno no se junte
// con el del siguiente.
void PanelDeEstado(QLabel* panel);
