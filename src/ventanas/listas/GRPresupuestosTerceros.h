#pragma once
#include "ventanas/listas/listaDocumentos.h"

// Lista de los presupuestos a terceros del cliente actual.
class TfmGRPresupuestosTerceros : public ListaDocumentos {
    Q_OBJECT
  public:
    TfmGRPresupuestosTerceros(TdmBase& modulo, VentanaPrincipal& principal,
                              QWidget* padre = nullptr);
};
