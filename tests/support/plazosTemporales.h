#pragma once
#include "core/clienteHttp.h"

// Cambia los plazos del cliente HTTP mientras vive y deja los de antes al final.
class PlazosTemporales {
  public:
    explicit PlazosTemporales(PlazosHttp plazos) : anteriores_(PlazosHttpActuales()) {
        PlazosHttpActuales() = plazos;
    }
    ~PlazosTemporales() { PlazosHttpActuales() = anteriores_; }
    PlazosTemporales(const PlazosTemporales&) = delete;
    PlazosTemporales& operator=(const PlazosTemporales&) = delete;

  private:
    PlazosHttp anteriores_;
};
