#pragma once
#include <QDateTime>
#include <QString>
#include <vector>

#include "logica/documentos/filasPedido.h"

class BaseDatos;

// El documento que se imprime usa las mismas filas que el documento en memoria: la
// cabecera de `cd_pedidos` y las líneas de `cd_detalle_pedidos`.
using CabeceraPedido = FilaPedido;
using LineaPedido = FilaDetallePedido;

struct DocumentoPedido {
    CabeceraPedido cabecera;
    std::vector<LineaPedido> lineas;
};

// Lee un documento guardado: la cabecera viva con ese `pedido` y sus líneas vivas, en
// el orden en que se guardaron. Lanza ErrorAplicacion si no hay tal cabecera.
DocumentoPedido CargarDocumentoPedido(BaseDatos& base, int pedido);

// Texto de número: redondeado a centésimos (los empates quedan abajo, como en el
// cálculo con la constante 0.01 en precisión extendida), hasta 15 cifras
// significativas, sin separador de miles ni ceros finales, con el separador decimal
// del idioma por omisión.
QString TextoNumero(double x);
// Texto de importe: un blanco y el texto de número.
QString TextoImporte(double x);
// "dd/mm/yyyy" con el separador de fechas del idioma por omisión.
QString TextoFecha(const QDate& fecha);

// `codigo_pedido` como nombre de archivo: sin "/", "\" ni NUL; "pedido" si queda vacío.
QString NombreArchivoPedido(const QString& codigoPedido);

// La carpeta temporal del programa: CarpetaTemporalSistema().
#include "core/carpetaTemporal.h"
