#pragma once

struct SalidaPedido;

// Lleva el documento en memoria a ImprimirPedido: la vista previa, el correo o el
// archivo de texto según sus indicadores. Lo que falle sale como ErrorAplicacion.
void EmitirSalidaPedido(const SalidaPedido& salida);
