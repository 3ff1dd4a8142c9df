#pragma once
#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QThreadPool>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "logica/actualizacion/mapping_xml.h"

class NombresDeCarpetas;

// Cómo está en la carpeta un archivo listado.
enum class EstadoLocal {
    Falta,     // no hay nada con esa ruta
    Otro,      // hay algo, pero no es un archivo común
    Ilegible,  // hay un archivo común, pero no se pudo leer
    Presente,  // lo hay, y no se pidió su MD5
    Distinto,  // lo hay, con otro MD5 que el listado
    Igual,     // lo hay, con el MD5 listado
    Fallo,     // no se pudo mirar (la causa en `fallo`): no se sabe si está
};

// Lo que la comparación sabe de un archivo listado.
struct ArchivoComparado {
    QString ruta;         // en la carpeta del programa; vacía si la ruta se rechazó
    bool esBase = false;  // la base local: nunca se pisa, así que no se lee
    EstadoLocal estado = EstadoLocal::Falta;
    std::exception_ptr fallo;  // con Fallo
};

// Compara una lista larga de archivos con la carpeta del programa. Cada archivo
// agregado se busca y se lee en otros hilos mientras quien agrega sigue con la
// lista; cada carpeta se lista una sola vez (nada se escribe en ellas mientras
// tanto). Los resultados se consultan después de Esperar, y después no se agrega
// nada.
class ComparacionArchivos {
  public:
    // Cada cuánto se atiende la ventana mientras se compara.
    static constexpr qint64 kIntervaloAtencionMs = 20;

    explicit ComparacionArchivos(QString carpetaPrograma);
    ~ComparacionArchivos();  // espera a los hilos que sigan leyendo
    ComparacionArchivos(const ComparacionArchivos&) = delete;
    ComparacionArchivos& operator=(const ComparacionArchivos&) = delete;

    void Agregar(DatosArchivoXML archivo);
    // Espera a que se hayan comparado todos; mientras tanto llama a `atender` cada tanto.
    void Esperar(const std::function<void()>& atender);

    qsizetype Cantidad() const { return cantidad_; }
    const DatosArchivoXML& Archivo(qsizetype posicion) const;
    const ArchivoComparado& Resultado(qsizetype posicion) const;

  private:
    struct Entrada {
        DatosArchivoXML archivo;
        ArchivoComparado comparado;
    };
    using Lote = std::vector<Entrada>;

    void EnviarLote();
    void CompararLote(Lote& lote) const;
    // En los hilos; la carpeta es la de "path", ya buscada, y `abierta` su descriptor.
    // Sin poder esperar, nada cuando hace falta un listado que otro hilo está haciendo.
    std::optional<ArchivoComparado> Comparar(const DatosArchivoXML& archivo, const QString& carpeta,
                                             int abierta, bool puedeEsperar) const;
    const Entrada& EnPosicion(qsizetype posicion) const;

    QString carpeta_;
    std::unique_ptr<NombresDeCarpetas> nombres_;
    std::vector<std::unique_ptr<Lote>> lotes_;  // antes que los hilos: viven más
    size_t enviados_ = 0;                       // los primeros, ya en manos de los hilos
    qsizetype cantidad_ = 0;
    mutable QMutex candadoFallo_;
    mutable std::exception_ptr primerFallo_;  // el primero que dio Fallo
    QThreadPool hilos_;
};

// El estado del archivo `nombre` de una carpeta abierta (su descriptor; negativo si
// la carpeta no se pudo abrir); md5 son los 16 bytes listados, o vacío para solo
// mirar si está. Lanza si faltan descriptores para abrirlo (ver AbrirDescriptor).
EstadoLocal EstadoDeArchivo(int carpeta, const QString& nombre, const QByteArray& md5);
