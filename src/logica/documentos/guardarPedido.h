#pragma once
#include <QStringList>
#include <cstdint>
#include <span>
#include <vector>

#include "logica/documentos/filasPedido.h"

class BaseDatos;

// NuevoIdPedido: seis dígitos de NumeroAleatorio(6) con cada "0" cambiado por "1".
int32_t NuevoIdPedido();

// Los datos que faltan para guardar, en el orden del mensaje: "Responsable" si
// `persona_contacto` está en blanco y los campos de entrega requeridos en blanco.
QStringList FaltantesPedido(const FilaPedido& cabecera);

// El texto del mensaje de datos faltantes.
QString MensajeFaltantes(const QStringList& faltantes);

// Lo que queda guardado: la cabecera y las líneas con sus claves.
struct PedidoGuardado {
    FilaPedido cabecera;
    std::vector<FilaDetallePedido> lineas;
};

// Escribe el documento en una sola transacción: la cabecera (nueva si su `pedido`
// es 0), las marcas de borrado de las líneas guardadas que ya no están y las líneas
// en su orden. Todo lo escrito lleva `dirty` "S". Las claves nuevas se sortean de
// nuevo mientras alguna fila guardada u otra línea de este guardado las tenga.
// `lineasGuardadas` son las claves de las líneas que se leyeron al abrir el
// documento. Ante cualquier error lanza y no deja nada escrito.
PedidoGuardado EscribirPedido(BaseDatos& base, FilaPedido cabecera,
                              std::vector<FilaDetallePedido> lineas,
                              std::span<const int32_t> lineasGuardadas);
