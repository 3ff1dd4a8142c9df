#pragma once
#include <QString>

// Un solo arranque interactivo por carpeta de programa: el que corre guarda un
// candado en la carpeta mientras vive (ver CandadoArchivo: el que dejó una caída no
// detiene a nadie).

// Nombre del archivo del candado dentro de la carpeta del programa.
extern const QString kArchivoProgramaAbierto;

enum class ProgramaAbierto {
    Tomado,              // este proceso tiene el candado, o la carpeta no permite crearlo
    AbiertoAqui,         // lo tiene otro proceso vivo de este equipo
    AbiertoEnOtroEquipo  // figura a nombre de otro equipo (EquipoDelProgramaAbierto)
};

// Toma el candado de la carpeta del programa. Si la carpeta no permite crearlo, el
// arranque sigue sin candado.
ProgramaAbierto TomarProgramaAbierto();
// El equipo a cuyo nombre figura el candado tras AbiertoEnOtroEquipo.
QString EquipoDelProgramaAbierto();
// Quita el candado de otro equipo y lo toma; false si no se pudo.
bool TomarProgramaDeOtroEquipo();
// Suelta el candado, si este proceso lo tiene. Se puede llamar más de una vez.
void SoltarProgramaAbierto();
