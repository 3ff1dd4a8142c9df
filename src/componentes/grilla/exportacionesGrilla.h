#pragma once
#include <QString>
#include <span>

#include "componentes/plataforma/trabajoFondo.h"

class Grilla;
class TablaExportacion;

// Las exportaciones propias de la grilla: todas las filas que se ven, en su orden, y
// las columnas visibles por posición, con los títulos como encabezado. Cada una
// escribe el archivo entero o no lo toca, y lanza ErrorAplicacion con la causa.

// Libro XLSX de una hoja: números como números (con el formato de la columna),
// fechas como fechas (con la hora y los segundos donde la grilla los muestra) y el
// resto como texto, ajustado a la celda si tiene varias líneas (y la fila con la altura
// de esas líneas). El nombre puede tener otra extensión.
void ExportarExcel(const Grilla& grilla, const QString& archivo);
// Texto separado por tabuladores: Windows-1252, CR LF, los textos como se ven, una
// línea por fila (un salto de línea o un tabulador dentro de una celda se escribe como
// un blanco).
void ExportarTexto(const Grilla& grilla, const QString& archivo);
// Una tabla HTML con los textos como se ven; los saltos de línea como <br>.
void ExportarHtml(const Grilla& grilla, const QString& archivo);
// XML: la lista de columnas (campo y título) y una fila por registro, con un
// elemento por columna que se llama como su campo. Los saltos de línea se conservan.
void ExportarXml(const Grilla& grilla, const QString& archivo);

// Las mismas sobre lo tomado de la grilla; pueden correr fuera del hilo de la ventana.
// `avance` cuenta las filas escritas.
void ExportarTablaExcel(const TablaExportacion& tabla, const QString& archivo,
                        Avance* avance = nullptr);
void ExportarTablaTexto(const TablaExportacion& tabla, const QString& archivo,
                        Avance* avance = nullptr);
void ExportarTablaHtml(const TablaExportacion& tabla, const QString& archivo,
                       Avance* avance = nullptr);
void ExportarTablaXml(const TablaExportacion& tabla, const QString& archivo,
                      Avance* avance = nullptr);

// Texto separado por ";": Windows-1252, CR LF, títulos y celdas visibles entre comillas
// dobles (una comilla dentro se duplica), cada una seguida de ";" salvo la última
// columna de la grilla (por posición, visible o no). Con dos o más filas seleccionadas
// solo esas; si no, todas. Deja la grilla en su primera fila.
void ExportarGrilla(Grilla& grilla, const QString& archivo);
// Lo que exporta ExportarGrilla: las filas seleccionadas si son dos o más; si no, todas.
TablaExportacion TablaExportarGrilla(const Grilla& grilla);
void ExportarTablaCsv(const TablaExportacion& tabla, const QString& archivo,
                      Avance* avance = nullptr);

// Los formatos que ofrece "Guardar", en el orden de las entradas del diálogo: cada uno
// con su entrada, la extensión que se agrega al nombre y su escritor.
enum class FormatoExportacion { Excel, Texto, Html, Xml, Csv };
struct DatosFormatoExportacion {
    FormatoExportacion formato;
    QString descripcion;  // el texto de la entrada, con sus patrones
    QString patron;       // el patrón que filtra la entrada
    QString extension;
    // Las filas seleccionadas si son dos o más, y la grilla en su primera fila al
    // terminar (el texto separado por ";").
    bool filasSeleccionadas;
    void (*escribir)(const TablaExportacion& tabla, const QString& archivo, Avance* avance);
};
std::span<const DatosFormatoExportacion> FormatosExportacion();
const DatosFormatoExportacion& DatosDeFormato(FormatoExportacion formato);
// El filtro del diálogo de guardar: "descripción|patrón" de cada formato, unidos por "|".
QString FiltroExportacion();
// El formato de una entrada del filtro (desde 1); fuera de rango, el primero.
FormatoExportacion FormatoDeEntrada(int entrada);

// Formato numérico de una hoja de cálculo equivalente a uno de la grilla
// (" ,0.00;- ,0.00" da "#,##0.00"); vacío sin formato.
QString FormatoHojaCalculo(const QString& formato);
