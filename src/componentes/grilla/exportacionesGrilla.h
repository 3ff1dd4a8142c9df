#pragma once
#include <QString>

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

// Formato numérico de una hoja de cálculo equivalente a uno de la grilla
// (" ,0.00;- ,0.00" da "#,##0.00"); vacío sin formato.
QString FormatoHojaCalculo(const QString& formato);
