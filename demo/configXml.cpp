/*
 * Builds config.xml: a windows-1252 "datos" document with launcher settings, one "archivo" block
 * per listed file and empty uploader fields, with every tag and every value on its own CRLF line.
 * ConfigXml then puts an MD5 header of those exact document bytes in front. Md5De serves both the
 * header and Listado, so listed sizes and hashes come from the same bytes that are served.
 */
#include "demo/configXml.h"

#include <QCryptographicHash>

#include "core/cp1252.h"

namespace {
// Emits an opening tag, the value converted with ACp1252, and a closing tag, each followed by CR
// LF.
void Valor(QByteArray& texto, const char* etiqueta, const QString& valor) {
    texto += QByteArray("<") + etiqueta + ">\r\n" + ACp1252(valor) + "\r\n</" + etiqueta + ">\r\n";
}
}  // namespace

QByteArray DocumentoConfig(const QString& titulo, const QString& ejecutable,
                           const QList<ArchivoListado>& archivos) {
    QByteArray texto =
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<datos>\r\n<lanzador>\r\n";
    Valor(texto, "nomAplicacion", titulo);
    Valor(texto, "nomBaseDatos", QStringLiteral("datos.db"));
    Valor(texto, "Ejecutable", ejecutable);
    Valor(texto, "icono", QStringLiteral("icono.ico"));
    Valor(texto, "splash", QStringLiteral("splash.jpg"));
    texto += "<archivos>\r\n";
    for (const ArchivoListado& archivo : archivos) {
        texto += "<archivo>\r\n";
        Valor(texto, "nombre", archivo.nombre);
        Valor(texto, "path", archivo.path);
        Valor(texto, "tamanio", archivo.tamanio);
        Valor(texto, "valor_MD5", archivo.md5);
        texto += "</archivo>\r\n";
    }
    texto += "</archivos>\r\n</lanzador>\r\n<subidor>\r\n";
    Valor(texto, "header", QString());
    Valor(texto, "footer", QString());
    Valor(texto, "files", QString());
    texto += "</subidor>\r\n</datos>\r\n";
    return texto;
}

QString Md5De(const QByteArray& bytes) {
    return QString::fromLatin1(
        QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

// The hash covers exactly the document bytes that follow, so any later change to the document
// would no longer match the header.
QByteArray ConEncabezadoMD5(const QByteArray& documento) {
    return "<MD5XML>\r\n" + Md5De(documento).toLatin1() + "\r\n</MD5XML>\r\n" + documento;
}

QByteArray ConfigXml(const QString& titulo, const QString& ejecutable,
                     const QList<ArchivoListado>& archivos) {
    return ConEncabezadoMD5(DocumentoConfig(titulo, ejecutable, archivos));
}

// Size is the decimal byte count; for example, 5 bytes gives "5".
ArchivoListado Listado(const QString& url, const QByteArray& contenido, const QString& path) {
    return {url, path, QString::number(contenido.size()), Md5De(contenido)};
}
