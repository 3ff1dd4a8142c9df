/*
 * Provides the open, save and folder dialogs through a replaceable process-wide instance, a Qt
 * implementation by default, plus a helper that adds a default extension. InstalarDialogosArchivo
 * swaps the instance and returns the previous one. DialogosArchivoActuales returns whatever is
 * installed when it is called.
 */
#include "dialogosArchivo.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace {

// "desc|*.a|desc2|*.b;*.c" en filtros de Qt: "desc (*.a)", "desc2 (*.b *.c)". Una
// descripción que ya muestra sus patrones entre paréntesis los pierde: Qt usa los
// del último paréntesis.
QStringList FiltrosQt(const QString& filtro) {
    const QStringList partes = filtro.split(QLatin1Char('|'));
    QStringList filtros;
    for (qsizetype i = 0; i + 1 < partes.size(); i += 2) {
        QString descripcion = partes[i];
        // For example, "Imagen (*.png)|*.png;*.jpg" loses its own parenthesis and becomes "Imagen
        // (*.png *.jpg)". A description that starts with ( keeps it, since abre must be above 0.
        const qsizetype abre = descripcion.lastIndexOf(QLatin1Char('('));
        if (abre > 0 && descripcion.endsWith(QLatin1Char(')')))
            descripcion = descripcion.left(abre).trimmed();
        QString patrones = partes[i + 1];
        patrones.replace(QLatin1Char(';'), QLatin1Char(' '));
        filtros << descripcion + QStringLiteral(" (") + patrones + QLatin1Char(')');
    }
    return filtros;
}

class DialogosQt : public DialogosArchivo {
  public:
    QString AbrirArchivo(QWidget* padre, const QString& titulo, const QString& filtro) override {
        return QFileDialog::getOpenFileName(padre, titulo, QString(), filtro);
    }
    std::optional<EleccionArchivo> GuardarArchivo(QWidget* padre, const QString& nombreInicial,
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
        // The position is 1-based like the filter pairs. A filter Qt reports that is not in the
        // list falls back to 1.
        const int indice = static_cast<int>(filtros.indexOf(dialogo.selectedNameFilter()));
        return EleccionArchivo{dialogo.selectedFiles().first(), indice < 0 ? 1 : indice + 1};
    }
    QString ElegirCarpeta(QWidget* padre, const QString& titulo,
                          const QString& carpetaInicial) override {
        return QFileDialog::getExistingDirectory(padre, titulo, carpetaInicial);
    }
};

std::shared_ptr<DialogosArchivo>& Actuales() {
    // Created on first use and kept for the life of the process.
    static std::shared_ptr<DialogosArchivo> actuales = std::make_shared<DialogosQt>();
    return actuales;
}

}  // namespace

std::shared_ptr<DialogosArchivo> InstalarDialogosArchivo(
    std::shared_ptr<DialogosArchivo> dialogos) {
    auto anteriores = Actuales();
    // An empty pointer installs a fresh Qt implementation.
    Actuales() = dialogos ? std::move(dialogos) : std::make_shared<DialogosQt>();
    return anteriores;
}

DialogosArchivo& DialogosArchivoActuales() { return *Actuales(); }

// Empty names and names that already have a suffix come back unchanged. For example, informe with
// pdf gives informe.pdf, while informe.txt stays as it is. A trailing dot counts as no suffix, so
// informe. becomes informe..pdf.
QString ConExtension(const QString& archivo, const QString& extension) {
    if (archivo.isEmpty() || !QFileInfo(archivo).suffix().isEmpty()) return archivo;
    return archivo + QLatin1Char('.') + extension;
}
