/*
 * Shows a modal dialog titled with the application name; Mostrar reports acceptance, and
 * DescargarArchivo ignores its arguments and returns false.
 */
#include "FormDirectorioInstalacion.h"

#include <QApplication>

TfmDirectorioInstalacion::TfmDirectorioInstalacion(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("fmDirectorioInstalacion"));
    setWindowTitle(QApplication::applicationName());
}

bool TfmDirectorioInstalacion::Mostrar() { return exec() == QDialog::Accepted; }

bool TfmDirectorioInstalacion::DescargarArchivo(const QString&, const QString&) { return false; }
