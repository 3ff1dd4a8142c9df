// El precio de un artículo que entra a un documento, por el camino del programa
// (LineaDeArticulo: los argumentos del cliente, PrecioCliente con las dos tablas de
// reglas leídas por la ventana y la línea calculada), con 5.000 reglas por tabla y
// 100.000 artículos, contra la meta de 0,2 ms por artículo y contra una pasada simple
// por las 10.000 reglas.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "catalogoCienMil.h"
#include "demo/generadorDatos.h"
#include "logica/catalogo/precios.h"
#include "logica/catalogo/reglasDescuento.h"
#include "logica/documentos/lineasPedido.h"
#include "registroTiempos.h"

namespace {

constexpr double kMetaMicrosegundos = 200;
constexpr size_t kClientes = 10;

struct Escenario {
    DatosDemo datos;
    ReglasDescuento descuentos;
    ReglasDescuento acumulados;
    // Para cada cliente, el catálogo con los precios de su lista, como lo muestra la
    // lista de precios de la que salen los artículos.
    std::vector<std::vector<FilaProducto>> catalogos;
    QDate hoy;

    Escenario() {
        const ParametrosDemo parametros = CatalogoCienMil(11);
        datos = GenerarDatos(parametros);
        hoy = parametros.hoy;
        descuentos = ReglasDescuento(datos.descuentos);
        acumulados = ReglasDescuento(datos.descuentosAcumulados);
        for (size_t i = 0; i < kClientes; ++i) {
            std::vector<FilaProducto> catalogo = datos.productos;
            const int lista = NumeroLista(datos.clientes[i].lista_precio);
            for (FilaProducto& producto : catalogo) CalcularPreciosLista(producto, lista);
            catalogos.push_back(std::move(catalogo));
        }
    }
};

Escenario& Datos() {
    static Escenario escenario;
    return escenario;
}

// Un artículo tras otro, de clientes distintos, como los agrega el documento.
void BM_LineaDeArticulo(benchmark::State& estado) {
    Escenario& e = Datos();
    const auto tipo = static_cast<TipoPedido>(estado.range(0));
    size_t i = 0;
    for (auto _ : estado) {
        const size_t cliente = i % kClientes;
        const std::vector<FilaProducto>& catalogo = e.catalogos[cliente];
        const ContextoPrecios precios{&e.datos.clientes[cliente], &e.descuentos, &e.acumulados,
                                      e.hoy};
        const FilaDetallePedido linea = LineaDeArticulo(
            tipo, catalogo[(i * 7919) % catalogo.size()], precios, QStringLiteral("1000"), 3);
        benchmark::DoNotOptimize(linea.precio_final);
        ++i;
    }
    estado.SetLabel(tipo == TipoPedido::Factura ? "Factura" : "Presupuesto");
}
BENCHMARK(BM_LineaDeArticulo)
    ->Arg(int(TipoPedido::Factura))
    ->Arg(int(TipoPedido::Presupuesto))
    ->Unit(benchmark::kMicrosecond);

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
BENCHMARK(BM_PasadaReglas)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    Datos();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RegistroTiempos registro;
    benchmark::RunSpecifiedBenchmarks(&registro);
    const auto& t = registro.tiempos;
    const double referencia = t.value(QStringLiteral("BM_PasadaReglas"));
    std::printf("\nPrecio de un artículo que entra al documento (microsegundos):\n");
    for (const TipoPedido tipo : {TipoPedido::Factura, TipoPedido::Presupuesto}) {
        const QString nombre = QStringLiteral("BM_LineaDeArticulo/%1").arg(int(tipo));
        if (!t.value(nombre)) continue;
        const double us = t[nombre];
        std::printf("  %s: %.2f us por artículo; %.3f de la meta de %.0f us",
                    tipo == TipoPedido::Factura ? "Factura" : "Presupuesto", us,
                    us / kMetaMicrosegundos, kMetaMicrosegundos);
        if (referencia > 0)
            std::printf("; %.2f veces la pasada simple por las 10.000 reglas (%.2f us)",
                        us / referencia, referencia);
        std::printf("\n");
    }
    benchmark::Shutdown();
    return 0;
}
