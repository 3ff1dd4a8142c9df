#pragma once
#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>

// Filas tipadas que usa la lista de precios. Un nulo de la base se lee como 0, el
// texto vacío o la fecha inválida (QDateTime()), que las reglas toman como el
// 30/12/1899 00:00.

// Un artículo del catálogo (`productos`) tal como lo guarda la lista de precios,
// con los cuatro campos calculados para la lista del cliente.
struct FilaProducto {
    QString articulo;
    QString codigo_proveedor;
    QString descripcion;
    QString rubro;
    QString subrubro;
    QString marca;
    QString familia;
    double iva = 0;
    std::array<QString, 10> monedas;  // `moneda_1` a `moneda_10`: monedas[n - 1]
    std::array<double, 10> listas{};  // `lista_1` a `lista_10`: listas[n - 1]
    QString oferta;
    double descuento = 0;
    double peso = 0;
    double stock = 0;
    QString no_aplica_desc_global;
    int32_t id_rubro = 0;
    int32_t id_subrubro = 0;
    int32_t id_fabricante = 0;
    int32_t id_proveedor = 0;
    QString no_comprable;
    QString fec_ult_act;
    QString borrado;
    QString dirty;

    // Calculados por CalcularPreciosLista.
    QString moneda;
    double precio_bruto = 0;
    double precio = 0;
    double precio_con_iva = 0;

    friend bool operator==(const FilaProducto&, const FilaProducto&) = default;
};

// Las columnas de `clientes` que lee el cálculo de precios.
struct FilaCliente {
    QString codigo;
    QString lista_precio;
    double descuento = 0;
    double descuento_2 = 0;
    double descuento_3 = 0;
    int32_t id_grupo = 0;
    int32_t id_categoria = 0;

    friend bool operator==(const FilaCliente&, const FilaCliente&) = default;
};

// Una regla de `descuentos` o de `descuentos_acumulados` (las dos tablas tienen
// las mismas columnas). Cada par _desde/_hasta es un rango cerrado.
struct FilaDescuento {
    QString codigo;
    int32_t proveedor_desde = 0;
    int32_t proveedor_hasta = 0;
    int32_t fabricante_desde = 0;
    int32_t fabricante_hasta = 0;
    int32_t rubro_desde = 0;
    int32_t rubro_hasta = 0;
    int32_t subrubro_desde = 0;
    int32_t subrubro_hasta = 0;
    QString articulo_desde;
    QString articulo_hasta;
    int32_t cliente_desde = 0;
    int32_t cliente_hasta = 0;
    int32_t categoria_desde = 0;
    int32_t categoria_hasta = 0;
    int32_t grupo_desde = 0;
    int32_t grupo_hasta = 0;
    int32_t lista_desde = 0;
    int32_t lista_hasta = 0;
    QDateTime fecha_desde;
    QDateTime fecha_hasta;
    double cantidad_desde = 0;
    double cantidad_hasta = 0;
    double descuento_pie_factura_desde = 0;
    double descuento_pie_factura_hasta = 0;
    int32_t sucursal_desde = 0;
    int32_t sucursal_hasta = 0;
    double iva_desde = 0;
    double iva_hasta = 0;
    double descuento_aplicar = 0;
    QString borrado;
    QDateTime fec_ult_act;
    QString dirty;

    friend bool operator==(const FilaDescuento&, const FilaDescuento&) = default;
};
