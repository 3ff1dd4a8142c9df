#pragma once
#include <QString>
#include <optional>

#include "core/tipoPedido.h"

class BaseDatos;

// Un documento espera enviarse mientras su cabecera o alguna de sus líneas (también
// una línea borrada cuyo borrado falta enviar) tiene `dirty` "S". El envío sube las
// cabeceras antes que las líneas y el servidor puede aceptar unas y rechazar otras:
// una cabecera ya enviada con líneas pendientes sigue siendo un documento pendiente.
// La lista de documentos, sus comandos y las preguntas al cerrar deciden por aquí.

// Expresión SQL que vale "S" para un documento pendiente y "N" para uno enviado,
// sobre la fila de `cd_pedidos` de la consulta que la usa.
QString MarcaDocumentoPendienteSql();

// Los documentos no borrados que esperan enviarse, de un tipo o de todos.
int ContarDocumentosPendientes(BaseDatos& base, std::optional<TipoPedido> tipo = std::nullopt);

// Si el documento `pedido` espera enviarse.
bool DocumentoPendiente(BaseDatos& base, int pedido);
