// La vista preliminar ("&Preliminar") de la lista de precios con 100.000 artículos:
// el hueco más largo de un reloj de 10 ms del hilo principal mientras se abre, reparte
// y recorre la vista, contra 0,25 s; el tiempo hasta la primera página dibujada, contra
// 0,5 s y contra repartir y dibujar todas las páginas de una vez (lo que hacía la vista
// antes de mostrar algo); y la memoria al cerrarla, contra lo que tenía el programa
// antes de abrirla, con 20 MB de tolerancia.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinter>
#include <QTimer>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "catalogoCienMil.h"
#include "componentes/grilla/grilla.h"
#include "componentes/grilla/informeGrilla.h"
#include "componentes/grilla/vistaInforme.h"
#include "componentes/plataforma/ventanaPrincipal.h"
#include "core/ModuloBase.h"
#include "demo/generadorDatos.h"
#include "support/carpetaPrograma.h"
#include "support/hijo.h"
#include "ventanas/listas/ABMCGrilla.h"

namespace {

constexpr double kMetaHueco = 0.25;
constexpr double kMetaPrimeraPagina = 0.5;
constexpr double kToleranciaMemoria = 20.0;  // MB

class PrincipalQuieta : public VentanaPrincipal {
  public:
    void EjecutarSincronizar() override {}
    void AbrirPedido(ModoApertura, int) override {}
    QMdiArea* AreaMdi() override { return nullptr; }
};

struct Escenario {
    CarpetaPrograma carpeta;
    TdmBase modulo;
    PrincipalQuieta principal;
    std::unique_ptr<TFormGrilla> ventana;

    Escenario() {
        modulo.zcBase.Abrir(carpeta.CrearBaseDatos());
        const ParametrosDemo parametros = CatalogoCienMil();
        LlenarBaseDemo(modulo.zcBase, parametros);
        modulo.CodigoCliente = QStringLiteral("1000");
        ventana = std::make_unique<TFormGrilla>(modulo, principal);
        ventana->resize(1200, 800);
        ventana->show();
        QApplication::processEvents();
    }
    ~Escenario() { ventana.reset(); }
};

std::unique_ptr<Escenario>& Instancia() {
    static std::unique_ptr<Escenario> escenario;
    return escenario;
}

Escenario& Datos() {
    if (!Instancia()) Instancia() = std::make_unique<Escenario>();
    return *Instancia();
}

double MegabytesResidentes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> campos = statm.readAll().split(' ');
    return campos.size() > 1 ? campos[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / 1048576.0 : 0;
}

// Referencia: todas las filas repartidas en páginas de una vez.
void BM_RepartoDeUnaVez(benchmark::State& estado) {
    const InformeGrilla& informe = *Datos().ventana->Informe();
    QPrinter impresora(QPrinter::HighResolution);
    informe.Preparar(impresora);
    for (auto _ : estado) {
        const QList<PaginaInforme> paginas = informe.Paginar(impresora);
        benchmark::DoNotOptimize(paginas.size());
        estado.counters["paginas"] = double(paginas.size());
    }
}

// Referencia: todas las páginas repartidas y dibujadas de una vez, en un PDF; es lo que
// hacía la vista preliminar antes de mostrar la primera.
void BM_ImpresionDeUnaVez(benchmark::State& estado) {
    const InformeGrilla& informe = *Datos().ventana->Informe();
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setOutputFormat(QPrinter::PdfFormat);
    impresora.setOutputFileName(Datos().carpeta.Ruta(QStringLiteral("informe.pdf")));
    informe.Preparar(impresora);
    for (auto _ : estado) informe.Imprimir(&impresora);
    QFile::remove(impresora.outputFileName());
}

struct MedicionVista {
    double hueco = 0;          // s
    double primeraPagina = 0;  // s
    double reparto = 0;        // s hasta tener todas las páginas
    double memoriaAntes = 0;   // MB
    double memoriaDespues = 0;
    int paginas = 0;
};
MedicionVista medicion;

// "&Preliminar" con el presentador real: abre la vista, espera la primera página y el
// reparto entero, salta a la última página y vuelve a la primera, y la cierra.
void BM_VistaPreliminar(benchmark::State& estado) {
    TFormGrilla& ventana = *Datos().ventana;
    for (auto _ : estado) {
        QApplication::processEvents();
        medicion.memoriaAntes = MegabytesResidentes();
        QElapsedTimer desde;
        QElapsedTimer ultimoPulso;
        qint64 hueco = 0;
        QTimer pulso;
        pulso.setInterval(10);
        QObject::connect(&pulso, &QTimer::timeout,
                         [&] { hueco = std::max(hueco, ultimoPulso.restart()); });
        qint64 primera = -1;
        qint64 reparto = -1;
        int paso = 0;
        QTimer guia;
        guia.setInterval(5);
        QObject::connect(&guia, &QTimer::timeout, [&] {
            auto* vista = qobject_cast<VistaInforme*>(QApplication::activeModalWidget());
            if (!vista) return;
            if (primera < 0 && vista->PaginasDibujadas() > 0) primera = desde.elapsed();
            if (reparto < 0 && vista->Repartida()) reparto = desde.elapsed();
            if (primera < 0 || reparto < 0) return;
            medicion.paginas = int(vista->Maqueta().Paginas().size());
            if (paso == 0) Hijo<QAction>(vista, "acUltima")->trigger();
            if (paso == 3) Hijo<QAction>(vista, "acPrimera")->trigger();
            if (paso == 6) vista->accept();
            ++paso;
        });
        pulso.start();
        guia.start();
        desde.start();
        ultimoPulso.start();
        Hijo<QAction>(&ventana, "acVistaPrelim")->trigger();
        guia.stop();
        pulso.stop();
        QApplication::processEvents();
        medicion.memoriaDespues = MegabytesResidentes();
        medicion.hueco = double(hueco) / 1e3;
        medicion.primeraPagina = double(primera) / 1e3;
        medicion.reparto = double(reparto) / 1e3;
    }
}
// La vista primero: la memoria de antes es la de la lista recién abierta.
BENCHMARK(BM_VistaPreliminar)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RepartoDeUnaVez)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImpresionDeUnaVez)->Unit(benchmark::kMillisecond)->Iterations(1);

class Registro : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& corridas) override {
        ConsoleReporter::ReportRuns(corridas);
        for (const Run& corrida : corridas)
            if (corrida.run_type == Run::RT_Iteration && !corrida.error_occurred)
                segundos[corrida.run_name.function_name] =
                    corrida.GetAdjustedRealTime() /
                    benchmark::GetTimeUnitMultiplier(corrida.time_unit);
    }
    std::map<std::string, double> segundos;
};

void ImprimirRazones(const std::map<std::string, double>& s) {
    if (medicion.paginas == 0) return;
    const auto valor = [&s](const char* nombre) { return s.count(nombre) ? s.at(nombre) : 0.0; };
    const double reparto = valor("BM_RepartoDeUnaVez");
    const double impresion = valor("BM_ImpresionDeUnaVez");
    std::printf("Vista preliminar de %d paginas:\n", medicion.paginas);
    std::printf("  hueco mas largo del hilo principal: %.0f ms; %.2f de la meta de 0,25 s\n",
                medicion.hueco * 1e3, medicion.hueco / kMetaHueco);
    std::printf("  primera pagina dibujada: %.0f ms; %.2f de la meta de 0,5 s",
                medicion.primeraPagina * 1e3, medicion.primeraPagina / kMetaPrimeraPagina);
    if (impresion > 0)
        std::printf("; %.3f de repartir y dibujar todas de una vez (%.0f ms)",
                    medicion.primeraPagina / impresion, impresion * 1e3);
    std::printf("\n  todas las paginas repartidas: %.0f ms", medicion.reparto * 1e3);
    if (reparto > 0)
        std::printf("; %.2f del reparto de una vez (%.0f ms)", medicion.reparto / reparto,
                    reparto * 1e3);
    std::printf("\n");
    const double crecimiento = medicion.memoriaDespues - medicion.memoriaAntes;
    std::printf(
        "  memoria al cerrar: %.1f MB (antes %.1f MB), %+.1f MB; %.2f de la tolerancia de 20 MB\n",
        medicion.memoriaDespues, medicion.memoriaAntes, crecimiento,
        crecimiento / kToleranciaMemoria);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplicacion(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Registro registro;
    benchmark::RunSpecifiedBenchmarks(&registro);
    benchmark::Shutdown();
    Instancia().reset();
    ImprimirRazones(registro.segundos);
    return 0;
}
