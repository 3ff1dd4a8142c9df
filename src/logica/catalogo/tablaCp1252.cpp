/*
 * Builds a two-way Windows-1252 table once, on the first call to Instancia, by decoding each of
 * the 256 bytes with DesdeCp1252; Texto decodes through that table.
 */
#include "logica/catalogo/tablaCp1252.h"

#include "core/cp1252.h"

const TablaCp1252& TablaCp1252::Instancia() {
    static const TablaCp1252 tabla;
    return tabla;
}

TablaCp1252::TablaCp1252() : bytes_(0x10000, -1) {
    for (int byte = 0; byte < 256; ++byte) {
        const char dato = static_cast<char>(byte);
        const QString caracter = DesdeCp1252(&dato, 1);
        // A byte that does not decode to exactly one UTF-16 unit stays 0 in caracteres_ and gets
        // no entry in bytes_.
        if (caracter.size() != 1) continue;
        caracteres_[size_t(byte)] = caracter.at(0).unicode();
        bytes_[caracter.at(0).unicode()] = short(byte);
    }
}

QString TablaCp1252::Texto(const char* datos, qsizetype largo) const {
    qsizetype ascii = 0;
    while (ascii < largo && static_cast<unsigned char>(datos[ascii]) < 0x80) ++ascii;
    // Input that is all ASCII takes the Latin-1 path, which yields the same characters.
    if (ascii == largo) return QString::fromLatin1(datos, largo);
    QString texto(largo, Qt::Uninitialized);
    char16_t* destino = reinterpret_cast<char16_t*>(texto.data());
    for (qsizetype i = 0; i < largo; ++i)
        destino[i] = caracteres_[static_cast<unsigned char>(datos[i])];
    return texto;
}
