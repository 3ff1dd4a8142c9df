// Orden y filtros de la grilla con 100.000 filas en memoria. Cada medición tiene su
// referencia en la misma corrida (std::sort o un recorrido de las mismas claves), y al
// final se imprime la razón entre ambas.
#include <benchmark/benchmark.h>

#include <QMap>
#include <QString>
#include <algorithm>
#include <iostream>
#include <memory>
#include <random>
#include <vector>

#include "componentes/grilla/modeloGrilla.h"
#include "componentes/grilla/proxyGrilla.h"
#include "registroTiempos.h"

namespace {
// Builds one catalog of 100,000 rows and measures sorting and filtering on it through a grid
// proxy, each against a plain reference in the same run. The rows are built once. They feed both a
// ModeloMemoria and parallel vectors holding the same keys, so each reference loop works on the
// same data as its proxy benchmark. One static ProxyGrilla over that model serves every proxy
// benchmark, and each benchmark puts the sort or filter back at its end. main builds the catalog
// before timing starts and prints each time divided by its reference.
constexpr int kFilas = 100000;

// The three vectors are indexed by the same row number as the model: descripciones is column 1,
// rubros column 2, precios column 3.
struct Datos {
    std::unique_ptr<ModeloMemoria> modelo;
    std::vector<QString> descripciones;
    std::vector<double> precios;
    std::vector<QString> rubros;
};

const Datos& Catalogo() {
    static const Datos datos = [] {
        static const QStringList palabras{QStringLiteral("CABLE"),  QStringLiteral("tornillo"),
                                          QStringLiteral("Tuerca"), QStringLiteral("ARANDELA"),
                                          QStringLiteral("caño"),   QStringLiteral("LLAVE"),
                                          QStringLiteral("2X"),     QStringLiteral("galvanizado"),
                                          QStringLiteral("PVC"),    QStringLiteral("Ñandú")};
        // The fixed seed gives the same rows on every run, so timings from different runs compare.
        std::mt19937 azar(12345);
        std::uniform_int_distribution<int> palabra(0, static_cast<int>(palabras.size()) - 1);
        std::uniform_real_distribution<double> precio(0.0, 50000.0);
        Datos d;
        d.modelo = std::make_unique<ModeloMemoria>(QList<CampoGrilla>{
            {QStringLiteral("articulo"), {}, TipoCampo::Texto, {}},
            {QStringLiteral("descripcion"), {}, TipoCampo::Texto, {}},
            {QStringLiteral("rubro"), {}, TipoCampo::Texto, {}},
            {QStringLiteral("precio"), {}, TipoCampo::Real, QStringLiteral(" ,0.00;- ,0.00")}});
        QList<QList<QVariant>> filas;
        filas.reserve(kFilas);
        for (int i = 0; i < kFilas; ++i) {
            // Two random words plus i % 977, so many keys repeat; row 1000 ends in "23".
            const QString descripcion = palabras[palabra(azar)] + QLatin1Char(' ') +
                                        palabras[palabra(azar)] + QLatin1Char(' ') +
                                        QString::number(i % 977);
            // The rubro cycles through 40 values, so "RUBRO 3" and "RUBRO 17" each match 2,500
            // rows, 5,000 in total.
            const QString rubro = QStringLiteral("RUBRO %1").arg(i % 40);
            const double valor = precio(azar);
            d.descripciones.push_back(descripcion);
            d.precios.push_back(valor);
            d.rubros.push_back(rubro);
            // The article code is zero-padded to six digits: row 42 becomes "ART000042".
            filas.append({QStringLiteral("ART%1").arg(i, 6, 10, QLatin1Char('0')), descripcion,
                          rubro, valor});
        }
        d.modelo->FijarFilas(filas);
        return d;
    }();
    return datos;
}

ProxyGrilla& Proxy() {
    static ProxyGrilla proxy;
    // Model and columns are attached only on the first call. The column order gives the indices 1,
    // 2 and 3 used by the benchmarks below.
    if (!proxy.Modelo()) {
        proxy.FijarModelo(Catalogo().modelo.get());
        for (const char* campo : {"articulo", "descripcion", "rubro", "precio"})
            proxy.AgregarColumna(QLatin1String(campo));
    }
    return proxy;
}

void OrdenarTexto(benchmark::State& estado) {
    ProxyGrilla& proxy = Proxy();
    bool descendente = false;
    for (auto _ : estado) {
        // The direction alternates, so consecutive iterations never ask for the same order.
        proxy.Ordenar({{1, descendente}});
        descendente = !descendente;
        benchmark::DoNotOptimize(proxy.FilaModelo(0));
    }
    // This empty sort leaves the proxy unsorted for the benchmarks that follow.
    proxy.Ordenar({});
}

void ReferenciaOrdenarTexto(benchmark::State& estado) {
    for (auto _ : estado) {
        // The copy is inside the timed loop, so the reference also pays for copying 100,000
        // strings before its case-insensitive stable sort.
        std::vector<QString> claves = Catalogo().descripciones;
        std::stable_sort(claves.begin(), claves.end(), [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        benchmark::DoNotOptimize(claves.data());
    }
}

void OrdenarNumero(benchmark::State& estado) {
    ProxyGrilla& proxy = Proxy();
    bool descendente = false;
    for (auto _ : estado) {
        proxy.Ordenar({{3, descendente}});
        descendente = !descendente;
        benchmark::DoNotOptimize(proxy.FilaModelo(0));
    }
    proxy.Ordenar({});
}

void ReferenciaOrdenarNumero(benchmark::State& estado) {
    for (auto _ : estado) {
        std::vector<double> claves = Catalogo().precios;
        std::stable_sort(claves.begin(), claves.end());
        benchmark::DoNotOptimize(claves.data());
    }
}

// Como la búsqueda por palabras de la lista de precios: una subcadena en mayúsculas.
bool Contiene(const QString& texto) { return texto.toUpper().contains(QLatin1String("CABLE 2X")); }

void FiltrarRegistros(benchmark::State& estado) {
    ProxyGrilla& proxy = Proxy();
    const ModeloGrilla& modelo = *Catalogo().modelo;
    // The lambda holds the model by reference. This is valid because Catalogo's data is static and
    // lives until the program ends.
    proxy.FijarFiltroRegistros([&modelo](int fila) { return Contiene(modelo.Texto(fila, 1)); });
    for (auto _ : estado) {
        // Each iteration turns filtering on and reads the resulting row count. Filtering is turned
        // off after the loop.
        proxy.FijarFiltrando(true);
        benchmark::DoNotOptimize(proxy.rowCount());
    }
    proxy.FijarFiltrando(false);
}

void ReferenciaFiltrarRegistros(benchmark::State& estado) {
    for (auto _ : estado) {
        std::vector<int> filas;
        const auto& descripciones = Catalogo().descripciones;
        for (int i = 0; i < kFilas; ++i)
            if (Contiene(descripciones[i])) filas.push_back(i);
        benchmark::DoNotOptimize(filas.data());
    }
}

void FiltrarColumna(benchmark::State& estado) {
    ProxyGrilla& proxy = Proxy();
    const QStringList valores{QStringLiteral("RUBRO 3"), QStringLiteral("RUBRO 17")};
    for (auto _ : estado) {
        // The filter is set and cleared inside each timed iteration, so both steps are measured.
        // That is why the reference makes two passes.
        proxy.FijarFiltroColumna(2, valores);
        benchmark::DoNotOptimize(proxy.rowCount());
        proxy.FijarFiltroColumna(2, {});
    }
}

void ReferenciaFiltrarColumna(benchmark::State& estado) {
    const QSet<QString> valores{QStringLiteral("RUBRO 3"), QStringLiteral("RUBRO 17")};
    for (auto _ : estado) {
        // Dos recorridos, como el filtro que se pone y se quita.
        for (int vuelta = 0; vuelta < 2; ++vuelta) {
            std::vector<int> filas;
            const auto& rubros = Catalogo().rubros;
            for (int i = 0; i < kFilas; ++i)
                if (vuelta == 1 || valores.contains(rubros[i])) filas.push_back(i);
            benchmark::DoNotOptimize(filas.data());
        }
    }
}

BENCHMARK(OrdenarTexto)->Unit(benchmark::kMillisecond);
BENCHMARK(ReferenciaOrdenarTexto)->Unit(benchmark::kMillisecond);
BENCHMARK(OrdenarNumero)->Unit(benchmark::kMillisecond);
BENCHMARK(ReferenciaOrdenarNumero)->Unit(benchmark::kMillisecond);
BENCHMARK(FiltrarRegistros)->Unit(benchmark::kMillisecond);
BENCHMARK(ReferenciaFiltrarRegistros)->Unit(benchmark::kMillisecond);
BENCHMARK(FiltrarColumna)->Unit(benchmark::kMillisecond);
BENCHMARK(ReferenciaFiltrarColumna)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The catalog is built before any benchmark runs, so generating 100,000 rows is not timed
    // inside the first one.
    Catalogo();
    benchmark::Initialize(&argc, argv);
    RegistroTiempos registro;
    benchmark::RunSpecifiedBenchmarks(&registro);
    std::cout << "\nRazón contra la referencia de la misma corrida:\n";
    for (const char* nombre :
         {"OrdenarTexto", "OrdenarNumero", "FiltrarRegistros", "FiltrarColumna"}) {
        const QString propio = QLatin1String(nombre);
        const QString referencia = QStringLiteral("Referencia") + propio;
        // A pair is skipped when its own time is missing or its reference is missing or zero, so
        // the division below never divides by zero.
        if (!registro.tiempos.contains(propio) || !registro.tiempos.value(referencia)) continue;
        std::cout << "  " << nombre << ": " << registro.tiempos[propio] << " ms, "
                  << registro.tiempos[propio] / registro.tiempos[referencia] << " x referencia\n";
    }
    benchmark::Shutdown();
    return 0;
}
