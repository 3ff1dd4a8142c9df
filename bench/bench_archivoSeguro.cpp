// 20.000 escrituras seguras en una misma carpeta, como una primera instalación con
// una lista larga de archivos. Su referencia son las mismas escrituras sin limpieza
// de temporales (temporal bloqueado, write, fsync, rename y volcado de la carpeta),
// en la misma corrida. Al final se imprime la razón contra la referencia (meta 1,2)
// y cuánto tardan las últimas 5.000 escrituras contra las primeras 5.000 (1 si el
// costo de una escritura no crece con la carpeta).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "core/archivoSeguro.h"
#include "registroTiempos.h"

namespace {

constexpr int kArchivos = 20000;
constexpr int kTramo = 5000;
constexpr double kMetaRazon = 1.2;

const QByteArray kContenido(200, 'x');

// La misma escritura que EscribirArchivoSeguro, sin mirar la carpeta.
void EscrituraDeReferencia(const QByteArray& carpeta, const QByteArray& nombre) {
    QByteArray temporal = carpeta + "/." + nombre + ".referencia.XXXXXX";
    const int descriptor = mkostemp(temporal.data(), O_CLOEXEC);
    if (descriptor < 0 || flock(descriptor, LOCK_EX) != 0 ||
        write(descriptor, kContenido.constData(), kContenido.size()) != kContenido.size() ||
        fsync(descriptor) != 0 || close(descriptor) != 0 ||
        rename(temporal.constData(), (carpeta + '/' + nombre).constData()) != 0)
        std::abort();
    const int directorio = open(carpeta.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directorio < 0 || fsync(directorio) != 0) std::abort();
    close(directorio);
}

void EscrituraSegura(const QByteArray& carpeta, const QByteArray& nombre) {
    EscribirArchivoSeguro(QFile::decodeName(carpeta + '/' + nombre), kContenido);
}

// Lo que tardaron las primeras y las últimas kTramo escrituras de la última serie.
struct Tramos {
    double primeras = 0;
    double ultimas = 0;
};

Tramos& TramosDe(bool seguras) {
    static Tramos tramos[2];
    return tramos[seguras ? 1 : 0];
}

template <bool seguras>
void Escribir(benchmark::State& estado) {
    std::unique_ptr<QTemporaryDir> carpeta;
    for (auto _ : estado) {
        estado.PauseTiming();
        carpeta = std::make_unique<QTemporaryDir>();  // borrar la anterior no se mide
        if (!carpeta->isValid()) std::abort();
        const QByteArray ruta = QFile::encodeName(carpeta->path());
        QElapsedTimer reloj;
        estado.ResumeTiming();
        reloj.start();
        for (int i = 0; i < kArchivos; ++i) {
            if (i == kTramo) TramosDe(seguras).primeras = double(reloj.nsecsElapsed()) / 1e6;
            if (i == kArchivos - kTramo) reloj.restart();
            const QByteArray nombre = "a" + QByteArray::number(i) + ".txt";
            seguras ? EscrituraSegura(ruta, nombre) : EscrituraDeReferencia(ruta, nombre);
        }
        TramosDe(seguras).ultimas = double(reloj.nsecsElapsed()) / 1e6;
    }
    carpeta.reset();
}

void Referencia(benchmark::State& estado) { Escribir<false>(estado); }
void Seguras(benchmark::State& estado) { Escribir<true>(estado); }

BENCHMARK(Referencia)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Seguras)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

const char* Cumple(bool cumple) { return cumple ? "cumple" : "NO CUMPLE"; }

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RegistroTiempos registro;
    benchmark::RunSpecifiedBenchmarks(&registro);
    QMap<QString, double> tiempos;
    for (auto t = registro.tiempos.cbegin(); t != registro.tiempos.cend(); ++t)
        tiempos[t.key().section(QLatin1Char('/'), 0, 0)] = t.value();
    const double propio = tiempos.value(QStringLiteral("Seguras"));
    const double referencia = tiempos.value(QStringLiteral("Referencia"));
    std::cout << "\nTiempos de la misma corrida, contra la meta:\n";
    if (propio > 0 && referencia > 0) {
        const double razon = propio / referencia;
        std::cout << "  " << kArchivos << " escrituras en una carpeta: " << propio
                  << " ms, referencia " << referencia << " ms: " << razon << " x referencia (meta "
                  << kMetaRazon << "): " << Cumple(razon <= kMetaRazon) << "\n";
    }
    for (const bool seguras : {false, true}) {
        const Tramos& tramos = TramosDe(seguras);
        if (tramos.primeras <= 0) continue;
        std::cout << "  " << (seguras ? "Seguras" : "Referencia") << ": las últimas " << kTramo
                  << " contra las primeras " << kTramo << ": " << tramos.ultimas / tramos.primeras
                  << " x\n";
    }
    benchmark::Shutdown();
    return 0;
}
