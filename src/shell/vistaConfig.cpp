/*
 * Placeholder letterhead dialog that only sets its object name and title; ElegirMembrete does
 * nothing.
 */
#include "vistaConfig.h"

TfmConfig::TfmConfig(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("fmConfig"));
    setWindowTitle(QStringLiteral("Elegir Membrete"));
}

void TfmConfig::ElegirMembrete() {}
