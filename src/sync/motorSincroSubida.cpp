// Subida de las filas cambiadas de una tabla.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <vector>

#include "ModuloBase.h"
#include "cp1252.h"
#include "errores.h"
#include "funciones.h"
#include "generalIni.h"
#include "gzip.h"
#include "motorSincro.h"
#include "respuestaServidor.h"
#include "valoresSincro.h"

namespace {

// Rows are buffered in memory and flushed to disk once the buffer reaches 1 MiB.
constexpr qsizetype kBloqueEscritura = 1 << 20;

// For cd_consultas the search.db file itself is uploaded instead of its dirty rows.
bool EsConsultas(const QString& tabla) { return tabla == QLatin1String("cd_consultas"); }

QString ArchivoBusquedas() { return DirectorioAplicacion() + QStringLiteral("search.db"); }

void CopiarBusquedas(const QString& destino) {
    const QString origen = ArchivoBusquedas();
    // Without search.db nothing is copied and no file is made; the compress and send steps then
    // find no file and succeed without uploading.
    if (!QFileInfo::exists(origen)) return;
    QDir().mkpath(QFileInfo(destino).absolutePath());
    // QFile::copy does not overwrite an existing file, so any old copy is removed first.
    QFile::remove(destino);
    QFile copia(origen);
    if (!copia.copy(destino))
        throw ErrorAplicacion(QStringLiteral("No se pudo copiar %1 a %2: %3")
                                  .arg(origen, destino, copia.errorString()));
}

void Escribir(QSaveFile& salida, QByteArray& bloque) {
    if (salida.write(bloque) != bloque.size())
        throw ErrorAplicacion(QStringLiteral("No se pudo escribir el archivo %1: %2")
                                  .arg(salida.fileName(), salida.errorString()));
    // The buffer is emptied after each write, so the caller can keep appending.
    bloque.resize(0);
}

// Aceptada: vacía, con la palabra "OK" entre ":", o el comienzo de un gzip.
bool RespuestaAceptada(const QByteArray& recibida) {
    const QByteArray respuesta = TextoRespuesta(recibida);
    // A response is accepted when TextoRespuesta leaves it empty, when it holds OK as a
    // ":"-separated word, or when it begins with 1F 8B 08, the gzip header with deflate.
    return respuesta.isEmpty() ||
           PalabraPresente(QStringLiteral("OK"), DesdeCp1252(respuesta), QStringLiteral(":")) ||
           respuesta.startsWith("\x1F\x8B\x08");
}

QByteArray LeerArchivo(const QString& nombre) {
    QFile archivo(nombre);
    if (!archivo.open(QIODevice::ReadOnly))
        throw ErrorAplicacion(
            QStringLiteral("No se pudo leer el archivo %1: %2").arg(nombre, archivo.errorString()));
    // The whole file is read into memory for the multipart body.
    return archivo.readAll();
}

}  // namespace

bool MotorSincro::SubirTabla(const QString& tabla, const QString& campos, const QString& claves) {
    // Example: table cd_clientes is written to cd_clientesup in the temporary folder and sent as
    // cd_clientesup.gz.
    const QString archivo = CarpetaTemporal() + tabla + QStringLiteral("up");
    if (!GenerarArchivo(tabla, archivo, campos)) return false;
    // A compression failure has already been reported by ComprimirArchivo and ends the upload
    // right after the progress reset.
    const bool comprimido = ComprimirArchivo(archivo);
    MostrarPaso(QStringLiteral("Subiendo información..."));
    informe_.ProgresoRegistros(0, 0);
    if (!comprimido || !EnviarArchivo(archivo, campos, claves, tabla)) return false;
    // After a successful upload of cd_consultas, the local search.db is deleted and no rows are
    // marked.
    if (EsConsultas(tabla)) {
        QFile::remove(ArchivoBusquedas());
        return true;
    }
    // Sus errores no los informa este paso: terminan la corrida.
    Transaccion transaccion(Base());
    // Marking rows clean and purging deleted rows share one transaction, and each runs only when
    // its flag is set.
    if (MarcarLimpios)
        Base().Ejecutar(QStringLiteral("update %1 set dirty='N' where dirty='S';").arg(tabla));
    if (PurgarBorrados)
        Base().Ejecutar(QStringLiteral("delete from %1 where borrado='S';").arg(tabla));
    transaccion.Confirmar();
    return true;
}

bool MotorSincro::GenerarArchivo(const QString& tabla, const QString& archivo,
                                 const QString& campos) {
    try {
        if (EsConsultas(tabla)) {
            CopiarBusquedas(archivo);
            return true;
        }
        MostrarPaso(QStringLiteral("Generando archivo..."));
        informe_.ProgresoRegistros(0, 0);
        // Una tabla sin esa columna no impide la subida.
        EjecutarSQL(Base(),
                    QStringLiteral("update %1 set fec_ult_act=? where dirty='S'").arg(tabla),
                    {FechaInicio});
        // The rows written here already carry FechaInicio in fec_ult_act, set just above.
        EscribirFilas(tabla, campos, archivo);
        return true;
    } catch (const std::exception& e) {
        Reportar(QStringLiteral("No se pudo generar el archivo a subir por la siguiente causa:\r"),
                 TextoExcepcion(e), Orden::CajaRegistroErrores);
        return false;
    }
}

void MotorSincro::EscribirFilas(const QString& tabla, const QString& campos,
                                const QString& archivo) {
    // The count only feeds the progress calls made through Avanzar.
    const int64_t total =
        ConsultaEscalar(Base(),
                        QStringLiteral("select count(*) from %1 where dirty='S';").arg(tabla))
            .toLongLong();
    Sentencia filas(Base(),
                    QStringLiteral("select %1 from %2 where dirty='S';").arg(campos, tabla));
    // The declared type of each selected column decides how AgregarValorSubida formats its values.
    std::vector<ClaseColumna> clases;
    for (int i = 0; i < filas.Columnas(); ++i)
        clases.push_back(ClaseDeclarada(filas.TipoDeclarado(i)));
    QDir().mkpath(QFileInfo(archivo).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target only at commit, so an exception
    // midway leaves any earlier file untouched.
    QSaveFile salida(archivo);
    if (!salida.open(QIODevice::WriteOnly))
        throw ErrorAplicacion(QStringLiteral("No se pudo crear el archivo %1: %2")
                                  .arg(archivo, salida.errorString()));
    QByteArray bloque;
    // The extra capacity holds the row that pushes the buffer past the flush threshold.
    bloque.reserve(kBloqueEscritura + 64 * 1024);
    int64_t escritas = 0;
    while (filas.Paso()) {
        for (int i = 0; i < int(clases.size()); ++i) {
            if (i > 0) bloque += ',';
            AgregarValorSubida(bloque, filas, i, clases[i]);
        }
        // Each row is its values joined by commas and ended by "|" and CR LF, as in v1,v2|.
        bloque += "|\r\n";
        if (bloque.size() >= kBloqueEscritura) Escribir(salida, bloque);
        Avanzar(++escritas, total);
    }
    // Flushes the last partial block, which may be empty.
    Escribir(salida, bloque);
    if (!salida.commit())
        throw ErrorAplicacion(QStringLiteral("No se pudo guardar el archivo %1: %2")
                                  .arg(archivo, salida.errorString()));
}

bool MotorSincro::ComprimirArchivo(const QString& archivo) {
    try {
        // Sin archivo de datos (sin búsquedas guardadas) no hay nada que comprimir.
        const QFileInfo datos(archivo);
        if (!datos.exists()) return true;
        // The compressed copy goes next to the original with .gz added, at a level chosen from the
        // original's size.
        ComprimirGzip(archivo, archivo + QStringLiteral(".gz"), NivelCompresion(datos.size()));
        return true;
    } catch (const std::exception& e) {
        Reportar(
            QStringLiteral("No se pudo comprimir el archivo a subir por la siguiente causa:\r"),
            TextoExcepcion(e), Orden::CajaRegistroErrores);
        return false;
    }
}

bool MotorSincro::EnviarArchivo(const QString& archivo, const QString& campos,
                                const QString& claves, const QString& tabla) {
    const QString comprimido = archivo + QStringLiteral(".gz");
    // No compressed file, or an empty or missing original, counts as success with nothing sent. A
    // table with no dirty rows still yields a zero-byte file and so is never uploaded.
    if (!QFileInfo::exists(comprimido) || QFileInfo(archivo).size() <= 0) return true;
    CausaError causa;
    try {
        // The query appends mode 2, the table, the URL-encoded last sync date and client code, and
        // the login type to UrlBase and Consulta().
        const QString url = UrlBase + Consulta() + QStringLiteral("&mode=2&table=") + tabla +
                            QStringLiteral("&fec_ult_act=") + CodificarTextoURL(FechaUltSincro) +
                            QStringLiteral("&username=") +
                            CodificarTextoURL(modulo_.CodigoCliente) +
                            QStringLiteral("&tipo_login=") + QString::number(LeerTipoLogin());
        const QString textoPlano = QStringLiteral("text/plain");
        // Three parts are sent: the gzip file under its own file name, then the field list and the
        // key list as Windows-1252 text.
        const QList<ParteMultipart> partes = {
            {QStringLiteral("datafile"), LeerArchivo(comprimido), QFileInfo(comprimido).fileName(),
             QStringLiteral("application/x-gzip")},
            {QStringLiteral("fields"), ACp1252(campos), QString(), textoPlano},
            {QStringLiteral("fields_pk"), ACp1252(claves), QString(), textoPlano},
        };
        const QByteArray respuesta = IdHTTP1.PostMultipart(url, partes);
        // A rejected response supplies its own text as the cause, and exceptions supply theirs.
        if (RespuestaAceptada(respuesta)) return true;
        causa = CausaError::DeRespuesta(respuesta);
    } catch (const std::exception& e) {
        causa = CausaError(TextoExcepcion(e));
    }
    // Send failures use the ErroresRegistroCaja order, unlike the generate and compress steps.
    Reportar(QStringLiteral("No se pudo subir el archivo al servidor por la siguiente causa:\r"),
             causa, Orden::ErroresRegistroCaja);
    return false;
}
