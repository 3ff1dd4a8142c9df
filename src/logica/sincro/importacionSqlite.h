#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// Importación masiva de un archivo CSV con el intérprete de línea de órdenes sqlite3.
struct ImportacionSqlite {
    QString programa = QStringLiteral("sqlite3");
    QString baseDatos;  // el archivo que tiene abierto la conexión del programa
    QString carpeta;    // carpeta de trabajo del intérprete
    QString archivo;    // relativo a `carpeta`
    QString tabla;
    // Los campos de cada línea, separados por comas, cuando dejan columnas de la tabla
    // afuera (`dirty`); vacío: las líneas traen todas las columnas.
    QString campos;
};

// Vacía la tabla e importa el archivo en una sola transacción del intérprete. Las
// líneas vacías del final del archivo se quitan antes (como las salta la
// importación fila por fila). Confirma solo si nada se perdió ni se corrió: ninguna
// línea con otra cantidad de campos, ninguna fila rechazada, ningún error, y tantas
// filas en la tabla como registros trae el archivo. Si no, la tabla queda como
// estaba y lanza ErrorAplicacion con la causa en castellano. Devuelve los demás
// avisos del intérprete (por ejemplo, unas comillas sin duplicar dentro de un
// valor, que guarda tal cual), para el registro de errores.
// `atender` se llama mientras se espera al intérprete.
QStringList ImportarConInterprete(const ImportacionSqlite& importacion,
                                  const std::function<void()>& atender);
