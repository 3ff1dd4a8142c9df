/*
 * Support for synchronization tests. ServidorSincro answers the sync endpoint on a local HTTP
 * server from per-table answers guarded by a mutex, since the server may call it from another
 * thread. Sucesos records message boxes and log lines in order, marking whether Errores.log
 * existed at each moment. PresentadorAnotador feeds it those boxes. PruebaSincro ties a test
 * folder, that server and the module's database together, with helpers to run SQL, read and write
 * files, and read the ini file and the error log.
 */
#include "support/pruebasSincro.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "core/cp1252.h"
#include "core/funciones.h"
#include "core/generalIni.h"
#include "demo/gzipMemoria.h"

namespace {

QByteArray Parametro(const QByteArray& objetivo, const QByteArray& nombre) {
    // Without a '?', indexOf gives -1 and the whole target is searched. For "/s?mode=2&table=ART",
    // mode gives "2".
    const QByteArray consulta = objetivo.mid(objetivo.indexOf('?') + 1);
    for (const QByteArray& par : consulta.split('&'))
        if (par.startsWith(nombre + '=')) return par.mid(nombre.size() + 1);
    return {};
}

bool ExisteErrores() {
    return QFileInfo::exists(DirectorioAplicacion() + QStringLiteral("Errores.log"));
}

}  // namespace

// Thin wrappers over the in-memory gzip helpers, so tests can build and inspect compressed
// payloads.
QByteArray Comprimir(const QByteArray& datos, const QByteArray& nombre) {
    return EnGzip(datos, nombre);
}

QByteArray Descomprimir(const QByteArray& gzip) { return DesdeGzip(gzip); }

// --- Sucesos ---

void Sucesos::Anotar(const QString& tipo, const QString& texto) {
    // Whether the error log existed is recorded at the time of each event, so tests can tell if a
    // box appeared before or after the error was written.
    sucesos_.append({tipo, texto, ExisteErrores()});
}

// Only events whose text contains parte are kept. For example, a box and then a log line written
// after Errores.log appeared give "caja", "registro+E".
QStringList Sucesos::Orden(const QString& parte) const {
    QStringList orden;
    for (const Suceso& suceso : sucesos_)
        if (suceso.texto.contains(parte))
            orden.append(suceso.tipo +
                         (suceso.habiaErrores ? QStringLiteral("+E") : QStringLiteral("")));
    return orden;
}

QStringList Sucesos::Cajas() const {
    QStringList cajas;
    for (const Suceso& suceso : sucesos_)
        if (suceso.tipo == QStringLiteral("caja")) cajas.append(suceso.texto);
    return cajas;
}

QStringList Sucesos::Registro() const {
    QStringList registro;
    for (const Suceso& suceso : sucesos_)
        if (suceso.tipo == QStringLiteral("registro")) registro.append(suceso.texto);
    return registro;
}

RespuestaMensaje PresentadorAnotador::Presentar(const Mensaje& mensaje) {
    // Each box is expected to carry the title Información. It is recorded as a "caja" event and
    // accepted.
    EXPECT_EQ(mensaje.titulo, QStringLiteral("Información"));
    sucesos_.Anotar(QStringLiteral("caja"), mensaje.texto);
    return RespuestaMensaje::Aceptar;
}

// --- ServidorSincro ---

ServidorSincro::ServidorSincro() : inicio_(Respuesta::Texto("OK|2024-03-05 10:20:30")) {
    const auto contestar = [this](const PeticionRegistrada& peticion) {
        return Contestar(peticion);
    };
    // GET and POST go to the same handler, which routes only by the mode parameter.
    servidor.Manejar("GET", "/sync_cd/sync.server.php", contestar);
    servidor.Manejar("POST", "/sync_cd/sync.server.php", contestar);
}

void ServidorSincro::Fijar(Respuesta& destino, Respuesta respuesta) {
    std::lock_guard<std::mutex> cierre(mutex_);
    destino = std::move(respuesta);
}

void ServidorSincro::Bajada(const QString& tabla, Respuesta respuesta) {
    std::lock_guard<std::mutex> cierre(mutex_);
    bajadas_[tabla] = std::move(respuesta);
}

void ServidorSincro::Subida(const QString& tabla, Respuesta respuesta) {
    std::lock_guard<std::mutex> cierre(mutex_);
    subidas_[tabla] = std::move(respuesta);
}

void ServidorSincro::AlSubir(std::function<void()> accion) {
    std::lock_guard<std::mutex> cierre(mutex_);
    alSubir_ = std::move(accion);
}

// The lock is held while alSubir_ runs, so that action must not call Fijar, Bajada, Subida or
// AlSubir, since std::mutex is not recursive.
Respuesta ServidorSincro::Contestar(const PeticionRegistrada& peticion) {
    std::lock_guard<std::mutex> cierre(mutex_);
    const QByteArray modo = Parametro(peticion.objetivo, "mode");
    const QString tabla = QString::fromLatin1(Parametro(peticion.objetivo, "table"));
    // Mode "1" returns the answer stored in inicio_.
    if (modo == "1") return inicio_;
    if (modo == "2") {
        if (alSubir_) alSubir_();
        // Tables with no answer set get "OK" in mode 2, while mode 3 gives an empty text for them.
        // Any other mode, including a missing one, gets status 400.
        return subidas_.value(tabla, Respuesta::Texto("OK"));
    }
    if (modo == "3") return bajadas_.value(tabla, Respuesta::Texto(""));
    return Respuesta::Texto("modo desconocido", 400);
}

QList<QByteArray> ServidorSincro::Objetivos() const {
    QList<QByteArray> objetivos;
    // Each entry is "METHOD target", in the order the server recorded them.
    for (const PeticionRegistrada& peticion : servidor.Peticiones())
        objetivos.append(peticion.metodo + ' ' + peticion.objetivo);
    return objetivos;
}

// --- PruebaSincro ---

PruebaSincro::PruebaSincro() {
    // The server origin is set before the config folder is created, and the database is created
    // inside that folder. Sql and Filas run on this connection.
    carpeta.FijarServidor(servidor.Origen());
    carpeta.CrearCarpetaConfig();
    modulo.zcBase.Abrir(carpeta.CrearBaseDatos());
    // Las pruebas no necesitan que cada escritura llegue al disco.
    modulo.zcBase.Ejecutar(QStringLiteral("PRAGMA synchronous=OFF"));
}

PruebaSincro::~PruebaSincro() = default;

void PruebaSincro::Sql(const QString& sql) { modulo.zcBase.Ejecutar(sql); }

// Each row is joined with '|', with NULL for null columns: a row (1, null, 'a') gives "1|NULL|a".
QStringList PruebaSincro::Filas(const QString& sql) {
    Sentencia consulta(modulo.zcBase, sql);
    QStringList filas;
    while (consulta.Paso()) {
        QStringList valores;
        for (int i = 0; i < consulta.Columnas(); ++i)
            valores.append(consulta.EsNulo(i) ? QStringLiteral("NULL") : consulta.Texto(i));
        filas.append(valores.join(u'|'));
    }
    return filas;
}

QByteArray PruebaSincro::Leer(const QString& nombre) const {
    QFile archivo(carpeta.Ruta(nombre));
    // A missing or unreadable file gives an empty array.
    return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
}

void PruebaSincro::Escribir(const QString& nombre, const QByteArray& contenido) const {
    // Parent folders are created first, so names like "Temp/x/y.txt" work.
    QDir().mkpath(QFileInfo(carpeta.Ruta(nombre)).absolutePath());
    QFile archivo(carpeta.Ruta(nombre));
    // The ASSERT macros end the test function here on failure and make it fail, without throwing.
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    ASSERT_EQ(archivo.write(contenido), contenido.size());
}

QStringList PruebaSincro::ArchivosTemporales() const {
    QStringList archivos;
    // Hidden and system files are counted too, in every subfolder, so any leftover temporary file
    // shows up.
    QDirIterator todo(carpeta.Ruta(QStringLiteral("Temp")),
                      QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (todo.hasNext()) archivos.append(todo.next());
    return archivos;
}

QString PruebaSincro::Ini(const QString& clave) const {
    // The default "(ausente)" tells a missing key apart from one stored with an empty value.
    return LeerIni(ArchivoGeneralIni(), QStringLiteral("general"), clave,
                   QStringLiteral("(ausente)"));
}

// The log is decoded from cp1252. It is empty when there is no log.
QString PruebaSincro::Errores() const { return DesdeCp1252(Leer(QStringLiteral("Errores.log"))); }
