/*
 * Reads a whole ZIP file into memory and maps each entry name to its bytes. LeerZip finds the end
 * record, walks the central headers, jumps to each local header to locate the data, and inflates
 * entries whose method is not 0.
 */
#include "lectorZip.h"

#include <zlib.h>

#include <QFile>

namespace {
// Little-endian; the top byte is widened to quint32 before the 24-bit shift. Bytes 50 4B 05 06
// give 0x06054b50.
quint32 Leer32(const QByteArray& datos, qsizetype i) {
    const auto* p = reinterpret_cast<const uchar*>(datos.constData() + i);
    return p[0] | (p[1] << 8) | (p[2] << 16) | (quint32(p[3]) << 24);
}
quint16 Leer16(const QByteArray& datos, qsizetype i) {
    const auto* p = reinterpret_cast<const uchar*>(datos.constData() + i);
    return static_cast<quint16>(p[0] | (p[1] << 8));
}

// Raw deflate in one Z_FINISH call into a buffer of the declared size; any result other than
// Z_STREAM_END gives an empty array.
QByteArray Inflar(const QByteArray& comprimido, quint32 largo) {
    QByteArray salida(static_cast<qsizetype>(largo), '\0');
    z_stream flujo{};
    if (inflateInit2(&flujo, -MAX_WBITS) != Z_OK) return {};
    flujo.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(comprimido.constData()));
    flujo.avail_in = static_cast<uInt>(comprimido.size());
    flujo.next_out = reinterpret_cast<Bytef*>(salida.data());
    flujo.avail_out = largo;
    const int resultado = inflate(&flujo, Z_FINISH);
    inflateEnd(&flujo);
    return resultado == Z_STREAM_END ? salida : QByteArray();
}
}  // namespace

QMap<QString, QByteArray> LeerZip(const QString& archivo) {
    QFile entrada(archivo);
    if (!entrada.open(QIODevice::ReadOnly)) return {};
    const QByteArray datos = entrada.readAll();
    // The end record is at least 22 bytes, so the backward scan starts there and steps over any
    // trailing comment.
    qsizetype fin = datos.size() - 22;
    while (fin >= 0 && Leer32(datos, fin) != 0x06054b50) --fin;
    if (fin < 0) return {};
    const quint16 entradas = Leer16(datos, fin + 10);
    qsizetype central = Leer32(datos, fin + 16);
    QMap<QString, QByteArray> resultado;
    for (int n = 0; n < entradas; ++n) {
        if (central + 46 > datos.size() || Leer32(datos, central) != 0x02014b50) return {};
        const quint16 metodo = Leer16(datos, central + 10);
        const quint32 comprimido = Leer32(datos, central + 20);
        const quint32 largo = Leer32(datos, central + 24);
        const quint16 largoNombre = Leer16(datos, central + 28);
        const quint16 largoExtra = Leer16(datos, central + 30);
        const quint16 largoComentario = Leer16(datos, central + 32);
        const quint32 local = Leer32(datos, central + 42);
        const QString nombre = QString::fromUtf8(datos.mid(central + 46, largoNombre));
        // The local name and extra lengths are read again because they can differ from the central
        // ones.
        const qsizetype inicio = local + 30 + Leer16(datos, local + 26) + Leer16(datos, local + 28);
        const QByteArray contenido = datos.mid(inicio, comprimido);
        resultado.insert(nombre, metodo == 0 ? contenido : Inflar(contenido, largo));
        central += 46 + largoNombre + largoExtra + largoComentario;
    }
    return resultado;
}
