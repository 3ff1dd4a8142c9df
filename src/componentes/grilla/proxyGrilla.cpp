/*
 * Builds what the grid shows from a ModeloGrilla: a chosen list of columns, each pointing at a
 * model field, and the visible rows. OrdenarPermutacion sorts every model row into permutacion_ by
 * the order keys. Filtrar then walks that permutation and keeps the rows that pass the record
 * predicate and the column filters, filling filas_ (grid row to model row) and posicion_ (the
 * inverse). Filtrar depends on permutacion_, so it must always run after OrdenarPermutacion.
 * Source model signals rebuild everything under a reset, while Ordenar rearranges under
 * layoutChanged and keeps persistent indexes on their rows.
 */
#include "componentes/grilla/proxyGrilla.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "core/errores.h"

namespace {
bool EsNumerico(TipoCampo tipo) { return tipo == TipoCampo::Entero || tipo == TipoCampo::Real; }

// Claves de una columna de orden, tomadas del modelo una sola vez por ordenamiento.
struct ClaveTipada {
    bool descendente = false;
    // Picks which of the two vectors is filled; the other stays empty.
    bool texto = false;
    std::vector<double> numeros;  // números y fechas (milisegundos); nulo = -infinito
    std::vector<QString> textos;
};

// Reads every row of the field once per sort. Text is case-folded, and a null reads as empty text,
// so it sorts together with empty strings. Dates become milliseconds since the epoch.
ClaveTipada TomarClave(const ModeloGrilla& modelo, int campo, bool descendente) {
    ClaveTipada clave;
    clave.descendente = descendente;
    const int filas = modelo.CantidadFilas();
    const TipoCampo tipo = modelo.Campos()[campo].tipo;
    clave.texto = tipo == TipoCampo::Texto;
    if (clave.texto) {
        clave.textos.reserve(filas);
        // Plegadas una vez, las comparaciones son de código a código.
        for (int f = 0; f < filas; ++f)
            clave.textos.push_back(modelo.Texto(f, campo).toCaseFolded());
        return clave;
    }
    // Minus infinity puts nulls first when ascending and last when descending.
    constexpr double kNulo = -std::numeric_limits<double>::infinity();
    clave.numeros.reserve(filas);
    for (int f = 0; f < filas; ++f) {
        if (modelo.Nulo(f, campo))
            clave.numeros.push_back(kNulo);
        else if (tipo == TipoCampo::FechaHora)
            clave.numeros.push_back(
                static_cast<double>(modelo.Valor(f, campo).toDateTime().toMSecsSinceEpoch()));
        else
            clave.numeros.push_back(modelo.Numero(f, campo));
    }
    return clave;
}

int Comparar(const ClaveTipada& clave, int a, int b) {
    // The keys are already folded, so a plain code-unit comparison ignores case.
    if (clave.texto) return clave.textos[a].compare(clave.textos[b]);
    const double x = clave.numeros[a];
    const double y = clave.numeros[b];
    return x < y ? -1 : (y < x ? 1 : 0);
}

// Con una sola clave se ordenan pares (clave, fila) contiguos: sin indirección.
template <typename T>
void OrdenarPorUnaClave(std::vector<int>& permutacion, std::vector<T> claves, bool descendente) {
    // The pair's second member is the model row: the keys come from TomarClave in row order.
    std::vector<std::pair<T, int>> pares;
    pares.reserve(claves.size());
    for (std::size_t i = 0; i < claves.size(); ++i)
        pares.emplace_back(std::move(claves[i]), static_cast<int>(i));
    // stable_sort keeps equal keys in model order in both directions. For example, descending keys
    // [5, 3, 5] give rows 0, 2, 1.
    if (descendente)
        std::stable_sort(pares.begin(), pares.end(),
                         [](const auto& a, const auto& b) { return b.first < a.first; });
    else
        std::stable_sort(pares.begin(), pares.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    // pares has one entry per model row, so it overwrites the whole permutation.
    for (std::size_t i = 0; i < pares.size(); ++i) permutacion[i] = pares[i].second;
}

QString Citar(QString texto) {
    // Doubles embedded quotes, so "it's" becomes 'it''s'.
    texto.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + texto + QLatin1Char('\'');
}
}  // namespace

ProxyGrilla::ProxyGrilla(QObject* padre) : QAbstractTableModel(padre) {}

// Clears the columns, the column filters and the order, because their indexes belong to the old
// model; the caller must add columns again. The record predicate and filtrando_ are kept.
void ProxyGrilla::FijarModelo(ModeloGrilla* modelo) {
    beginResetModel();
    if (modelo_) disconnect(modelo_, nullptr, this, nullptr);
    modelo_ = modelo;
    columnas_.clear();
    filtrosColumna_.clear();
    orden_.clear();
    if (modelo_) {
        // The source's reset is bracketed by the proxy's own: this begins it, and ModeloReiniciado
        // ends it after recomputing.
        connect(modelo_, &QAbstractItemModel::modelAboutToBeReset, this,
                &ProxyGrilla::beginResetModel);
        connect(modelo_, &QAbstractItemModel::modelReset, this, &ProxyGrilla::ModeloReiniciado);
        auto reconstruir = [this] { Reconstruir(); };
        connect(modelo_, &QAbstractItemModel::rowsInserted, this, reconstruir);
        connect(modelo_, &QAbstractItemModel::rowsRemoved, this, reconstruir);
        connect(modelo_, &QAbstractItemModel::layoutChanged, this, reconstruir);
        // Value changes repaint the whole grid without re-sorting or re-filtering.
        connect(modelo_, &QAbstractItemModel::dataChanged, this, [this] {
            // Needed because index(rowCount() - 1, …) would be built from -1 on an empty grid.
            if (!filas_.empty() && !columnas_.empty())
                emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        });
    }
    // With the order cleared, this yields model order.
    OrdenarPermutacion();
    Filtrar();
    endResetModel();
}

void ProxyGrilla::ModeloReiniciado() {
    OrdenarPermutacion();
    Filtrar();
    endResetModel();
}

int ProxyGrilla::AgregarColumna(const QString& campo, const QString& titulo) {
    // Looked up case-insensitively. Having no model counts as a missing field.
    const int indice = modelo_ ? modelo_->IndiceCampo(campo) : -1;
    if (indice < 0)
        throw ErrorAplicacion(QStringLiteral("La grilla no tiene el campo \"%1\"").arg(campo));
    const CampoGrilla& descripcion = modelo_->Campos()[indice];
    QString texto = titulo;
    // The title falls back to the given text, then the field label, then the field name.
    if (texto.isEmpty())
        texto = descripcion.rotulo.isEmpty() ? descripcion.nombre : descripcion.rotulo;
    // New columns always go at the end, so existing column indexes used by filters and the order
    // stay valid. The same field may be added more than once.
    const int columna = CantidadColumnas();
    beginInsertColumns({}, columna, columna);
    columnas_.push_back({indice, texto});
    endInsertColumns();
    return columna;
}

QString ProxyGrilla::NombreCampo(int columna) const {
    return modelo_->Campos()[columnas_[columna].campo].nombre;
}

int ProxyGrilla::IndiceColumna(const QString& campo) const {
    for (int c = 0; c < CantidadColumnas(); ++c)
        if (NombreCampo(c).compare(campo, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

bool ProxyGrilla::ColumnaNumerica(int columna) const {
    return EsNumerico(modelo_->Campos()[columnas_[columna].campo].tipo);
}

int ProxyGrilla::FilaProxy(int filaModelo) const {
    // Gives -1 both for rows outside the model and for rows hidden by a filter.
    if (filaModelo < 0 || filaModelo >= static_cast<int>(posicion_.size())) return -1;
    return posicion_[filaModelo];
}

QString ProxyGrilla::TextoCelda(int fila, int columna) const {
    return modelo_->TextoVisible(filas_[fila], columnas_[columna].campo);
}

// --- Filtros ---

void ProxyGrilla::FijarFiltroRegistros(std::function<bool(int)> predicado) {
    // Does not refilter. Call Refiltrar or FijarFiltrando to apply it, and it only applies while
    // filtrando_ is true.
    predicado_ = std::move(predicado);
}

void ProxyGrilla::FijarFiltrando(bool filtrando) {
    filtrando_ = filtrando;
    Refiltrar();
}

void ProxyGrilla::Refiltrar() {
    // Keeps the current permutation and only redoes the filter, under a full reset.
    beginResetModel();
    Filtrar();
    endResetModel();
}

// Each column holds at most one filter. A replacement keeps its place in filtrosColumna_, so
// TextoFiltro keeps the order in which columns were first filtered.
void ProxyGrilla::FijarFiltroColumna(int columna, const QStringList& claves) {
    const auto existente = std::find_if(filtrosColumna_.begin(), filtrosColumna_.end(),
                                        [columna](const auto& f) { return f.columna == columna; });
    if (claves.isEmpty()) {
        // Clearing a column with no filter returns early, without a reset or FiltroCambiado.
        if (existente == filtrosColumna_.end()) return;
        filtrosColumna_.erase(existente);
    } else {
        FiltroDeColumna filtro{columna, QSet<QString>(claves.begin(), claves.end()), claves};
        // The set deduplicates by itself; the list keeps the first occurrence of each key in the
        // given order.
        filtro.orden.removeDuplicates();
        if (existente != filtrosColumna_.end())
            *existente = std::move(filtro);
        else
            filtrosColumna_.append(std::move(filtro));
    }
    Refiltrar();
    emit FiltroCambiado();
}

QStringList ProxyGrilla::FiltroColumna(int columna) const {
    for (const auto& filtro : filtrosColumna_)
        if (filtro.columna == columna) return filtro.orden;
    return {};
}

// Uses the field names, not the column titles, and gives an empty string when no column filter is
// set. Keys "a" and "b" on field estado plus "c" on tipo give "(estado = 'a' OR estado = 'b') AND
// (tipo = 'c')".
QString ProxyGrilla::TextoFiltro() const {
    QStringList partes;
    for (const auto& filtro : filtrosColumna_) {
        const QString campo = NombreCampo(filtro.columna);
        QStringList condiciones;
        for (const QString& clave : filtro.orden)
            condiciones << campo + QStringLiteral(" = ") + Citar(clave);
        partes << QLatin1Char('(') + condiciones.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    return partes.join(QStringLiteral(" AND "));
}

// Keys are unformatted, so matching does not depend on the display format. A null gives an empty
// key, the same as empty text. An Entero is rounded (3.0 gives "3"), a Real uses up to 15
// significant digits (0.1 gives "0.1"), and a date uses a fixed pattern independent of locale.
QString ProxyGrilla::ClaveFiltro(int filaModelo, int columna) const {
    const int campo = columnas_[columna].campo;
    if (modelo_->Nulo(filaModelo, campo)) return {};
    switch (modelo_->Campos()[campo].tipo) {
        case TipoCampo::Texto:
            return modelo_->Texto(filaModelo, campo);
        case TipoCampo::Entero:
            return QString::number(std::llround(modelo_->Numero(filaModelo, campo)));
        case TipoCampo::Real:
            return QString::number(modelo_->Numero(filaModelo, campo), 'g', 15);
        case TipoCampo::FechaHora:
            return modelo_->Valor(filaModelo, campo)
                .toDateTime()
                .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return {};
}

// Filters on different columns are combined with AND. excepto skips one column's filter, and -1
// matches no column.
bool ProxyGrilla::PasaFiltrosColumna(int filaModelo, int excepto) const {
    for (const auto& filtro : filtrosColumna_) {
        if (filtro.columna == excepto) continue;
        if (!filtro.claves.contains(ClaveFiltro(filaModelo, filtro.columna))) return false;
    }
    return true;
}

// Nulls sort first and text compares case-insensitively. Unlike TomarClave, this reads the model
// on every comparison, so it is only used on the handful of representative rows.
int ProxyGrilla::CompararFilas(int a, int b, int campo) const {
    const bool nuloA = modelo_->Nulo(a, campo);
    const bool nuloB = modelo_->Nulo(b, campo);
    if (nuloA || nuloB) return nuloA == nuloB ? 0 : (nuloA ? -1 : 1);
    switch (modelo_->Campos()[campo].tipo) {
        case TipoCampo::Texto:
            return modelo_->Texto(a, campo).compare(modelo_->Texto(b, campo), Qt::CaseInsensitive);
        case TipoCampo::FechaHora: {
            const QDateTime x = modelo_->Valor(a, campo).toDateTime();
            const QDateTime y = modelo_->Valor(b, campo).toDateTime();
            return x < y ? -1 : (y < x ? 1 : 0);
        }
        default: {
            const double x = modelo_->Numero(a, campo);
            const double y = modelo_->Numero(b, campo);
            return x < y ? -1 : (y < x ? 1 : 0);
        }
    }
}

// Applies the record predicate and every other column's filter, but not this column's own, so the
// list shows the values that choosing in this column could bring back.
QList<ValorFiltro> ProxyGrilla::ValoresColumna(int columna) const {
    QHash<QString, int> vistos;  // clave -> una fila del modelo que la tiene
    for (const int fila : permutacion_) {
        if (filtrando_ && predicado_ && !predicado_(fila)) continue;
        if (!PasaFiltrosColumna(fila, columna)) continue;
        // insert overwrites, so the representative of each key is its last row in permutation
        // order.
        vistos.insert(ClaveFiltro(fila, columna), fila);
    }
    std::vector<int> representantes;
    representantes.reserve(vistos.size());
    for (auto it = vistos.cbegin(); it != vistos.cend(); ++it) representantes.push_back(it.value());
    const int campo = columnas_[columna].campo;
    // The result is ascending by field value, regardless of the grid's current order and of hash
    // iteration order.
    std::sort(representantes.begin(), representantes.end(),
              [&](int a, int b) { return CompararFilas(a, b, campo) < 0; });
    QList<ValorFiltro> valores;
    for (const int fila : representantes)
        valores.append({ClaveFiltro(fila, columna), modelo_->TextoVisible(fila, campo)});
    return valores;
}

// --- Orden ---

void ProxyGrilla::Ordenar(const QList<ClaveOrden>& claves) {
    // Each key's column must be a valid grid column; OrdenarPermutacion indexes columnas_ with it.
    orden_ = claves;
    ReordenarConservando();
}

void ProxyGrilla::OrdenarPermutacion() {
    const int filas = modelo_ ? modelo_->CantidadFilas() : 0;
    // Restarting from the identity every time makes ties and the no-key case follow model order.
    permutacion_.resize(filas);
    std::iota(permutacion_.begin(), permutacion_.end(), 0);
    if (orden_.isEmpty() || filas < 2) return;
    std::vector<ClaveTipada> claves;
    for (const ClaveOrden& clave : orden_)
        claves.push_back(TomarClave(*modelo_, columnas_[clave.columna].campo, clave.descendente));
    if (claves.size() == 1) {
        ClaveTipada& clave = claves.front();
        if (clave.texto)
            OrdenarPorUnaClave(permutacion_, std::move(clave.textos), clave.descendente);
        else
            OrdenarPorUnaClave(permutacion_, std::move(clave.numeros), clave.descendente);
        return;
    }
    // The first key that differs decides, with its own direction. If every key is equal, the
    // stable sort keeps model order.
    std::stable_sort(permutacion_.begin(), permutacion_.end(), [&claves](int a, int b) {
        for (const ClaveTipada& clave : claves) {
            const int c = Comparar(clave, a, b);
            if (c != 0) return clave.descendente ? c > 0 : c < 0;
        }
        return false;
    });
}

// posicion_ covers every model row, and -1 marks rows that are not visible.
void ProxyGrilla::Filtrar() {
    filas_.clear();
    filasConjunto_ = 0;
    posicion_.assign(permutacion_.size(), -1);
    const bool conPredicado = filtrando_ && predicado_;
    for (const int fila : permutacion_) {
        if (conPredicado && !predicado_(fila)) continue;
        // Counted before the column filters, so FilasConjunto is the size of the record set that
        // the column filters narrow down.
        ++filasConjunto_;
        if (!PasaFiltrosColumna(fila, -1)) continue;
        posicion_[fila] = static_cast<int>(filas_.size());
        filas_.push_back(fila);
    }
}

void ProxyGrilla::Reconstruir() {
    beginResetModel();
    OrdenarPermutacion();
    Filtrar();
    endResetModel();
}

// Un nuevo orden no cambia qué filas se ven: la fila actual y la selección las siguen.
void ProxyGrilla::ReordenarConservando() {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Saves the model row behind each persistent index before filas_ changes.
    const QModelIndexList anteriores = persistentIndexList();
    std::vector<int> filasModelo;
    filasModelo.reserve(anteriores.size());
    for (const QModelIndex& indice : anteriores) filasModelo.push_back(filas_[indice.row()]);
    OrdenarPermutacion();
    Filtrar();
    QModelIndexList nuevos;
    nuevos.reserve(anteriores.size());
    for (qsizetype i = 0; i < anteriores.size(); ++i)
        nuevos.append(index(posicion_[filasModelo[i]], anteriores[i].column()));
    // Must be called between layoutAboutToBeChanged and layoutChanged for views to keep their
    // current index and selection.
    changePersistentIndexList(anteriores, nuevos);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// --- Modelo Qt ---

int ProxyGrilla::rowCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : static_cast<int>(filas_.size());
}

int ProxyGrilla::columnCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : CantidadColumnas();
}

QVariant ProxyGrilla::data(const QModelIndex& indice, int rol) const {
    if (!indice.isValid() || !modelo_) return {};
    // DisplayRole is the formatted text and EditRole the raw typed value. Numeric columns are
    // right-aligned.
    if (rol == Qt::DisplayRole) return TextoCelda(indice.row(), indice.column());
    if (rol == Qt::EditRole)
        return modelo_->Valor(filas_[indice.row()], columnas_[indice.column()].campo);
    if (rol == Qt::TextAlignmentRole && ColumnaNumerica(indice.column()))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant ProxyGrilla::headerData(int seccion, Qt::Orientation orientacion, int rol) const {
    if (orientacion != Qt::Horizontal || seccion < 0 || seccion >= CantidadColumnas())
        return QAbstractTableModel::headerData(seccion, orientacion, rol);
    if (rol == Qt::DisplayRole) return columnas_[seccion].titulo;
    if (rol == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignCenter);
    // Other roles on in-range horizontal sections get nothing, instead of the base class's value.
    return {};
}
