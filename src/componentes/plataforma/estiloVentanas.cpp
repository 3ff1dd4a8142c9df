/*
 * Gives windows a shared look: the program icon, embedded as a resource and set for the whole
 * application, a fixed dialog frame with only a close button, and a sunken status-bar panel.
 */
#include "componentes/plataforma/estiloVentanas.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

QIcon IconoDelPrograma() { return QIcon(QStringLiteral(":/programa/icono.ico")); }

void FijarIconoDelPrograma() { QApplication::setWindowIcon(IconoDelPrograma()); }

void MarcoFijoConCierre(QWidget* dialogo) {
    dialogo->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                            Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

void PanelDeEstado(QLabel* panel) {
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setMargin(1);
    panel->setIndent(4);
}
