#pragma once

// Clases de corrida de sincronización: la silenciosa de la línea de órdenes ("run"),
// la descarga de datos y el envío de pedidos (que también descarga). El número es
// el de cada clase.
enum class TipoSincro : int { Silenciosa = 1, Descarga = 2, EnvioPedidos = 3 };
