#include "logica/actualizacion/comparacionArchivos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QHash>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

#include "logica/actualizacion/configLanzador.h"
#include "logica/actualizacion/rutasLocales.h"

namespace {

// Archivos por tarea: pocos para repartir bien, bastantes para que repartir no cueste.
constexpr size_t kArchivosPorLote = 256;
// Con más hilos el disco no lee más rápido.
constexpr int kHilosMaximos = 4;

// Los 16 bytes de 32 dígitos hexadecimales; vacío si no lo son.
QByteArray Md5Crudo(QStringView texto) {
    const auto valor = [](char16_t c) {
        if (c >= u'0' && c <= u'9') return c - u'0';
        if (c >= u'a' && c <= u'f') return c - u'a' + 10;
        if (c >= u'A' && c <= u'F') return c - u'A' + 10;
        return -1;
    };
    if (texto.size() != 32) return {};
    QByteArray md5(16, Qt::Uninitialized);
    for (qsizetype i = 0; i < 16; ++i) {
        const int alto = valor(texto[2 * i].unicode());
        const int bajo = valor(texto[2 * i + 1].unicode());
        if (alto < 0 || bajo < 0) return {};
        md5[i] = static_cast<char>(alto * 16 + bajo);
    }
    return md5;
}

bool EsArchivoComun(int carpeta, const QByteArray& nombre) {
    struct stat datos {};
    return fstatat(carpeta, nombre.constData(), &datos, 0) == 0 && S_ISREG(datos.st_mode);
}

// Cuántas carpetas tiene abiertas cada hilo a la vez. Con una carpeta por archivo, un
// descriptor por cada carpeta del lote, en cada hilo, agotaría los del proceso.
constexpr size_t kCarpetasAbiertasPorHilo = 4;

// Las últimas carpetas abiertas de un lote: cada archivo se abre relativo a la suya, sin
// recorrer de nuevo toda la ruta. Abrir otra cierra la más vieja, así que un descriptor
// sirve hasta la próxima llamada a Abrir.
class CarpetasAbiertas {
  public:
    CarpetasAbiertas() = default;
    CarpetasAbiertas(const CarpetasAbiertas&) = delete;
    CarpetasAbiertas& operator=(const CarpetasAbiertas&) = delete;
    ~CarpetasAbiertas() {
        for (const auto& abierta : abiertas_) Cerrar(abierta.second);
    }
    // El descriptor de la carpeta; negativo si no se pudo abrir. Lanza si faltan
    // descriptores (ver AbrirDescriptor).
    int Abrir(const QString& carpeta) {
        const auto abierta = std::find_if(abiertas_.cbegin(), abiertas_.cend(),
                                          [&](const auto& par) { return par.first == carpeta; });
        if (abierta != abiertas_.cend()) return abierta->second;
        if (abiertas_.size() == kCarpetasAbiertasPorHilo) {
            Cerrar(abiertas_.front().second);
            abiertas_.erase(abiertas_.begin());
        }
        const QByteArray ruta = QFile::encodeName(carpeta);
        const int descriptor = AbrirDescriptor(
            carpeta, [&] { return open(ruta.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
        abiertas_.emplace_back(carpeta, descriptor);
        return descriptor;
    }

  private:
    static void Cerrar(int descriptor) {
        if (descriptor >= 0) close(descriptor);
    }

    std::vector<std::pair<QString, int>> abiertas_;
};

}  // namespace

EstadoLocal EstadoDeArchivo(int carpeta, const QString& nombre, const QByteArray& md5) {
    if (carpeta < 0) return EstadoLocal::Falta;
    const QByteArray bytes = QFile::encodeName(nombre);
    // Sin bloqueo: abrir una tubería con nombre no debe quedar esperando a quien escriba.
    const int descriptor = AbrirDescriptor(nombre, [&] {
        return openat(carpeta, bytes.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    });
    if (descriptor < 0) {
        if (errno == ENOENT) return EstadoLocal::Falta;
        return EsArchivoComun(carpeta, bytes) ? EstadoLocal::Ilegible : EstadoLocal::Otro;
    }
    struct stat datos {};
    EstadoLocal estado = EstadoLocal::Otro;
    if (fstat(descriptor, &datos) == 0 && S_ISREG(datos.st_mode)) {
        if (md5.isEmpty()) {
            estado = EstadoLocal::Presente;
        } else {
            const QByteArray leido = Md5DeDescriptor(descriptor, datos.st_size);
            estado = leido.isEmpty() ? EstadoLocal::Ilegible
                     : leido == md5  ? EstadoLocal::Igual
                                     : EstadoLocal::Distinto;
        }
    }
    close(descriptor);
    return estado;
}

ComparacionArchivos::ComparacionArchivos(QString carpetaPrograma)
    : carpeta_(std::move(carpetaPrograma)), nombres_(std::make_unique<NombresDeCarpetas>()) {
    hilos_.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, kHilosMaximos));
}

// Si la lista falla a medio leer, los lotes que no empezaron se descartan: esperar a
// que se lea toda la carpeta dejaría la ventana sin atender.
ComparacionArchivos::~ComparacionArchivos() {
    hilos_.clear();
    hilos_.waitForDone();
}

void ComparacionArchivos::Agregar(DatosArchivoXML archivo) {
    if (lotes_.size() == enviados_ || lotes_.back()->size() == kArchivosPorLote) {
        EnviarLote();
        lotes_.push_back(std::make_unique<Lote>());
        lotes_.back()->reserve(kArchivosPorLote);
    }
    lotes_.back()->push_back(Entrada{std::move(archivo), {}});
    ++cantidad_;
}

// El último lote pasa a los hilos; desde ahí solo ellos lo tocan hasta Esperar.
void ComparacionArchivos::EnviarLote() {
    if (lotes_.size() == enviados_) return;
    Lote* lote = lotes_.back().get();
    enviados_ = lotes_.size();
    hilos_.start([this, lote] { CompararLote(*lote); });
}

// En un hilo. Lo que no se pudo mirar (faltaron descriptores) queda como Fallo con su
// causa, y el resto del lote sigue.
void ComparacionArchivos::CompararLote(Lote& lote) const {
    // Las carpetas de "path" ya buscadas en este lote: suelen ser pocas.
    QHash<QString, std::optional<QString>> carpetas;
    CarpetasAbiertas abiertas;
    // Mientras otro hilo lista una carpeta, lo que necesita ese listado espera al
    // final del lote y lo demás sigue.
    std::vector<std::pair<Entrada*, QString>> aplazadas;
    const auto anotarFallo = [this](Entrada& entrada) {
        entrada.comparado.estado = EstadoLocal::Fallo;
        entrada.comparado.fallo = std::current_exception();
        QMutexLocker candado(&candadoFallo_);
        if (!primerFallo_) primerFallo_ = entrada.comparado.fallo;
    };
    // Tras un fallo la corrida ya no puede seguir: lo que queda no se mira (cada archivo
    // volvería a esperar descriptores) y lleva ese mismo fallo.
    const auto fallida = [this] {
        QMutexLocker candado(&candadoFallo_);
        return primerFallo_;
    };
    // La de la entrada anterior, que casi siempre es la misma.
    const QString* ultimoPath = nullptr;
    const std::optional<QString>* carpeta = nullptr;
    for (Entrada& entrada : lote) {
        try {
            if (const std::exception_ptr fallo = fallida()) std::rethrow_exception(fallo);
            if (!ultimoPath || entrada.archivo.path != *ultimoPath) {
                ultimoPath = nullptr;
                auto buscada = carpetas.find(entrada.archivo.path);
                if (buscada == carpetas.end()) {
                    buscada = carpetas.insert(
                        entrada.archivo.path,
                        CarpetaLocal(entrada.archivo.path, nombres_.get(), carpeta_));
                }
                ultimoPath = &entrada.archivo.path;
                carpeta = &*buscada;
            }
            if (!*carpeta) continue;
            auto comparado = Comparar(entrada.archivo, **carpeta, abiertas.Abrir(**carpeta), false);
            if (comparado)
                entrada.comparado = *comparado;
            else
                aplazadas.emplace_back(&entrada, **carpeta);
        } catch (const std::exception&) {
            anotarFallo(entrada);
        }
    }
    for (const auto& [entrada, suCarpeta] : aplazadas) {
        try {
            if (const std::exception_ptr fallo = fallida()) std::rethrow_exception(fallo);
            entrada->comparado =
                *Comparar(entrada->archivo, suCarpeta, abiertas.Abrir(suCarpeta), true);
        } catch (const std::exception&) {
            anotarFallo(*entrada);
        }
    }
}

void ComparacionArchivos::Esperar(const std::function<void()>& atender) {
    EnviarLote();
    while (!hilos_.waitForDone(static_cast<int>(kIntervaloAtencionMs))) atender();
}

// El nombre se prueba primero tal como está listado; solo si no está se busca entre
// los de la carpeta sin distinguir mayúsculas.
std::optional<ArchivoComparado> ComparacionArchivos::Comparar(const DatosArchivoXML& archivo,
                                                              const QString& carpeta, int abierta,
                                                              bool puedeEsperar) const {
    ArchivoComparado comparado;
    const QString nombre = NombreDeUrl(archivo.nombre);
    // Una ruta rechazada da su motivo al intentar bajarla.
    if (!NombreDeArchivoValido(nombre)) return comparado;
    const QByteArray md5 = Md5Crudo(QStringView(archivo.valor_MD5).trimmed());
    // "datos.db" no lleva "/": no puede quedar entre la carpeta y el nombre.
    const bool carpetaDeBase = QStringView(carpeta).sliced(carpeta_.size()).contains(u"datos.db");
    const auto mirar = [&](const QString& presente) {
        comparado.ruta = carpeta + presente;
        comparado.esBase = carpetaDeBase || presente.contains(QLatin1String("datos.db"));
        // La base nunca se pisa: basta con saber si está. Sin un MD5 válido, nada
        // coincide con él: también basta con eso.
        comparado.estado =
            EstadoDeArchivo(abierta, presente, comparado.esBase ? QByteArray() : md5);
        if (!comparado.esBase && md5.isEmpty() && comparado.estado == EstadoLocal::Presente)
            comparado.estado = EstadoLocal::Distinto;
    };
    mirar(nombre);
    if (comparado.estado != EstadoLocal::Falta) return comparado;
    const std::optional<QString> presente = puedeEsperar
                                                ? nombres_->Buscar(carpeta, nombre)
                                                : nombres_->BuscarSinEsperar(carpeta, nombre);
    if (!presente) return std::nullopt;
    if (!presente->isEmpty() && *presente != nombre) mirar(*presente);
    return comparado;
}

const ComparacionArchivos::Entrada& ComparacionArchivos::EnPosicion(qsizetype posicion) const {
    const auto indice = static_cast<size_t>(posicion);
    return lotes_.at(indice / kArchivosPorLote)->at(indice % kArchivosPorLote);
}

const DatosArchivoXML& ComparacionArchivos::Archivo(qsizetype posicion) const {
    return EnPosicion(posicion).archivo;
}

const ArchivoComparado& ComparacionArchivos::Resultado(qsizetype posicion) const {
    return EnPosicion(posicion).comparado;
}
