#pragma once
#include "core/mensajes.h"

// Presenta los mensajes en cuadros de Qt con los botones en castellano.
class PresentadorMensajesQt : public PresentadorMensajes {
  public:
    RespuestaMensaje Presentar(const Mensaje& mensaje) override;
};
