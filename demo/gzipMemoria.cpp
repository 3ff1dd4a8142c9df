/*
 * Compresses and expands whole gzip buffers in memory through zlib, throwing ErrorAplicacion when
 * zlib cannot start or the stream does not end cleanly.
 */
#include "demo/gzipMemoria.h"

#include <zlib.h>

#include "core/errores.h"

namespace {
// zlib window of 15 bits, plus 16 to select the gzip wrapper instead of zlib's own.
constexpr int kVentanaGzip = 15 + 16;
}  // namespace

QByteArray EnGzip(const QByteArray& datos, const QByteArray& nombreGuardado) {
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kVentanaGzip, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        throw ErrorAplicacion(QStringLiteral("No se pudo iniciar la compresión"));
    gz_header cabecera{};
    QByteArray nombre = nombreGuardado;  // zlib lo lee hasta el final de deflate
    if (!nombre.isEmpty()) {
        cabecera.name = reinterpret_cast<Bytef*>(nombre.data());
        deflateSetHeader(&z, &cabecera);
    }
    // One-shot output buffer: the deflate bound plus room for the gzip header and the stored name,
    // so a single Z_FINISH call can finish.
    QByteArray salida(qsizetype(deflateBound(&z, uLong(datos.size())) + 64 + nombre.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(datos.constData()));
    z.avail_in = uInt(datos.size());
    z.next_out = reinterpret_cast<Bytef*>(salida.data());
    z.avail_out = uInt(salida.size());
    const int resultado = deflate(&z, Z_FINISH);
    // Trimmed to the bytes written; deflateEnd runs before the result check, so the stream is
    // released on failure too.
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
    // Inflates in 64 KiB blocks until zlib stops returning Z_OK. Z_STREAM_END ends the first gzip
    // member; truncated input stops with another code and throws below.
    while (resultado == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(bloque);
        z.avail_out = sizeof bloque;
        resultado = inflate(&z, Z_NO_FLUSH);
        salida.append(bloque, qsizetype(sizeof bloque - z.avail_out));
    }
    inflateEnd(&z);
    if (resultado != Z_STREAM_END)
        throw ErrorAplicacion(QStringLiteral("Los datos no son un gzip completo"));
    return salida;
}
