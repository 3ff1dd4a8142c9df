#pragma once
#include <QString>
#include <memory>
#include <optional>

class QWidget;

// Lo que el usuario eligió en un diálogo de guardar: el archivo y la entrada del
// filtro (desde 1, en el orden del filtro).
struct EleccionArchivo {
    QString archivo;
    int filtro = 1;
};

// Los diálogos de archivos y carpetas del sistema, detrás de una interfaz que las
// pruebas reemplazan para elegir sin abrir ventanas modales.
class DialogosArchivo {
  public:
    virtual ~DialogosArchivo() = default;
    // Vacío cuando el usuario cancela. `filtro` con la sintaxis de Qt ("Texto (*.ext);;...").
    virtual QString AbrirArchivo(QWidget* padre, const QString& titulo, const QString& filtro) = 0;
    // Diálogo de guardar con un filtro de pares "descripción|patrón|..." y una
    // extensión por omisión. Pide confirmar antes de reemplazar un archivo. Vacío
    // cuando el usuario cancela. Se usa a través de PedirArchivoGuardar.
    virtual std::optional<EleccionArchivo> GuardarArchivo(QWidget* padre,
                                                          const QString& nombreInicial,
                                                          const QString& filtro,
                                                          const QString& extension) = 0;
    virtual QString ElegirCarpeta(QWidget* padre, const QString& titulo,
                                  const QString& carpetaInicial) = 0;
};

// La extensión que el diálogo de guardar agrega a un nombre que no la tiene: la del
// primer patrón de la entrada elegida (desde 1) del filtro "descripción|patrón|...";
// la extensión por omisión cuando ese patrón no da una ("*.*", "*") o la entrada no existe.
QString ExtensionDelFiltro(const QString& filtro, int entrada, const QString& extension);
// El nombre escrito con la extensión que corresponde, si no tiene una.
QString NombreParaGuardar(const QString& archivo, const QString& filtro, int entrada,
                          const QString& extension);

// El diálogo de guardar de los diálogos actuales; el archivo elegido ya lleva la
// extensión de la entrada del filtro elegida (NombreParaGuardar). Un archivo del
// programa (ArchivoDelPrograma) se rechaza con un mensaje de error y vuelve vacío.
std::optional<EleccionArchivo> PedirArchivoGuardar(QWidget* padre, const QString& nombreInicial,
                                                   const QString& filtro, const QString& extension);

// Instala los diálogos y devuelve los anteriores; vacío vuelve a los de Qt.
std::shared_ptr<DialogosArchivo> InstalarDialogosArchivo(std::shared_ptr<DialogosArchivo> dialogos);
DialogosArchivo& DialogosArchivoActuales();
