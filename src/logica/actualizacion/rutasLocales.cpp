/*
 * Maps listed paths onto the program folder without regard to letter case. CarpetaLocal and
 * RutaEnCarpeta check the pieces, and ResolverSinMayusculas resolves each piece in turn.
 * NombresDeCarpetas reads each folder once with readdir and caches a map from case-folded name to
 * real name, which threads share under a read-write lock. AbrirDescriptor wraps every open, so
 * running out of descriptors leads to waiting and retrying instead of failing at once.
 */
#include "logica/actualizacion/rutasLocales.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/causasFallo.h"
#include "core/errores.h"
#include "core/funciones.h"

int AbrirDescriptor(const QString& ruta, const std::function<int()>& abrir) {
    // Unos 2 segundos en total: lo que tarda en soltar sus descriptores otro hilo que
    // esté leyendo o descargando.
    constexpr int kIntentos = 100;
    constexpr unsigned long kPausaMs = 20;
    for (int intento = 0;; ++intento) {
        const int descriptor = abrir();
        // Only EMFILE and ENFILE are retried. Success or any other error returns at once and
        // leaves errno for the caller. The hundredth failure throws.
        if (descriptor >= 0 || (errno != EMFILE && errno != ENFILE)) return descriptor;
        if (intento + 1 == kIntentos)
            throw ErrorDeSistema(
                QStringLiteral("No se pudo abrir \"%1\": hay demasiados archivos abiertos")
                    .arg(ruta),
                errno);
        QThread::msleep(kPausaMs);
    }
}

QString NombreDeUrl(const QString& texto) {
    const QStringView url = QStringView(texto).trimmed();
    // lastIndexOf gives -1 when there is no slash, so the whole trimmed text is kept. For
    // "x/y/b.dll " the result is "b.dll".
    return url.sliced(url.lastIndexOf(u'/') + 1).trimmed().toString();
}

bool NombreDeArchivoValido(const QString& nombre) {
    // Rejecting "." and "..", both slashes and NUL keeps a name to a single entry in its folder.
    return !nombre.isEmpty() && nombre != QLatin1String(".") && nombre != QLatin1String("..") &&
           !nombre.contains(QLatin1Char('/')) && !nombre.contains(QLatin1Char('\\')) &&
           !nombre.contains(QChar(0));
}

namespace {
// La forma sin mayúsculas de un nombre; los ASCII, los más, sin las tablas de Unicode.
QString SinMayusculas(const QString& nombre) {
    // Any non-ASCII character sends the whole name through Unicode case folding. Otherwise only A
    // to Z are lowered, so "Data.DLL" becomes "data.dll".
    if (std::any_of(nombre.cbegin(), nombre.cend(), [](QChar c) { return c.unicode() >= 0x80; }))
        return nombre.toCaseFolded();
    QString resultado = nombre;
    for (QChar& c : resultado)
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + (u'a' - u'A'));
    return resultado;
}
}  // namespace

NombresDeCarpetas::Listado NombresDeCarpetas::Listar(const QString& carpeta) {
    // readdir y no QDirIterator: con decenas de miles de nombres, este no pregunta
    // nada más por cada uno.
    QStringList nombres;
    const QByteArray ruta = QFile::encodeName(carpeta);
    const int abierta = AbrirDescriptor(
        carpeta, [&] { return open(ruta.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    // A folder that cannot be opened lists as empty. Callers cache that empty listing like any
    // other.
    if (abierta < 0) return {};
    // On success closedir also closes the descriptor. It is closed directly only when fdopendir
    // fails.
    if (DIR* directorio = fdopendir(abierta)) {
        while (const dirent* entrada = readdir(directorio))
            if (std::strcmp(entrada->d_name, ".") != 0 && std::strcmp(entrada->d_name, "..") != 0)
                nombres.append(QFile::decodeName(entrada->d_name));
        closedir(directorio);
    } else {
        close(abierta);
    }
    Listado listado;
    listado.porClave.reserve(nombres.size());
    for (const QString& presente : nombres) {
        // De los que coinciden sin mayúsculas queda el primero en orden de nombre.
        QString& primero = listado.porClave[SinMayusculas(presente)];
        // The comparison uses QString ordering by code unit, so of "Readme" and "README" the key
        // "readme" keeps "README".
        if (primero.isEmpty() || presente < primero) primero = presente;
    }
    return listado;
}

template <typename Consulta>
auto NombresDeCarpetas::Consultar(const QString& carpeta, Consulta consulta) {
    {
        QReadLocker lectura(&candado_);
        const auto listada = carpetas_.constFind(carpeta);
        // Fast path: the folder is already listed, so only the shared lock is taken.
        if (listada != carpetas_.constEnd()) return consulta(*listada);
    }
    // Se lista con el candado tomado: los demás hilos esperan ese listado en lugar
    // de hacer cada uno el suyo.
    QWriteLocker escritura(&candado_);
    // The lookup is repeated under the write lock, because another thread may have listed the
    // folder between the two locks.
    auto listada = carpetas_.constFind(carpeta);
    if (listada == carpetas_.constEnd()) listada = carpetas_.insert(carpeta, Listar(carpeta));
    return consulta(*listada);
}

QString NombresDeCarpetas::Buscar(const QString& carpeta, const QString& nombre) {
    const QString clave = SinMayusculas(nombre);
    return Consultar(carpeta,
                     [&](const Listado& listado) { return listado.porClave.value(clave); });
}

std::optional<QString> NombresDeCarpetas::BuscarSinEsperar(const QString& carpeta,
                                                           const QString& nombre) {
    const QString clave = SinMayusculas(nombre);
    // Uses try-locks only. While a writer holds the lock, for example during a listing, it returns
    // nullopt instead of blocking.
    if (!candado_.tryLockForRead()) return std::nullopt;
    auto listada = carpetas_.constFind(carpeta);
    const bool listadaYa = listada != carpetas_.constEnd();
    const QString presente = listadaYa ? listada->porClave.value(clave) : QString();
    candado_.unlock();
    // An empty string here means the folder is listed but has no entry with that name.
    if (listadaYa) return presente;
    // Sin listar todavía: la lista este hilo, si nadie más lo está haciendo.
    if (!candado_.tryLockForWrite()) return std::nullopt;
    QString encontrado;
    try {
        listada = carpetas_.constFind(carpeta);
        if (listada == carpetas_.constEnd()) listada = carpetas_.insert(carpeta, Listar(carpeta));
        encontrado = listada->porClave.value(clave);
    } catch (...) {
        // Listar lanza cuando faltan descriptores: el candado no queda tomado.
        candado_.unlock();
        throw;
    }
    candado_.unlock();
    return encontrado;
}

QString NombresDeCarpetas::Resolver(const QString& carpeta, const QString& nombre) {
    // A name that exists as written is kept, and the folder is not listed. Otherwise the listed
    // spelling is used, or the name as given when nothing matches.
    if (QFileInfo::exists(carpeta + nombre)) return nombre;
    const QString presente = Buscar(carpeta, nombre);
    return presente.isEmpty() ? nombre : presente;
}

QString ResolverSinMayusculas(const QString& base, const QString& relativa,
                              NombresDeCarpetas* nombres) {
    // Without a shared cache, the listings last only for this call.
    NombresDeCarpetas propios;
    NombresDeCarpetas& listados = nombres ? *nombres : propios;
    QString ruta = base;
    const QStringList partes = relativa.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < partes.size(); ++i) {
        // Each resolved piece becomes part of the folder for the next piece, so later pieces are
        // looked up under the spelling actually on disk.
        ruta += listados.Resolver(ruta, partes.at(i));
        if (i + 1 < partes.size()) ruta += QLatin1Char('/');
    }
    return ruta;
}

std::optional<QString> CarpetaLocal(const QString& path, NombresDeCarpetas* nombres,
                                    const QString& programa) {
    QString carpeta = path.trimmed();
    carpeta.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList partes;
    for (const QString& parte : carpeta.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // Any ".." piece rejects the whole path, so it cannot climb above the base. "." and empty
        // pieces are dropped, so "\a\.\b" resolves like "a/b".
        if (parte == QLatin1String("..") || parte.contains(QChar(0))) return std::nullopt;
        if (parte != QLatin1String(".")) partes.append(parte);
    }
    const QString base = programa.isEmpty() ? DirectorioAplicacion() : programa;
    // An empty or all-dot path is the base itself, returned as given; only resolved folders get a
    // trailing slash added.
    if (partes.isEmpty()) return base;
    return ResolverSinMayusculas(base, partes.join(QLatin1Char('/')), nombres) + QLatin1Char('/');
}

QString RutaLocal(const QString& path, const QString& nombre, NombresDeCarpetas* nombres,
                  const QString& programa) {
    const std::optional<QString> carpeta = CarpetaLocal(path, nombres, programa);
    if (!carpeta)
        throw ErrorAplicacion(QStringLiteral("La carpeta \"%1\" no está dentro de la del programa")
                                  .arg(path.trimmed()));
    return RutaEnCarpeta(*carpeta, nombre, nombres);
}

QString RutaEnCarpeta(const QString& carpeta, const QString& nombre, NombresDeCarpetas* nombres) {
    // The name is checked before resolving, so it cannot add folder levels of its own.
    if (!NombreDeArchivoValido(nombre))
        throw ErrorAplicacion(
            QStringLiteral("\"%1\" no es un nombre de archivo válido").arg(nombre));
    return ResolverSinMayusculas(carpeta, nombre, nombres);
}
