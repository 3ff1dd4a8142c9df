#pragma once
#include <QDialog>

// Provisional hasta que exista la ventana de sincronización: la misma interfaz.
class TfmSincronizador : public QDialog {
    Q_OBJECT
public:
    explicit TfmSincronizador(QWidget* padre = nullptr);
    bool Sincronizar(int tipo);
};
