#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QReadWriteLock>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <exception>
#include <optional>

#include "core/clienteHttp.h"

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
// Un nombre de archivo, sin carpeta: no vacío, ni "." ni "..", sin "/", "\" ni NUL.
bool NombreDeArchivoValido(const QString& nombre);
// Los nombres de las carpetas ya listadas, por su forma sin mayúsculas, para que
// una lista larga de archivos liste cada carpeta una sola vez. Sirve mientras no
// se escriba en esas carpetas. Se puede usar desde varios hilos a la vez.
class NombresDeCarpetas {
  public:
    // El primero (en orden de nombre) de la carpeta que coincide sin distinguir
    // mayúsculas; vacío si no hay ninguno.
    QString Buscar(const QString& carpeta, const QString& nombre);
    // Lo mismo sin esperar a otro hilo: nada si otro está listando.
    std::optional<QString> BuscarSinEsperar(const QString& carpeta, const QString& nombre);
    // El nombre como está en la carpeta: el mismo si está, si no el primero que
    // coincide sin mayúsculas, y si no hay ninguno, el mismo.
    QString Resolver(const QString& carpeta, const QString& nombre);

  private:
    struct Listado {
        QHash<QString, QString> porClave;  // forma sin mayúsculas -> primer nombre
    };
    static Listado Listar(const QString& carpeta);
    // La consulta sobre el listado de la carpeta, que se lista si hace falta.
    template <typename Consulta>
    auto Consultar(const QString& carpeta, Consulta consulta);

    QReadWriteLock candado_;
    QHash<QString, Listado> carpetas_;
};

// Ruta dentro de la carpeta del programa de un archivo listado: "path" con "\" como
// "/", sin separador inicial; cada parte y el nombre se buscan sin distinguir
// mayúsculas entre los que ya existen. Lanza ErrorAplicacion con el motivo si saldría
// de la carpeta o el nombre no es un nombre de archivo. Sin `programa`, la carpeta del
// programa es DirectorioAplicacion().
QString RutaLocal(const QString& path, const QString& nombre, NombresDeCarpetas* nombres = nullptr,
                  const QString& programa = QString());
// Las dos mitades de RutaLocal: la carpeta de "path" (terminada en "/"; sin valor si
// saldría de la carpeta del programa) y la ruta de un nombre dentro de ella (lanza si
// no es un nombre de archivo).
std::optional<QString> CarpetaLocal(const QString& path, NombresDeCarpetas* nombres = nullptr,
                                    const QString& programa = QString());
QString RutaEnCarpeta(const QString& carpeta, const QString& nombre,
                      NombresDeCarpetas* nombres = nullptr);
// Busca cada parte de la ruta relativa sin distinguir mayúsculas dentro de la base
// (terminada en "/"); las partes que no existen quedan como vienen. Sin `nombres`,
// cada carpeta se lista de nuevo.
QString ResolverSinMayusculas(const QString& base, const QString& relativa,
                              NombresDeCarpetas* nombres = nullptr);

// El lanzador del escritorio: su nombre de archivo sale del título sin "/", "\" ni
// NUL ("Tarvinex E-Commerce" si queda vacío), y su contenido apunta al ejecutable.
QString NombreAccesoEscritorio(const QString& titulo);
QByteArray ContenidoAccesoEscritorio(const QString& nombre, const QString& ejecutable,
                                     const QString& icono);
