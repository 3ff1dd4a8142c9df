#pragma once
#include <QString>

// Un solo arranque interactivo por carpeta de programa: el que corre guarda un
// candado (QLockFile) en la carpeta mientras vive. Un candado que dejó un proceso
// que ya no existe se da por vencido y se toma.

// Nombre del archivo del candado dentro de la carpeta del programa.
extern const QString kArchivoProgramaAbierto;

// Toma el candado de la carpeta del programa. False solo cuando otro proceso vivo
// lo tiene; si la carpeta no permite crearlo, el arranque sigue sin candado.
bool TomarProgramaAbierto();
// Suelta el candado, si este proceso lo tiene. Se puede llamar más de una vez.
void SoltarProgramaAbierto();
