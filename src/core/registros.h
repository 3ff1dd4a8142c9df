#pragma once
#include <QString>

// "Errores.log": entradas nuevas primero. Nunca lanza a quien la llama.
void RegistrarError(const QString& mensaje);
QString VersionEjecutable();  // "3.0.0.0"

// "search.db": una línea por búsqueda (tipo 1 palabras, 2 columna, 3 registro).
// Nunca lanza a quien la llama.
void RegistrarBusqueda(int tipo, const QString& texto);
// Un texto que va entre comillas en un archivo para el servidor: "," comillas "|"
// y apóstrofos pasan a blanco, y cada salto de línea (CR LF, CR o LF) a un blanco;
// si termina en "\", le sigue un blanco.
QString LimpiarTexto(const QString& texto);
