/*
 * Byte-level helpers for config.xml. RecorrerLineas is the one line splitter behind ConFinesCrLf
 * and LineasDeTexto, so both agree on CR LF, CR and LF. SinEncabezado counts the same three break
 * kinds to drop the header, and CuerpoConfig turns what is left into CR LF text for
 * Md5CubreCuerpo. LeerValorLineas finds values by matching tag text line by line rather than with
 * an XML parser. The MD5 helpers hash either bytes in memory or a POSIX descriptor read in 64 KiB
 * blocks; Md5Archivo opens and closes its own descriptor.
 */
#include "logica/actualizacion/configLanzador.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QFile>
#include <cerrno>

#include "core/cp1252.h"
#include "core/errores.h"
#include "core/funciones.h"

namespace {
// Recorre el texto y entrega cada línea, sin copiarla, y si terminaba en un salto.
template <typename Accion>
void RecorrerLineas(const QByteArray& texto, Accion accion) {
    const QByteArrayView todo(texto);
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < todo.size(); ++i) {
        if (todo[i] != '\r' && todo[i] != '\n') continue;
        const qsizetype fin = i;
        // A CR followed by LF is one break: i skips the LF, so "a\r\nb" gives "a" with a break and
        // then "b".
        if (todo[i] == '\r' && i + 1 < todo.size() && todo[i + 1] == '\n') ++i;
        accion(todo.sliced(inicio, fin - inicio), true);
        inicio = i + 1;
    }
    // Trailing text with no break is still delivered, flagged false, so ConFinesCrLf adds no final
    // CR LF; text ending in a break yields no empty last line.
    if (inicio < todo.size()) accion(todo.sliced(inicio), false);
}

// Trims every byte at or below space, control bytes included, from both ends. The unsigned cast
// keeps bytes of 0x80 and above from being trimmed. All-blank input gives an empty array.
QByteArray Recortar(const QByteArray& valor) {
    qsizetype inicio = 0;
    qsizetype fin = valor.size();
    while (inicio < fin && static_cast<unsigned char>(valor[inicio]) <= ' ') ++inicio;
    while (fin > inicio && static_cast<unsigned char>(valor[fin - 1]) <= ' ') --fin;
    return valor.mid(inicio, fin - inicio);
}
}  // namespace

QByteArray ConFinesCrLf(const QByteArray& texto) {
    QByteArray resultado;
    // The extra sixteenth leaves room for LF turning into CR LF before a reallocation is needed.
    resultado.reserve(texto.size() + texto.size() / 16);
    RecorrerLineas(texto, [&](QByteArrayView linea, bool conSalto) {
        resultado += linea;
        if (conSalto) resultado += "\r\n";
    });
    return resultado;
}

QList<QByteArray> LineasDeTexto(const QByteArray& texto) {
    QList<QByteArray> lineas;
    RecorrerLineas(texto, [&](QByteArrayView linea, bool) { lineas.append(linea.toByteArray()); });
    return lineas;
}

QByteArray SinEncabezado(const QByteArray& texto) {
    int lineas = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto[i] != '\r' && texto[i] != '\n') continue;
        if (texto[i] == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') ++i;
        // Returns what follows the third break. With fewer than three breaks the result is empty,
        // even if an unterminated third line exists.
        if (++lineas == 3) return texto.sliced(i + 1);
    }
    return {};
}

QByteArray CuerpoConfig(const QByteArray& texto) { return ConFinesCrLf(SinEncabezado(texto)); }

QString LeerValorLineas(const QString& ruta, const QList<QByteArray>& lineas) {
    const QStringList etiquetas = Separar(ruta, QStringLiteral("\\"), false);
    if (etiquetas.isEmpty()) return {};
    qsizetype i = 0;
    qsizetype j = 0;
    bool encontrado = false;
    // Tags are matched in order, each from the line after the previous match. For "a\b", a line
    // holding <a> moves j to "b", and a later line holding <b> ends the loop with i on the line
    // after it.
    while (!encontrado && i < lineas.size() - 1) {
        const QByteArray apertura = "<" + ACp1252(etiquetas.at(j)) + ">";
        const bool contiene = lineas.at(i).contains(apertura);
        ++i;
        if (!contiene) continue;
        if (j == etiquetas.size() - 1)
            encontrado = true;
        else
            ++j;
    }
    if (!encontrado) return {};
    const QByteArray cierre = "</" + ACp1252(etiquetas.last()) + ">";
    QByteArray valor;
    // The value starts on the line after the last opening tag, so a value written on the same line
    // as its tag is not read.
    for (; i < lineas.size(); ++i) {
        // Sin línea de cierre el archivo no sigue el formato: el valor queda vacío.
        if (lineas.at(i).contains(cierre)) return DesdeCp1252(Recortar(valor));
        valor += lineas.at(i);
    }
    return {};
}

bool Md5CubreCuerpo(const QByteArray& cuerpo, const QString& md5) {
    const QString esperado = md5.toUpper();
    // Md5Texto yields uppercase, which is why the expected text is uppercased. The CR LF body is
    // tried first.
    if (Md5Texto(cuerpo) == esperado) return true;
    QByteArray conLf = cuerpo;
    // The copy is needed because replace changes the array in place.
    return Md5Texto(conLf.replace("\r\n", "\n")) == esperado;
}

QString Md5Texto(const QByteArray& bytes) {
    return QString::fromLatin1(
        QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

QByteArray Md5DeDescriptor(int descriptor, int64_t largo) {
    QCryptographicHash md5(QCryptographicHash::Md5);
    char bufer[64 * 1024];
    int64_t leidosEnTotal = 0;
    // With a negative largo it reads until read returns 0. With a known length it stops once that
    // many bytes are in, saving the final empty read.
    while (largo < 0 || leidosEnTotal < largo) {
        const ssize_t leidos = read(descriptor, bufer, sizeof bufer);
        if (leidos == 0) break;
        if (leidos < 0) {
            // An interrupted read is retried; any other error returns an empty array, which
            // callers take as failure.
            if (errno == EINTR) continue;
            return {};
        }
        md5.addData(QByteArrayView(bufer, leidos));
        leidosEnTotal += leidos;
    }
    return md5.result();
}

QString Md5Archivo(const QString& archivo) {
    const int descriptor = open(QFile::encodeName(archivo).constData(), O_RDONLY | O_CLOEXEC);
    const QByteArray md5 = descriptor < 0 ? QByteArray() : Md5DeDescriptor(descriptor);
    if (descriptor >= 0) close(descriptor);
    // An empty array means the open or a read failed, because a finished hash is never empty.
    if (md5.isEmpty())
        throw ErrorAplicacion(QStringLiteral("No se pudo leer el archivo \"%1\"").arg(archivo));
    return QString::fromLatin1(md5.toHex().toUpper());
}

bool VerificarMD5(const QString& archivo, const QString& md5) {
    // Only the expected text needs uppercasing; Md5Archivo already returns uppercase.
    return Md5Archivo(archivo) == md5.toUpper();
}
