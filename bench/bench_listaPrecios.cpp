// La lista de precios con 100.000 artículos y 5.000 reglas en cada tabla de
// descuentos: la carga con sus precios contra una lectura simple con la API de sqlite3
// de las mismas filas en el mismo orden, y las búsquedas por palabras de la ventana
// contra la meta de 20 ms y contra la prueba fila por fila de todo el catálogo.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QStringList>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalogoCienMil.h"
#include "componentes/grilla/grilla.h"
#include "componentes/plataforma/ventanaPrincipal.h"
#include "core/ModuloBase.h"
#include "core/tablas.h"
#include "demo/generadorDatos.h"
#include "logica/catalogo/busquedaCatalogo.h"
#include "logica/catalogo/lecturaCatalogo.h"
#include "logica/catalogo/precios.h"
#include "logica/catalogo/reglasDescuento.h"
#include "support/carpetaPrograma.h"
#include "support/hijo.h"
#include "ventanas/listas/ABMCGrilla.h"

namespace {

constexpr double kMetaBusqueda = 20e-3;
constexpr double kMetaCarga = 1.5;

// La lista de precios no le pide nada a la ventana principal mientras se mide.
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
    DatosDemo datos;  // con los precios de la lista del cliente, en el orden de la carga
    std::unique_ptr<TFormGrilla> ventana;

    Escenario() {
        const QString archivo = carpeta.CrearBaseDatos();
        modulo.zcBase.Abrir(archivo);
        const ParametrosDemo parametros = CatalogoCienMil();
        LlenarBaseDemo(modulo.zcBase, parametros);
        modulo.CodigoCliente = QStringLiteral("1000");
        ventana = std::make_unique<TFormGrilla>(modulo, principal);
        ventana->resize(1200, 800);
        ventana->show();
        datos.productos = ventana->Catalogo();
    }
    ~Escenario() { ventana.reset(); }
};

// Se destruye antes que la aplicación, al final de main.
std::unique_ptr<Escenario>& Instancia() {
    static std::unique_ptr<Escenario> escenario;
    return escenario;
}

Escenario& Datos() {
    if (!Instancia()) Instancia() = std::make_unique<Escenario>();
    return *Instancia();
}

QString SqlProductos() {
    QStringList columnas;
    for (const Columna& columna : BuscarTabla(u"productos")->columnas)
        columnas << columna.nombre.toString();
    return QStringLiteral("select %1 from productos order by rubro,subrubro,familia,marca,articulo")
        .arg(columnas.join(QStringLiteral(", ")));
}

// Referencia: la consulta de la carga leída con la API de sqlite3 a filas en memoria
// (textos a std::string, números a double y enteros), sin precios.
struct FilaSimple {
    std::vector<std::string> textos;
    std::vector<double> numeros;
};

void BM_LecturaSqlite(benchmark::State& estado) {
    sqlite3* base = Datos().modulo.zcBase.Handle();
    const QByteArray sql = SqlProductos().toUtf8();
    for (auto _ : estado) {
        sqlite3_stmt* sentencia = nullptr;
        sqlite3_prepare_v2(base, sql.constData(), int(sql.size()), &sentencia, nullptr);
        std::vector<FilaSimple> filas;
        const int columnas = sqlite3_column_count(sentencia);
        while (sqlite3_step(sentencia) == SQLITE_ROW) {
            FilaSimple fila;
            fila.textos.reserve(24);
            fila.numeros.reserve(20);
            for (int c = 0; c < columnas; ++c) {
                if (sqlite3_column_type(sentencia, c) == SQLITE_TEXT) {
                    const auto* texto = sqlite3_column_text(sentencia, c);
                    fila.textos.emplace_back(reinterpret_cast<const char*>(texto),
                                             size_t(sqlite3_column_bytes(sentencia, c)));
                } else {
                    fila.numeros.push_back(sqlite3_column_double(sentencia, c));
                }
            }
            filas.push_back(std::move(fila));
        }
        sqlite3_finalize(sentencia);
        benchmark::DoNotOptimize(filas.data());
    }
}
BENCHMARK(BM_LecturaSqlite)->Unit(benchmark::kMillisecond)->MinTime(3);

// La carga: el cliente, las dos tablas de reglas y el catálogo con sus precios.
void BM_CargaCatalogo(benchmark::State& estado) {
    BaseDatos& base = Datos().modulo.zcBase;
    for (auto _ : estado) {
        const auto cliente = LeerCliente(base, QStringLiteral("1000"));
        const ReglasDescuento descuentos(LeerReglas(base, false));
        const ReglasDescuento acumulados(LeerReglas(base, true));
        CatalogoLeido catalogo =
            LeerCatalogo(base, NumeroLista(cliente ? cliente->precios.lista_precio : QString()));
        benchmark::DoNotOptimize(catalogo.productos.data());
        benchmark::DoNotOptimize(descuentos.Filas().data());
        benchmark::DoNotOptimize(acumulados.Filas().data());
    }
}
BENCHMARK(BM_CargaCatalogo)->Unit(benchmark::kMillisecond)->MinTime(3);

// Lo mismo dentro de la ventana: la carga y la grilla armada con sus filas visibles.
void BM_CargaVentana(benchmark::State& estado) {
    Escenario& escenario = Datos();
    for (auto _ : estado) {
        TFormGrilla ventana(escenario.modulo, escenario.principal);
        ventana.resize(1200, 800);
        ventana.show();
        benchmark::DoNotOptimize(Hijo<Grilla>(&ventana, "grilla")->CantidadFilas());
        estado.PauseTiming();
        ventana.hide();
        // Un cambio en la base: la próxima ventana lee el catálogo, no reusa el guardado.
        escenario.modulo.zcBase.Ejecutar(
            QStringLiteral("update productos set dirty = dirty where rowid = 1"));
        estado.ResumeTiming();
    }
}
BENCHMARK(BM_CargaVentana)->Unit(benchmark::kMillisecond)->MinTime(3);

struct Busqueda {
    const char* nombre;
    const char* texto;
    bool ofertas;
};

const Busqueda kBusquedas[] = {
    {"UnaPalabraComun", "ESTANDAR", false},
    {"DosPalabras", "CABLES ECONOMICA", false},
    {"TresPalabrasRaras", "AMOLADORAS ÑANDÚ 220V", false},
    {"Ofertas", "", true},
};

// La búsqueda de la ventana: del texto a las filas visibles listas en la grilla.
void BM_BusquedaVentana(benchmark::State& estado) {
    const Busqueda& busqueda = kBusquedas[estado.range(0)];
    TFormGrilla& ventana = *Datos().ventana;
    const QString archivo = Datos().carpeta.Ruta(QStringLiteral("search.db"));
    Hijo<QLineEdit>(&ventana, "edTexto")->setText(QString::fromUtf8(busqueda.texto));
    Hijo<QAction>(&ventana, "acOfertas")->setChecked(busqueda.ofertas);
    Grilla* grilla = Hijo<Grilla>(&ventana, "grilla");
    for (auto _ : estado) {
        ventana.AplicarBusqueda();
        benchmark::DoNotOptimize(grilla->CantidadFilas());
        estado.PauseTiming();
        QFile::remove(archivo);  // que el registro no crezca de una vuelta a otra
        estado.ResumeTiming();
    }
    estado.SetLabel(busqueda.nombre);
    estado.counters["filas"] = grilla->CantidadFilas();
}
BENCHMARK(BM_BusquedaVentana)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Referencia: la prueba fila por fila del filtro sobre todo el catálogo.
void BM_BusquedaFilaPorFila(benchmark::State& estado) {
    const Busqueda& busqueda = kBusquedas[estado.range(0)];
    const std::vector<FilaProducto>& productos = Datos().datos.productos;
    const QStringList palabras = PalabrasBusqueda(QString::fromUtf8(busqueda.texto));
    for (auto _ : estado) {
        int cuantas = 0;
        for (const FilaProducto& producto : productos)
            cuantas += PasaFiltroCatalogo(producto, palabras, busqueda.ofertas);
        benchmark::DoNotOptimize(cuantas);
    }
    estado.SetLabel(busqueda.nombre);
}
BENCHMARK(BM_BusquedaFilaPorFila)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

class Registro : public benchmark::ConsoleReporter {
  public:
    // El nombre sin el tiempo mínimo: "BM_CargaCatalogo", "BM_BusquedaVentana/2".
    static std::string Nombre(const Run& corrida) {
        std::string nombre = corrida.run_name.function_name;
        if (!corrida.run_name.args.empty()) nombre += "/" + corrida.run_name.args;
        return nombre;
    }

    void ReportRuns(const std::vector<Run>& corridas) override {
        ConsoleReporter::ReportRuns(corridas);
        for (const Run& corrida : corridas)
            if (corrida.run_type == Run::RT_Iteration && !corrida.error_occurred)
                segundos[Nombre(corrida)] = corrida.GetAdjustedRealTime() /
                                            benchmark::GetTimeUnitMultiplier(corrida.time_unit);
    }
    std::map<std::string, double> segundos;
};

void ImprimirRazones(const std::map<std::string, double>& s) {
    const auto valor = [&s](const std::string& nombre) {
        return s.count(nombre) ? s.at(nombre) : 0.0;
    };
    const double lectura = valor("BM_LecturaSqlite");
    for (const char* nombre : {"BM_CargaCatalogo", "BM_CargaVentana"}) {
        const double t = valor(nombre);
        if (t > 0 && lectura > 0)
            std::printf(
                "%s: %.0f ms; %.2f veces la lectura simple con sqlite3 (%.0f ms; meta %.1f)\n",
                nombre, t * 1e3, t / lectura, lectura * 1e3, kMetaCarga);
    }
    for (int i = 0; i < int(std::size(kBusquedas)); ++i) {
        const double t = valor("BM_BusquedaVentana/" + std::to_string(i));
        const double fila = valor("BM_BusquedaFilaPorFila/" + std::to_string(i));
        if (t <= 0) continue;
        std::printf("Busqueda %s: %.2f ms; %.3f de la meta de 20 ms", kBusquedas[i].nombre, t * 1e3,
                    t / kMetaBusqueda);
        if (fila > 0)
            std::printf("; %.3f de la prueba fila por fila (%.1f ms)", t / fila, fila * 1e3);
        std::printf("\n");
    }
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
