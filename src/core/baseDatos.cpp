/*
 * Wraps the SQLite C API in three classes that share one connection. BaseDatos owns the sqlite3
 * handle. Transaccion opens a write transaction on it and rolls it back on destruction unless
 * Confirmar succeeded. Sentencia prepares SQL against a BaseDatos and keeps a reference to it, so
 * the BaseDatos must outlive every Sentencia built on it; a Sentencia binds parameters, steps rows
 * and reads columns. SQL and text values go through ACp1252/DesdeCp1252 as Windows-1252 bytes.
 * Every failure funnels into LanzarError, which turns the SQLite code and OS errno into a
 * user-facing cause when there is one.
 */
#include "core/baseDatos.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QFile>

#include "core/causasFallo.h"
#include "core/cp1252.h"
#include "core/errores.h"
#include "core/tablas.h"

namespace {
// Passed to sqlite3_busy_timeout: SQLite keeps retrying a locked file for up to 5000 ms before it
// reports SQLITE_BUSY.
constexpr int kEsperaPorBloqueoMs = 5000;

// El texto de SQLite, salvo las causas que el usuario puede resolver (disco lleno, sin
// permiso, solo lectura, archivo que falta): esas se dicen en castellano y el texto de
// SQLite queda como detalle para el registro.
[[noreturn]] void LanzarError(const QString& que, const QString& tecnico, int codigo,
                              int numeroSistema) {
    // CausaDeSqlite classifies the extended code together with the OS errno. Otra means the user
    // has nothing to act on, so the SQLite text alone becomes the message.
    const CausaFallo causa = CausaDeSqlite(codigo, numeroSistema);
    if (causa == CausaFallo::Otra) throw ErrorAplicacion(tecnico);
    throw ErrorPorCausa(que, causa, tecnico);
}

// The "main" database of the connection; a null file name yields an empty name rather than a crash
// in the message.
QString NombreBase(sqlite3* base) {
    const char* archivo = sqlite3_db_filename(base, "main");
    return archivo ? QFile::decodeName(archivo) : QString();
}

// Reads the message, extended code and errno from the connection's last failed call. It must run
// right after that call, before another call on the same handle overwrites them.
[[noreturn]] void LanzarError(sqlite3* base) {
    LanzarError(QStringLiteral("No se pudo escribir en la base de datos %1").arg(NombreBase(base)),
                DesdeCp1252(QByteArray(sqlite3_errmsg(base))), sqlite3_extended_errcode(base),
                sqlite3_system_errno(base));
}

void VerificarAbierta(sqlite3* base) {
    if (base == nullptr) throw ErrorAplicacion(QStringLiteral("La base de datos no está abierta"));
}
}  // namespace

// --- BaseDatos ---

BaseDatos::~BaseDatos() { Cerrar(); }

// Closing first releases any previous connection. base_ and archivo_ are assigned only after both
// checks pass, so a failed Abrir leaves the object closed.
void BaseDatos::Abrir(const QString& archivo) {
    Cerrar();
    sqlite3* base = nullptr;
    // Sin SQLITE_OPEN_CREATE: un archivo que falta es un error, no una base vacía nueva.
    const int resultado = sqlite3_open_v2(QFile::encodeName(archivo).constData(), &base,
                                          SQLITE_OPEN_READWRITE, nullptr);
    const QString que = QStringLiteral("No se pudo abrir la base de datos %1").arg(archivo);
    if (resultado != SQLITE_OK) {
        // sqlite3_open_v2 normally returns a handle even on failure, and the handle carries the
        // detailed message. When the handle is null, only the generic text for the code is
        // available.
        const QString mensaje = base ? DesdeCp1252(QByteArray(sqlite3_errmsg(base)))
                                     : QString::fromLatin1(sqlite3_errstr(resultado));
        const int numeroSistema = base ? sqlite3_system_errno(base) : 0;
        sqlite3_close_v2(base);
        LanzarError(que, mensaje, resultado, numeroSistema);
    }
    // La importación masiva escribe el mismo archivo desde otro proceso.
    sqlite3_busy_timeout(base, kEsperaPorBloqueoMs);
    // SQLite lee el archivo recién con la primera consulta: un archivo que no es
    // una base debe fallar aquí, al conectar, y no en la primera ventana que lo use.
    char* error = nullptr;
    // The error string from sqlite3_exec is allocated by SQLite and is freed below with
    // sqlite3_free. Code and errno are read before closing because closing discards the handle's
    // state.
    if (sqlite3_exec(base, "select count(*) from sqlite_master", nullptr, nullptr, &error) !=
        SQLITE_OK) {
        const QString mensaje = DesdeCp1252(QByteArray(error ? error : sqlite3_errmsg(base)));
        const int codigo = sqlite3_extended_errcode(base);
        const int numeroSistema = sqlite3_system_errno(base);
        sqlite3_free(error);
        sqlite3_close_v2(base);
        LanzarError(que, mensaje, codigo, numeroSistema);
    }
    base_ = base;
    archivo_ = archivo;
}

void BaseDatos::Cerrar() {
    if (base_ == nullptr) return;
    sqlite3_close_v2(base_);
    base_ = nullptr;
    archivo_.clear();
}

// sqlite3_exec runs each statement in the string in order and stops at the first failure.
// Statements that ran before it stay applied unless a transaction surrounds them.
void BaseDatos::Ejecutar(const QString& sql) {
    VerificarAbierta(base_);
    if (sqlite3_exec(base_, ACp1252(sql).constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        LanzarError(base_);
}

// Rowid of the most recent successful INSERT on this connection, or 0 if there was none.
int64_t BaseDatos::UltimoIdInsertado() const {
    VerificarAbierta(base_);
    return sqlite3_last_insert_rowid(base_);
}

// Rows touched by the most recent INSERT, UPDATE or DELETE on this connection.
int BaseDatos::FilasCambiadas() const {
    VerificarAbierta(base_);
    return sqlite3_changes(base_);
}

// --- Transaccion ---

Transaccion::Transaccion(BaseDatos& base) : base_(base) {
    // IMMEDIATE takes the write lock at the start, so waiting on another writer happens here,
    // under the busy timeout, rather than midway through the work.
    base_.Ejecutar(QStringLiteral("BEGIN IMMEDIATE"));
}

// A destructor must not throw, so a failed ROLLBACK is swallowed.
Transaccion::~Transaccion() {
    if (!activa_) return;
    try {
        base_.Ejecutar(QStringLiteral("ROLLBACK"));
    } catch (const ErrorAplicacion&) {
        // Sin transacción abierta (SQLite ya la deshizo) no queda nada que deshacer.
    }
}

// activa_ is cleared only after COMMIT returns without throwing.
void Transaccion::Confirmar() {
    // Si COMMIT falla (por ejemplo, base ocupada) la transacción sigue abierta y el
    // destructor la deshace.
    base_.Ejecutar(QStringLiteral("COMMIT"));
    activa_ = false;
}

// --- Sentencia ---

Sentencia::Sentencia(BaseDatos& base, const QString& sql) : base_(base) {
    VerificarAbierta(base_.Handle());
    const QByteArray texto = ACp1252(sql);
    // Passing the byte length spares SQLite a scan for the terminator. Only the first statement in
    // the text is prepared.
    if (sqlite3_prepare_v2(base_.Handle(), texto.constData(), int(texto.size()), &sentencia_,
                           nullptr) != SQLITE_OK)
        LanzarError(base_.Handle());
    // Text with only whitespace or comments compiles with SQLITE_OK but yields a null statement.
    if (sentencia_ == nullptr) throw ErrorAplicacion(QStringLiteral("Sentencia SQL vacía"));
}

Sentencia::~Sentencia() { sqlite3_finalize(sentencia_); }

Sentencia& Sentencia::Verificar(int resultado) {
    if (resultado != SQLITE_OK) LanzarError(base_.Handle());
    return *this;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, which is required because `bytes` is a local freed
// on return.
Sentencia& Sentencia::Enlazar(int indice, const QString& texto) {
    const QByteArray bytes = ACp1252(texto);
    return Verificar(sqlite3_bind_text(sentencia_, indice, bytes.constData(), int(bytes.size()),
                                       SQLITE_TRANSIENT));
}

Sentencia& Sentencia::Enlazar(int indice, int64_t entero) {
    return Verificar(sqlite3_bind_int64(sentencia_, indice, entero));
}

Sentencia& Sentencia::Enlazar(int indice, double real) {
    return Verificar(sqlite3_bind_double(sentencia_, indice, real));
}

// A Bool is bound as an integer, so true binds 1. A QString and any type not listed fall to the
// default and are bound as their toString text.
Sentencia& Sentencia::Enlazar(int indice, const QVariant& valor) {
    if (valor.isNull()) return EnlazarNulo(indice);
    switch (valor.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
            return Enlazar(indice, int64_t{valor.toLongLong()});
        case QMetaType::Double:
        case QMetaType::Float:
            return Enlazar(indice, valor.toDouble());
        case QMetaType::QByteArray: {
            const QByteArray bytes = valor.toByteArray();
            return Verificar(sqlite3_bind_blob(sentencia_, indice, bytes.constData(),
                                               int(bytes.size()), SQLITE_TRANSIENT));
        }
        case QMetaType::QDateTime:
            if (!valor.toDateTime().isValid()) return EnlazarNulo(indice);
            return Enlazar(indice, TextoFechaHora(valor.toDateTime()));
        default:
            return Enlazar(indice, valor.toString());
    }
}

Sentencia& Sentencia::EnlazarNulo(int indice) {
    return Verificar(sqlite3_bind_null(sentencia_, indice));
}

// SQLite copies the bytes, so the view only has to stay valid for the duration of this call.
Sentencia& Sentencia::EnlazarTexto(int indice, QByteArrayView bytes) {
    return Verificar(
        sqlite3_bind_text(sentencia_, indice, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT));
}

// Any code other than ROW or DONE throws, SQLITE_BUSY included once the busy timeout runs out.
bool Sentencia::Paso() {
    const int resultado = sqlite3_step(sentencia_);
    if (resultado == SQLITE_ROW) return true;
    if (resultado == SQLITE_DONE) return false;
    LanzarError(base_.Handle());
}

// The reset readies the statement for another run. Unlike Reiniciar, it keeps the bound values.
void Sentencia::Ejecutar() {
    while (Paso()) {
    }
    sqlite3_reset(sentencia_);
}

void Sentencia::Reiniciar() {
    sqlite3_reset(sentencia_);
    sqlite3_clear_bindings(sentencia_);
}

int Sentencia::Columnas() const { return sqlite3_column_count(sentencia_); }

// sqlite3_data_count is 0 when there is no current row. For example, in a 3-column query before
// the first Paso, column 1 gives "No hay una fila actual" and column 5 gives "Columna fuera de
// rango: 5".
void Sentencia::VerificarColumna(int columna, bool conFila) const {
    const int limite = conFila ? sqlite3_data_count(sentencia_) : Columnas();
    if (columna >= 0 && columna < limite) return;
    throw ErrorAplicacion(conFila && columna >= 0 && columna < Columnas()
                              ? QStringLiteral("No hay una fila actual")
                              : QStringLiteral("Columna fuera de rango: %1").arg(columna));
}

QString Sentencia::NombreColumna(int columna) const {
    VerificarColumna(columna, false);
    return DesdeCp1252(QByteArray(sqlite3_column_name(sentencia_, columna)));
}

QString Sentencia::TipoDeclarado(int columna) const {
    VerificarColumna(columna, false);
    return DesdeCp1252(QByteArray(sqlite3_column_decltype(sentencia_, columna)));
}

bool Sentencia::EsNulo(int columna) const {
    VerificarColumna(columna, true);
    return sqlite3_column_type(sentencia_, columna) == SQLITE_NULL;
}

// The text is fetched before its length, the order SQLite needs so that the byte count refers to
// the converted text form. A NULL value gives a null pointer with 0 bytes.
QString Sentencia::Texto(int columna) const {
    VerificarColumna(columna, true);
    const auto* datos = reinterpret_cast<const char*>(sqlite3_column_text(sentencia_, columna));
    return DesdeCp1252(datos, sqlite3_column_bytes(sentencia_, columna));
}

// The blob pointer is fetched before its byte count, for the same ordering reason as in Texto.
QByteArray Sentencia::Bytes(int columna) const {
    VerificarColumna(columna, true);
    const auto* datos = static_cast<const char*>(sqlite3_column_blob(sentencia_, columna));
    return QByteArray(datos, sqlite3_column_bytes(sentencia_, columna));
}

int64_t Sentencia::Entero(int columna) const {
    VerificarColumna(columna, true);
    return sqlite3_column_int64(sentencia_, columna);
}

double Sentencia::Real(int columna) const {
    VerificarColumna(columna, true);
    return sqlite3_column_double(sentencia_, columna);
}

// The stored type is read first and then decides which getter converts the value. Each getter
// checks the column again.
QVariant Sentencia::Valor(int columna) const {
    VerificarColumna(columna, true);
    switch (sqlite3_column_type(sentencia_, columna)) {
        case SQLITE_INTEGER:
            return QVariant(qint64(Entero(columna)));
        case SQLITE_FLOAT:
            return QVariant(Real(columna));
        case SQLITE_TEXT:
            return QVariant(Texto(columna));
        case SQLITE_BLOB:
            return QVariant(Bytes(columna));
        default:
            return QVariant();
    }
}

Sentencia::TipoValor Sentencia::Tipo(int columna) const {
    VerificarColumna(columna, true);
    switch (sqlite3_column_type(sentencia_, columna)) {
        case SQLITE_INTEGER:
            return TipoValor::Entero;
        case SQLITE_FLOAT:
            return TipoValor::Real;
        case SQLITE_TEXT:
            return TipoValor::Texto;
        case SQLITE_BLOB:
            return TipoValor::Blob;
        default:
            return TipoValor::Nulo;
    }
}

// The view points into SQLite's own memory, which stays valid only until the next step, reset or
// finalize.
QByteArrayView Sentencia::VistaTexto(int columna) const {
    VerificarColumna(columna, true);
    const auto* datos = reinterpret_cast<const char*>(sqlite3_column_text(sentencia_, columna));
    return QByteArrayView(datos, sqlite3_column_bytes(sentencia_, columna));
}
