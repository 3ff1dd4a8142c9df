#include "logica/actualizacion/mapping_xml.h"

#include <QDomDocument>
#include <QFile>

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

DatosArchivoXML TXMLArchivoType::Valores() const {
    return {nombre(), path(), tamanio(), valor_MD5()};
}

IXMLDatosType CargarXMLDatos(const QString& archivo) {
    QFile entrada(archivo);
    if (!entrada.open(QIODevice::ReadOnly))
        throw ErrorAplicacion(QStringLiteral("No se pudo abrir el archivo \"%1\"").arg(archivo));
    return CargarXMLDatos(entrada.readAll(), archivo);
}

IXMLDatosType CargarXMLDatos(const QByteArray& contenido, const QString& origen) {
    QDomDocument documento;
    QString error;
    int linea = 0;
    int columna = 0;
    if (!documento.setContent(contenido, &error, &linea, &columna))
        throw ErrorAplicacion(QStringLiteral("%1 (línea %2, columna %3) en \"%4\"")
                                  .arg(error)
                                  .arg(linea)
                                  .arg(columna)
                                  .arg(origen));
    const QDomElement raiz = documento.documentElement();
    if (raiz.tagName() != QLatin1String("datos"))
        throw ErrorAplicacion(QStringLiteral("La raíz de \"%1\" no es \"datos\"").arg(origen));
    return TXMLDatosType(raiz);
}
