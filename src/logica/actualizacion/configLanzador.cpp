#include "logica/actualizacion/configLanzador.h"

#include <QCryptographicHash>
#include <QFile>

#include "core/cp1252.h"
#include "core/errores.h"
#include "core/funciones.h"

namespace {
// Recorre el texto y entrega cada línea con la posición donde empieza la siguiente.
template <typename Accion>
void RecorrerLineas(const QByteArray& texto, Accion accion) {
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto[i] != '\r' && texto[i] != '\n') continue;
        const qsizetype fin = i;
        if (texto[i] == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') ++i;
        accion(texto.mid(inicio, fin - inicio), true);
        inicio = i + 1;
    }
    if (inicio < texto.size()) accion(texto.mid(inicio), false);
}

QByteArray Recortar(const QByteArray& valor) {
    qsizetype inicio = 0;
    qsizetype fin = valor.size();
    while (inicio < fin && static_cast<unsigned char>(valor[inicio]) <= ' ') ++inicio;
    while (fin > inicio && static_cast<unsigned char>(valor[fin - 1]) <= ' ') --fin;
    return valor.mid(inicio, fin - inicio);
}
}  // namespace

QByteArray ConFinesCrLf(const QByteArray& texto) {
    QByteArray resultado;
    resultado.reserve(texto.size() + texto.size() / 16);
    RecorrerLineas(texto, [&](const QByteArray& linea, bool conSalto) {
        resultado += linea;
        if (conSalto) resultado += "\r\n";
    });
    return resultado;
}

QList<QByteArray> LineasDeTexto(const QByteArray& texto) {
    QList<QByteArray> lineas;
    RecorrerLineas(texto, [&](const QByteArray& linea, bool) { lineas.append(linea); });
    return lineas;
}

QByteArray CuerpoConfig(const QByteArray& texto) {
    const QByteArray normalizado = ConFinesCrLf(texto);
    qsizetype inicio = 0;
    for (int linea = 0; linea < 3; ++linea) {
        const qsizetype salto = normalizado.indexOf("\r\n", inicio);
        if (salto < 0) return {};
        inicio = salto + 2;
    }
    return normalizado.mid(inicio);
}

QString LeerValorLineas(const QString& ruta, const QList<QByteArray>& lineas) {
    const QStringList etiquetas = Separar(ruta, QStringLiteral("\\"), false);
    if (etiquetas.isEmpty()) return {};
    qsizetype i = 0;
    qsizetype j = 0;
    bool encontrado = false;
    while (!encontrado && i < lineas.size() - 1) {
        const QByteArray apertura = "<" + ACp1252(etiquetas.at(j)) + ">";
        const bool contiene = lineas.at(i).contains(apertura);
        ++i;
        if (!contiene) continue;
        if (j == etiquetas.size() - 1)
            encontrado = true;
        else
            ++j;
    }
    if (!encontrado) return {};
    const QByteArray cierre = "</" + ACp1252(etiquetas.last()) + ">";
    QByteArray valor;
    for (; i < lineas.size(); ++i) {
        // Sin línea de cierre el archivo no sigue el formato: el valor queda vacío.
        if (lineas.at(i).contains(cierre)) return DesdeCp1252(Recortar(valor));
        valor += lineas.at(i);
    }
    return {};
}

QString Md5Texto(const QByteArray& bytes) {
    return QString::fromLatin1(
        QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

QString Md5Archivo(const QString& archivo) {
    QFile entrada(archivo);
    QCryptographicHash md5(QCryptographicHash::Md5);
    if (!entrada.open(QIODevice::ReadOnly) || !md5.addData(&entrada))
        throw ErrorAplicacion(QStringLiteral("No se pudo leer el archivo \"%1\"").arg(archivo));
    return QString::fromLatin1(md5.result().toHex().toUpper());
}

bool VerificarMD5(const QString& archivo, const QString& md5) {
    return Md5Archivo(archivo) == md5.toUpper();
}
