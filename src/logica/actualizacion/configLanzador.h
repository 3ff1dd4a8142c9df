#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

// Rutinas de "config.xml" sobre bytes: los saltos de línea, el lector de líneas
// que busca etiquetas y la regla del MD5 del encabezado.

// Cada CR LF, CR o LF pasa a ser CR LF; no se agrega un salto al final.
QByteArray ConFinesCrLf(const QByteArray& texto);
// Las líneas del texto, cortadas en CR LF, CR o LF, sin sus saltos.
QList<QByteArray> LineasDeTexto(const QByteArray& texto);
// El texto con saltos CR LF sin sus tres primeras líneas: lo que cubre el MD5.
QByteArray CuerpoConfig(const QByteArray& texto);
// El texto sin sus tres primeras líneas, con los saltos como están: el documento
// XML, que lee cualquier salto igual. Vacío si no tiene tres líneas completas.
QByteArray SinEncabezado(const QByteArray& texto);

// El lector de líneas: la ruta nombra un elemento por su cadena de etiquetas
// separadas por "\" ("datos\lanzador\Ejecutable"). Cada etiqueta de apertura se
// busca, sin atributos, desde la línea que sigue a la de la anterior (nunca en la
// última línea); el valor son las líneas entre la última y la de su etiqueta de
// cierre, unidas sin separador y recortadas. Vacío si algo falta.
QString LeerValorLineas(const QString& ruta, const QList<QByteArray>& lineas);

// Si el MD5 del encabezado cubre este cuerpo (con saltos CR LF, como lo da
// CuerpoConfig): el de esos bytes o el del mismo texto con saltos LF, que es como
// lo calcula un servidor sobre el texto que envía.
bool Md5CubreCuerpo(const QByteArray& cuerpo, const QString& md5);

// MD5 en 32 dígitos hexadecimales en mayúsculas.
QString Md5Texto(const QByteArray& bytes);
// MD5 (los 16 bytes) de lo que queda por leer del descriptor; vacío si la lectura
// falla. Con un largo conocido (el del archivo) no hace falta leer hasta el final
// para saber que terminó.
QByteArray Md5DeDescriptor(int descriptor, int64_t largo = -1);
// MD5 de un archivo; lanza ErrorAplicacion si no se puede leer.
QString Md5Archivo(const QString& archivo);
// El MD5 del archivo es el texto dado, sin distinguir mayúsculas.
bool VerificarMD5(const QString& archivo, const QString& md5);
