#pragma once
#include <QString>

class Grilla;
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
