// PrecioCliente con 5.000 reglas por tabla y 100.000 artículos, contra la meta de
// 0,2 ms por llamada y contra una pasada simple por las 10.000 reglas.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "demo/generadorDatos.h"
#include "logica/catalogo/reglasDescuento.h"

namespace {

constexpr double kMetaSegundos = 0.2e-3;

struct Escenario {
    DatosDemo datos;
    ReglasDescuento descuentos;
    ReglasDescuento acumulados;
    std::vector<CalculadoraPrecios> calculadoras;
    QDate hoy;

    Escenario() {
        ParametrosDemo parametros;
        parametros.semilla = 11;
        parametros.productos = 100'000;
        parametros.clientes = 50;
        parametros.descuentos = 5'000;
        parametros.descuentosAcumulados = 5'000;
        datos = GenerarDatos(parametros);
        hoy = parametros.hoy;
        descuentos = ReglasDescuento(datos.descuentos);
        acumulados = ReglasDescuento(datos.descuentosAcumulados);
        for (size_t i = 0; i < 10; ++i) {
            const FilaCliente& cliente = datos.clientes[i];
            calculadoras.emplace_back(descuentos, acumulados, ArgumentosPrecio(cliente));
        }
        for (FilaProducto& producto : datos.productos) CalcularPreciosLista(producto, 1);
    }
};

Escenario& Datos() {
    static Escenario escenario;
    return escenario;
}

void BM_PrecioCliente(benchmark::State& estado) {
    Escenario& e = Datos();
    const QString tipo = QStringLiteral("Factura");
    size_t i = 0;
    for (auto _ : estado) {
        const FilaProducto& producto = e.datos.productos[(i * 7919) % e.datos.productos.size()];
        benchmark::DoNotOptimize(
            e.calculadoras[i % e.calculadoras.size()].PrecioCliente(tipo, producto, e.hoy));
        ++i;
    }
}
BENCHMARK(BM_PrecioCliente);

// La misma cuenta sin el filtro por cliente: recorre las 10.000 reglas compiladas.
void BM_PrecioClienteSinFiltro(benchmark::State& estado) {
    Escenario& e = Datos();
    const QString tipo = QStringLiteral("Factura");
    size_t i = 0;
    for (auto _ : estado) {
        const FilaProducto& producto = e.datos.productos[(i * 7919) % e.datos.productos.size()];
        const ArgumentosCliente cliente = ArgumentosPrecio(e.datos.clientes[i % 10]);
        benchmark::DoNotOptimize(
            PrecioCliente(tipo, cliente, producto, e.descuentos, e.acumulados, e.hoy));
        ++i;
    }
}
BENCHMARK(BM_PrecioClienteSinFiltro);

// Referencia: una pasada simple por las 10.000 filas de reglas, con una comparación
// por fila.
void BM_PasadaReglas(benchmark::State& estado) {
    Escenario& e = Datos();
    size_t i = 0;
    for (auto _ : estado) {
        const int32_t proveedor =
            e.datos.productos[(i * 7919) % e.datos.productos.size()].id_proveedor;
        int cumplen = 0;
        for (const auto* tabla : {&e.datos.descuentos, &e.datos.descuentosAcumulados})
            for (const FilaDescuento& regla : *tabla)
                cumplen += regla.proveedor_desde <= proveedor && proveedor <= regla.proveedor_hasta;
        benchmark::DoNotOptimize(cumplen);
        ++i;
    }
}
BENCHMARK(BM_PasadaReglas);

// Guarda el tiempo por iteración de cada medición para imprimir las razones al final.
class Registro : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& corridas) override {
        ConsoleReporter::ReportRuns(corridas);
        for (const Run& corrida : corridas)
            if (corrida.run_type == Run::RT_Iteration && !corrida.error_occurred)
                segundos[corrida.benchmark_name()] =
                    corrida.GetAdjustedRealTime() /
                    benchmark::GetTimeUnitMultiplier(corrida.time_unit);
    }
    std::map<std::string, double> segundos;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Registro registro;
    benchmark::RunSpecifiedBenchmarks(&registro);
    benchmark::Shutdown();

    const auto& s = registro.segundos;
    const double referencia = s.count("BM_PasadaReglas") ? s.at("BM_PasadaReglas") : 0;
    for (const char* nombre : {"BM_PrecioCliente", "BM_PrecioClienteSinFiltro"}) {
        if (!s.count(nombre)) continue;
        const double t = s.at(nombre);
        std::printf("%s: %.2f us por llamada; %.3f de la meta de 200 us", nombre, t * 1e6,
                    t / kMetaSegundos);
        if (referencia > 0)
            std::printf("; %.2f veces la pasada simple por las 10.000 reglas (%.2f us)",
                        t / referencia, referencia * 1e6);
        std::printf("\n");
    }
    return 0;
}
