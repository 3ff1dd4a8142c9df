#pragma once
#include <QString>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "logica/catalogo/busquedaCatalogo.h"
#include "logica/catalogo/filasPrecios.h"

class BaseDatos;

// La fila de `clientes` del cliente actual tal como la lee la lista de precios: lo
// que usa el cálculo de precios y los datos de entrega que toma un documento nuevo.
struct RegistroCliente {
    FilaCliente precios;
    QString telefono;
    QString domicilio;
    QString localidad;
    QString transporte;
    QString condicion_venta;
};

// La primera fila de `clientes` cuyo `codigo` es el dado; vacío si no hay ninguna.
std::optional<RegistroCliente> LeerCliente(BaseDatos& base, const QString& codigo);

// Las reglas vivas (`borrado` = 'N') de `descuentos` o de `descuentos_acumulados`,
// ordenadas por `codigo`.
std::vector<FilaDescuento> LeerReglas(BaseDatos& base, bool acumuladas);

// El catálogo leído y con los precios de una lista.
struct CatalogoLeido {
    std::vector<FilaProducto> productos;
    IndiceBusqueda indice;  // una fila por producto, en el mismo orden
    int omitidas = 0;       // filas sin `articulo`, que no se cargan
};

// Todas las filas de `productos` ordenadas por `rubro`, `subrubro`, `familia`,
// `marca` y `articulo`, con cada texto cortado a su ancho y los precios de la lista
// dada (1 a 10). Un nulo se lee como 0 o como texto vacío; una fila sin `articulo` no
// se carga y se cuenta en `omitidas`. Lanza ErrorAplicacion con el texto de SQLite si
// falta la tabla o una de sus columnas. `leidas`, si se da, cuenta las filas leídas.
CatalogoLeido LeerCatalogo(BaseDatos& base, int numeroLista, std::atomic<qint64>* leidas = nullptr);

// El catálogo de la lista, compartido: el último que se leyó de esa conexión con esa
// lista mientras nadie escribió en la base desde entonces (ni esta conexión ni otra); si
// no, lo lee con LeerCatalogo y lo guarda en lugar del anterior. Se puede llamar desde
// cualquier hilo.
std::shared_ptr<const CatalogoLeido> CatalogoVigente(BaseDatos& base, int numeroLista,
                                                     std::atomic<qint64>* leidas = nullptr);
