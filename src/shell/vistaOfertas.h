#pragma once
#include <QDialog>

// Provisional: visor de flyers sin contenido; MostrarFlyers no hace nada todavía.
class TfmOfertas : public QDialog {
    Q_OBJECT
  public:
    explicit TfmOfertas(QWidget* padre = nullptr);
    void MostrarFlyers();
};
