#include "importacionSqlite.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include "cp1252.h"
#include "errores.h"

namespace {

constexpr int kEsperaMs = 50;
constexpr int kLineasDeCausa = 5;
const QByteArray kMarca = "--fin-de-la-importacion--";

QByteArray Comillas(const QString& texto) {
    QByteArray escrito = texto.toLocal8Bit();
    escrito.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + escrito + '"';
}

QByteArray Guion(const ImportacionSqlite& importacion) {
    const QByteArray tabla = importacion.tabla.toLocal8Bit();
    QByteArray nombreSql = tabla;
    nombreSql.replace('"', "\"\"");
    return ".timeout 5000\n"
           ".mode csv\n"
           "BEGIN IMMEDIATE;\n"
           "DELETE FROM \"" +
           nombreSql +
           "\";\n"
           ".import -v " +
           Comillas(importacion.archivo) + ' ' + Comillas(importacion.tabla) +
           "\n"
           ".print " +
           kMarca + "\n";
}

// Lo que el intérprete contó de la importación y lo que avisó.
struct Resultado {
    bool contada = false;
    long rechazadas = 0;
    QStringList avisos;
};

bool AvisoEsperado(const QString& linea, int camposSinAviso) {
    static const QRegularExpression faltan(
        QStringLiteral(": expected \\d+ columns but found (\\d+) - filling the rest with NULL$"));
    const QRegularExpressionMatch encontrado = faltan.match(linea);
    return camposSinAviso >= 0 && encontrado.hasMatch() &&
           encontrado.captured(1).toInt() == camposSinAviso;
}

Resultado Leer(const QByteArray& salida, int camposSinAviso) {
    static const QRegularExpression contadas(
        QStringLiteral("^Added (\\d+) rows with (\\d+) errors using \\d+ lines of input$"));
    Resultado resultado;
    for (const QByteArray& cruda : salida.split('\n')) {
        const QString linea = DesdeCp1252(cruda).trimmed();
        if (linea.isEmpty() || linea == QLatin1String(kMarca) ||
            linea.startsWith(QLatin1String("Column separator ")) ||
            AvisoEsperado(linea, camposSinAviso))
            continue;
        const QRegularExpressionMatch cuenta = contadas.match(linea);
        if (cuenta.hasMatch()) {
            resultado.contada = true;
            resultado.rechazadas = cuenta.captured(2).toLong();
        } else {
            resultado.avisos.append(linea);
        }
    }
    return resultado;
}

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
        const bool limpia = resultado.contada && resultado.rechazadas == 0 &&
                            resultado.avisos.isEmpty() && salida.contains(kMarca);
        Escribir(limpia ? "COMMIT;\n" : "ROLLBACK;\n");
        proceso_.closeWriteChannel();
        const QByteArray final = EsperarFin();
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
        proceso_.setProcessChannelMode(QProcess::MergedChannels);
        proceso_.start(importacion_.programa,
                       {QStringLiteral("-batch"), QStringLiteral("-bail"), importacion_.baseDatos});
        if (!proceso_.waitForStarted())
            throw ErrorAplicacion(QStringLiteral("No se pudo iniciar %1: %2")
                                      .arg(importacion_.programa, proceso_.errorString()));
    }

    void Escribir(const QByteArray& texto) {
        if (proceso_.state() != QProcess::Running) return;
        if (proceso_.write(texto) != texto.size())
            throw ErrorAplicacion(
                QStringLiteral("No se pudo escribir a sqlite3: %1").arg(proceso_.errorString()));
    }

    // La salida hasta la marca, o toda si el intérprete terminó antes (-bail).
    QByteArray LeerHastaMarca() {
        QByteArray salida;
        while (!salida.contains(kMarca) && proceso_.state() == QProcess::Running) {
            proceso_.waitForReadyRead(kEsperaMs);
            salida += proceso_.readAll();
            if (atender_) atender_();
        }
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

    const ImportacionSqlite& importacion_;
    const std::function<void()>& atender_;
    QProcess proceso_;
};

}  // namespace

void ImportarConInterprete(const ImportacionSqlite& importacion,
                           const std::function<void()>& atender) {
    Interprete(importacion, atender).Importar();
}
