/*
 * Holds one process-wide pointer to the main window, null until something assigns it.
 */
#include "ventanaPrincipal.h"

VentanaPrincipal* fmMain = nullptr;
