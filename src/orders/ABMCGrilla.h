#pragma once
#include <QWidget>

class QMdiArea;

// Provisional: ventana de lista de precios sin grilla; solo su nombre, su título y CargarPedido.
class TFormGrilla : public QWidget {
    Q_OBJECT
  public:
    explicit TFormGrilla(QWidget* padre = nullptr);
    // Carga un documento guardado: 2 modificar, 3 ver, 4 copiar como nuevo.
    void CargarPedido(int modo, int pedido);
};

// Muestra la lista de precios del área, o la crea si no hay ninguna.
TFormGrilla* MostrarFormGrilla(QMdiArea* area);
