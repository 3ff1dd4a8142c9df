#pragma once
#include <QByteArray>
#include <QMap>
#include <QString>

// Las entradas de un archivo ZIP (guardadas o comprimidas con deflate), leídas del
// directorio central. Vacío si el archivo no es un ZIP que se pueda leer.
QMap<QString, QByteArray> LeerZip(const QString& archivo);
