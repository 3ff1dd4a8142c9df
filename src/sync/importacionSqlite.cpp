/*
 * Imports a CSV file into a SQLite table by driving the sqlite3 command-line program through its
 * standard input. Guion builds a script that clears the table and runs .import inside an open
 * transaction, then prints a marker line. Interprete sends the script and reads the merged output
 * up to the marker. Leer then sorts that output into the row summary, the rejected count and any
 * other message. Only a clean result gets COMMIT; anything else gets ROLLBACK and an
 * ErrorAplicacion built by Causa, while the atender callback runs between polls.
 */
#include "importacionSqlite.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

#include "cp1252.h"
#include "errores.h"

namespace {

// Poll interval in milliseconds; atender runs once per interval while waiting.
constexpr int kEsperaMs = 50;
// At most this many warning lines go into the error text.
constexpr int kLineasDeCausa = 5;
// Printed by the script after .import; finding it in the output shows the script ran to its end.
const QByteArray kMarca = "--fin-de-la-importacion--";

// Quotes an argument for sqlite3 dot-commands, escaping backslashes first and then double quotes,
// so a"b becomes "a\"b".
QByteArray Comillas(const QString& texto) {
    QByteArray escrito = texto.toLocal8Bit();
    escrito.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + escrito + '"';
}

QByteArray Guion(const ImportacionSqlite& importacion) {
    QByteArray tabla = importacion.tabla.toLocal8Bit();
    // In SQL the table name is a double-quoted identifier, so its quotes are doubled: a"b gives
    // "a""b".
    tabla.replace('"', "\"\"");
    // BEGIN IMMEDIATE takes the write lock before the DELETE, waiting up to 5000 ms on a busy
    // database. The script carries no COMMIT, so that decision waits until the output has been
    // read.
    QByteArray guion = ".timeout 5000\n.mode csv\nBEGIN IMMEDIATE;\n";
    guion += "DELETE FROM \"" + tabla + "\";\n";
    guion +=
        ".import -v " + Comillas(importacion.archivo) + ' ' + Comillas(importacion.tabla) + '\n';
    guion += ".print " + kMarca + '\n';
    return guion;
}

// Lo que el intérprete contó de la importación y lo que avisó.
struct Resultado {
    bool contada = false;
    long rechazadas = 0;
    QStringList avisos;
};

// "Temp/x:12: expected 41 columns but found 40 - filling the rest with NULL", con
// tantos campos como trae la lista. Llegan uno por línea: se miran sin expresiones.
bool AvisoEsperado(QByteArrayView linea, int camposSinAviso) {
    static const QByteArrayView fin = " - filling the rest with NULL";
    static const QByteArrayView encontrados = "columns but found ";
    // Example: with camposSinAviso 40, "...expected 41 columns but found 40 - filling the rest
    // with NULL" is expected and skipped. "found 39" is not expected, and a negative
    // camposSinAviso never matches.
    if (camposSinAviso < 0 || !linea.endsWith(fin)) return false;
    const qsizetype desde = linea.indexOf(encontrados);
    if (desde < 0) return false;
    const QByteArrayView numero = linea.sliced(desde + encontrados.size()).chopped(fin.size());
    bool correcto = false;
    return numero.toInt(&correcto) == camposSinAviso && correcto;
}

Resultado Leer(const QByteArray& salida, int camposSinAviso) {
    static const QRegularExpression contadas(
        QStringLiteral("^Added (\\d+) rows with (\\d+) errors using \\d+ lines of input$"));
    Resultado resultado;
    qsizetype inicio = 0;
    while (inicio < salida.size()) {
        qsizetype fin = salida.indexOf('\n', inicio);
        if (fin < 0) fin = salida.size();
        // Each line is trimmed, which also drops the CR of CR LF output.
        const QByteArrayView cruda = QByteArrayView(salida).sliced(inicio, fin - inicio).trimmed();
        inicio = fin + 1;
        // Blank lines, the marker, the "Column separator" lines printed by .import -v and expected
        // column warnings are ignored; every other non-summary line becomes a warning.
        if (cruda.isEmpty() || cruda == kMarca || cruda.startsWith("Column separator ") ||
            AvisoEsperado(cruda, camposSinAviso))
            continue;
        const QString linea = DesdeCp1252(cruda.data(), cruda.size());
        const QRegularExpressionMatch cuenta = contadas.match(linea);
        // Example: "Added 120 rows with 0 errors using 121 lines of input" sets contada with 0
        // rejected rows. A later summary line would overwrite an earlier one.
        if (cuenta.hasMatch()) {
            resultado.contada = true;
            resultado.rechazadas = cuenta.captured(2).toLong();
        } else {
            resultado.avisos.append(linea);
        }
    }
    return resultado;
}

// Warnings take priority over the rejected count, which takes priority over a missing summary.
QString Causa(const Resultado& resultado) {
    if (!resultado.avisos.isEmpty())
        return resultado.avisos.mid(0, kLineasDeCausa).join(QLatin1Char('\n'));
    if (resultado.rechazadas > 0)
        return QStringLiteral("sqlite3 rechazó %1 filas").arg(resultado.rechazadas);
    return QStringLiteral("sqlite3 no informó la importación");
}

class Interprete {
  public:
    Interprete(const ImportacionSqlite& importacion, const std::function<void()>& atender)
        : importacion_(importacion), atender_(atender) {}

    void Importar() {
        Iniciar();
        Escribir(Guion(importacion_));
        const QByteArray salida = LeerHastaMarca();
        const Resultado resultado = Leer(salida, importacion_.camposSinAviso);
        // The marker is required because, with -bail, the interpreter exits at the first error
        // before printing it.
        const bool limpia = resultado.contada && resultado.rechazadas == 0 &&
                            resultado.avisos.isEmpty() && salida.contains(kMarca);
        // If sqlite3 has already exited, Escribir skips this. Otherwise, closing stdin afterwards
        // lets the interpreter finish.
        Escribir(limpia ? "COMMIT;\n" : "ROLLBACK;\n");
        proceso_.closeWriteChannel();
        const QByteArray final = EsperarFin();
        // Import problems are reported before the exit status. After a clean import, any leftover
        // output (such as a failed COMMIT message) or a nonzero exit code is still an error.
        if (!limpia) throw ErrorAplicacion(Causa(resultado));
        if (proceso_.exitStatus() != QProcess::NormalExit || proceso_.exitCode() != 0 ||
            !final.trimmed().isEmpty())
            throw ErrorAplicacion(
                final.trimmed().isEmpty()
                    ? QStringLiteral("sqlite3 terminó con el código %1").arg(proceso_.exitCode())
                    : DesdeCp1252(final.trimmed()));
    }

  private:
    void Iniciar() {
        proceso_.setWorkingDirectory(importacion_.carpeta);
        // Merged channels put error messages into the same stream as the .import report, in order.
        proceso_.setProcessChannelMode(QProcess::MergedChannels);
        proceso_.start(importacion_.programa,
                       {QStringLiteral("-batch"), QStringLiteral("-bail"), importacion_.baseDatos});
        if (!proceso_.waitForStarted())
            throw ErrorAplicacion(QStringLiteral("No se pudo iniciar %1: %2")
                                      .arg(importacion_.programa, proceso_.errorString()));
    }

    void Escribir(const QByteArray& texto) {
        // Writing to a stopped process is skipped silently; the missing marker or the exit status
        // then reports the failure.
        if (proceso_.state() != QProcess::Running) return;
        if (proceso_.write(texto) != texto.size())
            throw ErrorAplicacion(
                QStringLiteral("No se pudo escribir a sqlite3: %1").arg(proceso_.errorString()));
    }

    // La salida hasta la marca, o toda si el intérprete terminó antes (-bail).
    QByteArray LeerHastaMarca() {
        QByteArray salida;
        // La marca se busca solo en lo recién llegado (y lo que pudo cortarla).
        qsizetype revisado = 0;
        while (proceso_.state() == QProcess::Running) {
            proceso_.waitForReadyRead(kEsperaMs);
            salida += proceso_.readAll();
            if (salida.indexOf(kMarca, std::max<qsizetype>(0, revisado - kMarca.size())) >= 0)
                break;
            revisado = salida.size();
            if (atender_) atender_();
        }
        // Output that arrives after the loop, including the tail from a process that just exited,
        // is appended.
        return salida + proceso_.readAll();
    }

    QByteArray EsperarFin() {
        QByteArray salida;
        while (proceso_.state() != QProcess::NotRunning) {
            proceso_.waitForFinished(kEsperaMs);
            salida += proceso_.readAll();
            if (atender_) atender_();
        }
        return salida + proceso_.readAll();
    }

    // These are references to the caller's arguments, so an Interprete must not outlive the
    // ImportarConInterprete call that built it.
    const ImportacionSqlite& importacion_;
    const std::function<void()>& atender_;
    QProcess proceso_;
};

}  // namespace

void ImportarConInterprete(const ImportacionSqlite& importacion,
                           const std::function<void()>& atender) {
    Interprete(importacion, atender).Importar();
}
