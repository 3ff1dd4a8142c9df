#pragma once
#include <QByteArray>
#include <QString>

// Permisos con que queda el archivo escrito.
enum class PermisosArchivo {
    ComoElAnterior,   // los del archivo que reemplaza; uno nuevo, los de cualquier archivo nuevo
    SoloPropietario,  // 0600 siempre: guarda algo que otros usuarios no deben leer
};

// Escribe un archivo completo o no lo toca: los bytes van a un temporal junto al
// destino, se vuelcan al disco y se comprueban (write, fsync y close con su
// resultado) y solo entonces el temporal reemplaza al destino; después se vuelca
// también la carpeta, para que el cambio de nombre sobreviva a un corte de luz.
// Si algo falla, el destino anterior queda como estaba y el temporal se borra.
//
// Un destino que es un enlace simbólico se escribe a través del enlace: el
// temporal se crea junto al archivo final de la cadena de enlaces y reemplaza a
// ese; el enlace sigue siendo un enlace.
//
// El temporal se llama ".<nombre>.tarvinex-temporal.XXXXXX" y queda bloqueado
// (flock) mientras se escribe. La primera escritura del proceso en una carpeta borra
// allí los temporales abandonados (ver BorrarTemporalesAbandonados); las siguientes
// no vuelven a recorrerla. Donde el sistema de archivos no ofrece bloqueos, la
// escritura sigue sin bloqueo.
//
// No usamos QSaveFile porque en esta versión de Qt su commit() informa éxito
// aunque el último volcado de un archivo chico haya fallado (disco lleno).
// Los fallos lanzan ErrorAplicacion con el nombre del archivo y la causa.
class ArchivoSeguro {
  public:
    explicit ArchivoSeguro(const QString& destino,
                           PermisosArchivo permisos = PermisosArchivo::ComoElAnterior);
    ~ArchivoSeguro();
    ArchivoSeguro(const ArchivoSeguro&) = delete;
    ArchivoSeguro& operator=(const ArchivoSeguro&) = delete;

    void Abrir();
    void Escribir(const char* datos, qint64 largo);
    void Escribir(const QByteArray& datos) { Escribir(datos.constData(), datos.size()); }
    // Vuelca, cierra y pone el archivo en su lugar.
    void Confirmar();
    // Borra el temporal; el destino queda como estaba.
    void Descartar();

    const QString& Destino() const { return destino_; }
    // Ruta del temporal abierto, para una biblioteca que escribe el archivo por su
    // nombre en lugar de hacerlo con Escribir.
    QString Temporal() const;

  private:
    [[noreturn]] void Fallar(const QString& que, int error);
    void CrearTemporal();
    void VolcarCarpeta();

    QString destino_;
    PermisosArchivo permisos_;
    QByteArray final_;  // el archivo que se reemplaza: el destino con sus enlaces resueltos
    QByteArray temporal_;
    int descriptor_ = -1;
    int candado_ = -1;  // mantiene el flock del temporal hasta después del rename
};

// El caso de siempre: todo el contenido de una vez.
void EscribirArchivoSeguro(const QString& destino, const QByteArray& contenido,
                           PermisosArchivo permisos = PermisosArchivo::ComoElAnterior);

// Mientras vive, una escritura cuyo destino está directamente en `carpeta` reemplaza un
// enlace que esté en su lugar en vez de escribir a través de él. Es para una carpeta
// cuyos archivos son todos del programa (la temporal de la sincronización): ahí un
// enlace no puede ser del usuario, y seguirlo llevaría la escritura a un archivo ajeno,
// también si apareció después de limpiar la carpeta.
class EnlacesReemplazadosEn {
  public:
    explicit EnlacesReemplazadosEn(const QString& carpeta);
    ~EnlacesReemplazadosEn();
    EnlacesReemplazadosEn(const EnlacesReemplazadosEn&) = delete;
    EnlacesReemplazadosEn& operator=(const EnlacesReemplazadosEn&) = delete;

  private:
    QByteArray carpeta_;
};

// Borra los temporales de escrituras interrumpidas que quedaron en `carpeta` (no en
// sus subcarpetas). Solo se borran archivos comunes con la marca de los temporales,
// nunca a través de un enlace; los que una escritura en curso tiene bloqueados
// quedan, y donde no hay bloqueos, los que no tienen un día sin cambios. Las
// escrituras de este proceso en esa carpeta ya no la recorren. No lanza: un
// temporal que no se puede borrar queda.
void BorrarTemporalesAbandonados(const QString& carpeta);

// Lee el archivo entero; lanza ErrorAplicacion si no se puede abrir o si la
// lectura falla en algún punto, así nada se escribe a partir de una lectura
// cortada.
QByteArray LeerArchivoEntero(const QString& archivo);
