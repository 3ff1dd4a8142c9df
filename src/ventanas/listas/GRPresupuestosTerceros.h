#pragma once
#include "ventanas/listas/listaDocumentos.h"

// Lista de los presupuestos a terceros del cliente actual.
class TfmGRPresupuestosTerceros : public ListaDocumentos {
    Q_OBJECT
  public:
    explicit TfmGRPresupuestosTerceros(QWidget* padre = nullptr);
};
