/*
 * Routes save-file prompts through one replaceable function that starts as
 * QFileDialog::getSaveFileName, and adds a default extension to names that lack one.
 */
#include "dialogoGuardar.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

QString DialogoQt(QWidget* padre, const QString& titulo, const QString& nombreInicial,
                  const QString& filtro, QString* filtroElegido) {
    return QFileDialog::getSaveFileName(padre, titulo, nombreInicial, filtro, filtroElegido);
}

DialogoGuardar& Actual() {
    // A function-local static, so the default is already in place on first use.
    static DialogoGuardar actual = DialogoQt;
    return actual;
}

}  // namespace

DialogoGuardar InstalarDialogoGuardar(DialogoGuardar dialogo) {
    DialogoGuardar anterior = Actual();
    // An empty function puts QFileDialog back, and the returned previous one can be reinstalled
    // later.
    Actual() = dialogo ? std::move(dialogo) : DialogoGuardar(DialogoQt);
    return anterior;
}

QString PedirArchivoGuardar(QWidget* padre, const QString& titulo, const QString& nombreInicial,
                            const QString& filtro, QString* filtroElegido) {
    return Actual()(padre, titulo, nombreInicial, filtro, filtroElegido);
}

QString ConExtension(const QString& archivo, const QString& extension) {
    // Example: ("informe", "rtf") gives "informe.rtf", while "informe.txt" and an empty name come
    // back unchanged.
    if (archivo.isEmpty() || !QFileInfo(archivo).suffix().isEmpty()) return archivo;
    return archivo + QLatin1Char('.') + extension;
}
