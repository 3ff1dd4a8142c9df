#pragma once
#include <QString>
#include <cstdint>

#include "logica/catalogo/filasPrecios.h"

// Pasos de precio: descuento o recargo de un porcentaje; un porcentaje de 0 o
// menos deja el precio como está.
double AplicarDescuento(double precio, double porcentaje);
double AplicarRecargo(double precio, double porcentaje);

// Número de lista del cliente según el texto exacto de `lista_precio`: "2", "3" y
// "5" eligen esas listas; cualquier otro texto (vacío, "4", "02", " 2"), la 1.
int NumeroLista(const QString& lista_precio);

// Calcula `moneda`, `precio_bruto`, `precio` (con el descuento propio del
// artículo) y `precio_con_iva` del artículo para la lista dada (1 a 10).
void CalcularPreciosLista(FilaProducto& producto, int numeroLista);

// Sucursal de las reglas según el tipo de documento: "Factura" 10,
// "Presupuesto" 9999, cualquier otro texto -1.
double SucursalTipo(const QString& tipo);

// Texto entero de 32 bits (signo opcional y dígitos, nada más). Lanza
// ErrorAplicacion "\"<texto>\" no es un número entero válido" con cualquier otro.
int32_t EnteroCliente(const QString& texto);

// Los datos del cliente que recibe PrecioCliente.
struct ArgumentosCliente {
    int32_t codigo = 0;
    int32_t lista = 0;
    double descuento1 = 0;
    double descuento2 = 0;
    double descuento3 = 0;
    int32_t grupo = 0;
    int32_t categoria = 0;
};

// `codigo` y `lista_precio` pasan por EnteroCliente (y lanzan como él).
ArgumentosCliente ArgumentosPrecio(const FilaCliente& cliente);

// Multiplicador de un descuento en porcentaje: (100 - porcentaje) / 100.
inline double FactorDescuento(double porcentaje) { return (100 - porcentaje) / 100; }

// Suma un factor a una cadena de descuentos: el multiplicador 0 es "sin descuento
// todavía", así que el primer factor lo reemplaza y los siguientes lo multiplican.
inline double EncadenarFactor(double multiplicador, double factor) {
    return multiplicador == 0 ? factor : factor * multiplicador;
}
