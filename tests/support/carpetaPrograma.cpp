/*
 * Gives each test a fresh temporary program folder and undoes its global changes on destruction.
 * The constructor makes the temporary folder the application directory. The destructor clears that
 * setting and, only if FijarServidor ran, restores or unsets the server variable. Helpers build
 * paths inside the folder, create subfolders, build a database from the schema file and copy an
 * executable in.
 */
#include "support/carpetaPrograma.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/errores.h"
#include "core/funciones.h"

namespace {
constexpr char kVariableServidor[] = "TARVINEX_SERVIDOR";

QByteArray LeerEsquema() {
    QFile archivo(QStringLiteral(TARVINEX_ESQUEMA_SQL));
    if (!archivo.open(QIODevice::ReadOnly))
        throw ErrorAplicacion(QStringLiteral("No se pudo leer ") + archivo.fileName());
    return archivo.readAll();
}
}  // namespace

CarpetaPrograma::CarpetaPrograma() {
    if (!temporal_.isValid())
        throw ErrorAplicacion(QStringLiteral("No se pudo crear la carpeta temporal"));
    FijarDirectorioAplicacion(temporal_.path());
}

CarpetaPrograma::~CarpetaPrograma() {
    FijarDirectorioAplicacion(QString());
    // The server variable is touched only if FijarServidor changed it; otherwise the environment
    // is left as it was.
    if (!servidorFijado_) return;
    if (servidorAnterior_)
        qputenv(kVariableServidor, *servidorAnterior_);
    else
        qunsetenv(kVariableServidor);
}

QString CarpetaPrograma::Carpeta() const { return temporal_.path() + QLatin1Char('/'); }

QString CarpetaPrograma::Ruta(const QString& nombre) const { return Carpeta() + nombre; }

QString CarpetaPrograma::CrearCarpeta(const QString& nombre) {
    if (!QDir(Carpeta()).mkpath(nombre))
        throw ErrorAplicacion(QStringLiteral("No se pudo crear ") + Ruta(nombre));
    // mkpath creates any intermediate folders; cleanPath collapses doubled slashes, so "a//b"
    // returns the folder path ending in "a/b/".
    return QDir::cleanPath(Ruta(nombre)) + QLatin1Char('/');
}

QString CarpetaPrograma::CrearBaseDatos(const QString& nombre) {
    const QString ruta = Ruta(nombre);
    // Removing the old file makes the schema run on an empty database every time.
    QFile::remove(ruta);
    sqlite3* base = nullptr;
    int resultado = sqlite3_open_v2(QFile::encodeName(ruta).constData(), &base,
                                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (resultado == SQLITE_OK)
        resultado = sqlite3_exec(base, LeerEsquema().constData(), nullptr, nullptr, nullptr);
    if (resultado != SQLITE_OK) {
        // The message is read before the handle is closed, since closing frees it.
        const QString mensaje = QString::fromUtf8(sqlite3_errmsg(base));
        sqlite3_close_v2(base);
        throw ErrorAplicacion(mensaje);
    }
    sqlite3_close_v2(base);
    return ruta;
}

void CarpetaPrograma::FijarServidor(const QString& origen) {
    if (!servidorFijado_) {
        servidorFijado_ = true;
        // The original value is saved only on the first call, so repeated calls still restore the
        // value from before the test.
        if (qEnvironmentVariableIsSet(kVariableServidor))
            servidorAnterior_ = qgetenv(kVariableServidor);
    }
    qputenv(kVariableServidor, origen.toUtf8());
}

QString CarpetaPrograma::PrepararEjecutable(const QString& ejecutable) {
    const QString destino = Ruta(QFileInfo(ejecutable).fileName());
    // QFile::copy refuses to overwrite an existing file, hence the removal first.
    QFile::remove(destino);
    if (!QFile::copy(ejecutable, destino))
        throw ErrorAplicacion(QStringLiteral("No se pudo copiar ") + ejecutable);
    return destino;
}
