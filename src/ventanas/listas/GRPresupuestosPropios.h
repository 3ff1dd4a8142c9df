#pragma once
#include "ventanas/listas/listaDocumentos.h"

// Lista de los presupuestos propios del cliente actual (título "Pedidos").
class TfmGRPresupuestosPropios : public ListaDocumentos {
    Q_OBJECT
  public:
    TfmGRPresupuestosPropios(TdmBase& modulo, VentanaPrincipal& principal,
                             QWidget* padre = nullptr);
};
