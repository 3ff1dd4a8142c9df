#pragma once
#include <QString>

// La carpeta temporal del programa: una propia del usuario dentro de la del sistema
// ("<temporal>/tarvinex-<usuario>/", modo 0700), así una carpeta temporal compartida
// no impide escribir ni muestra los archivos a otros. Terminada en "/". La crea si
// falta; lanza ErrorAplicacion si no se puede crear o si no es una carpeta del usuario.
QString CarpetaTemporalSistema();
