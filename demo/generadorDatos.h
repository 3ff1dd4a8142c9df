#pragma once
#include <QDate>
#include <QDateTime>
#include <cstdint>
#include <vector>

#include "logica/catalogo/filasPrecios.h"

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

// Un comprobante de la cuenta corriente de un cliente (`clientes_cc`).
struct FilaCuentaCorriente {
    QString codigo;
    QString nro_comprobante;
    QString tipo_comprobante;
    QDateTime fecha_comprobante;
    double importe_original = 0;
    double pagos_parciales = 0;
    double saldo = 0;
    friend bool operator==(const FilaCuentaCorriente&, const FilaCuentaCorriente&) = default;
};

// Facturas, notas de débito y de crédito de cada cliente en los 180 días anteriores
// a `hoy`, cobradas del todo, en parte o nada. Usan su propia secuencia de la
// semilla: lo que da GenerarDatos no cambia.
std::vector<FilaCuentaCorriente> GenerarCuentasCorrientes(const ParametrosDemo& parametros,
                                                          const std::vector<FilaCliente>& clientes);
// Reemplaza las filas de `clientes_cc` por las dadas, en una transacción.
void EscribirCuentasCorrientes(BaseDatos& base, const std::vector<FilaCuentaCorriente>& filas);
