#pragma once
#include <QByteArrayView>
#include <QString>

// gzip (RFC 1952) de un archivo entero. Lanzan ErrorAplicacion con la causa.
// nivel: el de zlib, de 1 a 9; -1 el de omisión (6). De un origen que solo su dueño
// puede leer, el comprimido queda también solo para su dueño (0600).
void ComprimirGzip(const QString& origen, const QString& destinoGz, int nivel = -1);
// Extrae un gzip o, igual, unos datos con envoltura zlib (RFC 1950, lo que escribe
// `gzcompress` de PHP). Falla con un flujo truncado o una suma de control que no
// coincide; el destino queda intacto. Como `gzip -d`, los bytes que siguen al último
// miembro completo sin ser otro miembro se dejan de lado: devuelve cuántos fueron
// (0 si no hubo).
qint64 ExtraerGzip(const QString& origenGz, const QString& destino);
// Si los datos empiezan con la cabecera de un gzip (deflate).
bool EsGzip(QByteArrayView datos);
// Si los datos empiezan con la cabecera de un gzip o de unos datos zlib (ventana de
// 32 KB, sin diccionario: lo que escribe zlib con sus valores de siempre).
bool EsComprimido(QByteArrayView datos);
// El nombre de archivo guardado en la cabecera del primer miembro (vacío si no
// guarda ninguno o si el archivo no es un gzip). Es solo un dato: nunca una ruta.
QString NombreGuardadoGzip(const QString& archivoGz);
