/*
 * Prints Qt values readably in GoogleTest failure messages. Text and bytes go through one quoting
 * helper that escapes quotes, backslashes and control characters. Lists, variants and URLs reuse
 * the QString printer, so they share the same escaping. Null or invalid values get their own
 * wording, so they can be told apart from empty ones.
 */
#include "support/impresionQt.h"

#include <QMetaType>

namespace {

// Entre comillas, con las comillas, barras y caracteres de control escritos como en C++,
// para que un blanco final o un salto de línea se vean.
void EscribirEntreComillas(const QByteArray& utf8, bool sonBytes, std::ostream* salida) {
    // Lookup for the two hex digits of an escaped byte, high nibble first: byte 0x1B prints as
    // "\x1B".
    static const char kHex[] = "0123456789ABCDEF";
    *salida << '"';
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        // The switch uses the plain char, and the range checks use the unsigned byte, so bytes at
        // 0x80 and above are never taken as negative.
        switch (c) {
            case '"':
                *salida << "\\\"";
                break;
            case '\\':
                *salida << "\\\\";
                break;
            case '\n':
                *salida << "\\n";
                break;
            case '\r':
                *salida << "\\r";
                break;
            case '\t':
                *salida << "\\t";
                break;
            default:
                // Bytes at 0x80 and above are escaped only for QByteArray; in UTF-8 text they pass
                // through so accents stay readable. For example, "é" prints as é from a QString
                // but as \xC3\xA9 from a QByteArray.
                if (byte < 0x20 || byte == 0x7F || (sonBytes && byte >= 0x80)) {
                    *salida << "\\x" << kHex[byte >> 4] << kHex[byte & 0x0F];
                } else {
                    *salida << c;
                }
        }
    }
    *salida << '"';
}

}  // namespace

void PrintTo(const QString& texto, std::ostream* salida) {
    // A null QString and an empty one compare equal in QString but print differently here:
    // QString() nulo versus "".
    if (texto.isNull()) {
        *salida << "QString() nulo";
        return;
    }
    EscribirEntreComillas(texto.toUtf8(), false, salida);
}

void PrintTo(QChar caracter, std::ostream* salida) {
    *salida << '\'' << QString(caracter).toStdString() << "' (U+" << std::hex
            << static_cast<unsigned>(caracter.unicode()) << std::dec << ')';
}

void PrintTo(const QByteArray& bytes, std::ostream* salida) {
    EscribirEntreComillas(bytes, true, salida);
    *salida << " (" << bytes.size() << " bytes)";
}

void PrintTo(const QStringList& textos, std::ostream* salida) {
    *salida << '{';
    // Gives "{ "a", "b" }" for two items and "{}" for none.
    for (qsizetype i = 0; i < textos.size(); ++i) {
        *salida << (i == 0 ? " " : ", ");
        PrintTo(textos[i], salida);
    }
    *salida << (textos.isEmpty() ? "}" : " }");
}

void PrintTo(const QVariant& valor, std::ostream* salida) {
    if (!valor.isValid()) {
        *salida << "QVariant() inválido";
        return;
    }
    *salida << "QVariant(" << valor.metaType().name() << ", ";
    if (valor.isNull()) {
        *salida << "nulo";
    } else {
        PrintTo(valor.toString(), salida);
    }
    *salida << ')';
}

void PrintTo(const QDate& fecha, std::ostream* salida) {
    *salida << (fecha.isValid() ? fecha.toString(Qt::ISODate).toStdString() : "QDate() inválida");
}

// Milliseconds are included so that times differing by less than a second don't print alike.
void PrintTo(const QTime& hora, std::ostream* salida) {
    *salida << (hora.isValid() ? hora.toString(Qt::ISODateWithMs).toStdString()
                               : "QTime() inválida");
}

void PrintTo(const QDateTime& momento, std::ostream* salida) {
    *salida << (momento.isValid() ? momento.toString(Qt::ISODateWithMs).toStdString()
                                  : "QDateTime() inválida");
}

void PrintTo(const QUrl& url, std::ostream* salida) {
    *salida << "QUrl(";
    PrintTo(url.toString(), salida);
    *salida << ')';
}
