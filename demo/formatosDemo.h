#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <optional>
#include <vector>

class Sentencia;

// Formatos de los datos que el servidor de la demo intercambia con el programa.

#include "demo/gzipMemoria.h"

// Un valor de la fila actual en un registro CSV de la importación masiva: el número
// con "." y texto entre comillas solo cuando lleva "," comillas o saltos. NULL queda
// vacío.
void AgregarValorCsv(QByteArray& linea, const Sentencia& fila, int columna);
// Un valor de la fila actual en una línea de la importación fila por fila: \N para
// NULL y texto vacío, números con ".", texto entre comillas sin "," ni comillas
// (quien lee la línea no los respeta).
void AgregarValorLinea(QByteArray& linea, const Sentencia& fila, int columna);

// Las líneas no vacías de un archivo de texto (fin CR LF, LF o CR).
QList<QByteArray> LineasDe(QByteArrayView datos);
// Los valores de una línea del archivo subido ("a","b",1.5,\N|): separados por ",",
// sin las comillas que los encierran; el "|" final no es parte del último. \N y un
// valor vacío son NULL.
std::vector<std::optional<QByteArray>> ValoresSubidos(QByteArrayView linea);
