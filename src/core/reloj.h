#pragma once
#include <QDateTime>
#include <cstdint>
#include <functional>

// El reloj y la fuente de azar del programa. Las pruebas los reemplazan para no
// esperar ni depender del momento.
QDateTime AhoraLocal();
// Instala el reloj y devuelve el anterior; vacío: el reloj del sistema.
std::function<QDateTime()> InstalarReloj(std::function<QDateTime()> reloj);

// Un número uniforme en [0, 1). El generador se siembra una sola vez.
double AleatorioUniforme();
// Instala el azar y devuelve el anterior; vacío: el generador propio.
std::function<double()> InstalarAzar(std::function<double()> azar);
