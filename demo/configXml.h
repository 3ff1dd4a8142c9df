#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// Un "archivo" de la lista de config.xml.
struct ArchivoListado {
    QString nombre;  // URL
    QString path;
    QString tamanio;
    QString md5;
};

// El documento "datos" con una etiqueta o un valor por línea y saltos CR LF.
QByteArray DocumentoConfig(const QString& titulo, const QString& ejecutable,
                           const QList<ArchivoListado>& archivos);
// Las tres líneas del encabezado con el MD5 del documento, seguidas del documento.
QByteArray ConEncabezadoMD5(const QByteArray& documento);
// Un config.xml correcto.
QByteArray ConfigXml(const QString& titulo,
                     const QString& ejecutable = QStringLiteral("Tarvinex_CD"),
                     const QList<ArchivoListado>& archivos = {});
// MD5 en hexadecimal, mayúsculas.
QString Md5De(const QByteArray& bytes);
// Un archivo listado que se sirve con estos bytes: su tamaño y su MD5 son los de ellos.
ArchivoListado Listado(const QString& url, const QByteArray& contenido,
                       const QString& path = QString());
