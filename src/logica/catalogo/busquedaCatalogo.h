#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "logica/catalogo/filasPrecios.h"

// La búsqueda de la lista de precios: palabras, ofertas y precio.

// El texto sin los blancos ni los caracteres de control de sus dos puntas.
QString RecortarBusqueda(const QString& texto);
// Las palabras del texto separadas por blancos (una racha de blancos separa como uno).
QStringList PalabrasBusqueda(const QString& texto);
// El texto con solo las letras a-z pasadas a mayúsculas.
QString MayusculasAZ(QString texto);

// El filtro de registros del catálogo, fila por fila: precio bruto mayor que 0; cada
// palabra contenida (distinguiendo mayúsculas) en la forma en mayúsculas de
// `articulo`, `rubro`, `subrubro`, `familia` o `descripcion`; y, con ofertas, `oferta`
// "S" en mayúsculas.
bool PasaFiltroCatalogo(const FilaProducto& producto, const QStringList& palabras, bool ofertas);

// El mismo filtro sobre todo el catálogo de una vez: los cinco campos buscados de
// cada fila ya en mayúsculas, en bytes Windows-1252 y seguidos en un solo bloque, así
// cada palabra se busca una vez en el bloque y no fila por fila.
class IndiceBusqueda {
  public:
    IndiceBusqueda() = default;
    explicit IndiceBusqueda(std::span<const FilaProducto> productos);

    void Reservar(size_t filas, size_t bytes);
    // Agrega una fila: `articulo`, `rubro`, `subrubro`, `familia` y `descripcion` en
    // bytes Windows-1252, tal como se guardan.
    void Agregar(const std::array<std::string_view, 5>& campos, bool conPrecio, bool oferta);
    size_t Filas() const { return conPrecio_.size(); }

    // Deja en `aceptadas` un 1 por cada fila que pasa el filtro y un 0 por las demás.
    void Filtrar(const QStringList& palabras, bool ofertas, std::vector<uint8_t>& aceptadas) const;

  private:
    bool Contiene(size_t fila, std::string_view palabra) const;

    std::string texto_;             // los campos de cada fila terminados en '\0'
    std::vector<uint32_t> inicio_;  // dónde empieza cada fila; uno más al final
    std::vector<uint8_t> conPrecio_;
    std::vector<uint8_t> oferta_;
};
