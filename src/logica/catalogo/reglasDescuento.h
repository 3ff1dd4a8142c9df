#pragma once
#include <QDate>
#include <QString>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "logica/catalogo/filasPrecios.h"
#include "logica/catalogo/precios.h"

// Una regla con sus límites ya convertidos; uso interno de ReglasDescuento.
struct ReglaCompilada {
    int32_t proveedor_desde, proveedor_hasta, fabricante_desde, fabricante_hasta;
    int32_t rubro_desde, rubro_hasta, subrubro_desde, subrubro_hasta;
    int64_t fecha_desde, fecha_hasta;  // milisegundos desde el día juliano 0
    double iva_desde, iva_hasta;
    // Límites de artículo: sus primeros 16 bytes como dos enteros que se comparan
    // en el mismo orden que el texto, y el texto entero en textos_.
    uint64_t desde_alto, desde_bajo, hasta_alto, hasta_bajo;
    uint32_t articulo_desde, largo_desde, articulo_hasta, largo_hasta;
    double factor;
    int32_t cliente_desde, cliente_hasta, categoria_desde, categoria_hasta;
    int32_t grupo_desde, grupo_hasta, lista_desde, lista_hasta;
    int32_t sucursal_desde, sucursal_hasta;
    double cantidad_desde, cantidad_hasta;
};

// Las reglas de una tabla de descuentos, listas para probarse: solo las vivas
// (`borrado` "N"), en el orden de `codigo` de la base (bytes Windows-1252; las de
// igual código, en el orden dado), con fechas, textos y factores ya convertidos.
class ReglasDescuento {
  public:
    ReglasDescuento() = default;
    explicit ReglasDescuento(std::span<const FilaDescuento> filas);

    std::span<const FilaDescuento> Filas() const {
        return filas_;
    }  // en el orden en que se prueban

    // Multiplicador de las reglas que se cumplen para el artículo y el cliente; 0
    // cuando ninguna. Sin acumular vale la primera, acumulando todas. La fecha de
    // hoy se toma a las 00:00.
    double DescuentoReglas(bool acumular, const FilaProducto& producto, double sucursal,
                           double cantidad, int32_t cliente, int32_t lista, int32_t grupo,
                           int32_t categoria, QDate hoy) const;

  private:
    std::vector<FilaDescuento> filas_;
    std::vector<ReglaCompilada> reglas_;
    std::string textos_;  // límites de artículo en bytes Windows-1252
};

// PrecioCliente: precio neto sin IVA del artículo para el cliente, a partir de su
// `precio_bruto` (ya calculado por CalcularPreciosLista). La cantidad probada es 1.
double PrecioCliente(const QString& tipo, const ArgumentosCliente& cliente,
                     const FilaProducto& producto, const ReglasDescuento& descuentos,
                     const ReglasDescuento& acumulados, QDate hoy);
