#include "salidaDocumento.h"

#include "documentoEnCurso.h"
#include "salidaPedido.h"

namespace {

CabeceraPedido Cabecera(const FilaPedido& fila) {
    CabeceraPedido cabecera;
    cabecera.pedido = fila.pedido;
    cabecera.tipo_pedido = fila.tipo_pedido;
    cabecera.codigo_pedido = fila.codigo_pedido;
    cabecera.fecha = fila.fecha;
    cabecera.total_carro = fila.total_carro;
    cabecera.persona_contacto = fila.persona_contacto;
    cabecera.telefono_contacto = fila.telefono_contacto;
    cabecera.comentarios = fila.comentarios;
    return cabecera;
}

LineaPedido Linea(const FilaDetallePedido& fila) {
    LineaPedido linea;
    linea.codigo = fila.codigo;
    linea.descripcion = fila.descripcion;
    linea.peso = fila.peso;
    linea.iva = fila.iva;
    linea.precio_original = fila.precio_original;
    linea.precio_con_iva = fila.precio_con_iva;
    linea.cantidad = fila.cantidad;
    linea.sub_total = fila.sub_total;
    linea.importe_iva = fila.importe_iva;
    linea.precio_final = fila.precio_final;
    return linea;
}

}  // namespace

void EmitirSalidaPedido(const SalidaPedido& salida) {
    std::vector<LineaPedido> lineas;
    lineas.reserve(salida.lineas.size());
    for (const FilaDetallePedido& fila : salida.lineas) lineas.push_back(Linea(fila));
    ImprimirPedido(Cabecera(salida.cabecera), lineas, salida.email, salida.archivoTexto);
}
