#pragma once
#include <QString>
#include <memory>

class QWidget;

// Los diálogos de archivos y carpetas del sistema, detrás de una interfaz que las
// pruebas reemplazan para elegir sin abrir ventanas modales.
class DialogosArchivo {
  public:
    virtual ~DialogosArchivo() = default;
    // Vacío cuando el usuario cancela. `filtro` con la sintaxis de Qt ("Texto (*.ext);;...").
    virtual QString AbrirArchivo(QWidget* padre, const QString& titulo, const QString& filtro) = 0;
    // `filtroElegido` entra con el filtro inicial y sale con el que eligió el usuario.
    virtual QString GuardarArchivo(QWidget* padre, const QString& titulo,
                                   const QString& nombreInicial, const QString& filtro,
                                   QString* filtroElegido) = 0;
    virtual QString ElegirCarpeta(QWidget* padre, const QString& titulo,
                                  const QString& carpetaInicial) = 0;
};

// Instala los diálogos y devuelve los anteriores; vacío vuelve a los de Qt.
std::shared_ptr<DialogosArchivo> InstalarDialogosArchivo(std::shared_ptr<DialogosArchivo> dialogos);
DialogosArchivo& DialogosArchivoActuales();
