#include "logica/sincro/importacionSqlite.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <future>

#include "core/causasFallo.h"
#include "core/cp1252.h"
#include "core/errores.h"

namespace {

constexpr int kEsperaMs = 50;
constexpr int kLineasDeCausa = 4;  // y una que dice cuántas quedaron afuera: entra en un cuadro
constexpr qint64 kBloqueLectura = 1 << 20;
constexpr qint64 kBloqueCola = 64 * 1024;
const QByteArray kMarca = "--fin-de-la-importacion--";
const QByteArray kFilas = "--filas--=";
const QByteArray kVista = "importacion_campos";

QByteArray Comillas(const QString& texto) {
    QByteArray escrito = texto.toLocal8Bit();
    escrito.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + escrito + '"';
}

QByteArray Nombre(const QString& nombre) {
    QByteArray escrito = nombre.toLocal8Bit();
    escrito.replace('"', "\"\"");
    return '"' + escrito + '"';
}

// Cuando el archivo deja columnas de la tabla afuera, se importa por una vista
// temporal con solo sus campos: el intérprete no avisa línea por línea que faltan
// columnas (cien mil avisos por un tubo cuestan más que la importación) y avisa
// justo de las líneas que traen otra cantidad.
QByteArray Destino(const ImportacionSqlite& importacion, QByteArray& guion) {
    if (importacion.campos.isEmpty()) return Comillas(importacion.tabla);
    QByteArrayList columnas, valores;
    for (const QString& campo : importacion.campos.split(QLatin1Char(','))) {
        columnas.append(Nombre(campo));
        valores.append("NEW." + Nombre(campo));
    }
    const QByteArray lista = columnas.join(',');
    guion += "CREATE TEMP VIEW " + kVista + " AS SELECT " + lista + " FROM main." +
             Nombre(importacion.tabla) + ";\n";
    guion += "CREATE TEMP TRIGGER " + kVista + "_fila INSTEAD OF INSERT ON " + kVista +
             " BEGIN INSERT INTO " + Nombre(importacion.tabla) + " (" + lista + ") VALUES (" +
             valores.join(',') + "); END;\n";
    return Comillas(QString::fromLatin1(kVista));
}

QByteArray Guion(const ImportacionSqlite& importacion) {
    const QByteArray tabla = Nombre(importacion.tabla);
    QByteArray guion = ".timeout 5000\n.mode csv\nBEGIN IMMEDIATE;\n";
    guion += "DELETE FROM " + tabla + ";\n";
    const QByteArray destino = Destino(importacion, guion);
    guion += ".import -v " + Comillas(importacion.archivo) + ' ' + destino + '\n';
    guion += ".mode list\nSELECT '" + kFilas + "' || count(*) FROM " + tabla + ";\n";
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
        for (const char c : bloque) Leer(c);
    }
    void Terminar() {
        if (!Vacio()) ++registros;
    }

    int64_t registros = 0;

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
        if (!Vacio()) ++registros;
        estado_ = Estado::InicioCampo;
        largo_ = 0;
    }

    Estado estado_ = Estado::InicioCampo;
    char anterior_ = 0, antesDeAnterior_ = 0, primero_ = 0;
    int64_t largo_ = 0;
};

// Quita las líneas vacías del final del archivo (una línea sin nada, o solo un CR),
// que el intérprete tomaría por registros de un campo. Lee solo la cola del archivo.
void QuitarLineasVaciasFinales(const QString& ruta) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadWrite))
        throw ErrorAplicacion(
            QStringLiteral("No se pudo leer el archivo %1: %2").arg(ruta, archivo.errorString()));
    const qint64 tamano = archivo.size();
    for (qint64 largoCola = kBloqueCola;; largoCola *= 2) {
        const qint64 inicioCola = std::max<qint64>(0, tamano - largoCola);
        QByteArray cola;
        if (!archivo.seek(inicioCola) ||
            (cola = archivo.read(tamano - inicioCola)).size() != tamano - inicioCola)
            throw ErrorAplicacion(QStringLiteral("No se pudo leer el archivo %1: %2")
                                      .arg(ruta, archivo.errorString()));
        // `fin`: hasta dónde queda el archivo; se corre hacia atrás línea vacía a línea vacía.
        qsizetype fin = cola.size();
        bool completo = true;
        while (fin > 0) {
            const qsizetype finContenido = cola.at(fin - 1) == '\n' ? fin - 1 : fin;
            // Con `from` negativo lastIndexOf contaría desde el final.
            const qsizetype anterior =
                finContenido > 0 ? cola.lastIndexOf('\n', finContenido - 1) : -1;
            if (anterior < 0 && inicioCola > 0) {
                completo = false;  // la línea empieza antes de la cola leída
                break;
            }
            const qsizetype comienzo = anterior + 1;
            const QByteArrayView contenido =
                QByteArrayView(cola).sliced(comienzo, finContenido - comienzo);
            if (!contenido.isEmpty() && contenido != "\r") break;
            fin = comienzo;
        }
        if (!completo) continue;
        if (inicioCola + fin < tamano && !archivo.resize(inicioCola + fin))
            throw ErrorAplicacion(
                QStringLiteral("No se pudieron quitar las líneas vacías de %1: %2")
                    .arg(ruta, archivo.errorString()));
        return;
    }
}

// Los registros del archivo, leído de punta a punta.
int64_t ContarRegistros(const QString& ruta) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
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
void LeerAvisoDeLinea(const QString& linea, Resultado& resultado) {
    static const QRegularExpression deLinea(QStringLiteral("^.*:(\\d+): (.*)$"));
    static const QRegularExpression campos(
        QStringLiteral("^expected (\\d+) columns but found (\\d+) - (filling the rest with "
                       "NULL|extras ignored)$"));
    static const QRegularExpression fallida(QStringLiteral("^INSERT failed: (.*)$"));
    const QRegularExpressionMatch aviso = deLinea.match(linea);
    const QString numero = aviso.captured(1);
    const QString texto = aviso.captured(2);
    if (const QRegularExpressionMatch m = campos.match(texto); m.hasMatch()) {
        resultado.errores.append(QStringLiteral("la línea %1 trae %2 campos y se esperaban %3")
                                     .arg(numero, m.captured(2), m.captured(1)));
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

Resultado Leer(const QByteArray& salida) {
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
            LeerAvisoDeLinea(linea, resultado);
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
        const QString ruta = QDir(importacion_.carpeta).filePath(importacion_.archivo);
        QuitarLineasVaciasFinales(ruta);
        Iniciar();
        Escribir(Guion(importacion_));
        // Los registros se cuentan mientras el intérprete importa: la cuenta no alarga
        // la importación.
        std::future<int64_t> cuenta = std::async(std::launch::async, ContarRegistros, ruta);
        const QByteArray salida = LeerHastaMarca();
        const Resultado resultado = Leer(salida);
        QString falla;
        try {
            falla = Falla(resultado, cuenta.get(), salida.contains(kMarca));
        } catch (const ErrorAplicacion& error) {
            falla = error.Mensaje();
        }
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
