#pragma once
#include <QStringList>
#include <vector>

#include "logica/impreso/documento.h"
#include "logica/impreso/documentoPedido.h"

// Lo que sale de armar un pedido o presupuesto: el documento imprimible, el membrete
// (vacío si no hay) y el mismo contenido como líneas de texto, con las columnas del
// detalle separadas por tabuladores (un tabulador o salto de línea dentro de un valor
// pasa a ser un blanco).
struct PedidoArmado {
    Documento documento;
    Documento membrete;
    QStringList texto;
};

// Arma el documento según el tipo del pedido, con la fecha de hoy y el membrete del
// tipo: el que nombra config.xml para el tipo 2 (sin config.xml, o sin su línea, no
// hay membrete), Config/membrete.jpg para los demás. Un membrete que existe pero no es
// una imagen legible lanza ErrorAplicacion.
PedidoArmado ArmarDocumentoPedido(const CabeceraPedido& cabecera,
                                  const std::vector<LineaPedido>& lineas);
