/*
 * Converts values between SQLite rows and the comma-separated lines exchanged with the server. On
 * upload, AgregarValorSubida picks a class for each column, from its declared type or, for an
 * untyped column, from the stored value. It then appends quoted cleaned text, an integer, a real
 * with "." or a normalized quoted date, and throws ErrorAplicacion when stored text does not read
 * as that class. On download, SepararLinea splits a line into unquoted values,
 * ConvertirValorBajada turns each into a ValorBajado and EnlazarValorBajado binds it to a
 * statement. ClaveDeValor and ClaveGuardada reduce a file value and a stored value to the same
 * bytes so keys from either side can be compared.
 */
#include "logica/sincro/valoresSincro.h"

#include <QDate>
#include <charconv>
#include <cmath>

#include "core/baseDatos.h"
#include "core/cp1252.h"
#include "core/errores.h"

namespace {

using TipoValor = Sentencia::TipoValor;

bool Contiene(const QString& tipo, const char* parte) {
    return tipo.contains(QLatin1String(parte));
}

// Only blanks are trimmed; a tab or CR stays and makes the number parsers reject the text.
QByteArrayView Recortar(QByteArrayView texto) {
    while (!texto.isEmpty() && texto.front() == ' ') texto = texto.sliced(1);
    while (!texto.isEmpty() && texto.back() == ' ') texto.chop(1);
    return texto;
}

[[noreturn]] void NoEsValido(QByteArrayView valor, const char* clase) {
    throw ErrorAplicacion(
        QStringLiteral("\"%1\" no es %2")
            .arg(DesdeCp1252(valor.data(), valor.size()), QString::fromUtf8(clase)));
}

// One leading "+" is dropped and a second one is rejected, while "-" is left for from_chars. So "
// +42 " gives 42, "4 2" fails because parsing stops before the end, and a value past the int64
// range fails with an error.
bool LeerEntero(QByteArrayView texto, int64_t& valor) {
    texto = Recortar(texto);
    if (texto.startsWith('+')) texto = texto.sliced(1);
    if (texto.isEmpty() || texto.front() == '+') return false;
    const char* fin = texto.data() + texto.size();
    const auto [resto, error] = std::from_chars(texto.data(), fin, valor);
    return error == std::errc() && resto == fin;
}

// Acepta "." o "," como separador decimal, sin separador de miles.
bool LeerReal(QByteArrayView texto, double& valor) {
    texto = Recortar(texto);
    if (texto.startsWith('+')) texto = texto.sliced(1);
    // The 64-byte limit matches the copy buffer, so longer text is rejected rather than copied.
    // Commas become dots, so "3,5" reads as 3.5, but "1.234,5" turns into "1.234.5" and fails. The
    // isfinite check rejects "inf" and "nan", which from_chars accepts in general format.
    if (texto.isEmpty() || texto.size() > 64 || texto.front() == '+') return false;
    char copia[64];
    for (qsizetype i = 0; i < texto.size(); ++i) copia[i] = texto[i] == ',' ? '.' : texto[i];
    const char* fin = copia + texto.size();
    const auto [resto, error] = std::from_chars(copia, fin, valor, std::chars_format::general);
    return error == std::errc() && resto == fin && std::isfinite(valor);
}

void AgregarEntero(QByteArray& linea, int64_t valor) {
    // 24 bytes hold any int64, including the 20 characters of its minimum.
    char texto[24];
    const auto resultado = std::to_chars(texto, texto + sizeof texto, valor);
    linea.append(texto, resultado.ptr - texto);
}

// Formato general con 15 cifras significativas y "." como separador.
void AgregarReal(QByteArray& linea, double valor) {
    char texto[32];
    // General format with 15 significant digits keeps short values short: 2.5 gives "2.5" and 1e20
    // gives "1e+20".
    const auto resultado =
        std::to_chars(texto, texto + sizeof texto, valor, std::chars_format::general, 15);
    linea.append(texto, resultado.ptr - texto);
}

// Expects 0..99; Escribir only sends fields that Valida has already bounded.
void AgregarDosCifras(QByteArray& texto, int valor) {
    texto += char('0' + valor / 10);
    texto += char('0' + valor % 10);
}

struct FechaHora {
    int anio = 0, mes = 0, dia = 0, hora = 0, minuto = 0, segundo = 0;

    bool Valida() const {
        // The year is kept to 1..9999 so Escribir's two two-digit halves give exactly four digits,
        // for example 2024 becomes "20" then "24".
        return anio >= 1 && anio <= 9999 && QDate::isValid(anio, mes, dia) && hora >= 0 &&
               hora < 24 && minuto >= 0 && minuto < 60 && segundo >= 0 && segundo < 60;
    }
    void Escribir(QByteArray& texto) const {
        AgregarDosCifras(texto, anio / 100);
        AgregarDosCifras(texto, anio % 100);
        texto += '-';
        AgregarDosCifras(texto, mes);
        texto += '-';
        AgregarDosCifras(texto, dia);
        texto += ' ';
        AgregarDosCifras(texto, hora);
        texto += ':';
        AgregarDosCifras(texto, minuto);
        texto += ':';
        AgregarDosCifras(texto, segundo);
    }
};

// Lee `cifras` dígitos en `pos` (exactamente) y avanza.
bool Cifras(QByteArrayView texto, qsizetype& pos, int cifras, int& valor) {
    valor = 0;
    for (int i = 0; i < cifras; ++i, ++pos) {
        if (pos >= texto.size() || texto[pos] < '0' || texto[pos] > '9') return false;
        valor = valor * 10 + (texto[pos] - '0');
    }
    return true;
}

bool Caracter(QByteArrayView texto, qsizetype& pos, char esperado) {
    if (pos >= texto.size() || texto[pos] != esperado) return false;
    ++pos;
    return true;
}

// Fecha guardada: "yyyy-mm-dd", con hora opcional "hh:nn", "hh:nn:ss" o con
// fracción de segundo (que se descarta), separada por un blanco o una "T".
bool LeerFechaGuardada(QByteArrayView texto, FechaHora& f) {
    qsizetype pos = 0;
    if (!Cifras(texto, pos, 4, f.anio) || !Caracter(texto, pos, '-') ||
        !Cifras(texto, pos, 2, f.mes) || !Caracter(texto, pos, '-') ||
        !Cifras(texto, pos, 2, f.dia))
        return false;
    if (pos < texto.size()) {
        if (texto[pos] != ' ' && texto[pos] != 'T') return false;
        ++pos;
        if (!Cifras(texto, pos, 2, f.hora) || !Caracter(texto, pos, ':') ||
            !Cifras(texto, pos, 2, f.minuto))
            return false;
        if (pos < texto.size() && (!Caracter(texto, pos, ':') || !Cifras(texto, pos, 2, f.segundo)))
            return false;
        if (pos < texto.size() && !Caracter(texto, pos, '.')) return false;
        while (pos < texto.size())
            if (texto[pos] < '0' || texto[pos++] > '9') return false;
    }
    return f.Valida();
}

// Palabras de un texto sobre un separador (una racha cuenta como uno).
int Palabras(QByteArrayView texto, char separador, QByteArrayView* palabras, int maximo) {
    int n = 0;
    qsizetype i = 0;
    while (i < texto.size() && n < maximo) {
        while (i < texto.size() && texto[i] == separador) ++i;
        const qsizetype inicio = i;
        while (i < texto.size() && texto[i] != separador) ++i;
        if (i > inicio) palabras[n++] = texto.sliced(inicio, i - inicio);
    }
    return n;
}

// Fecha del archivo bajado: palabra 1 (fecha) y 2 (hora) sobre " "; año, mes y día
// sobre "-", hora, minuto y segundo sobre ":"; cada una un entero decimal. Sin
// palabra de hora (una columna DATE del servidor) es ese día a las 00:00:00.
bool LeerFechaBajada(QByteArrayView texto, FechaHora& f) {
    // Parts that were not found stay as empty views, and LeerEntero rejects them. For example
    // "2024-3" fails at the day, and an all-blank text fails because it has no words. With a
    // single word only the three date fields are read, and the time fields keep their zero
    // defaults. No range check is done here; the caller does it after handling year 0.
    QByteArrayView partes[2], fecha[3], hora[3];
    const int palabras = Palabras(texto, ' ', partes, 2);
    Palabras(Recortar(partes[0]), '-', fecha, 3);
    Palabras(Recortar(partes[1]), ':', hora, 3);
    int* destinos[6] = {&f.anio, &f.mes, &f.dia, &f.hora, &f.minuto, &f.segundo};
    const int cantidad = palabras == 1 ? 3 : 6;
    for (int i = 0; i < cantidad; ++i) {
        int64_t numero = 0;
        if (!LeerEntero(i < 3 ? fecha[i] : hora[i - 3], numero) || numero < INT32_MIN ||
            numero > INT32_MAX)
            return false;
        *destinos[i] = static_cast<int>(numero);
    }
    return true;
}

void AgregarTexto(QByteArray& linea, QByteArrayView texto) {
    linea += '"';
    AgregarTextoLimpio(linea, texto);
    linea += '"';
}

// Only text storage needs parsing. Text must be a whole integer, so "12abc" throws instead of
// being cut short.
void AgregarEnteroGuardado(QByteArray& linea, const Sentencia& fila, int columna) {
    if (fila.Tipo(columna) != TipoValor::Texto) return AgregarEntero(linea, fila.Entero(columna));
    int64_t valor = 0;
    if (!LeerEntero(fila.VistaTexto(columna), valor))
        NoEsValido(fila.VistaTexto(columna), "un número entero válido");
    AgregarEntero(linea, valor);
}

void AgregarRealGuardado(QByteArray& linea, const Sentencia& fila, int columna) {
    if (fila.Tipo(columna) != TipoValor::Texto) return AgregarReal(linea, fila.Real(columna));
    double valor = 0;
    if (!LeerReal(fila.VistaTexto(columna), valor))
        NoEsValido(fila.VistaTexto(columna), "un número válido");
    AgregarReal(linea, valor);
}

// Any storage other than text throws, even a numeric timestamp. Output always carries seconds, so
// "2024-03-05T14:30" is written as "2024-03-05 14:30:00".
void AgregarFechaGuardada(QByteArray& linea, const Sentencia& fila, int columna) {
    FechaHora fecha;
    if (fila.Tipo(columna) != TipoValor::Texto ||
        !LeerFechaGuardada(fila.VistaTexto(columna), fecha))
        NoEsValido(fila.VistaTexto(columna), "una fecha y hora válida");
    linea += '"';
    fecha.Escribir(linea);
    linea += '"';
}

// A blob in an untyped column maps to Otra, so AgregarValorSubida writes nothing for it.
ClaseColumna ClaseDelValor(TipoValor tipo) {
    switch (tipo) {
        case TipoValor::Entero:
            return ClaseColumna::Entero;
        case TipoValor::Real:
            return ClaseColumna::Real;
        case TipoValor::Texto:
            return ClaseColumna::Texto;
        default:
            return ClaseColumna::Otra;
    }
}

// Busca las comillas que cierran un valor que empieza con comillas en `inicio`;
// -1 si no hay (entonces las comillas no protegen nada).
qsizetype CierreComillas(QByteArrayView linea, qsizetype inicio) {
    for (qsizetype j = inicio + 1; j < linea.size(); ++j) {
        if (linea[j] != '"') continue;
        const bool alFinal = j + 1 == linea.size();
        if (!alFinal && linea[j + 1] == '"') {
            ++j;  // un par "" dentro del valor no lo cierra
            continue;
        }
        if (alFinal || linea[j + 1] == ',') return j;
    }
    return -1;
}

// Every quote is removed, doubled pairs included, so `a""b` is stored as `ab`. The buffer is first
// sized to the input as an upper bound and then shrunk to what was written.
void GuardarSinComillas(QByteArray& destino, QByteArrayView valor) {
    destino.resize(valor.size());
    char* escrito = destino.data();
    for (const char c : valor)
        if (c != '"') *escrito++ = c;
    destino.resize(escrito - destino.data());
}

}  // namespace

bool EsFechaGuardada(QByteArrayView texto) {
    FechaHora fecha;
    return LeerFechaGuardada(texto, fecha);
}

// Order decides overlaps between the substring tests. "DATETIME" and "TIMESTAMP" hit DATE or TIME
// first. "BIGINT" is Entero, "VARCHAR(20)" is Texto, "DECIMAL(10,2)" is Real, and "BLOB" falls
// through to Otra.
ClaseColumna ClaseDeclarada(const QString& tipoDeclarado) {
    const QString tipo = tipoDeclarado.toUpper();
    if (tipo.trimmed().isEmpty()) return ClaseColumna::SinTipo;
    if (Contiene(tipo, "DATE") || Contiene(tipo, "TIME")) return ClaseColumna::FechaHora;
    if (Contiene(tipo, "INT")) return ClaseColumna::Entero;
    if (Contiene(tipo, "CHAR") || Contiene(tipo, "CLOB") || Contiene(tipo, "TEXT"))
        return ClaseColumna::Texto;
    for (const char* real : {"REAL", "FLOA", "DOUB", "NUM", "DEC"})
        if (Contiene(tipo, real)) return ClaseColumna::Real;
    return ClaseColumna::Otra;
}

// Plain runs between special characters are appended in one piece. For example "a,b\r\nc" becomes
// "a b c": the CR LF pair collapses into a single blank because the LF is skipped.
void AgregarTextoLimpio(QByteArray& destino, QByteArrayView texto) {
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const char c = texto[i];
        if (c != ',' && c != '"' && c != '|' && c != '\'' && c != '\r' && c != '\n') continue;
        destino.append(texto.sliced(inicio, i - inicio));
        destino += ' ';
        if (c == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') ++i;
        inicio = i + 1;
    }
    destino.append(texto.sliced(inicio));
    // El lector del servidor (fgetcsv de PHP) toma "\" como escape: uno justo antes
    // de las comillas que cierran el valor no lo cerraría.
    if (texto.endsWith('\\')) destino += ' ';
}

void AgregarValorSubida(QByteArray& linea, const Sentencia& fila, int columna, ClaseColumna clase) {
    const TipoValor tipo = fila.Tipo(columna);
    const bool conBytes = tipo == TipoValor::Texto || tipo == TipoValor::Blob;
    // Empty text or blob is sent as NULL, the same as a real NULL.
    if (tipo == TipoValor::Nulo || (conBytes && fila.VistaTexto(columna).isEmpty())) {
        linea += "\\N";
        return;
    }
    if (clase == ClaseColumna::SinTipo) clase = ClaseDelValor(tipo);
    switch (clase) {
        case ClaseColumna::Texto:
            return AgregarTexto(linea, fila.VistaTexto(columna));
        case ClaseColumna::Entero:
            return AgregarEnteroGuardado(linea, fila, columna);
        case ClaseColumna::Real:
            return AgregarRealGuardado(linea, fila, columna);
        case ClaseColumna::FechaHora:
            return AgregarFechaGuardada(linea, fila, columna);
        // Otra writes nothing, but AgregarLinea still puts the comma, so the column keeps its
        // place in the line.
        default:
            return;
    }
}

// Entries of `valores` past the returned count may hold data from earlier, longer lines. Examples:
// `"a,b",,c` gives "a,b", "" and "c"; "a," gives "a" and ""; an empty line gives one empty value.
qsizetype SepararLinea(QByteArrayView linea, std::vector<QByteArray>& valores) {
    qsizetype n = 0;
    qsizetype pos = 0;
    while (true) {
        if (valores.size() <= size_t(n)) valores.emplace_back();
        qsizetype inicio = pos, fin = -1, siguiente = -1;
        if (pos < linea.size() && linea[pos] == '"') {
            const qsizetype cierre = CierreComillas(linea, pos);
            if (cierre >= 0) {
                inicio = pos + 1;
                fin = cierre;
                siguiente = cierre + 1;
            }
        }
        if (fin < 0) {
            const qsizetype coma = linea.indexOf(',', pos);
            fin = siguiente = coma < 0 ? linea.size() : coma;
        }
        GuardarSinComillas(valores[n++], linea.sliced(inicio, fin - inicio));
        // When the closing quote is the last byte, siguiente equals the size and the line is
        // finished.
        if (siguiente >= linea.size()) return n;
        pos = siguiente + 1;  // después de la coma
    }
}

// Texto and SinTipo results view `valor` itself, so `valor` must outlive the result. Date results
// view `memoria`, which is overwritten by the next date conversion.
ValorBajado ConvertirValorBajada(const QByteArray& valor, ClaseColumna clase, QByteArray& memoria) {
    ValorBajado resultado;
    if (valor.isEmpty() || valor == "\\N") return resultado;
    switch (clase) {
        case ClaseColumna::Texto:
        case ClaseColumna::SinTipo:
            resultado.tipo = ValorBajado::Tipo::Texto;
            resultado.texto = valor;
            break;
        case ClaseColumna::Entero:
            if (!LeerEntero(valor, resultado.entero)) NoEsValido(valor, "un número entero válido");
            resultado.tipo = ValorBajado::Tipo::Entero;
            break;
        case ClaseColumna::Real:
            if (!LeerReal(valor, resultado.real)) NoEsValido(valor, "un número válido");
            resultado.tipo = ValorBajado::Tipo::Real;
            break;
        case ClaseColumna::FechaHora: {
            FechaHora fecha;
            if (!LeerFechaBajada(valor, fecha)) NoEsValido(valor, "una fecha y hora válida");
            // A year of 0 leaves the result as NULL whatever the other fields are. Any other
            // out-of-range field, such as month 13, throws on the next line.
            if (fecha.anio == 0) break;
            if (!fecha.Valida()) NoEsValido(valor, "una fecha y hora válida");
            memoria.resize(0);
            fecha.Escribir(memoria);
            resultado.tipo = ValorBajado::Tipo::Texto;
            resultado.texto = memoria;
            break;
        }
        case ClaseColumna::Otra:
            // Otra yields NULL even for a non-empty value.
            break;
    }
    return resultado;
}

void EnlazarValorBajado(Sentencia& sentencia, int indice, const ValorBajado& valor) {
    switch (valor.tipo) {
        case ValorBajado::Tipo::Nulo:
            sentencia.EnlazarNulo(indice);
            break;
        case ValorBajado::Tipo::Entero:
            sentencia.Enlazar(indice, valor.entero);
            break;
        case ValorBajado::Tipo::Real:
            sentencia.Enlazar(indice, valor.real);
            break;
        case ValorBajado::Tipo::Texto:
            sentencia.EnlazarTexto(indice, valor.texto);
            break;
    }
}

// NULL and empty text both give an empty key. Reals use the same 15-digit form as the upload, so
// 2.5 gives "2.5" from either side.
QByteArray ClaveDeValor(const ValorBajado& valor) {
    QByteArray clave;
    switch (valor.tipo) {
        case ValorBajado::Tipo::Nulo:
            break;
        case ValorBajado::Tipo::Entero:
            AgregarEntero(clave, valor.entero);
            break;
        case ValorBajado::Tipo::Real:
            AgregarReal(clave, valor.real);
            break;
        case ValorBajado::Tipo::Texto:
            clave = valor.texto.toByteArray();
            break;
    }
    return clave;
}

QByteArray ClaveGuardada(const Sentencia& fila, int columna) {
    ValorBajado valor;
    // Text and blob storage both go through the text view, so "123456" stored as text matches the
    // integer 123456 read from the file.
    switch (fila.Tipo(columna)) {
        case TipoValor::Entero:
            valor.tipo = ValorBajado::Tipo::Entero;
            valor.entero = fila.Entero(columna);
            break;
        case TipoValor::Real:
            valor.tipo = ValorBajado::Tipo::Real;
            valor.real = fila.Real(columna);
            break;
        case TipoValor::Nulo:
            break;
        default:
            valor.tipo = ValorBajado::Tipo::Texto;
            valor.texto = fila.VistaTexto(columna);
    }
    return ClaveDeValor(valor);
}
