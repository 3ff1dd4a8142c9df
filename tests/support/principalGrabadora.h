#pragma once
#include <QList>
#include <QPointer>
#include <QWidget>

#include "componentes/plataforma/ventanaPrincipal.h"

class QMdiArea;

// Ventana principal de prueba: cuenta los "Enviar Pedidos" (que, como el de verdad,
// cierran la ventana hija indicada en `cierraAlSincronizar`), anota los documentos que
// se le pide abrir (modo, pedido) y da el área indicada.
class PrincipalGrabadora : public VentanaPrincipal {
  public:
    void EjecutarSincronizar() override;
    void AbrirPedido(int modo, int pedido) override;
    QMdiArea* AreaMdi() override { return area; }

    int sincronizaciones = 0;
    QList<QList<int>> pedidos;
    QMdiArea* area = nullptr;
    QPointer<QWidget> cierraAlSincronizar;
};

// Deja una ventana principal grabadora como la del programa mientras vive; al final
// vuelve la anterior.
class PrincipalInstalada {
  public:
    PrincipalInstalada();
    ~PrincipalInstalada();
    PrincipalInstalada(const PrincipalInstalada&) = delete;
    PrincipalInstalada& operator=(const PrincipalInstalada&) = delete;

    PrincipalGrabadora& operator*() { return principal_; }
    PrincipalGrabadora* operator->() { return &principal_; }

  private:
    PrincipalGrabadora principal_;
    VentanaPrincipal* anterior_;
};
