#pragma once
#include "ventanas/listas/ABMCGRILLA2.h"

// Acopios del cliente actual: artículos comprados con lo entregado y lo pendiente por
// comprobante. Solo lectura.
class TfmGRAcopios : public TFormGrilla2 {
    Q_OBJECT
  public:
    explicit TfmGRAcopios(TdmBase& modulo, QWidget* padre = nullptr);
    void FormShow() override;
};
