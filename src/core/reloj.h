#pragma once
#include <QDateTime>
#include <cstdint>
#include <functional>

// El reloj y la fuente de azar del programa. Las pruebas los reemplazan para no
// esperar ni depender del momento.
QDateTime AhoraLocal();
void InstalarReloj(std::function<QDateTime()> reloj);  // vacío: el reloj del sistema

// Un número uniforme en [0, 1). El generador se siembra una sola vez.
double AleatorioUniforme();
void InstalarAzar(std::function<double()> azar);  // vacío: el generador propio
