#pragma once
#include <vector>

#include "logica/impreso/armadoPedido.h"
#include "logica/impreso/documentoPedido.h"

// Arma el documento imprimible de un pedido o presupuesto y su versión en texto, y lo
// manda a una sola salida: vista previa, correo o archivo de texto. Sirve para una
// sola salida; nunca se muestra.
class TfmImprimirPedido {
  public:
    // Guarda los datos y corre ArmarDocumento: `email` manda el correo; si no,
    // `archivoTexto` escribe el archivo ".xls"; sin ninguno, la vista previa.
    void EmitirPedido(const CabeceraPedido& cabecera, const std::vector<LineaPedido>& lineas,
                      bool email, bool archivoTexto);
    // Arma el documento y lo envía a la salida elegida.
    void ArmarDocumento();

  private:
    void EnviarCorreo();
    void GuardarArchivoTexto();
    void MostrarVistaPrevia();

    CabeceraPedido cabecera_;
    std::vector<LineaPedido> lineas_;
    bool email_ = false;
    bool archivoTexto_ = false;

    PedidoArmado armado_;
};
