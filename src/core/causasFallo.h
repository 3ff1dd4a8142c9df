#pragma once
#include <QString>

#include "core/errores.h"

// Las causas comunes por las que falla el trabajo con archivos, la base de datos o un
// programa externo, cada una con la frase en castellano que el usuario lee y que le dice
// qué hacer. El texto técnico de la biblioteca o del sistema no se muestra: va como
// detalle del ErrorAplicacion y así queda entre paréntesis en "Errores.log".
enum class CausaFallo {
    Otra,          // ninguna de las de abajo
    DiscoLleno,    // ENOSPC, EDQUOT, SQLITE_FULL
    SinPermiso,    // EACCES, EPERM, SQLITE_PERM, SQLITE_AUTH
    SoloLectura,   // EROFS, SQLITE_READONLY
    NoEncontrado,  // ENOENT, ENOTDIR, un programa que no se pudo iniciar
};

CausaFallo CausaDeErrno(int numero);
// Un código de SQLite (primario o extendido); `numeroSistema` es el errno que SQLite
// guardó de la última llamada al sistema (sqlite3_system_errno), 0 si no hay.
CausaFallo CausaDeSqlite(int codigo, int numeroSistema = 0);
// Para un texto de error que SQLite escribió (el del intérprete sqlite3, por ejemplo
// "Runtime error near line 9: attempt to write a readonly database (8)").
CausaFallo CausaDeTextoSqlite(const QString& texto);

// La frase de la causa; con Otra, una que pide reintentar y avisar si sigue.
QString FraseDeCausa(CausaFallo causa);

// El error que ve el usuario: `que` ("No se pudo escribir el archivo X") seguido de la
// frase de la causa. `tecnico` queda como detalle para el registro.
ErrorAplicacion ErrorPorCausa(const QString& que, CausaFallo causa, const QString& tecnico);
// Lo mismo con el errno de una llamada al sistema (su texto es el detalle).
ErrorAplicacion ErrorDeSistema(const QString& que, int numero);

// El errno con el que falla crear el archivo `ruta` ahora (0 si se puede crear). Sirve
// para decir por qué no se pudo crear cuando quien falló no lo informa (QLockFile).
int ErrnoAlCrear(const QString& ruta);
