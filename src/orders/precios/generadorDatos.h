#pragma once
#include <QDate>
#include <cstdint>
#include <vector>

#include "filasPrecios.h"

class BaseDatos;

// Datos de muestra para la demo y las mediciones. El resultado depende solo de los
// parámetros: ni reloj ni azar del sistema.
struct ParametrosDemo {
    uint64_t semilla = 1;
    int productos = 3000;
    int clientes = 40;
    int descuentos = 300;            // reglas de `descuentos`
    int descuentosAcumulados = 300;  // reglas de `descuentos_acumulados`
    QDate hoy = QDate(2024, 6, 3);   // día alrededor del cual se fijan las vigencias
};

struct DatosDemo {
    std::vector<FilaProducto> productos;
    std::vector<FilaCliente> clientes;
    std::vector<FilaDescuento> descuentos;
    std::vector<FilaDescuento> descuentosAcumulados;
};

// Artículos de varios rubros, subrubros, familias y marcas, con precio en las diez
// listas, monedas, ofertas e IVA de 10,5, 21 o 27; clientes con descuentos y listas;
// reglas de las dos tablas que acotan cada clase de rango (algunas borradas, algunas
// con un límite nulo, algunas con descuento negativo). Los códigos de regla no
// vienen ordenados.
DatosDemo GenerarDatos(const ParametrosDemo& parametros);

// Reemplaza las filas de `productos`, `clientes`, `descuentos` y
// `descuentos_acumulados` por las dadas, en una transacción.
void EscribirDatos(BaseDatos& base, const DatosDemo& datos);

// Genera y escribe; devuelve lo escrito.
DatosDemo LlenarBaseDemo(BaseDatos& base, const ParametrosDemo& parametros);
