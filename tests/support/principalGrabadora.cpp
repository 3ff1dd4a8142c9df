#include "support/principalGrabadora.h"

#include <utility>

void PrincipalGrabadora::EjecutarSincronizar() {
    ++sincronizaciones;
    delete cierraAlSincronizar.data();
}

void PrincipalGrabadora::AbrirPedido(int modo, int pedido) { pedidos << QList<int>{modo, pedido}; }

PrincipalInstalada::PrincipalInstalada() : anterior_(std::exchange(fmMain, &principal_)) {}

PrincipalInstalada::~PrincipalInstalada() { fmMain = anterior_; }
