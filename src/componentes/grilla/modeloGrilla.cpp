/*
 * Turns typed field values into display text and provides the table model base that the grid
 * reads, with one Qt column per field. A view asks data(): DisplayRole goes through TextoVisible
 * to TextoCampo, which hands numbers to FormatoNumero and dates to TextoFecha, and EditRole
 * returns the raw value from Valor, which derived classes supply. ModeloMemoria keeps its rows
 * column by column in typed vectors. Its public mutators wrap Limpiar and Agregar in reset or
 * insert notifications, so views are always told about a change before they read it.
 */
#include "componentes/grilla/modeloGrilla.h"

#include <QLocale>
#include <cmath>

#include "componentes/grilla/formatoNumero.h"

namespace {
bool EsNumerico(TipoCampo tipo) { return tipo == TipoCampo::Entero || tipo == TipoCampo::Real; }

// Sin formato propio, la fecha con el año entero y, si se guardó una hora, la hora con
// segundos.
QString TextoFecha(const QDateTime& momento, const QString& formato) {
    // A field's own format replaces the whole default, date and time together.
    if (!formato.isEmpty()) return momento.toString(formato);
    QString texto = momento.date().toString(FormatoFechaGrilla());
    // Only a time of exactly 00:00:00.000 is treated as "no time", so a value stored at midnight
    // shows just the date.
    if (momento.time() != QTime(0, 0))
        texto += QLatin1Char(' ') + momento.time().toString(QStringLiteral("HH:mm:ss"));
    return texto;
}
}  // namespace

// Takes the separator from the system short date format: the first character that is not a letter,
// a quote or a space. For example, "d.M.yy" gives '.', which yields "dd.MM.yyyy". If every
// character is skipped, '/' is used.
QString FormatoFechaGrilla() {
    QChar separador = QLatin1Char('/');
    for (const QChar c : QLocale::system().dateFormat(QLocale::ShortFormat)) {
        if (!c.isLetter() && c != QLatin1Char('\'') && !c.isSpace()) {
            separador = c;
            break;
        }
    }
    return QStringLiteral("dd%1MM%1yyyy").arg(separador);
}

// A null or invalid value shows as an empty string, whatever its type. An Entero with no format
// prints through toLongLong, so it gets no grouping. With a format it goes through double like a
// Real.
QString TextoCampo(const QVariant& valor, const CampoGrilla& campo) {
    if (valor.isNull() || !valor.isValid()) return {};
    switch (campo.tipo) {
        case TipoCampo::Entero:
            if (campo.formato.isEmpty()) return QString::number(valor.toLongLong());
            return FormatoNumero(valor.toDouble(), campo.formato);
        case TipoCampo::Real:
            return FormatoNumero(valor.toDouble(), campo.formato);
        case TipoCampo::FechaHora:
            return TextoFecha(valor.toDateTime(), campo.formato);
        case TipoCampo::Texto:
            break;
    }
    return valor.toString();
}

ModeloGrilla::ModeloGrilla(QList<CampoGrilla> campos, QObject* padre)
    : QAbstractTableModel(padre), campos_(std::move(campos)) {}

// Linear scan; the first case-insensitive match wins.
int ModeloGrilla::IndiceCampo(const QString& nombre) const {
    for (int i = 0; i < campos_.size(); ++i)
        if (campos_[i].nombre.compare(nombre, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// The general versions of Nulo, Texto and Numero all go through Valor, which builds a QVariant on
// every call; derived classes with typed storage override them.
bool ModeloGrilla::Nulo(int fila, int campo) const { return Valor(fila, campo).isNull(); }

// A null value gives an empty QString rather than the text of an empty variant.
QString ModeloGrilla::Texto(int fila, int campo) const {
    const QVariant valor = Valor(fila, campo);
    return valor.isNull() ? QString() : valor.toString();
}

double ModeloGrilla::Numero(int fila, int campo) const { return Valor(fila, campo).toDouble(); }

// campo is not bounds-checked and must be a valid field index. Text fields skip formatting
// entirely.
QString ModeloGrilla::TextoVisible(int fila, int campo) const {
    const CampoGrilla& descripcion = campos_[campo];
    if (descripcion.tipo == TipoCampo::Texto) return Texto(fila, campo);
    // Non-null numbers are read through Numero so that a derived class's typed storage is used;
    // the double is then rewrapped, and an Entero without a format prints it through toLongLong
    // (42.0 shows "42").
    if (EsNumerico(descripcion.tipo) && !Nulo(fila, campo))
        return TextoCampo(Numero(fila, campo), descripcion);
    return TextoCampo(Valor(fila, campo), descripcion);
}

int ModeloGrilla::rowCount(const QModelIndex& padre) const {
    // A flat table: any valid parent has no children.
    return padre.isValid() ? 0 : CantidadFilas();
}

int ModeloGrilla::columnCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : static_cast<int>(campos_.size());
}

QVariant ModeloGrilla::data(const QModelIndex& indice, int rol) const {
    if (!indice.isValid()) return {};
    if (rol == Qt::DisplayRole) return TextoVisible(indice.row(), indice.column());
    // EditRole gives the unformatted typed value, for example for sorting or editing.
    if (rol == Qt::EditRole) return Valor(indice.row(), indice.column());
    return {};
}

QVariant ModeloGrilla::headerData(int seccion, Qt::Orientation orientacion, int rol) const {
    if (orientacion != Qt::Horizontal || rol != Qt::DisplayRole || seccion < 0 ||
        seccion >= campos_.size())
        return QAbstractTableModel::headerData(seccion, orientacion, rol);
    // An empty label falls back to the field name.
    return campos_[seccion].rotulo.isEmpty() ? campos_[seccion].nombre : campos_[seccion].rotulo;
}

// --- ModeloMemoria ---

ModeloMemoria::ModeloMemoria(QList<CampoGrilla> campos, QObject* padre)
    : ModeloGrilla(std::move(campos), padre), columnas_(Campos().size()) {}

// Keeps the column count and only empties each column. Views are not notified here, so callers
// must bracket it with begin/endResetModel.
void ModeloMemoria::Limpiar() {
    for (Columna& columna : columnas_) columna = Columna();
    cantidad_ = 0;
}

// Missing trailing values become nulls, and extra values are ignored. Each column pushes its null
// flag plus one entry in the vector for its field type, with a placeholder (empty, 0.0 or an
// invalid date) for nulls. This keeps row indexes aligned across nulos and the typed vector.
void ModeloMemoria::Agregar(const QList<QVariant>& valores) {
    for (int c = 0; c < static_cast<int>(columnas_.size()); ++c) {
        Columna& columna = columnas_[c];
        const QVariant valor = c < valores.size() ? valores[c] : QVariant();
        const bool nulo = valor.isNull() || !valor.isValid();
        columna.nulos.push_back(nulo);
        switch (Campos()[c].tipo) {
            case TipoCampo::Texto:
                columna.textos.push_back(nulo ? QString() : valor.toString());
                break;
            case TipoCampo::Entero:
            case TipoCampo::Real:
                columna.numeros.push_back(nulo ? 0.0 : valor.toDouble());
                break;
            case TipoCampo::FechaHora:
                columna.fechas.push_back(nulo ? QDateTime() : valor.toDateTime());
                break;
        }
    }
    // Counted once per row, after every column has grown.
    ++cantidad_;
}

void ModeloMemoria::FijarFilas(const QList<QList<QVariant>>& filas) {
    beginResetModel();
    Limpiar();
    // Only the null flags are reserved; the typed vectors grow as they are filled.
    for (Columna& columna : columnas_) columna.nulos.reserve(filas.size());
    for (const QList<QVariant>& fila : filas) Agregar(fila);
    abierto_ = true;
    endResetModel();
}

void ModeloMemoria::AgregarFila(const QList<QVariant>& valores) {
    // The insert position is read before Agregar raises cantidad_, so first and last are the new
    // row's index.
    beginInsertRows({}, cantidad_, cantidad_);
    Agregar(valores);
    endInsertRows();
}

// Unlike Cerrar, this leaves abierto_ as it was.
void ModeloMemoria::Vaciar() {
    beginResetModel();
    Limpiar();
    endResetModel();
}

void ModeloMemoria::Cerrar() {
    beginResetModel();
    Limpiar();
    abierto_ = false;
    endResetModel();
}

// fila and campo are not bounds-checked. Entero values come back rounded with llround (2.5 gives
// 3), so a stored double always reads as an integer.
QVariant ModeloMemoria::Valor(int fila, int campo) const {
    const Columna& columna = columnas_[campo];
    if (columna.nulos[fila]) return {};
    switch (Campos()[campo].tipo) {
        case TipoCampo::Texto:
            return columna.textos[fila];
        case TipoCampo::Entero:
            return static_cast<qlonglong>(std::llround(columna.numeros[fila]));
        case TipoCampo::Real:
            return columna.numeros[fila];
        case TipoCampo::FechaHora:
            return columna.fechas[fila];
    }
    return {};
}

// Reads the flag directly instead of building a QVariant.
bool ModeloMemoria::Nulo(int fila, int campo) const { return columnas_[campo].nulos[fila]; }

QString ModeloMemoria::Texto(int fila, int campo) const {
    // For text columns a null already holds an empty string, so no null check is needed.
    if (Campos()[campo].tipo == TipoCampo::Texto) return columnas_[campo].textos[fila];
    return ModeloGrilla::Texto(fila, campo);
}

double ModeloMemoria::Numero(int fila, int campo) const {
    const Columna& columna = columnas_[campo];
    // numeros is filled only for Entero and Real columns, so every other type falls back to the
    // base conversion. A numeric null returns its stored 0.0.
    if (!columna.numeros.empty()) return columna.numeros[fila];
    return ModeloGrilla::Numero(fila, campo);
}
