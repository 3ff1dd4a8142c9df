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

namespace {

// La forma en que el servidor escribe la lista: solo ASCII, etiquetas sin atributos
// ni espacios, sin entidades, comentarios, CDATA ni instrucciones. Se recorre
// byte a byte, mucho más rápido que con el lector general; ante cualquier otra cosa
// se deja al lector general, que da el mismo resultado o el error que corresponda.
class LectorSimple {
  public:
    explicit LectorSimple(QByteArrayView texto) : texto_(texto) {}

    // La lista, o nada si el documento no tiene la forma simple.
    std::optional<std::vector<DatosArchivoXML>> Leer();

  private:
    enum class Papel { Otro, Raiz, Lanzador, Archivos, Archivo, Campo };
    struct Marco {
        QByteArrayView nombre;
        Papel papel;
        int campo = -1;
    };

    bool SaltarDeclaracion();
    bool Abrir(QByteArrayView nombre);
    bool Cerrar(QByteArrayView nombre);
    void GuardarCampo(QByteArrayView texto);

    QByteArrayView texto_;
    qsizetype pos_ = 0;
    std::vector<Marco> pila_;
    bool raizVista_ = false;
    bool lanzadorVisto_ = false;
    bool archivosVisto_ = false;
    bool leidos_[4] = {};
    DatosArchivoXML actual_;
    std::vector<DatosArchivoXML> archivos_;
};

const char* const kCampos[4] = {"nombre", "path", "tamanio", "valor_MD5"};

bool EsEspacio(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool EsInicioDeNombre(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool EsDeNombre(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

// Un byte que el documento simple puede llevar en un texto. Sin "]": así ningún
// texto puede llevar "]]>", que XML no admite fuera de CDATA.
inline bool EsDeTexto(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x80 && c != '&' && c != ']' &&
           (byte >= 0x20 || c == '\t' || c == '\n' || c == '\r');
}

// El texto de un valor como lo da el lector general: vacío si es solo espacios, y
// cada salto de línea (CR LF, CR o LF) como LF.
QString TextoDeValor(QByteArrayView texto) {
    if (std::all_of(texto.begin(), texto.end(), [](char c) { return EsEspacio(c); })) return {};
    QString valor(texto.size(), Qt::Uninitialized);
    qsizetype largo = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto[i] == '\r') {
            if (i + 1 < texto.size() && texto[i + 1] == '\n') continue;
            valor[largo++] = u'\n';
        } else {
            valor[largo++] = QLatin1Char(texto[i]);
        }
    }
    valor.truncate(largo);
    return valor;
}

bool LectorSimple::SaltarDeclaracion() {
    if (!texto_.startsWith("<?xml")) return true;
    const qsizetype fin = texto_.indexOf("?>");
    if (fin < 0) return false;
    static const QRegularExpression kDeclaracion(
        QStringLiteral(
            R"(^<\?xml\s+version\s*=\s*(["'])1\.0\1(\s+encoding\s*=\s*(["'])(windows-1252|utf-8|iso-8859-1)\3)?\s*\?>$)"),
        QRegularExpression::CaseInsensitiveOption);
    if (!kDeclaracion.match(QString::fromLatin1(texto_.first(fin + 2))).hasMatch()) return false;
    pos_ = fin + 2;
    return true;
}

bool LectorSimple::Abrir(QByteArrayView nombre) {
    if (pila_.empty()) {
        if (raizVista_ || nombre != "datos") return false;
        raizVista_ = true;
        pila_.push_back({nombre, Papel::Raiz});
        return true;
    }
    const Marco& padre = pila_.back();
    Marco marco{nombre, Papel::Otro};
    if (padre.papel == Papel::Campo) return false;  // un valor que contiene elementos
    if (padre.papel == Papel::Raiz && nombre == "lanzador" && !lanzadorVisto_) {
        lanzadorVisto_ = true;
        marco.papel = Papel::Lanzador;
    } else if (padre.papel == Papel::Lanzador && nombre == "archivos" && !archivosVisto_) {
        archivosVisto_ = true;
        marco.papel = Papel::Archivos;
    } else if (padre.papel == Papel::Archivos && nombre == "archivo") {
        marco.papel = Papel::Archivo;
        actual_ = {};
        std::fill(std::begin(leidos_), std::end(leidos_), false);
    } else if (padre.papel == Papel::Archivo) {
        for (int i = 0; i < 4; ++i) {
            if (leidos_[i] || nombre != kCampos[i]) continue;
            leidos_[i] = true;
            marco.papel = Papel::Campo;
            marco.campo = i;
        }
    }
    pila_.push_back(marco);
    return true;
}

bool LectorSimple::Cerrar(QByteArrayView nombre) {
    if (pila_.empty() || pila_.back().nombre != nombre) return false;
    if (pila_.back().papel == Papel::Archivo) archivos_.push_back(std::move(actual_));
    pila_.pop_back();
    return true;
}

void LectorSimple::GuardarCampo(QByteArrayView texto) {
    QString* campos[4] = {&actual_.nombre, &actual_.path, &actual_.tamanio, &actual_.valor_MD5};
    *campos[pila_.back().campo] = TextoDeValor(texto);
}

std::optional<std::vector<DatosArchivoXML>> LectorSimple::Leer() {
    if (!SaltarDeclaracion()) return std::nullopt;
    while (pos_ < texto_.size()) {
        qsizetype menor = texto_.indexOf('<', pos_);
        if (menor < 0) menor = texto_.size();
        const QByteArrayView texto = texto_.sliced(pos_, menor - pos_);
        if (!std::all_of(texto.begin(), texto.end(), [](char c) { return EsDeTexto(c); }))
            return std::nullopt;
        if (pila_.empty() &&
            !std::all_of(texto.begin(), texto.end(), [](char c) { return EsEspacio(c); }))
            return std::nullopt;
        if (!pila_.empty() && pila_.back().papel == Papel::Campo) GuardarCampo(texto);
        if (menor == texto_.size()) break;
        const bool cierre = menor + 1 < texto_.size() && texto_[menor + 1] == '/';
        qsizetype fin = menor + (cierre ? 2 : 1);
        const qsizetype inicioNombre = fin;
        while (fin < texto_.size() && EsDeNombre(texto_[fin])) ++fin;
        const QByteArrayView nombre = texto_.sliced(inicioNombre, fin - inicioNombre);
        if (nombre.isEmpty() || !EsInicioDeNombre(nombre[0]) || fin >= texto_.size())
            return std::nullopt;
        const bool vacio = !cierre && texto_[fin] == '/';
        if (vacio) ++fin;
        if (fin >= texto_.size() || texto_[fin] != '>') return std::nullopt;
        pos_ = fin + 1;
        if (cierre ? !Cerrar(nombre) : !Abrir(nombre) || (vacio && !Cerrar(nombre)))
            return std::nullopt;
    }
    if (!raizVista_ || !pila_.empty()) return std::nullopt;
    return std::move(archivos_);
}

}  // namespace

void RecorrerArchivosXML(const QByteArray& documento, const QString& origen,
                         const std::function<void(DatosArchivoXML&&)>& entregar) {
    if (auto simples = LectorSimple(documento).Leer()) {
        for (DatosArchivoXML& archivo : *simples) entregar(std::move(archivo));
        return;
    }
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
