#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "core/archivoSeguro.h"

class QLabel;
class QLocale;

// Carpeta del programa: la del ejecutable, siempre terminada en "/".
QString DirectorioAplicacion();
// Las pruebas que llaman a las rutinas dentro de su propio proceso fijan aquí su
// carpeta de programa temporal; vacío vuelve a la del ejecutable.
void FijarDirectorioAplicacion(const QString& carpeta);

// Direcciones del servidor. El origen sale de la compilación, o de la variable de
// entorno TARVINEX_SERVIDOR cuando está puesta (pruebas y demo).
QString UrlSitioWeb();
QString UrlServidor();
QString UrlDescargas();  // host de las bibliotecas del instalador, sin "/" final
QString EmailContacto();
QString UrlLogin();  // formato con %s, %s, %d
QString UrlLanzador();
QString UrlFechaServidor();
QString UrlIndicadorServidor();
QString UrlProducto(const QString& articulo);

QString CodificarTextoURL(const QString& texto);
double ConvertirNumero(const QString& texto);  // lanza ErrorAplicacion si no es número
// Entero decimal; lanza ErrorAplicacion "\"<texto>\" no es un número entero válido".
int ConvertirEntero(const QString& texto);
// Lanza el error de ConvertirEntero para `texto` (de quien lee enteros con otras reglas).
[[noreturn]] void RechazarEntero(const QString& texto);
// La fecha de esos números; si no existe lanza ErrorAplicacion "\"<texto>\" no es una
// fecha válida", con el texto del que salieron.
QDate ConvertirFecha(int anio, int mes, int dia, const QString& texto);
// Lo mismo con los separadores de un idioma dado (la anterior usa el del sistema).
double ConvertirNumero(const QString& texto, const QLocale& idioma);

QStringList Separar(const QString& texto, const QString& separador, bool conservarVacios);
QString QuitarElemento(const QString& lista, const QString& elemento, QChar separador);
QString NumeroAleatorio(int n);
// Un valor como celda de un texto separado por tabuladores: cada salto de línea ("\r\n",
// "\r" o "\n") o tabulador pasa a ser un blanco, así la fila queda en una línea y cada
// valor en su columna. Los demás caracteres quedan como están.
QString CeldaTextoTabulado(QString texto);

// Palabras de un texto: tramos máximos sin separadores (una racha de separadores
// cuenta como uno). La palabra n empieza en 1; más allá de la última es vacía.
int CantidadPalabras(const QString& texto, const QString& separadores);
QString ExtraerPalabra(int n, const QString& texto, const QString& separadores);
bool PalabraPresente(const QString& palabra, const QString& texto, const QString& separadores);

QString ArchivoMembrete();
QString ArchivoServidor(const QString& marcaCarpeta);  // lanza si falta config.xml
QString ArchivoMembreteServidor();
QString ArchivoManual();

// Archivos de texto del programa: Windows-1252 y CR LF. Leer separa las líneas en
// CR LF, CR o LF y lanza si el archivo no se puede leer entero; escribir pasa por
// ArchivoSeguro, y lanza ErrorAplicacion con el nombre del archivo si algo falla.
QStringList LeerLineas(const QString& archivo);
void EscribirLineas(const QString& archivo, const QStringList& lineas,
                    PermisosArchivo permisos = PermisosArchivo::ComoElAnterior);
