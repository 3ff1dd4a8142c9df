#pragma once
#include <QString>

// gzip (RFC 1952) de un archivo entero. Lanzan ErrorAplicacion con la causa.
// nivel: el de zlib, de 1 a 9; -1 el de omisión (6).
void ComprimirGzip(const QString& origen, const QString& destinoGz, int nivel = -1);
// Falla con un flujo truncado o un CRC que no coincide; el destino queda intacto.
// Como `gzip -d`, los bytes que siguen al último miembro completo sin ser otro
// miembro se dejan de lado: devuelve cuántos fueron (0 si no hubo).
qint64 ExtraerGzip(const QString& origenGz, const QString& destino);
// El nombre de archivo guardado en la cabecera del primer miembro (vacío si no
// guarda ninguno o si el archivo no es un gzip). Es solo un dato: nunca una ruta.
QString NombreGuardadoGzip(const QString& archivoGz);
