#pragma once
#include "core/modoApertura.h"

class QMdiArea;

// Lo que las ventanas hijas usan de la ventana principal, sin depender de ella.
class VentanaPrincipal {
  public:
    virtual ~VentanaPrincipal() = default;
    // "Enviar Pedidos": cierra las ventanas hijas y hace el intercambio con el servidor.
    virtual void EjecutarSincronizar() = 0;
    // Muestra la lista de precios con un documento guardado.
    virtual void AbrirPedido(ModoApertura modo, int pedido) = 0;
    // El área de las ventanas hijas.
    virtual QMdiArea* AreaMdi() = 0;
};
