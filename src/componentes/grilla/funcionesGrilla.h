#pragma once
#include <QString>

#include "componentes/plataforma/trabajoFondo.h"

class Grilla;
class TablaExportacion;
class QWidget;

// Archivo de diseño de una grilla: el registro de la grilla vive en la sección
// "<ventana>_<grilla>" (los nombres de objeto de la ventana y de la grilla), con una
// subsección "<ventana>_<grilla>/<campo>" por columna: posición, ancho, visibilidad y
// lugar en el orden. Texto Windows-1252 con CR LF, como los demás INI del programa.
QString SeccionGrilla(const Grilla& grilla);

// Aplica el diseño guardado; sin archivo o sin sección la grilla queda como está.
void CargarGrilla(Grilla& grilla, const QString& archivo);
// Reemplaza el registro de la grilla en el archivo y conserva las demás secciones.
// Lanza ErrorAplicacion si no se puede escribir.
void GuardarGrilla(const Grilla& grilla, const QString& archivo);

// Exporta como texto: Windows-1252, CR LF, títulos y celdas visibles entre comillas
// dobles (una comilla dentro se duplica), cada una seguida de ";" salvo la última
// columna de la grilla (por posición, visible o no). Con dos o más filas
// seleccionadas solo esas; si no, todas. Deja la grilla en su primera fila. Lanza
// ErrorAplicacion con la causa si el archivo no se puede escribir.
void ExportarGrilla(Grilla& grilla, const QString& archivo);
// Lo que exporta ExportarGrilla: las filas seleccionadas si son dos o más; si no, todas.
TablaExportacion TablaExportarGrilla(const Grilla& grilla);
// La escritura de ExportarGrilla, que puede correr fuera del hilo de la ventana;
// `avance` cuenta las filas escritas.
void EscribirExportacionGrilla(const TablaExportacion& tabla, const QString& archivo,
                               Avance* avance = nullptr);

// Cursor de espera mientras vive (también si sale por una excepción).
class CursorEspera {
  public:
    CursorEspera();
    ~CursorEspera();
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;
};

// Crea la carpeta del archivo y escribe los bytes de una vez (un archivo que ya
// existe solo se reemplaza si todo se escribió). Lanza ErrorAplicacion con la causa.
void EscribirArchivo(const QString& archivo, const QByteArray& contenido);
