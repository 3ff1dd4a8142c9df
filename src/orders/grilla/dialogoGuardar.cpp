/*
 * Supplies the save dialog through a process-wide shared pointer that holds a Qt file dialog by
 * default. InstalarDialogoGuardar swaps it and returns the previous one, so a caller can put that
 * back later. DialogoGuardarActual returns whatever is installed at call time.
 */
#include "dialogoGuardar.h"

#include <QFileDialog>
#include <QStringList>

namespace {
// "desc|*.a|desc2|*.b" en filtros de Qt: "desc (*.a)", "desc2 (*.b)".
QStringList FiltrosQt(const QString& filtro) {
    // Pairs each description with its pattern. An odd trailing piece is dropped, e.g.
    // "Texto|*.txt|Suelto" gives only "Texto (*.txt)".
    const QStringList partes = filtro.split(QLatin1Char('|'));
    QStringList filtros;
    for (qsizetype i = 0; i + 1 < partes.size(); i += 2)
        filtros << partes[i] + QStringLiteral(" (") + partes[i + 1] + QLatin1Char(')');
    return filtros;
}

class DialogoGuardarQt : public DialogoGuardar {
  public:
    std::optional<EleccionArchivo> Elegir(QWidget* padre, const QString& nombreInicial,
                                          const QString& filtro,
                                          const QString& extension) override {
        QFileDialog dialogo(padre);
        dialogo.setAcceptMode(QFileDialog::AcceptSave);
        dialogo.setFileMode(QFileDialog::AnyFile);
        const QStringList filtros = FiltrosQt(filtro);
        dialogo.setNameFilters(filtros);
        dialogo.setDefaultSuffix(extension);
        dialogo.selectFile(nombreInicial);
        dialogo.setSizeGripEnabled(true);
        if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
            return std::nullopt;
        // Maps the chosen filter back to its 1-based position. If Qt reports a filter that is not
        // in the list, the result is 1.
        const int indice = static_cast<int>(filtros.indexOf(dialogo.selectedNameFilter()));
        return EleccionArchivo{dialogo.selectedFiles().first(), indice < 0 ? 1 : indice + 1};
    }
};

std::shared_ptr<DialogoGuardar>& Actual() {
    static std::shared_ptr<DialogoGuardar> actual = std::make_shared<DialogoGuardarQt>();
    return actual;
}
}  // namespace

std::shared_ptr<DialogoGuardar> InstalarDialogoGuardar(std::shared_ptr<DialogoGuardar> dialogo) {
    auto anterior = Actual();
    // An empty pointer puts a fresh Qt dialog in place rather than leaving nothing installed.
    Actual() = dialogo ? std::move(dialogo) : std::make_shared<DialogoGuardarQt>();
    return anterior;
}

DialogoGuardar& DialogoGuardarActual() { return *Actual(); }
