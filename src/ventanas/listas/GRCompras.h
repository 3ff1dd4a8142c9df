#pragma once
#include "ventanas/listas/listaDocumentos.h"

// Lista de las facturas (pedidos al proveedor) del cliente actual.
class TfmGRCompras : public ListaDocumentos {
    Q_OBJECT
  public:
    TfmGRCompras(TdmBase& modulo, VentanaPrincipal& principal, QWidget* padre = nullptr);
};
