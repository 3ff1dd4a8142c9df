/*
 * Price arithmetic for the catalog: percentage steps, choosing the list number, pricing an article
 * for a list, the rules' branch by document type, and strict integer parsing that turns a client
 * row into ArgumentosCliente. CalcularPreciosLista fills in the precio_bruto that the discount
 * rules later start from.
 */
#include "logica/catalogo/precios.h"

#include <charconv>

#include "core/errores.h"
#include "core/funciones.h"
#include "core/iva.h"

double AplicarDescuento(double precio, double porcentaje) {
    return porcentaje > 0 ? precio - (porcentaje / 100) * precio : precio;
}

double AplicarRecargo(double precio, double porcentaje) {
    return porcentaje > 0 ? precio + (porcentaje / 100) * precio : precio;
}

int NumeroLista(const QString& lista_precio) {
    if (lista_precio == u"2") return 2;
    if (lista_precio == u"3") return 3;
    if (lista_precio == u"5") return 5;
    return 1;
}

void CalcularPreciosLista(FilaProducto& producto, int numeroLista) {
    // List 1 is index 0; at() throws std::out_of_range when the list lies past the end of monedas
    // or listas.
    const size_t indice = static_cast<size_t>(numeroLista - 1);
    producto.moneda = producto.monedas.at(indice);
    producto.precio_bruto = producto.listas.at(indice);
    // The article's own discount goes through a multiplier: 20 gives 0.8 and p = 20. A discount of
    // 100 or more gives a multiplier of 0 or less, so p stays at or below 0 and precio equals
    // precio_bruto.
    const double m = producto.descuento > 0 ? FactorDescuento(producto.descuento) : 0;
    const double p = m > 0 ? (1 - m) * 100 : m;
    producto.precio = AplicarDescuento(producto.precio_bruto, p);
    producto.precio_con_iva = PrecioConIva(producto.precio, producto.iva);
}

double SucursalTipo(const QString& tipo) {
    if (tipo == u"Factura") return 10;
    if (tipo == u"Presupuesto") return 9999;
    return -1;
}

int32_t EnteroCliente(const QString& texto) {
    // toLatin1 turns characters outside Latin-1 into '?', so they fail the parse; empty text,
    // overflow and trailing characters also reach RechazarEntero.
    const QByteArray bytes = texto.toLatin1();
    const char* inicio = bytes.constData();
    const char* fin = inicio + bytes.size();
    // from_chars no acepta el "+" inicial y sí acepta "-" solo con dígitos detrás.
    if (inicio != fin && *inicio == '+' && fin - inicio > 1 && inicio[1] != '-') ++inicio;
    int32_t valor = 0;
    const auto [resto, error] = std::from_chars(inicio, fin, valor);
    if (error != std::errc() || resto != fin) RechazarEntero(texto);
    return valor;
}

ArgumentosCliente ArgumentosPrecio(const FilaCliente& cliente) {
    ArgumentosCliente argumentos;
    argumentos.codigo = EnteroCliente(cliente.codigo);
    argumentos.lista = EnteroCliente(cliente.lista_precio);
    argumentos.descuento1 = cliente.descuento;
    argumentos.descuento2 = cliente.descuento_2;
    argumentos.descuento3 = cliente.descuento_3;
    argumentos.grupo = cliente.id_grupo;
    argumentos.categoria = cliente.id_categoria;
    return argumentos;
}
