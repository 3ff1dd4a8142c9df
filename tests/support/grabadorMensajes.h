#pragma once
#include <QList>
#include <QString>
#include <deque>
#include <memory>

#include "core/mensajes.h"
#include "support/instalado.h"

// Presentador de pruebas: anota cada mensaje y responde lo que se le indicó
// (por omisión "Aceptar" a los avisos y "No" a las preguntas).
class GrabadorMensajes : public PresentadorMensajes {
  public:
    RespuestaMensaje Presentar(const Mensaje& mensaje) override;

    void Responder(RespuestaMensaje respuesta) { respuestas_.push_back(respuesta); }
    const QList<Mensaje>& Mensajes() const { return mensajes_; }
    void Limpiar() { mensajes_.clear(); }

  private:
    QList<Mensaje> mensajes_;
    std::deque<RespuestaMensaje> respuestas_;
};

// Instala un grabador mientras vive y restaura el presentador anterior al final.
using GrabadorInstalado =
    Instalado<GrabadorMensajes, PresentadorMensajes, &InstalarPresentadorMensajes>;
