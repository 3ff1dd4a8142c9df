/*
 * Switches only the C library's numeric locale back to "C".
 */
#include "core/idiomaProceso.h"

#include <clocale>

void NumerosConPuntoEnLaBibliotecaC() { std::setlocale(LC_NUMERIC, "C"); }
