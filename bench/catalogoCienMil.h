#pragma once
#include <cstdint>

#include "demo/generadorDatos.h"

// El catálogo grande con que se miden el cálculo de precios, la lista y sus salidas:
// 100.000 artículos, 50 clientes y 5.000 reglas de cada clase, siempre los mismos para
// una misma semilla.
inline ParametrosDemo CatalogoCienMil(uint64_t semilla = 7) {
    ParametrosDemo parametros;
    parametros.semilla = semilla;
    parametros.productos = 100'000;
    parametros.clientes = 50;
    parametros.descuentos = 5'000;
    parametros.descuentosAcumulados = 5'000;
    return parametros;
}
