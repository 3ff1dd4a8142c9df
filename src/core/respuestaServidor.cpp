#include "core/respuestaServidor.h"

#include <algorithm>
#include <utility>

#include "core/cp1252.h"

namespace {

const QByteArray kMarcaOrdenBytes = "\xEF\xBB\xBF";

bool BlancoFinal(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Solo texto imprimible; los saltos de línea (CR LF, CR o LF) quedan como "\n".
QString Legible(const QString& texto) {
    QString resultado;
    resultado.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c == QLatin1Char('\r')) {
            if (i + 1 < texto.size() && texto.at(i + 1) == QLatin1Char('\n')) ++i;
            resultado += QLatin1Char('\n');
        } else if (c == QLatin1Char('\n')) {
            resultado += c;
        } else if (c == QLatin1Char('\t')) {
            resultado += QLatin1Char(' ');
        } else if (c.isHighSurrogate() && i + 1 < texto.size() &&
                   texto.at(i + 1).isLowSurrogate() &&
                   QChar::isPrint(QChar::surrogateToUcs4(c, texto.at(i + 1)))) {
            resultado += c;
            resultado += texto.at(++i);
        } else {
            resultado += c.isPrint() ? c : QLatin1Char('?');
        }
    }
    return resultado;
}

// Hasta `caracteres` caracteres y `lineas` líneas; si algo sobra, "… (N bytes)".
QString Acotar(const QString& texto, qsizetype bytes, qsizetype caracteres, qsizetype lineas) {
    qsizetype corte = std::min(texto.size(), caracteres);
    qsizetype saltos = 0;
    for (qsizetype i = 0; i < corte; ++i) {
        if (texto.at(i) == QLatin1Char('\n') && ++saltos == lineas) corte = i;
    }
    // Un par sustituto no se parte.
    if (corte > 0 && corte < texto.size() && texto.at(corte - 1).isHighSurrogate()) --corte;
    if (corte == texto.size()) return texto;
    return texto.left(corte) + QStringLiteral("… (%1 bytes)").arg(bytes);
}

}  // namespace

QByteArray TextoRespuesta(const QByteArray& respuesta) {
    qsizetype inicio = respuesta.startsWith(kMarcaOrdenBytes) ? kMarcaOrdenBytes.size() : 0;
    qsizetype fin = respuesta.size();
    while (fin > inicio && BlancoFinal(respuesta.at(fin - 1))) --fin;
    return respuesta.mid(inicio, fin - inicio);
}

CausaError::CausaError(const QString& texto)
    : CausaError(Legible(texto.trimmed()), texto.toUtf8().size()) {}

CausaError::CausaError(QString texto, qsizetype bytes) : texto_(std::move(texto)), bytes_(bytes) {}

CausaError CausaError::DeRespuesta(const QByteArray& respuesta) {
    return CausaError(Legible(DesdeCp1252(TextoRespuesta(respuesta)).trimmed()), respuesta.size());
}

QString CausaError::ParaCaja() const {
    return Acotar(texto_, bytes_, kCaracteresCaja, kLineasCaja);
}

QString CausaError::ParaRegistro() const {
    return Acotar(texto_, bytes_, kCaracteresRegistro, kCaracteresRegistro);
}
