#pragma once

// El IVA se aplica solo desde aquí, así el catálogo y los documentos dan el mismo número.
//
// Un `iva` NULL en la base se lee como 0 (como todo número nulo de las filas tipadas):
// un artículo sin tasa se muestra y se vende sin IVA.

// El multiplicador que lleva un importe neto a su importe con IVA, con la tasa en
// porcentaje (21 da 1,21). Los precios y totales con IVA de los documentos salen de aquí.
inline double FactorIva(double iva) { return iva / 100 + 1; }

// El precio con IVA de un artículo del catálogo: una tasa de 0 o menos deja el precio
// como está.
inline double PrecioConIva(double precio, double iva) {
    return iva > 0 ? precio * FactorIva(iva) : precio;
}
