/*
 * Compresses a whole file to gzip, and extracts gzip or zlib data to a file, passing 64 KB blocks
 * through zlib in both directions. Each direction pairs a read-only QFile source with an
 * ArchivoSeguro destination. The destination is opened first and confirmed only after the stream
 * has fully finished, so an exception partway leaves Confirmar uncalled. A small guard releases
 * the z_stream on every exit after its init. Extraction walks consecutive gzip members and counts
 * trailing bytes that do not start another member, while NombreGuardadoGzip parses only the first
 * member's header.
 */
#include "core/gzip.h"

#include <zlib.h>

#include <QFile>
#include <vector>

#include "core/archivoSeguro.h"
#include "core/cp1252.h"
#include "core/errores.h"

namespace {

// Size of both the read buffer and the zlib output buffer; it must fit the uInt type of avail_in
// and avail_out.
constexpr qint64 kBloque = 64 * 1024;
constexpr int kVentanaGzip = 15 + 16;       // ventana de 32 KB con cabecera y cola gzip
constexpr int kVentanaGzipOZlib = 15 + 32;  // la envoltura, gzip o zlib, la reconoce zlib

void AbrirLectura(QFile& archivo) {
    if (!archivo.open(QIODevice::ReadOnly))
        throw ErrorAplicacion(QStringLiteral("No se pudo leer el archivo %1: %2")
                                  .arg(archivo.fileName(), archivo.errorString()));
}

// Fills up to the whole buffer and returns the count, where 0 means end of file; a negative read
// result becomes an exception, so callers never see it.
qint64 Leer(QFile& archivo, std::vector<char>& bloque) {
    const qint64 leidos = archivo.read(bloque.data(), static_cast<qint64>(bloque.size()));
    if (leidos < 0)
        throw ErrorAplicacion(QStringLiteral("No se pudo leer el archivo %1: %2")
                                  .arg(archivo.fileName(), archivo.errorString()));
    return leidos;
}

// Skips the write when zlib produced nothing, as when a deflate pass only absorbed input.
void Escribir(ArchivoSeguro& archivo, const std::vector<char>& bloque, qint64 largo) {
    if (largo > 0) archivo.Escribir(bloque.data(), largo);
}

void Ir(QFile& archivo, qint64 posicion) {
    if (!archivo.seek(posicion))
        throw ErrorAplicacion(QStringLiteral("No se pudo leer el archivo %1: %2")
                                  .arg(archivo.fileName(), archivo.errorString()));
}

// Lo que sigue al fin de un miembro es otro miembro si empieza con la firma de
// gzip; si no, son bytes sobrantes, que `gzip -d` también deja de lado. Mira sin
// mover la posición de lectura.
bool EmpiezaMiembro(QFile& entrada, qint64 posicion) {
    const qint64 actual = entrada.pos();
    Ir(entrada, posicion);
    // At end of file this returns fewer than two bytes without setting an error, so a member that
    // ends exactly at end of file compares false and counts as no new member.
    const QByteArray firma = entrada.read(2);
    if (entrada.error() != QFileDevice::NoError)
        throw ErrorAplicacion(QStringLiteral("No se pudo leer el archivo %1: %2")
                                  .arg(entrada.fileName(), entrada.errorString()));
    // The main loop keeps reading from where its last block ended; without restoring the position,
    // the next Leer would start two bytes past the member end.
    Ir(entrada, actual);
    return firma == QByteArrayLiteral("\x1F\x8B");
}

// Guards that end the zlib stream when the function leaves, including by a throw from Leer or
// ArchivoSeguro.
struct FinDeflate {
    z_stream& z;
    ~FinDeflate() { deflateEnd(&z); }
};

struct FinInflate {
    z_stream& z;
    ~FinInflate() { inflateEnd(&z); }
};

// The uInt cast holds because largo never exceeds kBloque.
void Entrada(z_stream& z, std::vector<char>& bloque, qint64 largo) {
    z.next_in = reinterpret_cast<Bytef*>(bloque.data());
    z.avail_in = static_cast<uInt>(largo);
}

void Salida(z_stream& z, std::vector<char>& bloque) {
    z.next_out = reinterpret_cast<Bytef*>(bloque.data());
    z.avail_out = static_cast<uInt>(bloque.size());
}

// Output bytes from the last deflate or inflate call: the buffer size minus what zlib left unused,
// e.g. 65536 - 60000 = 5536.
qint64 Producidos(const z_stream& z, const std::vector<char>& bloque) {
    return static_cast<qint64>(bloque.size() - z.avail_out);
}

}  // namespace

void ComprimirGzip(const QString& origen, const QString& destinoGz, int nivel) {
    QFile entrada(origen);
    AbrirLectura(entrada);
    // Lo comprimido guarda lo mismo que el original: si este es solo de su dueño, la
    // copia también.
    const bool privado =
        !(entrada.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
    ArchivoSeguro salida(
        destinoGz, privado ? PermisosArchivo::SoloPropietario : PermisosArchivo::ComoElAnterior);
    salida.Abrir();
    z_stream z{};
    // memLevel 8 is zlib's default; a nivel outside zlib's range makes the init fail, which
    // throws.
    if (deflateInit2(&z, nivel, Z_DEFLATED, kVentanaGzip, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw ErrorAplicacion(QStringLiteral("No se pudo iniciar la compresión de %1").arg(origen));
    FinDeflate fin{z};
    std::vector<char> leido(kBloque), comprimido(kBloque);
    // Z_FINISH is chosen once the source is at its end, so an empty source still gets one pass
    // with no input and yields a valid empty gzip.
    int vaciado = Z_NO_FLUSH;
    while (vaciado != Z_FINISH) {
        Entrada(z, leido, Leer(entrada, leido));
        vaciado = entrada.atEnd() ? Z_FINISH : Z_NO_FLUSH;
        // A full output buffer may mean more output is pending, so deflate runs again until it
        // leaves room; in the Z_FINISH round this also flushes the trailer.
        do {
            Salida(z, comprimido);
            deflate(&z, vaciado);
            Escribir(salida, comprimido, Producidos(z, comprimido));
        } while (z.avail_out == 0);
    }
    // Reached only after the trailer was written.
    salida.Confirmar();
}

qint64 ExtraerGzip(const QString& origenGz, const QString& destino) {
    QFile entrada(origenGz);
    AbrirLectura(entrada);
    ArchivoSeguro salida(destino);
    salida.Abrir();
    // peek leaves the read position at 0; only a gzip source may hold further members, and a zlib
    // stream ends at its first end of stream.
    const bool gzip = EsGzip(entrada.peek(3));
    z_stream z{};
    if (inflateInit2(&z, kVentanaGzipOZlib) != Z_OK)
        throw ErrorAplicacion(
            QStringLiteral("No se pudo iniciar la extracción de %1").arg(origenGz));
    FinInflate fin{z};
    std::vector<char> leido(kBloque), extraido(kBloque);
    int resultado = Z_OK;
    qint64 consumidos = 0;  // bytes del origen ya entregados a zlib
    qint64 sobrantes = 0;
    bool terminado = false;
    while (!terminado) {
        const qint64 largo = Leer(entrada, leido);
        // End of file just leaves the loop; whether the data were complete is decided after it
        // from the last inflate result.
        if (largo == 0) break;
        Entrada(z, leido, largo);
        consumidos += largo;
        // Keeps inflating while input remains or the output came back full with the stream not
        // ended; a stream end with input left loops once more to reach the member check.
        do {
            if (resultado == Z_STREAM_END) {
                // Un gzip puede tener varios miembros seguidos: tras el fin de uno, otro.
                const qint64 finMiembro = consumidos - z.avail_in;
                // The member ends at what was read minus what zlib has not taken, e.g. 100000 read
                // with 1200 left in avail_in gives offset 98800.
                if (!gzip || !EmpiezaMiembro(entrada, finMiembro)) {
                    // Counted from the file size, so bytes not yet read at this point are
                    // included.
                    sobrantes = entrada.size() - finMiembro;
                    terminado = true;
                    break;
                }
                // The reset keeps the window setting, so the next member's header is detected
                // again.
                inflateReset(&z);
            }
            Salida(z, extraido);
            resultado = inflate(&z, Z_NO_FLUSH);
            // Z_BUF_ERROR is not an error here: it only means no progress was possible with the
            // current buffers.
            if (resultado == Z_NEED_DICT || resultado == Z_DATA_ERROR || resultado == Z_MEM_ERROR)
                throw ErrorAplicacion(QStringLiteral("El archivo %1 está dañado: %2")
                                          .arg(origenGz, QString::fromLatin1(z.msg ? z.msg : "")));
            Escribir(salida, extraido, Producidos(z, extraido));
        } while (z.avail_in > 0 || (z.avail_out == 0 && resultado != Z_STREAM_END));
    }
    // A source that ends before the last end of stream, an empty one included, is rejected and the
    // destination is never confirmed.
    if (resultado != Z_STREAM_END)
        throw ErrorAplicacion(QStringLiteral("El archivo %1 está incompleto").arg(origenGz));
    salida.Confirmar();
    return sobrantes;
}

// The third byte is compression method 8 (deflate).
bool EsGzip(QByteArrayView datos) { return datos.startsWith("\x1F\x8B\x08"); }

bool EsComprimido(QByteArrayView datos) {
    if (EsGzip(datos)) return true;
    // zlib: método deflate con ventana de 32 KB (0x78) y un segundo byte que hace la
    // cabecera múltiplo de 31 sin pedir diccionario; uno por cada nivel.
    if (datos.size() < 2 || datos[0] != '\x78') return false;
    const char banderas = datos[1];
    return banderas == '\x01' || banderas == '\x5E' || banderas == '\x9C' || banderas == '\xDA';
}

QString NombreGuardadoGzip(const QString& archivoGz) {
    // Flag bits of the gzip header for an extra field and for a stored name.
    constexpr unsigned char kConExtra = 0x04, kConNombre = 0x08;
    constexpr qint64 kLargoMaximoNombre = 4096;
    QFile entrada(archivoGz);
    AbrirLectura(entrada);
    // The fixed header is ten bytes, and its fourth byte holds the flags.
    const QByteArray cabecera = entrada.read(10);
    if (cabecera.size() < 10 || static_cast<unsigned char>(cabecera[0]) != 0x1F ||
        static_cast<unsigned char>(cabecera[1]) != 0x8B)
        return QString();
    const auto banderas = static_cast<unsigned char>(cabecera[3]);
    if (!(banderas & kConNombre)) return QString();
    // The extra field comes before the name and is skipped using its little-endian two-byte
    // length, e.g. bytes 0x10 0x00 mean 16 bytes.
    if (banderas & kConExtra) {
        const QByteArray largo = entrada.read(2);
        if (largo.size() < 2) return QString();
        const int extra =
            static_cast<unsigned char>(largo[0]) | (static_cast<unsigned char>(largo[1]) << 8);
        if (entrada.read(extra).size() < extra) return QString();
    }
    QByteArray nombre;
    char c = 0;
    while (nombre.size() < kLargoMaximoNombre && entrada.getChar(&c) && c != '\0') nombre += c;
    return DesdeCp1252(nombre);
}
