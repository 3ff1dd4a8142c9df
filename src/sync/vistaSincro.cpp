/*
 * Placeholder sync dialog that only sets its object name; Sincronizar always returns false.
 */
#include "vistaSincro.h"

TfmSincronizador::TfmSincronizador(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("fmSincronizador"));
}

bool TfmSincronizador::Sincronizar(int) { return false; }
