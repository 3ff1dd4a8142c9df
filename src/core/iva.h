#pragma once

// El multiplicador que lleva un importe neto a su importe con IVA, con la tasa en
// porcentaje (21 da 1,21). Los precios y totales con IVA de los documentos salen todos
// de aquí, así dan el mismo número donde se muestren.
inline double FactorIva(double iva) { return iva / 100 + 1; }
