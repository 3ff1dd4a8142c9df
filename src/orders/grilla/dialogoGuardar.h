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

// Diálogo de guardar con un filtro de pares "descripción|patrón|..." y una
// extensión por omisión que se agrega a un nombre sin extensión. Pide confirmar antes
// de reemplazar un archivo. Vacío cuando el usuario cancela. Las pruebas instalan
// uno que responde.
class DialogoGuardar {
  public:
    virtual ~DialogoGuardar() = default;
    virtual std::optional<EleccionArchivo> Elegir(QWidget* padre, const QString& nombreInicial,
                                                  const QString& filtro,
                                                  const QString& extension) = 0;
};

// Instala el diálogo y devuelve el anterior; vacío vuelve al real.
std::shared_ptr<DialogoGuardar> InstalarDialogoGuardar(std::shared_ptr<DialogoGuardar> dialogo);
DialogoGuardar& DialogoGuardarActual();
