/*
 * Converts SQLite row values to text for downloads and parses uploaded lines back into values. The
 * CSV form quotes text only when needed and leaves NULL empty. The line form always quotes text,
 * turns separators into spaces and writes \N for NULL or empty text. LineasDe and ValoresSubidos
 * split uploaded bytes into lines and comma-separated values, turning \N and empty values into
 * nullopt.
 */
#include "demo/formatosDemo.h"

#include <charconv>

#include "core/baseDatos.h"
#include "core/errores.h"

namespace {

constexpr int kPrecision = 15;

// Same 15-digit general format as Numero in the demo state.
void AgregarReal(QByteArray& linea, double valor) {
    char texto[32];
    const auto fin =
        std::to_chars(texto, texto + sizeof texto, valor, std::chars_format::general, kPrecision);
    linea.append(texto, fin.ptr - texto);
}

// Integer columns are printed from the integer itself, so large values keep every digit instead of
// passing through double.
void AgregarNumero(QByteArray& linea, const Sentencia& fila, int columna) {
    if (fila.Tipo(columna) == Sentencia::TipoValor::Entero)
        linea += QByteArray::number(qlonglong(fila.Entero(columna)));
    else
        AgregarReal(linea, fila.Real(columna));
}

bool EsNumero(Sentencia::TipoValor tipo) {
    return tipo == Sentencia::TipoValor::Entero || tipo == Sentencia::TipoValor::Real;
}

}  // namespace

// Text containing a comma, quote, CR or LF is quoted with inner quotes doubled; for example, a,"b
// becomes "a,""b".
void AgregarValorCsv(QByteArray& linea, const Sentencia& fila, int columna) {
    const Sentencia::TipoValor tipo = fila.Tipo(columna);
    // NULL appends nothing, leaving the field empty between commas.
    if (tipo == Sentencia::TipoValor::Nulo) return;
    if (EsNumero(tipo)) {
        AgregarNumero(linea, fila, columna);
        return;
    }
    const QByteArrayView texto = fila.VistaTexto(columna);
    const bool comillas =
        texto.contains(',') || texto.contains('"') || texto.contains('\r') || texto.contains('\n');
    if (!comillas) {
        linea += texto;
        return;
    }
    linea += '"';
    for (const char c : texto) {
        if (c == '"') linea += '"';
        linea += c;
    }
    linea += '"';
}

// Separators inside text become spaces, so x,y is written as "x y"; empty text and NULL are both
// written as \N.
void AgregarValorLinea(QByteArray& linea, const Sentencia& fila, int columna) {
    const Sentencia::TipoValor tipo = fila.Tipo(columna);
    if (EsNumero(tipo)) {
        AgregarNumero(linea, fila, columna);
        return;
    }
    const QByteArrayView texto =
        tipo == Sentencia::TipoValor::Nulo ? QByteArrayView() : fila.VistaTexto(columna);
    if (texto.isEmpty()) {
        linea += "\\N";
        return;
    }
    linea += '"';
    for (const char c : texto) linea += (c == ',' || c == '"' || c == '\r' || c == '\n') ? ' ' : c;
    linea += '"';
}

// Splits at every CR or LF; empty pieces are skipped, so CR LF pairs and blank lines add nothing.
// Position i == size acts as a final terminator, so a last line without one is kept.
QList<QByteArray> LineasDe(QByteArrayView datos) {
    QList<QByteArray> lineas;
    qsizetype inicio = 0;
    for (qsizetype i = 0; i <= datos.size(); ++i) {
        if (i < datos.size() && datos[i] != '\r' && datos[i] != '\n') continue;
        if (i > inicio) lineas.append(datos.sliced(inicio, i - inicio).toByteArray());
        inicio = i + 1;
    }
    return lineas;
}

namespace {

// El valor que empieza en `inicio`; deja en `fin` la posición de la "," que lo
// termina (o el largo de la línea).
QByteArrayView ValorDesde(QByteArrayView linea, qsizetype inicio, qsizetype& fin) {
    // A quoted value ends at a quote followed by a comma or the line's end; inner quotes are kept
    // as they are. For "a"b",c the value is a"b, and fin is the comma at 5. Without a closing
    // quote, the value runs to the end of the line.
    if (inicio < linea.size() && linea[inicio] == '"') {
        // Entre comillas hasta las que cierran justo antes de una "," o del final.
        qsizetype cierre = inicio + 1;
        while (cierre < linea.size() &&
               !(linea[cierre] == '"' && (cierre + 1 == linea.size() || linea[cierre + 1] == ',')))
            ++cierre;
        fin = std::min(cierre + 1, linea.size());
        return linea.sliced(inicio + 1, std::min(cierre, linea.size()) - inicio - 1);
    }
    // An unquoted value runs to the next comma; a bare \N returns an empty view, which the caller
    // reads as null.
    fin = inicio;
    while (fin < linea.size() && linea[fin] != ',') ++fin;
    const QByteArrayView valor = linea.sliced(inicio, fin - inicio);
    return valor == "\\N" ? QByteArrayView() : valor;
}

}  // namespace

std::vector<std::optional<QByteArray>> ValoresSubidos(QByteArrayView linea) {
    // A single trailing "|" is dropped before splitting.
    if (linea.endsWith('|')) linea.chop(1);
    std::vector<std::optional<QByteArray>> valores;
    qsizetype inicio = 0;
    while (true) {
        qsizetype fin = 0;
        const QByteArrayView valor = ValorDesde(linea, inicio, fin);
        // Any empty value, whether quoted "" or \N, becomes nullopt.
        valores.push_back(valor.isEmpty() ? std::nullopt
                                          : std::optional<QByteArray>(valor.toByteArray()));
        // A trailing comma yields one more null: "a," gives [a, null]. An empty line gives one
        // null value.
        if (fin >= linea.size()) break;
        inicio = fin + 1;
    }
    return valores;
}
