#include "support/principalGrabadora.h"

void PrincipalGrabadora::EjecutarSincronizar() {
    ++sincronizaciones;
    delete cierraAlSincronizar.data();
}

void PrincipalGrabadora::AbrirPedido(int modo, int pedido) { pedidos << QList<int>{modo, pedido}; }
