#pragma once
#include <QString>
#include <QStringView>
#include <array>
#include <limits>

#include "core/tipoPedido.h"

// Lo que la ventana de lista de precios muestra del documento según su tipo, su
// modo y sus datos: columnas de las líneas, campos de entrega y comandos. Solo
// datos; la ventana los aplica a sus controles.

inline constexpr QStringView FormatoImporte = u" ,0.00;-,0.00";       // dinero, pie y totales
inline constexpr QStringView FormatoPrecioVenta = u" ,0.00;- ,0.00";  // "Precio Venta"

// Una columna de la grilla de líneas. `precio_original` aparece dos veces: "Precio"
// (solo lectura) y "Precio Venta" (editable).
struct ColumnaDetalle {
    QStringView campo;  // campo de FilaDetallePedido
    QStringView titulo;
    bool visible;
    bool editable;
    double minimo;  // rango del editor
    double maximo;
    QStringView formato;  // vacío: sin formato propio
};

inline constexpr double kSinLimite = std::numeric_limits<double>::infinity();
inline constexpr int kColumnasDetalle = 14;

// ConfigurarDetalle: las columnas en su orden, con la visibilidad del tipo.
std::array<ColumnaDetalle, kColumnasDetalle> ConfigurarDetalle(TipoPedido tipoPedido);

// La columna visible y editable de ese campo para el tipo; nullptr si no hay.
const ColumnaDetalle* ColumnaEditable(const std::array<ColumnaDetalle, kColumnasDetalle>& columnas,
                                      QStringView campo);

// Título sobre las líneas (`lbPresupuesto`).
QString LeyendaPedido(TipoPedido tipoPedido);

// Un campo de entrega de la pestaña "Comprador", en el orden en que la validación
// los nombra.
struct CampoEntrega {
    QStringView campo;     // campo de FilaPedido
    QStringView etiqueta;  // en negrita cuando es requerido
    bool requerido;
    bool editable;  // false: solo lectura con fondo plateado
};

inline constexpr int kCamposEntrega = 6;
inline constexpr QStringView kDespacha = u"Despacha";

// ConfigurarEntrega para el tipo de documento y el texto que muestra "Tipo Entrega".
std::array<CampoEntrega, kCamposEntrega> ConfigurarEntrega(TipoPedido tipoPedido,
                                                           const QString& tipoEntrega);

// Los estados del panel del documento.
enum class EstadoPanel { Inactivo, Nuevo, Modificar, Consultar, Copiar };

// Qué ofrece el panel en un momento dado.
struct Habilitacion {
    bool nuevos;            // "Factura", "Presupuesto", "Presupuesto a Terceros"
    bool leyenda;           // `lbPresupuesto` visible
    bool grillaLineas;      // grilla de líneas habilitada
    bool agregarArticulos;  // doble clic o Enter en el catálogo
    bool quitarArticulo;    // "Quitar Artículo"
    bool salidas;           // "Imprimir", "E-mail", "Excel"
    bool guardar;           // "Guardar"
    bool enviar;            // "Enviar"
    bool cancelar;          // "Cancelar"
    bool soloLectura;       // nada se edita; "Responsable" y "Observaciones" plateados

    friend bool operator==(const Habilitacion&, const Habilitacion&) = default;
};

// `lineas` es la cantidad de líneas; `dirty` la marca de la cabecera.
Habilitacion CalcularHabilitacion(EstadoPanel estado, TipoPedido tipoPedido, int lineas,
                                  const QString& dirty);
