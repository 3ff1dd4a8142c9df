#include "logica/actualizacion/comparacionArchivos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QThread>
#include <algorithm>

#include "logica/actualizacion/actualizador.h"
#include "logica/actualizacion/configLanzador.h"

namespace {

// Archivos por tarea: pocos para repartir bien, bastantes para que repartir no cueste.
constexpr size_t kArchivosPorLote = 256;
// Con más hilos el disco no lee más rápido.
constexpr int kHilosMaximos = 4;

// Los 16 bytes de 32 dígitos hexadecimales; vacío si no lo son.
QByteArray Md5Crudo(const QString& texto) {
    const auto esHexadecimal = [](char16_t c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    };
    if (texto.size() != 32 || !std::all_of(texto.utf16(), texto.utf16() + 32, esHexadecimal))
        return {};
    return QByteArray::fromHex(texto.toLatin1());
}

bool EsArchivoComun(const QByteArray& ruta) {
    struct stat datos {};
    return stat(ruta.constData(), &datos) == 0 && S_ISREG(datos.st_mode);
}

}  // namespace

EstadoLocal EstadoDeArchivo(const QString& ruta, const QByteArray& md5) {
    const QByteArray nombre = QFile::encodeName(ruta);
    // Sin bloqueo: abrir una tubería con nombre no debe quedar esperando a quien escriba.
    const int descriptor = open(nombre.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return EsArchivoComun(nombre) ? EstadoLocal::Ilegible : EstadoLocal::Falta;
    struct stat datos {};
    EstadoLocal estado = EstadoLocal::Falta;
    if (fstat(descriptor, &datos) == 0 && S_ISREG(datos.st_mode)) {
        if (md5.isEmpty()) {
            estado = EstadoLocal::Presente;
        } else {
            const QByteArray leido = Md5DeDescriptor(descriptor);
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

ComparacionArchivos::~ComparacionArchivos() { hilos_.waitForDone(); }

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
    hilos_.start([this, lote] {
        for (Entrada& entrada : *lote) entrada.comparado = Comparar(entrada.archivo);
    });
}

void ComparacionArchivos::Esperar(const std::function<void()>& atender) {
    EnviarLote();
    while (!hilos_.waitForDone(static_cast<int>(kIntervaloAtencionMs))) atender();
}

ArchivoComparado ComparacionArchivos::Comparar(const DatosArchivoXML& archivo) const {
    ArchivoComparado comparado;
    QString motivo;  // una ruta rechazada da su motivo al intentar bajarla
    const auto local = RutaLocal(archivo.path, NombreDeUrl(archivo.nombre.trimmed()).trimmed(),
                                 motivo, nombres_.get(), carpeta_);
    if (!local) return comparado;
    comparado.ruta = *local;
    comparado.esBase = local->mid(carpeta_.size()).contains(QLatin1String("datos.db"));
    if (comparado.esBase) {
        comparado.estado = EstadoDeArchivo(*local, {});
        return comparado;
    }
    const QByteArray md5 = Md5Crudo(archivo.valor_MD5.trimmed());
    comparado.estado = EstadoDeArchivo(*local, md5);
    // Sin un MD5 válido solo se miró si está, y nada coincide con él.
    if (md5.isEmpty() && comparado.estado == EstadoLocal::Presente)
        comparado.estado = EstadoLocal::Distinto;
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
