#pragma once
#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QString>

// Enlace XML del documento de "config.xml" (sin su encabezado). Cada clase envuelve
// un elemento del documento cargado; el documento vive mientras viva alguna de
// ellas. Leer un elemento que falta lo crea vacío en la copia cargada (que nunca se
// guarda), así que se lee como texto vacío o como colección vacía.

// Los cuatro valores de un "archivo" de la lista, ya leídos.
struct DatosArchivoXML {
    QString nombre;
    QString path;
    QString tamanio;
    QString valor_MD5;
};

class TXMLNodo {
  public:
    explicit TXMLNodo(QDomElement nodo) : documento_(nodo.ownerDocument()), nodo_(nodo) {}

  protected:
    // El primer hijo con ese nombre, creado vacío si no está.
    QDomElement Hijo(const QString& nombre) const;
    // Texto del hijo; lanza ErrorAplicacion si su contenido no es un solo texto.
    QString Leer(const QString& nombre) const;
    void Escribir(const QString& nombre, const QString& valor);

    QDomDocument documento_;  // mantiene vivo el documento cargado
    QDomElement nodo_;
};

class TXMLArchivoType : public TXMLNodo {
  public:
    using TXMLNodo::TXMLNodo;
    QString nombre() const { return Leer(QStringLiteral("nombre")); }
    QString path() const { return Leer(QStringLiteral("path")); }
    QString tamanio() const { return Leer(QStringLiteral("tamanio")); }
    QString valor_MD5() const { return Leer(QStringLiteral("valor_MD5")); }
    void Set_nombre(const QString& valor) { Escribir(QStringLiteral("nombre"), valor); }
    void Set_path(const QString& valor) { Escribir(QStringLiteral("path"), valor); }
    void Set_tamanio(const QString& valor) { Escribir(QStringLiteral("tamanio"), valor); }
    void Set_valor_MD5(const QString& valor) { Escribir(QStringLiteral("valor_MD5"), valor); }
    DatosArchivoXML Valores() const;
};

// Los elementos "archivo", en el orden del documento.
class TXMLArchivosType : public TXMLNodo {
  public:
    using TXMLNodo::TXMLNodo;
    int Count() const;
    TXMLArchivoType Get_archivo(int indice) const;  // desde 0; lanza fuera de rango
    // Todos, en una sola pasada por los hermanos (Get_archivo recorre desde el primero).
    QList<TXMLArchivoType> Todos() const;
    TXMLArchivoType Add();
    TXMLArchivoType Insert(int indice);
};

class TXMLLanzadorType : public TXMLNodo {
  public:
    using TXMLNodo::TXMLNodo;
    QString nomAplicacion() const { return Leer(QStringLiteral("nomAplicacion")); }
    QString nomBaseDatos() const { return Leer(QStringLiteral("nomBaseDatos")); }
    QString Ejecutable() const { return Leer(QStringLiteral("Ejecutable")); }
    QString icono() const { return Leer(QStringLiteral("icono")); }
    QString splash() const { return Leer(QStringLiteral("splash")); }
    TXMLArchivosType archivos() const { return TXMLArchivosType(Hijo(QStringLiteral("archivos"))); }
    void Set_nomAplicacion(const QString& valor) {
        Escribir(QStringLiteral("nomAplicacion"), valor);
    }
    void Set_nomBaseDatos(const QString& valor) { Escribir(QStringLiteral("nomBaseDatos"), valor); }
    void Set_Ejecutable(const QString& valor) { Escribir(QStringLiteral("Ejecutable"), valor); }
    void Set_icono(const QString& valor) { Escribir(QStringLiteral("icono"), valor); }
    void Set_splash(const QString& valor) { Escribir(QStringLiteral("splash"), valor); }
};

class TXMLSubidorType : public TXMLNodo {
  public:
    using TXMLNodo::TXMLNodo;
    QString header() const { return Leer(QStringLiteral("header")); }
    QString footer() const { return Leer(QStringLiteral("footer")); }
    QString files() const { return Leer(QStringLiteral("files")); }
    void Set_header(const QString& valor) { Escribir(QStringLiteral("header"), valor); }
    void Set_footer(const QString& valor) { Escribir(QStringLiteral("footer"), valor); }
    void Set_files(const QString& valor) { Escribir(QStringLiteral("files"), valor); }
};

class TXMLDatosType : public TXMLNodo {
  public:
    using TXMLNodo::TXMLNodo;
    TXMLLanzadorType lanzador() const { return TXMLLanzadorType(Hijo(QStringLiteral("lanzador"))); }
    TXMLSubidorType subidor() const { return TXMLSubidorType(Hijo(QStringLiteral("subidor"))); }
};

using IXMLDatosType = TXMLDatosType;
using IXMLLanzadorType = TXMLLanzadorType;
using IXMLArchivosType = TXMLArchivosType;
using IXMLArchivoType = TXMLArchivoType;
using IXMLSubidorType = TXMLSubidorType;

// Carga el archivo (la codificación la dice su declaración; UTF-8 si no declara
// ninguna) y devuelve su raíz "datos". Lanza ErrorAplicacion si el archivo no se
// puede leer, no es XML bien formado o su raíz no es "datos".
IXMLDatosType CargarXMLDatos(const QString& archivo);
// Lo mismo con el documento ya leído; `origen` lo nombra en los errores.
IXMLDatosType CargarXMLDatos(const QByteArray& documento, const QString& origen);
