#pragma once
#include <QDialog>

// Provisional: diálogo del membrete sin contenido; ElegirMembrete no hace nada todavía.
class TfmConfig : public QDialog {
    Q_OBJECT
  public:
    explicit TfmConfig(QWidget* padre = nullptr);
    void ElegirMembrete();
};
