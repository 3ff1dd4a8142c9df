/*
 * Runs the price-list search in two ways that must agree. PasaFiltroCatalogo checks one product at
 * a time using QStrings. IndiceBusqueda packs the five searched fields of every row into one
 * string: uppercased a-z, encoded as Windows-1252 bytes, and ended with '\0'. Filtrar then finds
 * each word with memmem over the whole block. Rows enter through Agregar, which records row
 * offsets in inicio_ alongside the price and offer flags. Filtrar keeps the rows that have a
 * price, are offers when asked, and contain every word. Both paths uppercase only a-z, so other
 * letters match case-sensitively.
 */
#include "logica/catalogo/busquedaCatalogo.h"

#include <string.h>

#include <algorithm>

#include "logica/catalogo/tablaCp1252.h"

namespace {

// Every code unit up to and including the space is trimmed, so NUL, tabs and line breaks go too.
bool EsBlancoOControl(QChar c) { return c.unicode() <= u' '; }

char MayusculaAZ(char c) { return c >= 'a' && c <= 'z' ? char(c - ('a' - 'A')) : c; }

// Los bytes Windows-1252 de una palabra; vacío si tiene un carácter que la página de
// códigos no tiene o un '\0', que ninguna fila puede contener dentro de un campo.
std::string BytesPalabra(const QString& palabra) {
    const TablaCp1252& tabla = TablaCp1252::Instancia();
    std::string bytes;
    bytes.reserve(size_t(palabra.size()));
    for (const QChar c : palabra) {
        const int byte = tabla.Byte(c.unicode());
        // A byte of zero or less makes the whole word empty. Filtrar takes that as "no row can
        // match".
        if (byte <= 0) return {};
        bytes.push_back(char(byte));
    }
    return bytes;
}

// Los bytes de un campo; lo que no está en la página de códigos queda como '\0', que
// no coincide con ninguna palabra.
std::string BytesCampo(const QString& campo) {
    const TablaCp1252& tabla = TablaCp1252::Instancia();
    std::string bytes;
    bytes.reserve(size_t(campo.size()));
    // Unmappable characters become '\0', the same byte that ends each field. Since no word ever
    // contains '\0', such characters can only break a match, never create one.
    for (const QChar c : campo) bytes.push_back(char(std::max(0, tabla.Byte(c.unicode()))));
    return bytes;
}

}  // namespace

QString RecortarBusqueda(const QString& texto) {
    qsizetype inicio = 0;
    qsizetype fin = texto.size();
    while (inicio < fin && EsBlancoOControl(texto.at(inicio))) ++inicio;
    while (fin > inicio && EsBlancoOControl(texto.at(fin - 1))) --fin;
    return texto.mid(inicio, fin - inicio);
}

QStringList PalabrasBusqueda(const QString& texto) {
    return texto.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString MayusculasAZ(QString texto) {
    for (QChar& letra : texto)
        if (letra >= QLatin1Char('a') && letra <= QLatin1Char('z'))
            letra = QChar(letra.unicode() - ('a' - 'A'));
    return texto;
}

bool PasaFiltroCatalogo(const FilaProducto& producto, const QStringList& palabras, bool ofertas) {
    // The negated comparison rejects a NaN price as well as 0 and negative prices.
    if (!(producto.precio_bruto > 0)) return false;
    for (const QString& palabra : palabras) {
        const auto contiene = [&palabra](const QString* campo) {
            // Only the field is uppercased, not the word. Lowercase a-z never appears in the
            // uppercased field, so callers must pass words already put through MayusculasAZ, or
            // those letters never match.
            return MayusculasAZ(*campo).contains(palabra, Qt::CaseSensitive);
        };
        const QString* campos[] = {&producto.articulo, &producto.rubro, &producto.subrubro,
                                   &producto.familia, &producto.descripcion};
        if (std::none_of(std::begin(campos), std::end(campos), contiene)) return false;
    }
    return !ofertas || MayusculasAZ(producto.oferta) == u"S";
}

// --- IndiceBusqueda ---

IndiceBusqueda::IndiceBusqueda(std::span<const FilaProducto> productos) {
    // Guesses 64 bytes of field text per row so the block is not regrown for each row; it still
    // grows past that if needed.
    Reservar(productos.size(), productos.size() * 64);
    for (const FilaProducto& p : productos) {
        const std::string campos[] = {BytesCampo(p.articulo), BytesCampo(p.rubro),
                                      BytesCampo(p.subrubro), BytesCampo(p.familia),
                                      BytesCampo(p.descripcion)};
        Agregar({campos[0], campos[1], campos[2], campos[3], campos[4]}, p.precio_bruto > 0,
                MayusculasAZ(p.oferta) == u"S");
    }
}

void IndiceBusqueda::Reservar(size_t filas, size_t bytes) {
    texto_.reserve(bytes);
    inicio_.reserve(filas + 1);
    conPrecio_.reserve(filas);
    oferta_.reserve(filas);
}

void IndiceBusqueda::Agregar(const std::array<std::string_view, 5>& campos, bool conPrecio,
                             bool oferta) {
    // The first call seeds offset 0. From then on inicio_ holds Filas() + 1 entries, and row i
    // spans [inicio_[i], inicio_[i + 1]).
    if (inicio_.empty()) inicio_.push_back(0);
    for (const std::string_view campo : campos) {
        const size_t desde = texto_.size();
        texto_.append(campo);
        std::transform(texto_.begin() + std::ptrdiff_t(desde), texto_.end(),
                       texto_.begin() + std::ptrdiff_t(desde), MayusculaAZ);
        texto_.push_back('\0');
    }
    // Offsets are uint32_t, so the whole block must stay under 4 GiB.
    inicio_.push_back(uint32_t(texto_.size()));
    conPrecio_.push_back(conPrecio);
    oferta_.push_back(oferta);
}

bool IndiceBusqueda::Contiene(size_t fila, std::string_view palabra) const {
    const char* desde = texto_.data() + inicio_[fila];
    return memmem(desde, inicio_[fila + 1] - inicio_[fila], palabra.data(), palabra.size()) !=
           nullptr;
}

void IndiceBusqueda::Filtrar(const QStringList& palabras, bool ofertas,
                             std::vector<uint8_t>& aceptadas) const {
    const size_t filas = Filas();
    aceptadas.resize(filas);
    // The price and offer flags come first. With no words or no rows, they alone are the result.
    for (size_t i = 0; i < filas; ++i) aceptadas[i] = conPrecio_[i] && (!ofertas || oferta_[i]);
    if (palabras.isEmpty() || filas == 0) return;

    std::vector<std::string> bytes;
    for (const QString& palabra : palabras) {
        bytes.push_back(BytesPalabra(palabra));
        if (bytes.back().empty()) {
            // A word that cannot be encoded matches nothing, so every row is rejected.
            std::fill(aceptadas.begin(), aceptadas.end(), uint8_t(0));
            return;
        }
    }
    // Todas deben estar: la más larga, que suele ser la más rara, recorre el bloque y
    // las demás se prueban solo en las filas que ella dejó.
    std::stable_sort(bytes.begin(), bytes.end(), [](const std::string& a, const std::string& b) {
        return a.size() > b.size();
    });
    const std::string& primera = bytes.front();
    std::vector<uint32_t> candidatas;
    size_t lugar = 0;
    auto fila = inicio_.begin();
    while (lugar < texto_.size()) {
        const void* hallado =
            memmem(texto_.data() + lugar, texto_.size() - lugar, primera.data(), primera.size());
        if (hallado == nullptr) break;
        const size_t posicion = size_t(static_cast<const char*>(hallado) - texto_.data());
        // upper_bound finds the first row start after the match; one step back is the row holding
        // it. For example, with inicio_ = {0, 20, 45} a match at 30 stops at 45, giving row 1.
        // Matches come in rising order, so the search starts from the previous row.
        fila = std::upper_bound(fila, inicio_.end(), uint32_t(posicion)) - 1;
        const auto indice = uint32_t(fila - inicio_.begin());
        if (aceptadas[indice]) candidatas.push_back(indice);
        // Jumping to the next row's start lists each row at most once, even if the word appears in
        // it twice. It also keeps the candidates in ascending order.
        lugar = *(fila + 1);
    }
    // Every row is cleared here. Only candidates that also contain all the shorter words are set
    // back to 1.
    std::fill(aceptadas.begin(), aceptadas.end(), uint8_t(0));
    for (const uint32_t candidata : candidatas) {
        const bool todas = std::all_of(bytes.begin() + 1, bytes.end(), [&](const std::string& p) {
            return Contiene(candidata, p);
        });
        aceptadas[candidata] = todas;
    }
}
