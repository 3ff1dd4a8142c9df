#include "formatosDemo.h"

#include <zlib.h>

#include <charconv>

#include "baseDatos.h"
#include "errores.h"

namespace {

constexpr int kVentanaGzip = 15 + 16;
constexpr int kPrecision = 15;

void AgregarReal(QByteArray& linea, double valor) {
    char texto[32];
    const auto fin =
        std::to_chars(texto, texto + sizeof texto, valor, std::chars_format::general, kPrecision);
    linea.append(texto, fin.ptr - texto);
}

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

QByteArray EnGzip(const QByteArray& datos) {
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kVentanaGzip, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        throw ErrorAplicacion(QStringLiteral("No se pudo iniciar la compresión"));
    QByteArray salida(qsizetype(deflateBound(&z, uLong(datos.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(datos.constData()));
    z.avail_in = uInt(datos.size());
    z.next_out = reinterpret_cast<Bytef*>(salida.data());
    z.avail_out = uInt(salida.size());
    const int resultado = deflate(&z, Z_FINISH);
    salida.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    if (resultado != Z_STREAM_END) throw ErrorAplicacion(QStringLiteral("No se pudo comprimir"));
    return salida;
}

QByteArray DesdeGzip(const QByteArray& gzip) {
    z_stream z{};
    if (inflateInit2(&z, kVentanaGzip) != Z_OK)
        throw ErrorAplicacion(QStringLiteral("No se pudo iniciar la extracción"));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gzip.constData()));
    z.avail_in = uInt(gzip.size());
    QByteArray salida;
    char bloque[64 * 1024];
    int resultado = Z_OK;
    while (resultado == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(bloque);
        z.avail_out = sizeof bloque;
        resultado = inflate(&z, Z_NO_FLUSH);
        salida.append(bloque, qsizetype(sizeof bloque - z.avail_out));
    }
    inflateEnd(&z);
    if (resultado != Z_STREAM_END)
        throw ErrorAplicacion(QStringLiteral("El archivo subido no es un gzip completo"));
    return salida;
}

void AgregarValorCsv(QByteArray& linea, const Sentencia& fila, int columna) {
    const Sentencia::TipoValor tipo = fila.Tipo(columna);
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
    if (inicio < linea.size() && linea[inicio] == '"') {
        // Entre comillas hasta las que cierran justo antes de una "," o del final.
        qsizetype cierre = inicio + 1;
        while (cierre < linea.size() &&
               !(linea[cierre] == '"' && (cierre + 1 == linea.size() || linea[cierre + 1] == ',')))
            ++cierre;
        fin = std::min(cierre + 1, linea.size());
        return linea.sliced(inicio + 1, std::min(cierre, linea.size()) - inicio - 1);
    }
    fin = inicio;
    while (fin < linea.size() && linea[fin] != ',') ++fin;
    const QByteArrayView valor = linea.sliced(inicio, fin - inicio);
    return valor == "\\N" ? QByteArrayView() : valor;
}

}  // namespace

std::vector<std::optional<QByteArray>> ValoresSubidos(QByteArrayView linea) {
    if (linea.endsWith('|')) linea.chop(1);
    std::vector<std::optional<QByteArray>> valores;
    qsizetype inicio = 0;
    while (true) {
        qsizetype fin = 0;
        const QByteArrayView valor = ValorDesde(linea, inicio, fin);
        valores.push_back(valor.isEmpty() ? std::nullopt
                                          : std::optional<QByteArray>(valor.toByteArray()));
        if (fin >= linea.size()) break;
        inicio = fin + 1;
    }
    return valores;
}
