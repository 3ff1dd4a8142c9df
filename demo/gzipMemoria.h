#pragma once
#include <QByteArray>

// gzip (RFC 1952) en memoria, para los servidores de la demo y de las pruebas.
// `nombreGuardado` va en la cabecera cuando no está vacío. Lanzan ErrorAplicacion.
QByteArray EnGzip(const QByteArray& datos, const QByteArray& nombreGuardado = {});
// Lanza ErrorAplicacion si los bytes no son un gzip completo.
QByteArray DesdeGzip(const QByteArray& gzip);
