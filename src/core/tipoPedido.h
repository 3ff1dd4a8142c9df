#pragma once

// Tipos de documento (`tipo_pedido`). Se guardan como su número; uno leído de la base
// puede no ser ninguno de los tres.
enum class TipoPedido : int { PresupuestoTerceros = 1, Factura = 2, Presupuesto = 3 };
