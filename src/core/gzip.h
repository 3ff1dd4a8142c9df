#pragma once
#include <QString>

// gzip (RFC 1952) de un archivo entero. Lanzan ErrorAplicacion con la causa.
void ComprimirGzip(const QString& origen, const QString& destinoGz);
// Falla con un flujo truncado o un CRC que no coincide; el destino queda intacto.
void ExtraerGzip(const QString& origenGz, const QString& destino);
