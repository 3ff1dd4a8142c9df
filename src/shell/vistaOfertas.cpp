/*
 * Placeholder flyer dialog that only sets its object name and title; MostrarFlyers does nothing.
 */
#include "vistaOfertas.h"

TfmOfertas::TfmOfertas(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("fmOfertas"));
    setWindowTitle(QStringLiteral("Flyers"));
}

void TfmOfertas::MostrarFlyers() {}
