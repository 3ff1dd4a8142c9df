/*
 * A dialog whose Ejecutar always reports success.
 */
#include "vistaLanzador.h"

TfmLanzador::TfmLanzador(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("fmLanzador"));
}

bool TfmLanzador::Ejecutar() { return true; }
