#pragma once
#include <QString>
#include <functional>

// Importación masiva de un archivo CSV con el intérprete de línea de órdenes sqlite3.
struct ImportacionSqlite {
    QString programa = QStringLiteral("sqlite3");
    QString baseDatos;  // el archivo que tiene abierto la conexión del programa
    QString carpeta;    // carpeta de trabajo del intérprete
    QString archivo;    // relativo a `carpeta`
    QString tabla;
    // Campos por línea cuando la lista de campos deja columnas afuera (`dirty`): el
    // aviso del intérprete de que una línea trae esa cantidad es lo esperado. -1: ninguno.
    int camposSinAviso = -1;
};

// Vacía la tabla e importa el archivo en una sola transacción del intérprete, y la
// confirma solo si la importación salió limpia: sin filas rechazadas ni otros avisos
// ni errores. Si no, la tabla queda como estaba y lanza ErrorAplicacion con la causa.
// `atender` se llama mientras se espera al intérprete.
void ImportarConInterprete(const ImportacionSqlite& importacion,
                           const std::function<void()>& atender);
