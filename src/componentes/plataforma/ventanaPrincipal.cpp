/*
 * Defines the global pointer to the main-window interface, which starts as null.
 */
#include "componentes/plataforma/ventanaPrincipal.h"

VentanaPrincipal* fmMain = nullptr;
