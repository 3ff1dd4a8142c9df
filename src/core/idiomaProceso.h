#pragma once

// Qt toma el idioma del entorno para todo el proceso al crear la aplicación
// (setlocale(LC_ALL, "")). Lo que ve el usuario sigue el idioma del sistema a través de
// QLocale, pero las bibliotecas de C que escriben o leen números (el libro de cálculo,
// SQLite, printf y strtod) deben usar siempre el punto decimal: con "es_AR" el libro
// quedaría con "100,5" dentro y ninguna planilla lo leería. Se llama una vez, justo
// después de crear la aplicación.
void NumerosConPuntoEnLaBibliotecaC();
