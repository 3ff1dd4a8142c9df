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
    void AbrirPedido(ModoApertura modo, int pedido) override;
    QMdiArea* AreaMdi() override { return area; }

    int sincronizaciones = 0;
    QList<QList<int>> pedidos;
    QMdiArea* area = nullptr;
    QPointer<QWidget> cierraAlSincronizar;
};

// La misma, como ventana de primer nivel igual que la del programa: mientras existe,
// los errores sin atrapar van solo al registro.
class PrincipalDePrimerNivel : public QWidget, public PrincipalGrabadora {};
