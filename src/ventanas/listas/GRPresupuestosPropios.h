#pragma once
#include "ventanas/listas/listaDocumentos.h"

// Lista de los presupuestos propios del cliente actual (título "Pedidos").
class TfmGRPresupuestosPropios : public ListaDocumentos {
    Q_OBJECT
  public:
    explicit TfmGRPresupuestosPropios(QWidget* padre = nullptr);
};
