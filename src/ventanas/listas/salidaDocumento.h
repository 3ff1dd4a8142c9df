#pragma once

struct SalidaPedido;

// Lleva el documento en memoria a ImprimirPedido: la vista previa, el correo o el
// archivo de texto según sus indicadores. Lo que falle se muestra con su causa y queda
// en el registro de errores.
void EmitirSalidaPedido(const SalidaPedido& salida);
