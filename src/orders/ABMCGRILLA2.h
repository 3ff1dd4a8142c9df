#pragma once
#include <QWidget>

#include "ventanaUnica.h"

// Provisional: las cinco ventanas de listas sin grilla; solo su nombre y su título.
class TfmGRCompras : public QWidget {
    Q_OBJECT
  public:
    explicit TfmGRCompras(QWidget* padre = nullptr);
};

class TfmGRPresupuestosPropios : public QWidget {
    Q_OBJECT
  public:
    explicit TfmGRPresupuestosPropios(QWidget* padre = nullptr);
};

class TfmGRPresupuestosTerceros : public QWidget {
    Q_OBJECT
  public:
    explicit TfmGRPresupuestosTerceros(QWidget* padre = nullptr);
};

class TfmGRClientesCC : public QWidget {
    Q_OBJECT
  public:
    explicit TfmGRClientesCC(QWidget* padre = nullptr);
};

class TfmGRAcopios : public QWidget {
    Q_OBJECT
  public:
    explicit TfmGRAcopios(QWidget* padre = nullptr);
};

// Muestra la ventana de lista de la clase, o la crea si no hay ninguna.
template <class Lista>
Lista* MostrarFormGrilla2(QMdiArea* area) {
    return MostrarVentanaUnica<Lista>(area);
}
