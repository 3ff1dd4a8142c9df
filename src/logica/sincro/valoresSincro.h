#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <vector>

class Sentencia;

// Cómo viajan los valores de una columna, según el nombre de su tipo declarado en
// la base (la base real puede usar más nombres que los de las pruebas). La misma
// regla sirve a la subida y a la importación.
enum class ClaseColumna { FechaHora, Entero, Texto, Real, Otra, SinTipo };
ClaseColumna ClaseDeclarada(const QString& tipoDeclarado);

// --- Subida ---

// Agrega a la línea del archivo a subir el valor de la columna en la fila actual:
// \N si está vacío; texto limpio entre comillas; números con "."; fecha y hora
// "yyyy-mm-dd hh:nn:ss" entre comillas; nada para las demás clases. Lanza
// ErrorAplicacion si el valor guardado no se puede leer como su clase.
void AgregarValorSubida(QByteArray& linea, const Sentencia& fila, int columna, ClaseColumna clase);
// Si el texto se lee como la fecha y hora de una fila a subir: "yyyy-mm-dd", con o
// sin hora "hh:nn[:ss]". El sello del inicio de una corrida se guarda en las filas
// que sube, así que tiene que pasar esta misma regla.
bool EsFechaGuardada(QByteArrayView texto);
// Lo mismo que LimpiarTexto sobre bytes Windows-1252: "," comillas "|" y apóstrofos
// pasan a blanco, CR LF a un blanco, y un CR o LF suelto también a un blanco; si
// termina en "\", le sigue un blanco.
void AgregarTextoLimpio(QByteArray& destino, QByteArrayView texto);

// --- Importación fila por fila ---

// Separa una línea del archivo bajado en sus valores, sin comillas. Corta en cada
// coma que no esté dentro de un valor entre comillas, así un valor vacío ocupa su
// columna. Unas comillas protegen solo si abren el valor y cierran justo antes de
// una coma o del fin de la línea (un par "" dentro no cierra); las demás comillas
// se quitan. `valores` se reutiliza entre líneas; devuelve cuántos hay.
qsizetype SepararLinea(QByteArrayView linea, std::vector<QByteArray>& valores);

// Un valor del archivo bajado convertido según la clase de su columna. El texto
// apunta a la memoria del valor original o a `memoria`, y vale mientras ellos.
struct ValorBajado {
    enum class Tipo { Nulo, Entero, Real, Texto } tipo = Tipo::Nulo;
    int64_t entero = 0;
    double real = 0;
    QByteArrayView texto;
};

// Vacío y \N dan NULL. Lanza ErrorAplicacion si el valor no se puede leer como su
// clase (entero decimal; real con "." o ","; fecha y hora "a-m-d h:n:s", año 0 NULL).
ValorBajado ConvertirValorBajada(const QByteArray& valor, ClaseColumna clase, QByteArray& memoria);
void EnlazarValorBajado(Sentencia& sentencia, int indice, const ValorBajado& valor);
// Forma única de un valor para buscar filas por clave: 123456 guardado como número
// y "123456" leído del archivo dan lo mismo.
QByteArray ClaveDeValor(const ValorBajado& valor);
QByteArray ClaveGuardada(const Sentencia& fila, int columna);
