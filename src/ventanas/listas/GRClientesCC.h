#pragma once
#include "ventanas/listas/ABMCGRILLA2.h"

// Cuenta corriente del cliente actual, un comprobante por fila, con la suma de lo
// pendiente al pie. Solo lectura.
class TfmGRClientesCC : public TFormGrilla2 {
    Q_OBJECT
  public:
    explicit TfmGRClientesCC(TdmBase& modulo, QWidget* padre = nullptr);
    void FormShow() override;
};
