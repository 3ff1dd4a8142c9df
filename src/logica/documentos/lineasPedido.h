#pragma once
#include <QDate>
#include <QString>
#include <span>

#include "logica/catalogo/filasPrecios.h"
#include "logica/documentos/filasPedido.h"

class ReglasDescuento;

// Lo que hace falta para poner precio a un artículo que entra al documento: la fila
// del cliente actual (nullptr si no tiene fila en `clientes`) y las dos tablas de
// reglas leídas por la ventana.
struct ContextoPrecios {
    const FilaCliente* cliente = nullptr;
    const ReglasDescuento* descuentos = nullptr;
    const ReglasDescuento* acumulados = nullptr;
    QDate hoy;
};

// Una línea nueva del artículo con el precio de su tipo de documento: cantidad 1,
// sin descuento ni recargo, calculada, `borrado` "N" y `dirty` "S"; `id`,
// `detalle_pedido` y `pedido` quedan en 0. Para los tipos 2 y 3 el código y la
// lista del cliente deben ser enteros: si no, lanza ErrorAplicacion con el valor.
FilaDetallePedido LineaDeArticulo(int tipoPedido, const FilaProducto& articulo,
                                  const ContextoPrecios& precios, const QString& usuario,
                                  double percepcion);

// CalcularLinea: subtotal, descuento y recargo, IVA (no en el tipo 1) y, en el
// tipo 2 con tasa de percepción positiva, la percepción; sin ella la percepción es 0.
void CalcularLinea(FilaDetallePedido& linea, int tipoPedido, double percepcion);

double TotalImporte(std::span<const FilaDetallePedido> lineas);  // suma de `precio_final`
double TotalPeso(std::span<const FilaDetallePedido> lineas);     // suma de cantidad × peso
