// La comparación de la lista de archivos del lanzador con 10.000 y 100.000 archivos,
// todos presentes y al día, la mitad con otras mayúsculas que en la lista. Su
// referencia es lo que la comparación no puede evitar: el MD5 de cada archivo, con
// los mismos archivos en la misma corrida. Al final se imprimen, contra la meta, la
// razón contra la referencia con 100.000 archivos (1,5 como mucho) y cuánto crece de
// 10.000 a 100.000 (11 como mucho; 10 si el trabajo por archivo no depende del largo
// de la lista). La primera comparación de cada carpeta se mide aparte: es la que
// paga lo que el proceso todavía no tiene listo.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QString>
#include <iostream>
#include <memory>

#include "demo/configXml.h"
#include "logica/actualizacion/actualizador.h"
#include "logica/actualizacion/configLanzador.h"
#include "registroTiempos.h"
#include "support/carpetaPrograma.h"

namespace {

constexpr int kPocos = 10000;
constexpr int kMuchos = 100000;
constexpr double kMetaRazon = 1.5;
constexpr double kMetaCrecimiento = 11.0;

class PantallaMuda : public PantallaLanzador {
  public:
    void MostrarEstado(const QString&, bool) override {}
    void MostrarBarra(int64_t) override {}
    void MoverBarra(int64_t) override {}
    void OcultarBarra() override {}
    void MostrarRecibido(const QString&) override {}
    void TerminarEspera() override {}
    void MostrarTitulo(const QString&) override {}
    bool Preguntar() override { return false; }
    void ProcesarPendientes() override {}
};

// Una carpeta de programa con su config.xml y los archivos que lista. Solo una vive
// a la vez: es la carpeta del programa mientras existe.
struct CarpetaListada {
    explicit CarpetaListada(int cantidad);
    int cantidad;
    CarpetaPrograma carpeta;
    QStringList archivos;
};

CarpetaListada::CarpetaListada(int cantidad_) : cantidad(cantidad_) {
    QDir().mkpath(carpeta.Ruta(QStringLiteral("lista")));
    QList<ArchivoListado> listados;
    listados.reserve(cantidad);
    for (int i = 0; i < cantidad; ++i) {
        const QByteArray contenido = QByteArray::number(i);
        const QString nombre = QStringLiteral("a%1.txt").arg(i);
        const QString ruta =
            carpeta.Ruta(QStringLiteral("lista/") + (i % 2 ? nombre : nombre.toUpper()));
        QFile archivo(ruta);
        if (!archivo.open(QIODevice::WriteOnly) || archivo.write(contenido) != contenido.size())
            std::abort();
        archivos << ruta;
        listados.append(Listado(QStringLiteral("https://127.0.0.1/f/") + nombre, contenido,
                                QStringLiteral("lista")));
    }
    QFile config(carpeta.Ruta(QStringLiteral("config.xml")));
    if (!config.open(QIODevice::WriteOnly)) std::abort();
    config.write(ConfigXml(QStringLiteral("T"), QStringLiteral("Tarvinex_CD"), listados));
}

std::unique_ptr<CarpetaListada>& CarpetaActual() {
    static std::unique_ptr<CarpetaListada> carpeta;
    return carpeta;
}

// La carpeta con esa cantidad de archivos, hecha de nuevo si la actual tiene otra.
CarpetaListada& Carpeta(int cantidad) {
    auto& actual = CarpetaActual();
    if (!actual || actual->cantidad != cantidad) {
        actual.reset();
        actual = std::make_unique<CarpetaListada>(cantidad);
    }
    return *actual;
}

int64_t UnaComparacion() {
    PantallaMuda pantalla;
    Actualizador actualizador(pantalla);
    const int64_t total = actualizador.CompararArchivos();
    if (actualizador.CantidadArchivos != 0) {
        std::cerr << "La comparación listó descargas\n";
        std::abort();
    }
    return total;
}

void UnaReferencia(const QStringList& archivos) {
    for (const QString& archivo : archivos) benchmark::DoNotOptimize(Md5Archivo(archivo));
}

// La primera comparación y la primera referencia sobre cada carpeta recién hecha.
QMap<QString, double>& PrimerasVeces() {
    static QMap<QString, double> tiempos;
    return tiempos;
}

void MedirPrimeraVez(int cantidad) {
    CarpetaListada& carpeta = Carpeta(cantidad);
    QElapsedTimer reloj;
    reloj.start();
    UnaComparacion();
    PrimerasVeces()[QStringLiteral("Comparar/%1").arg(cantidad)] =
        static_cast<double>(reloj.nsecsElapsed()) / 1e6;
    reloj.restart();
    UnaReferencia(carpeta.archivos);
    PrimerasVeces()[QStringLiteral("ReferenciaComparar/%1").arg(cantidad)] =
        static_cast<double>(reloj.nsecsElapsed()) / 1e6;
}

void Comparar(benchmark::State& estado) {
    Carpeta(static_cast<int>(estado.range(0)));
    for (auto _ : estado) benchmark::DoNotOptimize(UnaComparacion());
}

void ReferenciaComparar(benchmark::State& estado) {
    const CarpetaListada& carpeta = Carpeta(static_cast<int>(estado.range(0)));
    for (auto _ : estado) UnaReferencia(carpeta.archivos);
}

// En este orden cada carpeta se hace una sola vez.
BENCHMARK(ReferenciaComparar)->Arg(kPocos)->Unit(benchmark::kMillisecond);
BENCHMARK(Comparar)->Arg(kPocos)->Unit(benchmark::kMillisecond);
BENCHMARK(ReferenciaComparar)->Arg(kMuchos)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Comparar)->Arg(kMuchos)->Unit(benchmark::kMillisecond)->MinTime(2.0);

const char* Cumple(bool cumple) { return cumple ? "cumple" : "NO CUMPLE"; }

void Informar(const QMap<QString, double>& t, const char* titulo) {
    const QString propio = QStringLiteral("Comparar/%1").arg(kMuchos);
    const QString referencia = QStringLiteral("Referencia") + propio;
    const QString pocos = QStringLiteral("Comparar/%1").arg(kPocos);
    std::cout << titulo << "\n";
    if (t.value(propio) > 0 && t.value(referencia) > 0) {
        const double razon = t[propio] / t[referencia];
        std::cout << "  Comparar/" << kMuchos << ": " << t[propio] << " ms, referencia "
                  << t[referencia] << " ms: " << razon << " x referencia (meta " << kMetaRazon
                  << "): " << Cumple(razon <= kMetaRazon) << "\n";
    }
    if (t.value(propio) > 0 && t.value(pocos) > 0) {
        const double crecimiento = t[propio] / t[pocos];
        std::cout << "  De " << kPocos << " a " << kMuchos << " archivos: " << crecimiento
                  << " x (meta " << kMetaCrecimiento
                  << ", 10 es lineal): " << Cumple(crecimiento <= kMetaCrecimiento) << "\n";
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    MedirPrimeraVez(kPocos);
    MedirPrimeraVez(kMuchos);
    CarpetaActual().reset();
    RegistroTiempos registro;
    benchmark::RunSpecifiedBenchmarks(&registro);
    CarpetaActual().reset();
    // Los nombres con tiempo mínimo llevan "/min_time:..." al final.
    QMap<QString, double> tiempos;
    for (auto t = registro.tiempos.cbegin(); t != registro.tiempos.cend(); ++t)
        tiempos[t.key().section(QStringLiteral("/min_time:"), 0, 0)] = t.value();
    Informar(tiempos, "\nTiempos de la misma corrida, contra la meta:");
    Informar(PrimerasVeces(), "\nPrimera comparación sobre una carpeta recién hecha:");
    benchmark::Shutdown();
    return 0;
}
