#pragma once
#include <QString>

// Los archivos con que el programa trabaja: la base ("datos.db" o "info.db"),
// "Config/General.ini", "search.db", "config.xml" y el ejecutable. Ningún archivo
// que el usuario elige para guardar (una exportación, un registro, un documento)
// puede ser uno de ellos.

// Si las dos rutas llevan al mismo archivo (el mismo nodo si los dos existen; si no,
// el mismo lugar con los enlaces seguidos).
bool MismoArchivo(const QString& una, const QString& otra);

// El archivo del programa que `ruta` es, o vacío si no es ninguno. Se decide por el
// archivo mismo y no por cómo está escrita la ruta: un enlace, "..", una carpeta
// enlazada o un enlace duro que llevan a uno de ellos cuentan como ese archivo.
// También cuenta uno que todavía no existe pero se crearía en su lugar.
QString ArchivoDelPrograma(const QString& ruta);

// El mensaje con que se rechaza guardar en `ruta`, o vacío si se puede guardar ahí.
QString RechazoArchivoDelPrograma(const QString& ruta);
