#pragma once
#include <QDialog>

// Provisional hasta que exista el lanzador: la misma interfaz, siempre con éxito.
class TfmLanzador : public QDialog {
    Q_OBJECT
public:
    explicit TfmLanzador(QWidget* padre = nullptr);
    bool Ejecutar();
};
