#pragma once
#include <QDateTime>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <span>

#include "core/tipoPedido.h"

// Las tablas de la base local y las columnas que el programa nombra, con el tipo y
// el ancho con que las lee y escribe. El programa no crea tablas: el archivo llega
// completo y puede tener más columnas que las de aquí.

enum class TipoColumna { Texto, TextoLargo, Entero, Real, FechaHora };

struct Columna {
    QStringView nombre;
    TipoColumna tipo;
    int ancho;  // caracteres de un Texto; 0 en los demás tipos
    bool requerida;
};

struct Tabla {
    QStringView nombre;
    std::span<const Columna> columnas;  // en el orden de la tabla guardada
};

std::span<const Tabla> Tablas();
const Tabla* BuscarTabla(QStringView tabla);  // nullptr si el programa no la nombra
const Columna* BuscarColumna(QStringView tabla, QStringView columna);

// Un Texto se guarda y se lee con a lo sumo su ancho; los demás tipos no cambian.
QString CortarAlAncho(const Columna& columna, const QString& texto);
// Lanza ErrorAplicacion si la tabla o la columna no son de las nombradas.
QString CortarAlAncho(QStringView tabla, QStringView columna, const QString& texto);

// Fecha y hora guardadas como texto "yyyy-mm-dd hh:nn:ss": el orden del texto es
// el cronológico.
inline constexpr QStringView FormatoFechaHora = u"yyyy-MM-dd HH:mm:ss";
QString TextoFechaHora(const QDateTime& fechaHora);   // vacío si no es válida
QDateTime FechaHoraDesdeTexto(const QString& texto);  // inválida si no tiene esa forma

// Valores de las marcas de fila `borrado` ("S" borrada) y `dirty` ("S" cambiada y
// sin enviar); "N" en los demás casos.
inline constexpr QLatin1StringView MarcaSi{"S", 1};
inline constexpr QLatin1StringView MarcaNo{"N", 1};

// Los textos que dependen del tipo de documento.

struct TipoDocumento {
    TipoPedido tipo;
    QStringView comandoNuevo;      // comando de la ventana de lista de precios
    QStringView prefijo;           // de `codigo_pedido`
    QStringView leyendaLineas;     // título sobre las líneas
    QStringView comandoPrincipal;  // comando de la ventana principal
    QStringView tituloLista;       // título de la ventana de lista
};

std::span<const TipoDocumento> TiposDocumento();
const TipoDocumento& DatosTipoDocumento(TipoPedido tipo);
const TipoDocumento* BuscarTipoDocumento(int tipoPedido);   // nullptr si no es 1, 2 ni 3
const TipoDocumento* BuscarTipoDocumento(TipoPedido tipo);  // el guardado puede no ser ninguno
