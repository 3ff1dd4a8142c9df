#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <exception>
#include <optional>

#include "core/clienteHttp.h"
#include "logica/actualizacion/rutasLocales.h"

// Lo que la corrida de actualización muestra. La ventana del lanzador lo presenta;
// las pruebas lo anotan.
class PantallaLanzador {
  public:
    virtual ~PantallaLanzador() = default;
    // La línea de estado (salvo soloDetalle) y el registro de detalle.
    virtual void MostrarEstado(const QString& texto, bool soloDetalle) = 0;
    // La barra de la descarga: visible con un máximo, su posición, oculta.
    virtual void MostrarBarra(int64_t maximo) = 0;
    virtual void MoverBarra(int64_t posicion) = 0;
    virtual void OcultarBarra() = 0;
    // La cantidad recibida ("%d de %d bytes", "%d de %d Kbytes" o vacío).
    virtual void MostrarRecibido(const QString& texto) = 0;
    // Fin de la comparación: la barra de espera se oculta.
    virtual void TerminarEspera() = 0;
    virtual void MostrarTitulo(const QString& titulo) = 0;
    // La pregunta tras una descarga fallida; true termina la corrida con fallo.
    virtual bool Preguntar() = 0;
    // Atiende lo pendiente de la ventana; la comparación lo pide cada tanto.
    virtual void ProcesarPendientes() = 0;
};

class NombresDeCarpetas;

enum class FinLanzador {
    Exito,     // el arranque sigue
    Fallo,     // el motivo quedó en "Errores.log" y se mostró
    Reinicio,  // se inició el ejecutable nuevo; este proceso termina
};

// La corrida del lanzador sin ventanas: "config.xml", la comparación de archivos,
// las descargas, el reemplazo del ejecutable y el acceso del escritorio.
// Un fallo cuyo texto ya le dice al usuario qué hacer: se muestra tal cual, sin "No se
// pudo actualizar el programa." delante.
class ErrorConTextoPropio : public ErrorAplicacion {
  public:
    using ErrorAplicacion::ErrorAplicacion;
};

class Actualizador {
  public:
    explicit Actualizador(PantallaLanzador& pantalla);

    // Lo que se hace al crear la ventana: nombres del ejecutable, reemplazo del
    // ejecutable viejo por el temporal que corre y título. False cuando el
    // renombre falló o la creación no pudo terminar: el fallo pasó por InformarFallo,
    // que lo registra y lo muestra, y el lanzador no corre.
    bool Crear();
    FinLanzador ActualizarArchivos();

    // El lector de líneas sobre un archivo; deja sus líneas en LineasConfig.
    QString LeerValorXML(const QString& ruta, const QString& archivo);
    // Regla del MD5 del encabezado sobre el archivo cuyas líneas están en LineasConfig.
    bool VerificarConfig(const QString& archivo, const QString& md5);
    int64_t CompararArchivos();
    void PonerTitulo();
    QString Titulo() const { return titulo_; }

    bool NuevoEjecutable = false;
    QList<QByteArray> LineasConfig;
    QStringList UrlsDescarga;
    QStringList CarpetasDescarga;  // la carpeta de cada una, como la da "path"
    QStringList Md5Descarga;       // el MD5 listado de cada una
    int64_t TotalBytes = 0;
    int CantidadArchivos = 0;
    int64_t BytesRecibidos = 0;
    int64_t BytesArchivoActual = 0;
    QString EjecutableTemporal;  // en minúsculas
    QString NombreEjecutable;    // en minúsculas

  private:
    void DerivarNombres();
    void ReemplazarEjecutable();
    void PrepararConfig();
    bool ConfigLocalVerificada();
    void DescargarConfig();
    bool VerificarCuerpo(const QByteArray& cuerpo, const QString& md5);
    void AgregarDescarga(const struct DatosArchivoXML& archivo,
                         const struct ArchivoComparado& comparado, int64_t maximo, int64_t& total);
    void BajarArchivos();
    QString BajarArchivo(int indice, const QString& nombre);
    void ControlarMD5(const QByteArray& cuerpo, const QString& archivo, int indice);
    void CrearAccesoEscritorio();
    void Reiniciar();
    void AlIniciarTransferencia(int64_t total);
    void AlAvanzar(int64_t cuenta);
    void MostrarEstado(const QString& texto, bool soloDetalle = false);
    void InformarFallo(const std::exception& error);
    QString ArchivoConfig() const;

    PantallaLanzador& pantalla_;
    ClienteHttp cliente_;
    QString ejecutableEscrito_;  // "Ejecutable" de config.xml tal como está escrito
    QString titulo_;
    QString temporalBajado_;  // dónde quedó el ejecutable nuevo
    int64_t maximoBarra_ = 0;
};

// Texto del registro de errores cuando no hay un "config.xml" verificado.
extern const QString kConfigNoVerificada;

// Nombre temporal del ejecutable: "_temp" antes de la extensión, o al final si no
// tiene ("tarvinex_cd.exe" da "tarvinex_cd_temp.exe"; "tarvinex_cd", "tarvinex_cd_temp").
QString NombreTemporal(const QString& nombre);
// La parte después de la última "/", o todo el texto si no tiene.
QString NombreDeUrl(const QString& texto);
// El lanzador del escritorio: su nombre de archivo sale del título sin "/", "\" ni
// NUL ("Tarvinex E-Commerce" si queda vacío), y su contenido apunta al ejecutable.
QString NombreAccesoEscritorio(const QString& titulo);
QByteArray ContenidoAccesoEscritorio(const QString& nombre, const QString& ejecutable,
                                     const QString& icono);
