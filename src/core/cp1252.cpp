/*
 * Converts between QString and Windows-1252 bytes with Qt's string converters. Decoding takes the
 * bytes as they are. Encoding tries the whole text at once and falls back to a
 * character-by-character pass that writes "?" for anything the code page lacks.
 */
#include "core/cp1252.h"

#include <QStringDecoder>
#include <QStringEncoder>

QString DesdeCp1252(const QByteArray& bytes) {
    return DesdeCp1252(bytes.constData(), bytes.size());
}

QString DesdeCp1252(const char* datos, qsizetype largo) {
    QStringDecoder decodificador("windows-1252");
    return decodificador.decode(QByteArrayView(datos, largo));
}

QByteArray ACp1252(const QString& texto) {
    {
        QStringEncoder rapido("windows-1252", QStringConverter::Flag::Stateless);
        QByteArray todo = rapido.encode(texto);
        // The fast result is accepted only with no error, one byte per UTF-16 unit and no 0x1A,
        // because 0x1A is what the encoder writes for an unmapped character.
        if (!rapido.hasError() && todo.size() == texto.size() && !todo.contains('\x1a'))
            return todo;
    }
    QByteArray resultado;
    resultado.reserve(texto.size());
    QStringEncoder codificador("windows-1252", QStringConverter::Flag::Stateless);
    // Se codifica carácter por carácter para reemplazar explícitamente lo que no
    // tiene lugar en la página de códigos (el codificador escribiría 0x1A).
    for (qsizetype i = 0; i < texto.size();) {
        // A surrogate pair is encoded as one character, so it becomes a single "?".
        const qsizetype largo = (texto.at(i).isHighSurrogate() && i + 1 < texto.size()) ? 2 : 1;
        const QStringView caracter = QStringView(texto).mid(i, largo);
        QByteArray byte = codificador.encode(caracter);
        if (codificador.hasError() || byte.size() != 1 ||
            (byte.at(0) == 0x1A && caracter != QChar(0x1A))) {
            codificador = QStringEncoder("windows-1252", QStringConverter::Flag::Stateless);
            resultado.append('?');
        } else {
            resultado.append(byte);
        }
        i += largo;
    }
    return resultado;
}
