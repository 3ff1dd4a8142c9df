#include "logica/actualizacion/mapping_xml.h"

#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <algorithm>
#include <optional>
#include <vector>

#include "core/errores.h"

QDomElement TXMLNodo::Hijo(const QString& nombre) const {
    // Copias de los manejadores: el documento cargado es el mismo.
    QDomElement nodo = nodo_;
    QDomDocument documento = documento_;
    QDomElement hijo = nodo.firstChildElement(nombre);
    if (hijo.isNull()) {
        hijo = documento.createElement(nombre);
        nodo.appendChild(hijo);
    }
    return hijo;
}

QString TXMLNodo::Leer(const QString& nombre) const {
    const QDomElement hijo = Hijo(nombre);
    if (!hijo.firstChildElement().isNull())
        throw ErrorAplicacion(
            QStringLiteral("El elemento \"%1\" no contiene un texto").arg(nombre));
    return hijo.text();
}

void TXMLNodo::Escribir(const QString& nombre, const QString& valor) {
    QDomElement hijo = Hijo(nombre);
    while (!hijo.firstChild().isNull()) hijo.removeChild(hijo.firstChild());
    hijo.appendChild(documento_.createTextNode(valor));
}

namespace {
const QString kArchivo = QStringLiteral("archivo");
}

int TXMLArchivosType::Count() const {
    int cantidad = 0;
    for (QDomElement e = nodo_.firstChildElement(kArchivo); !e.isNull();
         e = e.nextSiblingElement(kArchivo))
        ++cantidad;
    return cantidad;
}

TXMLArchivoType TXMLArchivosType::Get_archivo(int indice) const {
    QDomElement e = nodo_.firstChildElement(kArchivo);
    for (int i = 0; i < indice && !e.isNull(); ++i) e = e.nextSiblingElement(kArchivo);
    if (indice < 0 || e.isNull())
        throw ErrorAplicacion(QStringLiteral("No hay un archivo en la posición %1").arg(indice));
    return TXMLArchivoType(e);
}

QList<TXMLArchivoType> TXMLArchivosType::Todos() const {
    QList<TXMLArchivoType> archivos;
    for (QDomElement e = nodo_.firstChildElement(kArchivo); !e.isNull();
         e = e.nextSiblingElement(kArchivo))
        archivos.append(TXMLArchivoType(e));
    return archivos;
}

TXMLArchivoType TXMLArchivosType::Add() {
    QDomElement nuevo = documento_.createElement(kArchivo);
    nodo_.appendChild(nuevo);
    return TXMLArchivoType(nuevo);
}

TXMLArchivoType TXMLArchivosType::Insert(int indice) {
    QDomElement siguiente = nodo_.firstChildElement(kArchivo);
    for (int i = 0; i < indice && !siguiente.isNull(); ++i)
        siguiente = siguiente.nextSiblingElement(kArchivo);
    if (siguiente.isNull()) return Add();
    QDomElement nuevo = documento_.createElement(kArchivo);
    nodo_.insertBefore(nuevo, siguiente);
    return TXMLArchivoType(nuevo);
}

IXMLDatosType CargarXMLDatos(const QString& archivo) {
    QFile entrada(archivo);
    if (!entrada.open(QIODevice::ReadOnly))
        throw ErrorAplicacion(QStringLiteral("No se pudo abrir el archivo \"%1\"").arg(archivo));
    QDomDocument documento;
    QString error;
    int linea = 0;
    int columna = 0;
    if (!documento.setContent(&entrada, &error, &linea, &columna))
        throw ErrorAplicacion(QStringLiteral("%1 (línea %2, columna %3) en \"%4\"")
                                  .arg(error)
                                  .arg(linea)
                                  .arg(columna)
                                  .arg(archivo));
    const QDomElement raiz = documento.documentElement();
    if (raiz.tagName() != QLatin1String("datos"))
        throw ErrorAplicacion(QStringLiteral("La raíz de \"%1\" no es \"datos\"").arg(archivo));
    return TXMLDatosType(raiz);
}

namespace {

// El texto de un elemento hoja, como lo da el enlace; el lector queda en su cierre.
QString TextoDeHoja(QXmlStreamReader& lector, QLatin1String nombre) {
    QString texto;
    for (auto token = lector.readNext(); token != QXmlStreamReader::EndElement;
         token = lector.readNext()) {
        if (token == QXmlStreamReader::Invalid) return {};  // quien llama ve el error
        if (token == QXmlStreamReader::StartElement)
            throw ErrorAplicacion(
                QStringLiteral("El elemento \"%1\" no contiene un texto").arg(nombre));
        if (token == QXmlStreamReader::Characters && (lector.isCDATA() || !lector.isWhitespace()))
            texto += lector.text();
    }
    return texto;
}

DatosArchivoXML LeerArchivoXML(QXmlStreamReader& lector) {
    DatosArchivoXML archivo;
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
    lector.setNamespaceProcessing(false);
    if (lector.readNextStartElement()) {
        if (lector.qualifiedName() != QLatin1String("datos"))
            throw ErrorAplicacion(QStringLiteral("La raíz de \"%1\" no es \"datos\"").arg(origen));
        EnPrimerHijo(lector, QLatin1String("lanzador"), [&] {
            EnPrimerHijo(lector, QLatin1String("archivos"), [&] {
                while (lector.readNextStartElement()) {
                    if (lector.qualifiedName() == kArchivo)
                        entregar(LeerArchivoXML(lector));
                    else
                        lector.skipCurrentElement();
                }
            });
        });
    }
    // Lo que sigue a la lista también tiene que estar bien formado.
    while (!lector.atEnd()) lector.readNext();
    if (lector.hasError())
        throw ErrorAplicacion(QStringLiteral("%1 (línea %2, columna %3) en \"%4\"")
                                  .arg(lector.errorString())
                                  .arg(lector.lineNumber())
                                  .arg(lector.columnNumber())
                                  .arg(origen));
}
