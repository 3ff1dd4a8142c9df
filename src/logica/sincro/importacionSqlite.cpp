#include "logica/sincro/importacionSqlite.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cstdint>

#include "core/causasFallo.h"
#include "core/cp1252.h"
#include "core/errores.h"

namespace {

constexpr int kEsperaMs = 50;
constexpr int kLineasDeCausa = 4;  // y una que dice cuántas quedaron afuera: entra en un cuadro
constexpr qint64 kBloqueLectura = 1 << 20;
const QByteArray kMarca = "--fin-de-la-importacion--";
const QByteArray kFilas = "--filas--=";

QByteArray Comillas(const QString& texto) {
    QByteArray escrito = texto.toLocal8Bit();
    escrito.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + escrito + '"';
}

QByteArray Guion(const ImportacionSqlite& importacion) {
    QByteArray tabla = importacion.tabla.toLocal8Bit();
    tabla.replace('"', "\"\"");
    QByteArray guion = ".timeout 5000\n.mode csv\nBEGIN IMMEDIATE;\n";
    guion += "DELETE FROM \"" + tabla + "\";\n";
    guion +=
        ".import -v " + Comillas(importacion.archivo) + ' ' + Comillas(importacion.tabla) + '\n';
    guion += ".mode list\nSELECT '" + kFilas + "' || count(*) FROM \"" + tabla + "\";\n";
    guion += ".print " + kMarca + '\n';
    return guion;
}

// Cuenta los registros de un CSV con las reglas de lectura del intérprete: campos
// entre comas, registros hasta un LF (un CR antes del LF no es dato), y unas
// comillas al comienzo de un campo lo protegen hasta unas comillas seguidas de coma
// o de fin de línea ("" dentro es una comilla; otras comillas quedan como dato).
// Un registro vacío (una línea sin nada, o solo un CR) no cuenta.
class ContadorRegistros {
  public:
    void Agregar(QByteArrayView bloque) {
        for (const char c : bloque) {
            Leer(c);
            ++posicion_;
        }
    }
    void Terminar() {
        if (!Vacio()) Contar(posicion_);
    }

    int64_t registros = 0;
    int64_t finUltimo = 0;  // bytes hasta el fin de línea del último registro no vacío

  private:
    enum class Estado { InicioCampo, SinComillas, ConComillas };

    void Leer(char c) {
        switch (estado_) {
            case Estado::InicioCampo:
            case Estado::SinComillas:
                if (c == '\n') return FinRegistro();
                if (c == ',') {
                    estado_ = Estado::InicioCampo;
                } else if (c == '"' && estado_ == Estado::InicioCampo) {
                    estado_ = Estado::ConComillas;
                    anterior_ = antesDeAnterior_ = 0;
                } else {
                    estado_ = Estado::SinComillas;
                }
                break;
            case Estado::ConComillas:
                if (c == '"' && anterior_ == '"') {
                    anterior_ = 0;
                    break;
                }
                if (c == ',' && anterior_ == '"') {
                    estado_ = Estado::InicioCampo;
                } else if (c == '\n' &&
                           (anterior_ == '"' || (anterior_ == '\r' && antesDeAnterior_ == '"'))) {
                    return FinRegistro();
                } else {
                    antesDeAnterior_ = anterior_;
                    anterior_ = c;
                }
                break;
        }
        if (largo_++ == 0) primero_ = c;
    }

    bool Vacio() const { return largo_ == 0 || (largo_ == 1 && primero_ == '\r'); }

    void FinRegistro() {
        if (!Vacio()) Contar(posicion_ + 1);
        estado_ = Estado::InicioCampo;
        largo_ = 0;
    }

    void Contar(int64_t fin) {
        ++registros;
        finUltimo = fin;
    }

    Estado estado_ = Estado::InicioCampo;
    char anterior_ = 0, antesDeAnterior_ = 0, primero_ = 0;
    int64_t largo_ = 0;
    int64_t posicion_ = 0;
};

// Cuenta los registros del archivo y le quita las líneas vacías del final.
int64_t PrepararArchivo(const QString& ruta) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadWrite))
        throw ErrorAplicacion(
            QStringLiteral("No se pudo leer el archivo %1: %2").arg(ruta, archivo.errorString()));
    ContadorRegistros contador;
    while (!archivo.atEnd()) {
        const QByteArray bloque = archivo.read(kBloqueLectura);
        if (bloque.isEmpty())
            throw ErrorAplicacion(QStringLiteral("No se pudo leer el archivo %1: %2")
                                      .arg(ruta, archivo.errorString()));
        contador.Agregar(bloque);
    }
    contador.Terminar();
    if (contador.finUltimo < archivo.size() && !archivo.resize(contador.finUltimo))
        throw ErrorAplicacion(QStringLiteral("No se pudieron quitar las líneas vacías de %1: %2")
                                  .arg(ruta, archivo.errorString()));
    return contador.registros;
}

// Lo que el intérprete contó de la importación, lo que pierde o corre datos
// (errores) y lo demás que avisó.
struct Resultado {
    bool contada = false;
    long rechazadas = 0;
    int64_t filas = -1;  // las de la tabla después de importar; -1: no llegó
    QStringList errores, avisos;
};

// Una línea del intérprete sobre una línea del archivo: "Temp/x:12: texto".
void LeerAvisoDeLinea(const QString& linea, int camposSinAviso, Resultado& resultado) {
    static const QRegularExpression deLinea(QStringLiteral("^.*:(\\d+): (.*)$"));
    static const QRegularExpression campos(
        QStringLiteral("^expected (\\d+) columns but found (\\d+) - (filling the rest with "
                       "NULL|extras ignored)$"));
    static const QRegularExpression fallida(QStringLiteral("^INSERT failed: (.*)$"));
    const QRegularExpressionMatch aviso = deLinea.match(linea);
    const QString numero = aviso.captured(1);
    const QString texto = aviso.captured(2);
    if (const QRegularExpressionMatch m = campos.match(texto); m.hasMatch()) {
        const int encontrados = m.captured(2).toInt();
        const int esperados = camposSinAviso >= 0 ? camposSinAviso : m.captured(1).toInt();
        if (encontrados != esperados)
            resultado.errores.append(QStringLiteral("la línea %1 trae %2 campos y se esperaban %3")
                                         .arg(numero)
                                         .arg(encontrados)
                                         .arg(esperados));
    } else if (const QRegularExpressionMatch f = fallida.match(texto); f.hasMatch()) {
        resultado.errores.append(
            QStringLiteral("la línea %1 no se pudo agregar: %2").arg(numero, f.captured(1)));
    } else if (texto.startsWith(QLatin1String("unterminated "))) {
        resultado.errores.append(
            QStringLiteral("la línea %1 abre comillas que no se cierran").arg(numero));
    } else {
        resultado.avisos.append(linea);
    }
}

// "Error: ...", "Parse error near line 3: ...", "Runtime error near line 4: ...".
bool EsError(const QString& linea) {
    static const QRegularExpression error(QStringLiteral("\\berror\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    return error.match(linea).hasMatch();
}

Resultado Leer(const QByteArray& salida, int camposSinAviso) {
    static const QRegularExpression contadas(
        QStringLiteral("^Added (\\d+) rows with (\\d+) errors using \\d+ lines of input$"));
    static const QRegularExpression deLinea(QStringLiteral("^.*:\\d+: "));
    Resultado resultado;
    qsizetype inicio = 0;
    while (inicio < salida.size()) {
        qsizetype fin = salida.indexOf('\n', inicio);
        if (fin < 0) fin = salida.size();
        const QByteArrayView cruda = QByteArrayView(salida).sliced(inicio, fin - inicio).trimmed();
        inicio = fin + 1;
        if (cruda.isEmpty() || cruda == kMarca || cruda.startsWith("Column separator ")) continue;
        if (cruda.startsWith(kFilas)) {
            resultado.filas = cruda.sliced(kFilas.size()).toLongLong();
            continue;
        }
        const QString linea = DesdeCp1252(cruda.data(), cruda.size());
        const QRegularExpressionMatch cuenta = contadas.match(linea);
        if (cuenta.hasMatch()) {
            resultado.contada = true;
            resultado.rechazadas = cuenta.captured(2).toLong();
        } else if (EsError(linea)) {
            resultado.errores.append(QStringLiteral("sqlite3 informó: %1").arg(linea));
        } else if (deLinea.match(linea).hasMatch()) {
            LeerAvisoDeLinea(linea, camposSinAviso, resultado);
        } else {
            resultado.avisos.append(linea);
        }
    }
    return resultado;
}

// Vacío si la importación se puede confirmar; si no, por qué no.
QString Falla(const Resultado& resultado, int64_t registros, bool terminada) {
    if (!resultado.errores.isEmpty()) {
        QStringList causa = resultado.errores.mid(0, kLineasDeCausa);
        if (resultado.errores.size() > kLineasDeCausa)
            causa.append(QStringLiteral("y %1 problemas más")
                             .arg(resultado.errores.size() - kLineasDeCausa));
        return causa.join(QLatin1Char('\n'));
    }
    if (!resultado.contada || !terminada || resultado.filas < 0)
        return QStringLiteral("sqlite3 no informó la importación");
    if (resultado.rechazadas > 0)
        return QStringLiteral("sqlite3 rechazó %1 filas").arg(resultado.rechazadas);
    if (resultado.filas != registros)
        return QStringLiteral("se importaron %1 filas pero el archivo trae %2 registros")
            .arg(resultado.filas)
            .arg(registros);
    return QString();
}

// Lo que el intérprete dijo queda como detalle; si su texto nombra una causa que el
// usuario puede resolver (disco lleno, solo lectura...), se le dice en castellano.
ErrorAplicacion ErrorDeImportacion(const QString& que, const QString& texto) {
    const CausaFallo causa = CausaDeTextoSqlite(texto);
    if (causa == CausaFallo::Otra) return ErrorAplicacion(que + QStringLiteral(": ") + texto);
    return ErrorPorCausa(que, causa, texto);
}

class Interprete {
  public:
    Interprete(const ImportacionSqlite& importacion, const std::function<void()>& atender)
        : importacion_(importacion), atender_(atender) {}

    QStringList Importar() {
        const int64_t registros =
            PrepararArchivo(QDir(importacion_.carpeta).filePath(importacion_.archivo));
        Iniciar();
        Escribir(Guion(importacion_));
        const QByteArray salida = LeerHastaMarca();
        const Resultado resultado = Leer(salida, importacion_.camposSinAviso);
        const QString falla = Falla(resultado, registros, salida.contains(kMarca));
        Escribir(falla.isEmpty() ? "COMMIT;\n" : "ROLLBACK;\n");
        proceso_.closeWriteChannel();
        const QByteArray final = EsperarFin();
        const QString que = QStringLiteral("No se importó la tabla %1").arg(importacion_.tabla);
        if (!falla.isEmpty()) throw ErrorDeImportacion(que, falla);
        if (proceso_.exitStatus() != QProcess::NormalExit || proceso_.exitCode() != 0 ||
            !final.trimmed().isEmpty())
            throw ErrorDeImportacion(
                que,
                final.trimmed().isEmpty()
                    ? QStringLiteral("sqlite3 terminó con el código %1").arg(proceso_.exitCode())
                    : DesdeCp1252(final.trimmed()));
        return resultado.avisos;
    }

  private:
    void Iniciar() {
        proceso_.setWorkingDirectory(importacion_.carpeta);
        proceso_.setProcessChannelMode(QProcess::MergedChannels);
        proceso_.start(importacion_.programa,
                       {QStringLiteral("-batch"), QStringLiteral("-bail"), importacion_.baseDatos});
        if (!proceso_.waitForStarted())
            throw ErrorPorCausa(QStringLiteral("No se pudo iniciar %1").arg(importacion_.programa),
                                proceso_.error() == QProcess::FailedToStart
                                    ? CausaFallo::NoEncontrado
                                    : CausaFallo::Otra,
                                proceso_.errorString());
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

QStringList ImportarConInterprete(const ImportacionSqlite& importacion,
                                  const std::function<void()>& atender) {
    return Interprete(importacion, atender).Importar();
}
