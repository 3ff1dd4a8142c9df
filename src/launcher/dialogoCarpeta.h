#pragma once
#include <QString>
#include <memory>

class QWidget;

// El diálogo que elige una carpeta. Las pruebas instalan un doble que responde.
class DialogoCarpeta {
  public:
    virtual ~DialogoCarpeta() = default;
    // Muestra el diálogo desde la carpeta dada; false si se canceló.
    virtual bool Elegir(QWidget* padre, const QString& inicial, QString& elegida) = 0;
};

// Instala el diálogo y devuelve el anterior; vacío vuelve al real.
std::shared_ptr<DialogoCarpeta> InstalarDialogoCarpeta(std::shared_ptr<DialogoCarpeta> dialogo);
DialogoCarpeta& DialogoCarpetaActual();
