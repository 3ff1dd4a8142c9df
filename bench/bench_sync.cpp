// Mediciones de la sincronización con 100.000 filas, cada una contra su referencia
// hecha con las herramientas de la línea de órdenes en la misma corrida:
//   importación de productos   <= 1,3 x (gunzip + .import de sqlite3 en una transacción)
//   reemplazo fila por fila    <= 3   x (lo mismo con el archivo de la tabla de reglas)
//   archivo de subida y gzip   <= 1,3 x (salida CSV de sqlite3 + gzip -6)
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <cstdio>
#include <map>

#include "core/ModuloBase.h"
#include "core/funciones.h"
#include "core/gzip.h"
#include "logica/sincro/motorSincro.h"
#include "support/carpetaPrograma.h"

namespace {

// Number of rows in each generated file. The SQL in Preparar writes 100000 itself rather than
// using this constant.
constexpr int kFilas = 100000;

// Every callback does nothing, so the engine neither logs nor processes events while being timed.
class InformeMudo : public InformeSincro {
  public:
    void LimpiarRegistro() override {}
    void Registrar(const QString&) override {}
    void MostrarTabla(const QString&) override {}
    void MostrarPaso(const QString&) override {}
    void ProgresoTablas(int, int) override {}
    void ProgresoRegistros(int64_t, int64_t) override {}
    void Ocupado(bool) override {}
    void Atender() override {}
};

struct Entorno {
    CarpetaPrograma carpeta;
    TdmBase modulo;
    InformeMudo informe;
    // Declared after informe and modulo, so both exist when the engine is constructed with
    // references to them.
    MotorSincro motor{informe, modulo};
    QString camposProductos, camposDescuentos, camposDetalle;
};

// Global because benchmark functions only receive State. It is created in Preparar before the runs
// and deleted at the end of main.
Entorno* entorno = nullptr;

QByteArray Productos() {
    QByteArray datos;
    for (int i = 0; i < kFilas; ++i) {
        // Builds 40 comma-separated fields per row with CRLF line ends. The third field is quoted
        // and holds a comma and a doubled quote. For i = 1234 the row starts A1234,P257, its rubro
        // is 1234 % 40 = 34, and its ten prices run from 334.25 to 343.25.
        QByteArray linea = "A" + QByteArray::number(i) + ",P" + QByteArray::number(i % 977) +
                           ",\"Art\xED"
                           "culo n\xFAmero " +
                           QByteArray::number(i) + ", de 1/2\"\" con rosca\",Rubro " +
                           QByteArray::number(i % 40) + ",Subrubro,Marca,Familia,21";
        for (int m = 0; m < 10; ++m) linea += ",$";
        for (int l = 0; l < 10; ++l) linea += ',' + QByteArray::number(100.25 + i % 1000 + l);
        linea +=
            ",N,5.5,0.75,12,N," + QByteArray::number(i % 40) + ",3,7,9,N,2024-03-05 10:20:30,N";
        datos += linea + "\r\n";
    }
    return datos;
}

QByteArray Descuentos() {
    QByteArray datos;
    // Each row has 32 fields: the code, 8 values r*10 + i%10, two article codes, 8 values r*100 +
    // i%7, and 13 fixed fields.
    for (int i = 0; i < kFilas; ++i) {
        QByteArray linea = "D" + QByteArray::number(i);
        for (int r = 0; r < 8; ++r) linea += ',' + QByteArray::number(r * 10 + i % 10);
        linea += ",A000001,A999999";
        for (int r = 0; r < 8; ++r) linea += ',' + QByteArray::number(r * 100 + i % 7);
        linea +=
            ",2024-01-01 00:00:00,2024-12-31 23:59:59,1,999.5,0,0,1,9,0,27,12.5,N,"
            "2024-03-05 10:20:30";
        datos += linea + "\r\n";
    }
    return datos;
}

void Escribir(const QString& archivo, const QByteArray& datos) {
    QFile salida(archivo);
    // Aborts on an open failure or a short write, so no benchmark ever runs on a truncated input.
    if (!salida.open(QIODevice::WriteOnly) || salida.write(datos) != datos.size()) std::abort();
}

void Sh(const QString& orden) {
    QProcess proceso;
    // The relative paths bench/... and datos.db in the commands are resolved from this directory.
    proceso.setWorkingDirectory(DirectorioAplicacion());
    proceso.start(QStringLiteral("sh"), {QStringLiteral("-c"), orden});
    // Waits with no timeout. A failure or nonzero exit prints the command and its stderr, then
    // aborts the whole run.
    if (!proceso.waitForFinished(-1) || proceso.exitCode() != 0) {
        std::fprintf(stderr, "falló: %s\n%s", qPrintable(orden),
                     proceso.readAllStandardError().constData());
        std::abort();
    }
}

void Preparar() {
    entorno = new Entorno;
    Entorno& e = *entorno;
    e.modulo.zcBase.Abrir(e.carpeta.CrearBaseDatos());
    e.motor.Preparar(TipoSincro::EnvioPedidos);
    e.motor.FechaInicio = QStringLiteral("2024-03-05 10:20:30");
    QString claves;
    // Fills the field lists that the engine and the shell references use. The keys are discarded.
    e.motor.ObtenerCampos(QStringLiteral("productos"), e.camposProductos, claves);
    e.motor.ObtenerCampos(QStringLiteral("descuentos"), e.camposDescuentos, claves);
    e.motor.ObtenerCampos(QStringLiteral("cd_detalle_pedidos"), e.camposDetalle, claves);
    e.carpeta.CrearCarpeta(QStringLiteral("Temp"));
    e.carpeta.CrearCarpeta(QStringLiteral("bench"));
    Escribir(e.carpeta.Ruta(QStringLiteral("bench/productos")), Productos());
    Escribir(e.carpeta.Ruta(QStringLiteral("bench/descuentos")), Descuentos());
    // -k keeps the uncompressed files beside the .gz files. Both the references and the engine
    // read the .gz files.
    Sh(QStringLiteral("gzip -6 -k bench/productos bench/descuentos"));
    // A recursive CTE inserts rows 1 to 100000 into the order detail table, which the upload
    // benchmarks select with dirty='S'.
    e.modulo.zcBase.Ejecutar(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
        "INSERT INTO cd_detalle_pedidos SELECT i, i / 10, 'C' || (i % 50), 'A' || i, "
        "'Art' || char(237) || 'culo de prueba, \"grande\" ' || i, 1.25, 21, 100.5 + i, "
        "121.605 + i, i % 9 + 1, 100.5 * (i % 9 + 1), 0, 0, 21.105, 0, 121.605 * (i % 9 + 1), "
        "'N', 'S' FROM n"));
}

// gunzip y la importación del intérprete en una transacción, sin nuestro código.
void Referencia(benchmark::State& estado, const char* tabla) {
    const QString t = QString::fromLatin1(tabla);
    for (auto _ : estado) {
        // Each iteration decompresses, deletes every row and imports the CSV inside one
        // transaction, so all iterations do the same full replace. The stderr of sqlite3 is
        // discarded.
        Sh(QStringLiteral("gunzip -c bench/%1.gz > bench/%1.csv && printf '.mode csv\\nBEGIN;\\n"
                          "DELETE FROM %1;\\n.import bench/%1.csv %1\\nCOMMIT;\\n' | sqlite3 "
                          "datos.db 2>/dev/null")
               .arg(t));
    }
}

// Extracción e importación tal como las hace la bajada.
void Importacion(benchmark::State& estado, const char* tabla, const QString* campos) {
    const QString t = QString::fromLatin1(tabla);
    // Extraction target in the engine's temporary folder, named after the table. It is rewritten
    // on every iteration.
    const QString archivo = MotorSincro::CarpetaTemporal() + t;
    for (auto _ : estado) {
        ExtraerGzip(entorno->carpeta.Ruta(QStringLiteral("bench/") + t + QStringLiteral(".gz")),
                    archivo);
        // SkipWithError marks the run as failed, and the Anotador then leaves it out of the
        // ratios.
        if (!entorno->motor.CargarDatos(QString(), archivo, TransferenciaTabla::SoloBajada, t,
                                        *campos))
            estado.SkipWithError("la importación falló");
    }
}

void BM_ReferenciaProductos(benchmark::State& estado) { Referencia(estado, "productos"); }
void BM_ImportacionProductos(benchmark::State& estado) {
    Importacion(estado, "productos", &entorno->camposProductos);
}
void BM_ReferenciaReglas(benchmark::State& estado) { Referencia(estado, "descuentos"); }
void BM_ReemplazoReglas(benchmark::State& estado) {
    Importacion(estado, "descuentos", &entorno->camposDescuentos);
}

void BM_ReferenciaSubida(benchmark::State& estado) {
    for (auto _ : estado)
        Sh(QStringLiteral("sqlite3 -csv datos.db \"select %1 from cd_detalle_pedidos where "
                          "dirty='S'\" > bench/subida.csv && gzip -6 -c bench/subida.csv > "
                          "bench/subida.csv.gz")
               .arg(entorno->camposDetalle));
}

void BM_Subida(benchmark::State& estado) {
    const QString archivo = MotorSincro::CarpetaTemporal() + QStringLiteral("cd_detalle_pedidosup");
    for (auto _ : estado) {
        // Compression only runs if generating the file succeeded.
        if (!entorno->motor.GenerarArchivo(QStringLiteral("cd_detalle_pedidos"), archivo,
                                           entorno->camposDetalle) ||
            !entorno->motor.ComprimirArchivo(archivo))
            estado.SkipWithError("la subida falló");
    }
}

// Anota el tiempo real de cada medición para calcular las razones al final.
class Anotador : public benchmark::ConsoleReporter {
  public:
    // Keeps each successful run's adjusted real time, keyed by function name. All benchmarks use
    // milliseconds, so the ratios have no unit.
    void ReportRuns(const std::vector<Run>& corridas) override {
        ConsoleReporter::ReportRuns(corridas);
        for (const Run& corrida : corridas)
            if (!corrida.error_occurred)
                tiempos[corrida.run_name.function_name] = corrida.GetAdjustedRealTime();
    }
    std::map<std::string, double> tiempos;
};

}  // namespace

// Five fixed iterations each, so every reference and its measured counterpart repeat the same
// amount of work.
BENCHMARK(BM_ReferenciaProductos)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ImportacionProductos)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReferenciaReglas)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReemplazoReglas)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReferenciaSubida)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Subida)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    QCoreApplication aplicacion(argc, argv);
    benchmark::Initialize(&argc, argv);
    Preparar();
    Anotador anotador;
    benchmark::RunSpecifiedBenchmarks(&anotador);
    const struct {
        const char *nombre, *medida, *referencia;
        double limite;
    } razones[] = {
        {"importación de productos", "BM_ImportacionProductos", "BM_ReferenciaProductos", 1.3},
        {"reemplazo fila por fila", "BM_ReemplazoReglas", "BM_ReferenciaReglas", 3.0},
        {"archivo de subida y gzip", "BM_Subida", "BM_ReferenciaSubida", 1.3},
    };
    for (const auto& razon : razones) {
        auto& t = anotador.tiempos;
        // A pair is skipped if either side failed or was filtered out by the command line.
        if (!t.count(razon.medida) || !t.count(razon.referencia)) continue;
        // For example, 650 ms over a 500 ms reference gives 1.30, which passes a limit of 1.3 and
        // prints "bien".
        const double valor = t[razon.medida] / t[razon.referencia];
        std::printf("%-26s %.2f (límite %.1f) %s\n", razon.nombre, valor, razon.limite,
                    valor <= razon.limite ? "bien" : "EXCEDE");
    }
    // The environment is destroyed before the benchmark library shuts down.
    delete entorno;
    benchmark::Shutdown();
    return 0;
}
