#include "support/principalGrabadora.h"

void PrincipalGrabadora::EjecutarSincronizar() {
    ++sincronizaciones;
    // If the QPointer is null or the widget is already gone, this deletes nothing.
    delete cierraAlSincronizar.data();
}

void PrincipalGrabadora::AbrirPedido(ModoApertura modo, int pedido) {
    // Stored as the pair [mode as int, order number].
    pedidos << QList<int>{static_cast<int>(modo), pedido};
}
