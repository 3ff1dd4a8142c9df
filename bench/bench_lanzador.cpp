// La comparación de la lista de archivos del lanzador con 2.000 y 20.000 archivos,
// todos presentes y la mitad con otras mayúsculas que en la lista. Su referencia es
// lo que la comparación no puede evitar: el MD5 de cada archivo. Al final se
// imprime la razón contra la referencia y cuánto crece de 2.000 a 20.000 (10 si el
// trabajo por archivo no depende del largo de la lista).
#include <benchmark/benchmark.h>

#include <QDir>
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

// Una carpeta de programa con su config.xml y los archivos que lista.
std::unique_ptr<CarpetaPrograma> Carpeta(int cantidad, QStringList& archivos) {
    auto carpeta = std::make_unique<CarpetaPrograma>();
    QDir().mkpath(carpeta->Ruta(QStringLiteral("lista")));
    QList<ArchivoListado> listados;
    for (int i = 0; i < cantidad; ++i) {
        const QByteArray contenido = QByteArray::number(i);
        const QString nombre = QStringLiteral("a%1.txt").arg(i);
        const QString ruta =
            carpeta->Ruta(QStringLiteral("lista/") + (i % 2 ? nombre : nombre.toUpper()));
        QFile archivo(ruta);
        if (!archivo.open(QIODevice::WriteOnly) || archivo.write(contenido) != contenido.size())
            std::abort();
        archivos << ruta;
        listados.append(Listado(QStringLiteral("https://127.0.0.1/f/") + nombre, contenido,
                                QStringLiteral("lista")));
    }
    QFile config(carpeta->Ruta(QStringLiteral("config.xml")));
    if (!config.open(QIODevice::WriteOnly)) std::abort();
    config.write(ConfigXml(QStringLiteral("T"), QStringLiteral("Tarvinex_CD"), listados));
    return carpeta;
}

void Comparar(benchmark::State& estado) {
    QStringList archivos;
    const auto carpeta = Carpeta(static_cast<int>(estado.range(0)), archivos);
    PantallaMuda pantalla;
    Actualizador actualizador(pantalla);
    for (auto _ : estado) {
        benchmark::DoNotOptimize(actualizador.CompararArchivos());
        if (actualizador.CantidadArchivos != 0) estado.SkipWithError("se listaron descargas");
    }
}

void ReferenciaComparar(benchmark::State& estado) {
    QStringList archivos;
    const auto carpeta = Carpeta(static_cast<int>(estado.range(0)), archivos);
    for (auto _ : estado)
        for (const QString& archivo : archivos) benchmark::DoNotOptimize(Md5Archivo(archivo));
}

BENCHMARK(Comparar)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReferenciaComparar)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RegistroTiempos registro;
    benchmark::RunSpecifiedBenchmarks(&registro);
    auto& t = registro.tiempos;
    std::cout << "\nRazón contra la referencia de la misma corrida:\n";
    for (const char* cantidad : {"2000", "20000"}) {
        const QString propio = QStringLiteral("Comparar/") + QLatin1String(cantidad);
        const QString referencia = QStringLiteral("Referencia") + propio;
        if (!t.value(propio) || !t.value(referencia)) continue;
        std::cout << "  Comparar/" << cantidad << ": " << t[propio] << " ms, "
                  << t[propio] / t[referencia] << " x referencia\n";
    }
    if (t.value(QStringLiteral("Comparar/2000")))
        std::cout << "  De 2.000 a 20.000 archivos: "
                  << t.value(QStringLiteral("Comparar/20000")) / t[QStringLiteral("Comparar/2000")]
                  << " x (10 es lineal)\n";
    benchmark::Shutdown();
    return 0;
}
