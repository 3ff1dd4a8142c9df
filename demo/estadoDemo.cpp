/*
 * Holds the demo server's data in its own SQLite file: the program's schema plus a cd_consultas
 * table, filled with generated sample data and current accounts. The constructor caches each
 * exchanged table's column names. Login, download (Bajada), upload (Subida), offers, item page and
 * count each take mutex_, so calls from several threads run one at a time on the single
 * connection. Table names reach SQL only after being checked against the fixed lists or the cached
 * column map, and field names only after being checked against cached columns.
 */
#include "demo/estadoDemo.h"

#include <sqlite3.h>

#include <QFile>
#include <charconv>

#include "core/cp1252.h"
#include "core/errores.h"
#include "demo/esquemaDemo.h"
#include "demo/formatosDemo.h"

namespace {

// The only tables Bajada serves; any other name throws before SQL is built.
const QStringList kTablasBajada = {
    QStringLiteral("productos"),
    QStringLiteral("clientes"),
    QStringLiteral("clientes_cc"),
    QStringLiteral("descuentos"),
    QStringLiteral("descuentos_acumulados"),
    QStringLiteral("cd_pedidos"),
    QStringLiteral("cd_detalle_pedidos"),
};
// The only tables Subida writes; cd_consultas appears only here and exists because the constructor
// adds kTablaConsultas.
const QStringList kTablasSubida = {
    QStringLiteral("cd_pedidos"),
    QStringLiteral("cd_detalle_pedidos"),
    QStringLiteral("cd_consultas"),
};
// Las búsquedas que sube el programa no son una tabla de su base: solo del servidor.
const QString kTablaConsultas = QStringLiteral(
    "CREATE TABLE cd_consultas (consulta INTEGER PRIMARY KEY, usuario_cd VARCHAR(250), "
    "fecha DATETIME, tipo_busqueda VARCHAR(50), descripcion VARCHAR(250));");
// The same reply is used for wrong credentials and for a client code that has no row.
const QByteArray kRechazo = "ERROR|Usuario o clave incorrectos";

// General format with 15 significant digits gives the shortest text within that precision; for
// example, 0.1 gives "0.1", 21 gives "21" and 1e20 gives "1e+20".
QByteArray Numero(double valor) {
    char texto[32];
    const auto fin =
        std::to_chars(texto, texto + sizeof texto, valor, std::chars_format::general, 15);
    return QByteArray(texto, fin.ptr - texto);
}

// Selects the CSV formatter in Bajada; every other downloadable table uses the line format.
bool EsMasiva(const QString& tabla) {
    return tabla == QLatin1String("productos") || tabla == QLatin1String("clientes") ||
           tabla == QLatin1String("clientes_cc");
}

// Double-quotes a column name; it is applied only to names already found in the cached columns.
QString Identificador(const QString& nombre) { return u'"' + nombre + u'"'; }

// La columna que dice de qué cliente es cada fila y la condición según quién pide.
QString Filtro(const QString& tabla, const AccesoBajada& acceso, QString& valor) {
    // Tables with no owner column (productos, descuentos, descuentos_acumulados) return an empty
    // condition and are sent unfiltered.
    QString columna;
    if (tabla == QLatin1String("clientes") || tabla == QLatin1String("clientes_cc"))
        columna = QStringLiteral("codigo");
    else if (tabla.startsWith(QLatin1String("cd_")))
        columna = QStringLiteral("usuario_cd");
    if (columna.isEmpty()) return {};
    // Any tipoLogin other than 2 filters by the client code. For a vendedor "V1" asking for
    // cd_pedidos, the condition becomes "usuario_cd in (select codigo from clientes where vendedor
    // = ?)" bound to V1.
    if (acceso.tipoLogin != 2) {
        valor = acceso.cliente;
        return columna + QStringLiteral(" = ?");
    }
    valor = acceso.vendedor;
    if (tabla == QLatin1String("clientes")) return QStringLiteral("vendedor = ?");
    return columna + QStringLiteral(" in (select codigo from clientes where vendedor = ?)");
}

// A missing value binds SQL NULL, which keeps it distinct from empty text.
void Enlazar(Sentencia& sentencia, int indice, const std::optional<QByteArray>& valor) {
    if (valor)
        sentencia.EnlazarTexto(indice, *valor);
    else
        sentencia.EnlazarNulo(indice);
}

}  // namespace

UsuarioDemo UsuarioCliente() {
    return {QStringLiteral("cliente"), QStringLiteral("demo"), 1, QStringLiteral("1000")};
}

UsuarioDemo UsuarioVendedor() {
    return {QStringLiteral("vendedor"), QStringLiteral("demo"), 2, QStringLiteral("V1")};
}

// Removing the file first keeps the schema's CREATE TABLE statements from failing on existing
// tables.
void CrearBaseDesdeEsquema(const QString& archivo, const QString& sqlAdicional) {
    QFile::remove(archivo);
    sqlite3* base = nullptr;
    int resultado = sqlite3_open_v2(QFile::encodeName(archivo).constData(), &base,
                                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (resultado == SQLITE_OK)
        resultado = sqlite3_exec(base, EsquemaSql(), nullptr, nullptr, nullptr);
    if (resultado == SQLITE_OK && !sqlAdicional.isEmpty())
        resultado =
            sqlite3_exec(base, sqlAdicional.toUtf8().constData(), nullptr, nullptr, nullptr);
    // The error message is read before the handle is closed, because it cannot be read afterwards.
    const QString mensaje = QString::fromUtf8(sqlite3_errmsg(base));
    sqlite3_close_v2(base);
    if (resultado != SQLITE_OK)
        throw ErrorAplicacion(QStringLiteral("No se pudo crear %1: %2").arg(archivo, mensaje));
}

EstadoDemo::EstadoDemo(const QString& archivoBase, const ParametrosDemo& parametros) {
    // Adds cd_consultas on top of the program schema so uploaded searches have a table.
    CrearBaseDesdeEsquema(archivoBase, kTablaConsultas);
    base_.Abrir(archivoBase);
    // With synchronous OFF, SQLite does not wait for disk syncs during the bulk fill and later
    // writes.
    base_.Ejecutar(QStringLiteral("PRAGMA synchronous=OFF"));
    const DatosDemo datos = LlenarBaseDemo(base_, parametros);
    EscribirCuentasCorrientes(base_, GenerarCuentasCorrientes(parametros, datos.clientes));
    // "limit 0" returns no rows but still reports column names. Columnas reads only this map,
    // which is written nowhere else, so it needs no lock.
    for (const QString& tabla : kTablasBajada + kTablasSubida) {
        Sentencia columnas(base_, QStringLiteral("select * from %1 limit 0").arg(tabla));
        QStringList nombres;
        for (int i = 0; i < columnas.Columnas(); ++i) nombres.append(columnas.NombreColumna(i));
        columnas_.insert(tabla, nombres);
    }
}

QStringList EstadoDemo::Columnas(const QString& tabla) const { return columnas_.value(tabla); }

// The login type must match as well; the client credentials sent with tipoLogin 2 are rejected.
QByteArray EstadoDemo::RespuestaLogin(const QString& usuario, const QString& clave, int tipoLogin) {
    std::lock_guard<std::mutex> cierre(mutex_);
    const UsuarioDemo cliente = UsuarioCliente();
    if (usuario == cliente.usuario && clave == cliente.clave && tipoLogin == cliente.tipoLogin)
        return LoginCliente(cliente.codigo);
    const UsuarioDemo vendedor = UsuarioVendedor();
    if (usuario == vendedor.usuario && clave == vendedor.clave && tipoLogin == vendedor.tipoLogin)
        return "OK|" + ACp1252(vendedor.codigo) + "|VENDEDOR DEMO|20-20000001-5|0|0|0|0";
    return kRechazo;
}

// Called with mutex_ already held by RespuestaLogin; it does not lock, because std::mutex is not
// recursive.
QByteArray EstadoDemo::LoginCliente(const QString& codigo) {
    Sentencia fila(
        base_, QStringLiteral("select codigo, nombre, cuit, descuento, descuento_2, descuento_3, "
                              "percepcion_ingresos_brutos from clientes where codigo = ?"));
    fila.Enlazar(1, codigo);
    if (!fila.Paso()) return kRechazo;
    QByteArray respuesta = "OK";
    // Code, name and CUIT are copied as stored bytes; the three discounts and the perception go
    // through Numero, e.g. "OK|1000|…|10|0|0|3.5".
    for (int i = 0; i < 3; ++i) respuesta += '|' + fila.Bytes(i);
    for (int i = 3; i < 7; ++i) respuesta += '|' + Numero(fila.Real(i));
    return respuesta;
}

QByteArray EstadoDemo::Bajada(const QString& tabla, const QString& campos,
                              const AccesoBajada& acceso) {
    std::lock_guard<std::mutex> cierre(mutex_);
    // This check runs before the name is interpolated into SQL.
    if (!kTablasBajada.contains(tabla))
        throw ErrorAplicacion(QStringLiteral("La tabla \"%1\" no se puede bajar").arg(tabla));
    if (campos.isEmpty()) throw ErrorAplicacion(QStringLiteral("Falta la lista de campos"));
    const QStringList columnas = Columnas(tabla);
    QStringList seleccion;
    // Un campo que el servidor no tiene viaja vacío.
    for (const QString& campo : campos.split(u','))
        seleccion.append(columnas.contains(campo) ? Identificador(campo) : QStringLiteral("NULL"));
    QString valor;
    const QString condicion = Filtro(tabla, acceso, valor);
    QString sql = QStringLiteral("select %1 from %2").arg(seleccion.join(u','), tabla);
    if (!condicion.isEmpty()) sql += QStringLiteral(" where ") + condicion;
    // Ordering by rowid returns rows in insertion order, so repeated downloads match.
    Sentencia filas(base_, sql + QStringLiteral(" order by rowid"));
    if (!condicion.isEmpty()) filas.Enlazar(1, valor);
    const auto agregar = EsMasiva(tabla) ? AgregarValorCsv : AgregarValorLinea;
    QByteArray datos;
    while (filas.Paso()) {
        // Values are comma-separated and each row ends in CR LF; no matching rows gives an empty
        // array.
        for (int i = 0; i < filas.Columnas(); ++i) {
            if (i > 0) datos += ',';
            agregar(datos, filas, i);
        }
        datos += "\r\n";
    }
    return datos;
}

int EstadoDemo::Subida(const QString& tabla, const QByteArray& datos, const QString& campos,
                       const QString& claves) {
    std::lock_guard<std::mutex> cierre(mutex_);
    if (!kTablasSubida.contains(tabla))
        throw ErrorAplicacion(QStringLiteral("La tabla \"%1\" no se puede subir").arg(tabla));
    const QStringList columnas = Columnas(tabla);
    const QStringList nombres = campos.split(u',');
    QList<int> guardados, indicesClave;
    QStringList nombresGuardados, condiciones;
    // guardados keeps the positions, within each uploaded line, of the fields the table has.
    // Unknown fields are still counted but never stored.
    for (int i = 0; i < nombres.size(); ++i) {
        if (!columnas.contains(nombres.at(i))) continue;
        guardados.append(i);
        nombresGuardados.append(Identificador(nombres.at(i)));
    }
    // Keys that are not among the fields or not columns are ignored. With no usable key, nothing
    // is deleted, and re-uploading the same lines adds duplicate rows.
    for (const QString& clave : claves.split(u',', Qt::SkipEmptyParts)) {
        const int indice = int(nombres.indexOf(clave));
        if (indice < 0 || !columnas.contains(clave)) continue;
        indicesClave.append(indice);
        condiciones.append(Identificador(clave) + QStringLiteral(" = ?"));
    }
    if (guardados.isEmpty()) throw ErrorAplicacion(QStringLiteral("Ningún campo conocido"));
    // -1 when no "borrado" field is sent; in that case every line is inserted.
    const int indiceBorrado = int(nombres.indexOf(QStringLiteral("borrado")));
    QStringList marcas;
    for (qsizetype i = 0; i < guardados.size(); ++i) marcas.append(QStringLiteral("?"));
    // Confirmar is reached only after every line has been stored; a thrown error leaves the
    // transaction unconfirmed.
    Transaccion transaccion(base_);
    Sentencia insertar(base_, QStringLiteral("insert into %1 (%2) values (%3)")
                                  .arg(tabla, nombresGuardados.join(u','), marcas.join(u',')));
    std::optional<Sentencia> borrar;
    if (!condiciones.isEmpty())
        borrar.emplace(base_, QStringLiteral("delete from %1 where %2")
                                  .arg(tabla, condiciones.join(QStringLiteral(" and "))));
    const QList<QByteArray> lineas = LineasDe(datos);
    for (qsizetype n = 0; n < lineas.size(); ++n) {
        const auto valores = ValoresSubidos(lineas.at(n));
        // Every line must carry one value per field; for example, 4 values for 5 fields stops with
        // "Línea 1: 4 valores para 5 campos".
        if (qsizetype(valores.size()) != nombres.size())
            throw ErrorAplicacion(QStringLiteral("Línea %1: %2 valores para %3 campos")
                                      .arg(n + 1)
                                      .arg(valores.size())
                                      .arg(nombres.size()));
        // Deleting before inserting makes a line replace the stored row with the same keys; a line
        // marked borrado "S" only deletes.
        if (borrar) {
            for (int k = 0; k < indicesClave.size(); ++k)
                Enlazar(*borrar, k + 1, valores[size_t(indicesClave.at(k))]);
            borrar->Ejecutar();
        }
        if (indiceBorrado >= 0 && valores[size_t(indiceBorrado)] == QByteArray("S")) continue;
        for (int k = 0; k < guardados.size(); ++k)
            Enlazar(insertar, k + 1, valores[size_t(guardados.at(k))]);
        insertar.Ejecutar();
    }
    transaccion.Confirmar();
    // Counts every non-empty line read, including those that were only deleted.
    return int(lineas.size());
}

// Only items marked 'S' with a positive list-1 price are returned, ordered by rubro and then
// articulo; DibujarFlyers keeps that order within each rubro.
std::vector<ArticuloOferta> EstadoDemo::Ofertas() {
    std::lock_guard<std::mutex> cierre(mutex_);
    Sentencia filas(base_, QStringLiteral("select articulo, descripcion, rubro, marca, moneda_1, "
                                          "lista_1, descuento from productos where oferta = 'S' "
                                          "and lista_1 > 0 order by rubro, articulo"));
    std::vector<ArticuloOferta> ofertas;
    while (filas.Paso())
        ofertas.push_back({filas.Texto(0), filas.Texto(1), filas.Texto(2), filas.Texto(3),
                           filas.Texto(4), filas.Real(5), filas.Real(6)});
    return ofertas;
}

std::optional<FichaArticulo> EstadoDemo::Ficha(const QString& articulo) {
    std::lock_guard<std::mutex> cierre(mutex_);
    Sentencia fila(base_, QStringLiteral("select descripcion, rubro, subrubro, marca, moneda_1, "
                                         "lista_1, iva, oferta, stock from productos "
                                         "where articulo = ?"));
    fila.Enlazar(1, articulo);
    // An unknown article gives nullopt; oferta below is true only for exactly "S".
    if (!fila.Paso()) return std::nullopt;
    return FichaArticulo{
        fila.Texto(0), fila.Texto(1), fila.Texto(2), fila.Texto(3),
        fila.Texto(4), fila.Real(5),  fila.Real(6),  fila.Texto(7) == QLatin1String("S"),
        fila.Real(8)};
}

int EstadoDemo::Contar(const QString& tabla) {
    std::lock_guard<std::mutex> cierre(mutex_);
    // An unknown table returns 0 without querying, which also keeps arbitrary names out of SQL.
    if (!columnas_.contains(tabla)) return 0;
    Sentencia cuenta(base_, QStringLiteral("select count(*) from %1").arg(tabla));
    return cuenta.Paso() ? int(cuenta.Entero(0)) : 0;
}
