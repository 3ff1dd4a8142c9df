/*
 * Keeps one process-wide replaceable folder picker, starting with one backed by QFileDialog;
 * installing an empty pointer restores a new real picker, and the previous one is returned so
 * callers can reinstate it.
 */
#include "dialogoCarpeta.h"

#include <QFileDialog>

namespace {
class DialogoCarpetaReal : public DialogoCarpeta {
  public:
    bool Elegir(QWidget* padre, const QString& inicial, QString& elegida) override {
        const QString carpeta = QFileDialog::getExistingDirectory(padre, QString(), inicial);
        // An empty path from the dialog counts as cancelled and leaves elegida unchanged.
        if (carpeta.isEmpty()) return false;
        elegida = carpeta;
        return true;
    }
};

std::shared_ptr<DialogoCarpeta>& DialogoInstalado() {
    static std::shared_ptr<DialogoCarpeta> dialogo = std::make_shared<DialogoCarpetaReal>();
    return dialogo;
}
}  // namespace

std::shared_ptr<DialogoCarpeta> InstalarDialogoCarpeta(std::shared_ptr<DialogoCarpeta> dialogo) {
    auto anterior = DialogoInstalado();
    DialogoInstalado() = dialogo ? std::move(dialogo) : std::make_shared<DialogoCarpetaReal>();
    return anterior;
}

DialogoCarpeta& DialogoCarpetaActual() { return *DialogoInstalado(); }
