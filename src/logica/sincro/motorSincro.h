#pragma once
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <exception>
#include <optional>
#include <vector>

#include "core/clienteHttp.h"
#include "core/tipoSincro.h"

class CausaError;
class ErrorAplicacion;
class CandadoArchivo;
class TdmBase;
class BaseDatos;

// Lo que una corrida de sincronización muestra mientras avanza. La ventana lo
// pinta; las pruebas lo anotan.
class InformeSincro {
  public:
    virtual ~InformeSincro() = default;
    virtual void LimpiarRegistro() = 0;
    virtual void Registrar(const QString& texto) = 0;  // una línea del registro
    virtual void MostrarTabla(const QString& texto) = 0;
    virtual void MostrarPaso(const QString& texto) = 0;
    virtual void ProgresoTablas(int posicion, int maximo) = 0;
    // Máximo 0: nada que medir todavía (barra vacía).
    virtual void ProgresoRegistros(int64_t posicion, int64_t maximo) = 0;
    // Empieza (animación en marcha, "Enviar" deshabilitado) o termina una corrida.
    virtual void Ocupado(bool ocupado) = 0;
    // Atiende los eventos pendientes de las ventanas; se llama cada 50 ms como mucho.
    virtual void Atender() = 0;
};

// Lo que la corrida hace con una tabla. Se guarda como la letra de su entrada en
// Tablas ("tabla;letra;título"): "B" solo la baja y reemplaza su contenido, "S" solo
// la sube, "R" la sube y después la baja, combinando las filas por su clave.
enum class TransferenciaTabla : char { SoloBajada = 'B', SoloSubida = 'S', SubidaYBajada = 'R' };

// La transferencia de la letra de una entrada: "B" y "S" exactas son las suyas;
// cualquier otra letra sube y baja, como "R".
TransferenciaTabla TransferenciaDeLetra(const QString& letra);

// La sincronización con el servidor: la corrida con su lista de tablas, la subida
// de las filas cambiadas y la bajada con su importación. Sin ventanas.
class MotorSincro {
  public:
    MotorSincro(InformeSincro& informe, TdmBase& modulo);

    // Lo que Sincronizar fija antes de correr: el tipo, la fecha de la última
    // sincronización y las tablas a pasar.
    void Preparar(TipoSincro tipo);
    // La corrida entera; true si terminó bien.
    bool Correr();
    void Liberar() { Tablas.clear(); }

    // Partes de la corrida (públicas para las pruebas).
    bool IniciarSincro();
    void GuardarFechaSincro();
    static QString CarpetaTemporal();
    void ObtenerCampos(const QString& tabla, QString& campos, QString& claves);
    bool SubirTabla(const QString& tabla, const QString& campos, const QString& claves);
    bool GenerarArchivo(const QString& tabla, const QString& archivo, const QString& campos);
    bool ComprimirArchivo(const QString& archivo);
    bool EnviarArchivo(const QString& archivo, const QString& campos, const QString& claves,
                       const QString& tabla);
    bool BajarTabla(const QString& claves, const QString& tabla, const QString& campos,
                    TransferenciaTabla transferencia);
    // `extraido`: si dejó el archivo de la tabla para importar.
    bool ObtenerDatos(const QString& campos, const QString& tabla, const QString& archivo,
                      bool& extraido);
    void GuardarArchivo(const QString& archivo, const QByteArray& texto);
    bool CargarDatos(const QString& claves, const QString& archivo,
                     TransferenciaTabla transferencia, const QString& tabla, const QString& campos);
    void ImportarConSqlite(const QString& tabla, const QString& campos);

    // Nivel de gzip del archivo a subir según su tamaño.
    static int NivelCompresion(qint64 tamano);
    // "sincro.lock" en la carpeta del programa, junto a "Temp/": una sola corrida a
    // la vez por carpeta, porque todas usan la misma "Temp/".
    static QString ArchivoBloqueo();

    TipoSincro Modo = TipoSincro::Silenciosa;
    QStringList Tablas;
    bool MarcarLimpios = true;
    bool PurgarBorrados = true;
    bool Libre = true;
    QString FechaInicio;
    QString FechaUltSincro;
    QString UrlBase;
    ClienteHttp IdHTTP1;
    // El intérprete de la importación masiva (las pruebas ponen otro).
    QString ProgramaSqlite = QStringLiteral("sqlite3");
    // Cuánto espera una corrida a que termine otra en la misma carpeta.
    std::chrono::milliseconds EsperaBloqueo{5000};

  private:
    // Una fila escrita en el archivo a subir: su rowid y la huella de su línea.
    struct FilaSubida {
        int64_t rowid;
        QByteArray huella;
    };

    enum class Orden { ErroresRegistroCaja, CajaRegistroErrores, RegistroCajaErrores };
    void Informar(const QString& texto);
    void Reportar(const QString& caja, const std::exception& causa, Orden orden);
    void Reportar(const QString& caja, const CausaError& causa, Orden orden);
    bool ProcesarTabla(const QString& entrada);
    bool TomarBloqueo(CandadoArchivo& bloqueo);
    bool TomarBloqueoDeOtroEquipo(CandadoArchivo& bloqueo);
    bool CorrerBloqueada();
    // Falla de la corrida antes de su primera tabla.
    void FallarSinComenzar(const QString& texto);
    void FallarSinComenzar(const ErrorAplicacion& error);
    bool MarcarEnviadas(const QString& tabla, const QString& campos);
    void MarcarSubidas(const QString& tabla, const QString& campos);
    void PurgarEnviados(const QString& tabla);
    void AvisarSobrantes(const QString& comprimido, qint64 sobrantes);
    // Crea la carpeta temporal y borra de ella lo que dejó una corrida anterior.
    void VaciarCarpetaTemporal();
    // Los nombres de lo que una corrida escribe en la carpeta temporal: lo único que
    // se borra de ella.
    QStringList ArchivosPropios() const;
    void MostrarPaso(const QString& texto);
    // Mueve la barra de filas y atiende los eventos, como mucho cada 50 ms.
    void Avanzar(int64_t posicion, int64_t maximo);
    // Solo atiende los eventos, como mucho cada 50 ms.
    void Pulsar();
    void PrepararProgresoHttp();
    void EscribirFilas(const QString& tabla, const QString& campos, const QString& archivo);
    void ImportarFilas(const QString& claves, const QString& archivo,
                       TransferenciaTabla transferencia, const QString& tabla,
                       const QString& campos);
    BaseDatos& Base();
    QString Consulta() const;  // "/sync_cd/sync.server.php?version=1"

    InformeSincro& informe_;
    TdmBase& modulo_;
    QElapsedTimer ultimoPulso_;
    int64_t maximoHttp_ = 0;
    std::vector<FilaSubida> filasSubidas_;        // las del último archivo a subir
    std::optional<QByteArray> busquedasSubidas_;  // lo copiado de "search.db"
};
