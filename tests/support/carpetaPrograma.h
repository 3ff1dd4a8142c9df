#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <optional>

// Carpeta de programa nueva y vacía para una prueba. Mientras vive es la carpeta
// del programa (FijarDirectorioAplicacion); al destruirse la desfija, borra la
// carpeta y devuelve TARVINEX_SERVIDOR a su valor anterior si se cambió.
// "Config/" no se crea sola: hay pruebas que la necesitan ausente.
class CarpetaPrograma {
  public:
    CarpetaPrograma();
    ~CarpetaPrograma();
    CarpetaPrograma(const CarpetaPrograma&) = delete;
    CarpetaPrograma& operator=(const CarpetaPrograma&) = delete;

    QString Carpeta() const;                    // terminada en "/"
    QString Ruta(const QString& nombre) const;  // Carpeta() + nombre

    QString CrearCarpeta(const QString& nombre);  // devuelve su ruta, terminada en "/"
    QString CrearCarpetaConfig() { return CrearCarpeta(QStringLiteral("Config")); }

    // Crea (o reemplaza) la base con las tablas de esquema/schema.sql.
    QString CrearBaseDatos(const QString& nombre = QStringLiteral("datos.db"));

    // Origen del servidor para esta prueba, por ejemplo "https://127.0.0.1:8443".
    void FijarServidor(const QString& origen);

    // Copia el ejecutable dentro de la carpeta (una copia y no un enlace, porque la
    // carpeta del programa es la del ejecutable ya resuelto). Devuelve la ruta.
    QString PrepararEjecutable(const QString& ejecutable);

  private:
    QTemporaryDir temporal_;
    bool servidorFijado_ = false;
    std::optional<QByteArray> servidorAnterior_;
};
