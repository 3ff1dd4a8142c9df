#include "dialogosArchivo.h"

#include <QFileDialog>

namespace {

class DialogosQt : public DialogosArchivo {
  public:
    QString AbrirArchivo(QWidget* padre, const QString& titulo, const QString& filtro) override {
        return QFileDialog::getOpenFileName(padre, titulo, QString(), filtro);
    }
    QString GuardarArchivo(QWidget* padre, const QString& titulo, const QString& nombreInicial,
                           const QString& filtro, QString* filtroElegido) override {
        return QFileDialog::getSaveFileName(padre, titulo, nombreInicial, filtro, filtroElegido);
    }
    QString ElegirCarpeta(QWidget* padre, const QString& titulo,
                          const QString& carpetaInicial) override {
        return QFileDialog::getExistingDirectory(padre, titulo, carpetaInicial);
    }
};

std::shared_ptr<DialogosArchivo>& Actuales() {
    static std::shared_ptr<DialogosArchivo> actuales = std::make_shared<DialogosQt>();
    return actuales;
}

}  // namespace

std::shared_ptr<DialogosArchivo> InstalarDialogosArchivo(
    std::shared_ptr<DialogosArchivo> dialogos) {
    auto anteriores = Actuales();
    Actuales() = dialogos ? std::move(dialogos) : std::make_shared<DialogosQt>();
    return anteriores;
}

DialogosArchivo& DialogosArchivoActuales() { return *Actuales(); }
