#include "core/archivoSeguro.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <string_view>

#include "core/causasFallo.h"
#include "core/errores.h"

namespace {

constexpr int kMaximoEnlaces = 40;  // el mismo tope que pone el núcleo (ELOOP)
constexpr size_t kLargoAzar = 6;    // las "XXXXXX" que mkstemp reemplaza
constexpr int kIntentosTemporal = 5;

struct Partes {
    QByteArray carpeta;
    QByteArray nombre;
};

Partes Partir(const QByteArray& ruta) {
    const qsizetype barra = ruta.lastIndexOf('/');
    if (barra < 0) return {QByteArrayLiteral("."), ruta};
    return {barra == 0 ? QByteArrayLiteral("/") : ruta.left(barra), ruta.mid(barra + 1)};
}

// Sigue los enlaces simbólicos de `ruta` hasta el archivo final, que puede no
// existir (un archivo nuevo o un enlace roto: se escribe el que el enlace nombra).
// Un destino relativo cuenta desde la carpeta del enlace; la ruta se arma sin
// simplificar ".." para que el núcleo la resuelva igual que al seguir el enlace.
// Devuelve 0 o el errno del fallo.
int ResolverEnlaces(QByteArray& ruta) {
    for (int saltos = 0; saltos <= kMaximoEnlaces; ++saltos) {
        struct stat datos {};
        if (lstat(ruta.constData(), &datos) != 0) return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(datos.st_mode)) return 0;
        char destino[PATH_MAX];
        const ssize_t largo = readlink(ruta.constData(), destino, sizeof destino);
        if (largo < 0) return errno;
        if (static_cast<size_t>(largo) == sizeof destino) return ENAMETOOLONG;
        const QByteArray siguiente(destino, largo);
        ruta = siguiente.startsWith('/') ? siguiente : Partir(ruta).carpeta + '/' + siguiente;
    }
    return ELOOP;
}

// Nombre de un temporal: ".<nombre>" + kMarca + "XXXXXX". La marca es del programa:
// ningún archivo del usuario la lleva, así que solo se borra lo que tiene la marca,
// cualquiera sea el resto del nombre.
constexpr std::string_view kMarca = ".tarvinex-temporal.";

bool EsAlfanumerico(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool EsTemporal(std::string_view entrada) {
    const size_t cola = kMarca.size() + kLargoAzar;
    if (entrada.size() <= cola + 1 || entrada.front() != '.') return false;
    if (entrada.substr(entrada.size() - cola, kMarca.size()) != kMarca) return false;
    for (const char c : entrada.substr(entrada.size() - kLargoAzar))
        if (!EsAlfanumerico(c)) return false;
    return true;
}

// El nombre del destino tal como va en su temporal: acortado si hace falta, para que
// con la marca no pase del largo que admite un nombre.
QByteArray NombreParaTemporal(const QByteArray& nombre) {
    const qsizetype lugar = NAME_MAX - 1 - static_cast<qsizetype>(kMarca.size() + kLargoAzar);
    if (nombre.size() <= lugar) return nombre;
    // El corte no parte una letra de varios bytes: quien lea el nombre como texto (la
    // biblioteca de las planillas) lo recibe entero y del mismo largo.
    const auto continuacion = [&nombre](qsizetype i) {
        return (static_cast<unsigned char>(nombre[i]) & 0xC0) == 0x80;
    };
    qsizetype corte = lugar;
    for (int paso = 0; paso < 3 && corte > 0 && continuacion(corte); ++paso) --corte;
    // Un nombre que no es UTF-8 no tiene letras que cuidar: se corta por bytes.
    if (continuacion(corte)) corte = lugar;
    return nombre.left(corte);
}

// Un sistema de archivos sin servicio de bloqueos (una carpeta de red) responde así
// a flock: ahí la escritura sigue sin bloqueo.
bool SinBloqueos(int error) { return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS; }

// Un temporal sin bloqueo posible se da por abandonado recién con esta edad, que
// ninguna escritura viva alcanza.
constexpr time_t kEdadAbandonoSinBloqueo = 24 * 60 * 60;

// ¿Dejó de escribirlo quien lo creó? Si nadie lo tiene bloqueado, sí; sin
// bloqueos, solo si hace un día que nadie lo toca.
bool Abandonado(int descriptor, const struct stat& datos) {
    if (flock(descriptor, LOCK_EX | LOCK_NB) == 0) return true;
    return SinBloqueos(errno) && time(nullptr) - datos.st_mtime >= kEdadAbandonoSinBloqueo;
}

// Borra el temporal `nombre` de la carpeta abierta en `carpeta` si está abandonado.
// Un enlace o lo que no es un archivo común no se abre ni se borra, y solo se borra
// si el nombre sigue siendo del archivo que se miró.
void BorrarSiAbandonado(int carpeta, const char* nombre) {
    const int descriptor = openat(carpeta, nombre, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return;
    struct stat abierto {
    }, actual{};
    if (fstat(descriptor, &abierto) == 0 && S_ISREG(abierto.st_mode) &&
        Abandonado(descriptor, abierto) &&
        fstatat(carpeta, nombre, &actual, AT_SYMLINK_NOFOLLOW) == 0 &&
        actual.st_dev == abierto.st_dev && actual.st_ino == abierto.st_ino)
        unlinkat(carpeta, nombre, 0);
    close(descriptor);
}

// `seguir`: si `carpeta` misma puede ser un enlace (la del archivo que se escribe,
// a la que ya se llegó por él).
void BorrarTemporalesDe(const QByteArray& carpeta, bool seguir) {
    const int descriptor =
        open(carpeta.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (seguir ? 0 : O_NOFOLLOW));
    if (descriptor < 0) return;
    DIR* entradas = fdopendir(descriptor);
    if (entradas == nullptr) {
        close(descriptor);
        return;
    }
    while (const dirent* entrada = readdir(entradas))
        if (EsTemporal(entrada->d_name)) BorrarSiAbandonado(descriptor, entrada->d_name);
    closedir(entradas);
}

QByteArray SinBarraFinal(QByteArray carpeta) {
    while (carpeta.size() > 1 && carpeta.endsWith('/')) carpeta.chop(1);
    return carpeta;
}

// Las carpetas ya limpiadas en este proceso: cada una se recorre una sola vez, no
// en cada escritura (una carpeta con miles de archivos haría cuadrática una serie
// de escrituras). Devuelve true la primera vez que se pide una carpeta.
bool PrimeraVezEn(const QByteArray& carpeta) {
    static std::mutex cerrojo;
    static std::set<QByteArray> limpias;
    const std::lock_guard<std::mutex> guardia(cerrojo);
    return limpias.insert(SinBarraFinal(carpeta)).second;
}

// Las carpetas donde un enlace en el lugar del destino se reemplaza (ver
// EnlacesReemplazadosEn); una misma carpeta puede anotarse más de una vez.
std::mutex cerrojoEnlaces;
std::multiset<QByteArray>& CarpetasSinEnlaces() {
    static std::multiset<QByteArray> carpetas;
    return carpetas;
}

bool EnlacesSeReemplazanEn(const QByteArray& carpeta) {
    const std::lock_guard<std::mutex> guardia(cerrojoEnlaces);
    return CarpetasSinEnlaces().count(SinBarraFinal(carpeta)) > 0;
}

// ¿Sigue `ruta` nombrando al archivo abierto en `descriptor`?
bool SigueEnSuLugar(const QByteArray& ruta, int descriptor) {
    struct stat abierto {
    }, actual{};
    return fstat(descriptor, &abierto) == 0 && stat(ruta.constData(), &actual) == 0 &&
           actual.st_dev == abierto.st_dev && actual.st_ino == abierto.st_ino;
}

// Permisos del archivo nuevo: 0600, o los del que reemplaza, o los de un archivo
// recién creado según la máscara del proceso.
mode_t PermisosPara(const QByteArray& destino, PermisosArchivo permisos) {
    if (permisos == PermisosArchivo::SoloPropietario) return 0600;
    struct stat datos {};
    if (stat(destino.constData(), &datos) == 0) return datos.st_mode & 07777;
    const mode_t mascara = umask(0);
    umask(mascara);
    return 0666 & ~mascara;
}

}  // namespace

ArchivoSeguro::ArchivoSeguro(const QString& destino, PermisosArchivo permisos)
    : destino_(destino), permisos_(permisos) {}

ArchivoSeguro::~ArchivoSeguro() { Descartar(); }

QString ArchivoSeguro::Temporal() const { return QFile::decodeName(temporal_); }

void ArchivoSeguro::Fallar(const QString& que, int error) {
    Descartar();
    QString nombre = destino_;
    const QString final = QFile::decodeName(final_);
    if (!final.isEmpty() && final != destino_)
        nombre += QStringLiteral(" (enlace a %1)").arg(final);
    throw ErrorDeSistema(QStringLiteral("No se pudo %1 el archivo %2").arg(que, nombre), error);
}

void ArchivoSeguro::Abrir() {
    Descartar();
    final_ = QFile::encodeName(destino_);
    // El rename final reemplaza el enlace mismo cuando no se lo resuelve.
    if (!EnlacesSeReemplazanEn(Partir(final_).carpeta))
        if (const int error = ResolverEnlaces(final_)) Fallar(QStringLiteral("crear"), error);
    const QByteArray carpeta = Partir(final_).carpeta;
    if (PrimeraVezEn(carpeta)) BorrarTemporalesDe(carpeta, true);
    CrearTemporal();
    if (fchmod(descriptor_, PermisosPara(final_, permisos_)) != 0)
        Fallar(QStringLiteral("crear"), errno);
}

// El temporal se bloquea en cuanto existe. Entre mkstemp y flock otra escritura
// del mismo destino pudo verlo sin bloqueo y borrarlo: entonces se crea otro.
void ArchivoSeguro::CrearTemporal() {
    const Partes partes = Partir(final_);
    for (int intento = 0; intento < kIntentosTemporal; ++intento) {
        temporal_ = partes.carpeta + "/." + NombreParaTemporal(partes.nombre) +
                    QByteArray(kMarca.data(), static_cast<qsizetype>(kMarca.size())) + "XXXXXX";
        descriptor_ = mkostemp(temporal_.data(), O_CLOEXEC);
        if (descriptor_ < 0) {
            const int error = errno;
            temporal_.clear();
            Fallar(QStringLiteral("crear"), error);
        }
        // El bloqueo va en un duplicado: sigue puesto después de cerrar el descriptor
        // de escritura, hasta que el temporal ya tiene el nombre del destino.
        candado_ = fcntl(descriptor_, F_DUPFD_CLOEXEC, 0);
        if (candado_ < 0) Fallar(QStringLiteral("crear"), errno);
        if (flock(candado_, LOCK_EX) != 0) {
            // Sin servicio de bloqueos se escribe igual: a este temporal lo protege su
            // edad (ver Abandonado).
            if (!SinBloqueos(errno)) Fallar(QStringLiteral("crear"), errno);
            close(candado_);
            candado_ = -1;
        }
        if (SigueEnSuLugar(temporal_, descriptor_)) return;
        temporal_.clear();  // ese nombre ya no es nuestro: no se borra
        Descartar();
    }
    Fallar(QStringLiteral("crear"), EEXIST);
}

void ArchivoSeguro::Escribir(const char* datos, qint64 largo) {
    if (descriptor_ < 0) Fallar(QStringLiteral("escribir"), EBADF);
    while (largo > 0) {
        const ssize_t escritos = write(descriptor_, datos, static_cast<size_t>(largo));
        if (escritos < 0 && errno == EINTR) continue;
        if (escritos <= 0) Fallar(QStringLiteral("escribir"), escritos < 0 ? errno : ENOSPC);
        datos += escritos;
        largo -= escritos;
    }
}

void ArchivoSeguro::Confirmar() {
    if (descriptor_ < 0) Fallar(QStringLiteral("guardar"), EBADF);
    if (fsync(descriptor_) != 0) Fallar(QStringLiteral("guardar"), errno);
    const int descriptor = descriptor_;
    descriptor_ = -1;
    if (close(descriptor) != 0) Fallar(QStringLiteral("guardar"), errno);
    if (rename(temporal_.constData(), final_.constData()) != 0)
        Fallar(QStringLiteral("guardar"), errno);
    temporal_.clear();
    if (candado_ >= 0) close(candado_);
    candado_ = -1;
    VolcarCarpeta();
}

// Sin este volcado, tras un corte de luz la carpeta puede volver a nombrar el
// archivo anterior aunque la escritura se haya informado como hecha. Un sistema de
// archivos que no vuelca carpetas responde EINVAL: ahí no hay nada más que hacer.
void ArchivoSeguro::VolcarCarpeta() {
    const int carpeta =
        open(Partir(final_).carpeta.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (carpeta < 0) Fallar(QStringLiteral("guardar"), errno);
    const bool volcada = fsync(carpeta) == 0 || errno == EINVAL;
    const int error = errno;
    close(carpeta);
    if (!volcada) Fallar(QStringLiteral("guardar"), error);
}

// El temporal se borra mientras sigue bloqueado, para que ninguna limpieza lo tome
// por abandonado en el medio.
void ArchivoSeguro::Descartar() {
    if (!temporal_.isEmpty()) unlink(temporal_.constData());
    temporal_.clear();
    if (descriptor_ >= 0) close(descriptor_);
    if (candado_ >= 0) close(candado_);
    descriptor_ = -1;
    candado_ = -1;
}

void EscribirArchivoSeguro(const QString& destino, const QByteArray& contenido,
                           PermisosArchivo permisos) {
    ArchivoSeguro archivo(destino, permisos);
    archivo.Abrir();
    archivo.Escribir(contenido);
    archivo.Confirmar();
}

void BorrarTemporalesAbandonados(const QString& carpeta) {
    const QByteArray nativa = SinBarraFinal(QFile::encodeName(carpeta));
    PrimeraVezEn(nativa);
    BorrarTemporalesDe(nativa, false);
}

QByteArray LeerArchivoEntero(const QString& archivo) {
    QFile entrada(archivo);
    const auto fallo = [&] {
        return ErrorAplicacion(QStringLiteral("No se pudo leer el archivo %1: %2")
                                   .arg(archivo, entrada.errorString()));
    };
    if (!entrada.open(QIODevice::ReadOnly)) throw fallo();
    QByteArray contenido = entrada.readAll();
    if (entrada.error() != QFileDevice::NoError) throw fallo();
    return contenido;
}

EnlacesReemplazadosEn::EnlacesReemplazadosEn(const QString& carpeta)
    : carpeta_(SinBarraFinal(QFile::encodeName(carpeta))) {
    const std::lock_guard<std::mutex> guardia(cerrojoEnlaces);
    CarpetasSinEnlaces().insert(carpeta_);
}

EnlacesReemplazadosEn::~EnlacesReemplazadosEn() {
    const std::lock_guard<std::mutex> guardia(cerrojoEnlaces);
    const auto anotada = CarpetasSinEnlaces().find(carpeta_);
    if (anotada != CarpetasSinEnlaces().end()) CarpetasSinEnlaces().erase(anotada);
}
