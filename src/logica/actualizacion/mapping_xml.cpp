/*
 * Reads the file list as a stream. RecorrerArchivosXML checks the root, then uses EnPrimerHijo to
 * step into the first lanzador and its first archivos, and hands each archivo to the callback as
 * soon as LeerArchivoXML has built it. LeerArchivoXML fills the four fields through TextoDeHoja,
 * which leaves the reader on the leaf's end tag so the child loop can go on. Reader errors are not
 * thrown where they occur; they are reported once, after the rest of the document has been read.
 */
#include "logica/actualizacion/mapping_xml.h"

#include <QXmlStreamReader>

#include "core/errores.h"

namespace {

// El texto de un elemento hoja; el lector queda en su cierre.
QString TextoDeHoja(QXmlStreamReader& lector, QLatin1String nombre) {
    QString texto;
    for (auto token = lector.readNext(); token != QXmlStreamReader::EndElement;
         token = lector.readNext()) {
        if (token == QXmlStreamReader::Invalid) return {};  // quien llama ve el error
        if (token == QXmlStreamReader::StartElement)
            throw ErrorAplicacion(
                QStringLiteral("El elemento \"%1\" no contiene un texto").arg(nombre));
        // Text made only of whitespace is dropped, but CDATA is kept even when blank. Text split
        // across several Characters tokens is joined.
        if (token == QXmlStreamReader::Characters && (lector.isCDATA() || !lector.isWhitespace()))
            texto += lector.text();
    }
    return texto;
}

DatosArchivoXML LeerArchivoXML(QXmlStreamReader& lector) {
    DatosArchivoXML archivo;
    // leidos marks fields already set, so when a child repeats, the first occurrence wins.
    bool leidos[4] = {};
    QString* campos[4] = {&archivo.nombre, &archivo.path, &archivo.tamanio, &archivo.valor_MD5};
    static const QLatin1String kNombres[4] = {QLatin1String("nombre"), QLatin1String("path"),
                                              QLatin1String("tamanio"), QLatin1String("valor_MD5")};
    while (lector.readNextStartElement()) {
        int campo = 0;
        while (campo < 4 && (leidos[campo] || lector.qualifiedName() != kNombres[campo])) ++campo;
        if (campo == 4) {
            lector.skipCurrentElement();
            continue;
        }
        leidos[campo] = true;
        *campos[campo] = TextoDeHoja(lector, kNombres[campo]);
    }
    return archivo;
}

// Dentro de un elemento: entra al primer hijo con ese nombre y salta los demás.
template <typename Accion>
void EnPrimerHijo(QXmlStreamReader& lector, QLatin1String nombre, Accion accion) {
    bool visto = false;
    while (lector.readNextStartElement()) {
        // Only the first match runs the action. Every other child, including later ones with the
        // same name, is skipped, so the reader always leaves on the parent's end tag.
        if (!visto && lector.qualifiedName() == nombre) {
            visto = true;
            accion();
        } else {
            lector.skipCurrentElement();
        }
    }
}

}  // namespace

void RecorrerArchivosXML(const QByteArray& documento, const QString& origen,
                         const std::function<void(DatosArchivoXML&&)>& entregar) {
    QXmlStreamReader lector(documento);
    // With namespace processing off, names are compared as written, prefix included.
    lector.setNamespaceProcessing(false);
    // An empty or malformed document has no start element; its error is reported by the check at
    // the end.
    if (lector.readNextStartElement()) {
        if (lector.qualifiedName() != QLatin1String("datos"))
            throw ErrorAplicacion(QStringLiteral("La raíz de \"%1\" no es \"datos\"").arg(origen));
        EnPrimerHijo(lector, QLatin1String("lanzador"), [&] {
            EnPrimerHijo(lector, QLatin1String("archivos"), [&] {
                while (lector.readNextStartElement()) {
                    if (lector.qualifiedName() == QLatin1String("archivo"))
                        entregar(LeerArchivoXML(lector));
                    else
                        lector.skipCurrentElement();
                }
            });
        });
    }
    // Lo que sigue a la lista también tiene que estar bien formado.
    while (!lector.atEnd()) lector.readNext();
    // Lines and columns come from the text after the header, because the caller passes the
    // document without it.
    if (lector.hasError())
        throw ErrorAplicacion(QStringLiteral("%1 (línea %2, columna %3) en \"%4\"")
                                  .arg(lector.errorString())
                                  .arg(lector.lineNumber())
                                  .arg(lector.columnNumber())
                                  .arg(origen));
}
