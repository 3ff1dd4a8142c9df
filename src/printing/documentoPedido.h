#pragma once
#include <QDateTime>
#include <QString>
#include <vector>

class BaseDatos;

// Cabecera de un documento: las columnas de `cd_pedidos` que lee el armado del documento.
struct CabeceraPedido {
    int pedido = 0;
    int tipo_pedido = 0;  // 1 presupuesto a terceros, 2 pedido, 3 presupuesto
    QString codigo_pedido;
    QDateTime fecha;
    double total_carro = 0;
    QString persona_contacto;
    QString telefono_contacto;
    QString comentarios;
};

// Una línea del documento: las columnas de `cd_detalle_pedidos` que lee el armado.
struct LineaPedido {
    QString codigo;
    QString descripcion;
    double peso = 0;
    double iva = 0;
    double precio_original = 0;
    double precio_con_iva = 0;
    int cantidad = 0;
    double sub_total = 0;
    double importe_iva = 0;
    double precio_final = 0;
};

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
#include "carpetaTemporal.h"
