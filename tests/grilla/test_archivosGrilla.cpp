/*
 * Tests how a grid's layout is saved to and restored from the program's grid INI file, and how the
 * grid is exported to a semicolon-separated text file. The layout tests change a window's grid,
 * close it, and open a new window to check what it reads back. The export tests run one
 * parameterized body over cases that set up columns, visibility, order or selection, and compare
 * the file byte for byte.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <functional>
#include <memory>

#include "componentes/grilla/exportacionesGrilla.h"
#include "componentes/grilla/funcionesGrilla.h"
#include "componentes/grilla/grilla.h"
#include "core/errores.h"
#include "core/generalIni.h"
#include "support/carpetaPrograma.h"
#include "support/hijo.h"
#include "support/pruebasGrilla.h"

namespace {

// Expects a live window. Sending the posted DeferredDelete events right after closing destroys a
// window whose deletion was deferred, so the QPointer is already null when the caller checks it.
void Cerrar(QPointer<TfmPrueba>& ventana) {
    ventana->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class DisenoGrilla : public ::testing::Test {
  protected:
    CarpetaPrograma carpeta;
};

TEST_F(DisenoGrilla, AlCerrarSeGuardaYAlAbrirQuedaComoSeDejo) {
    QPointer<TfmPrueba> ventana = new TfmPrueba;
    ventana->show();
    Grilla* grilla = Hijo<Grilla>(ventana.get(), "grilla");
    grilla->FijarColumnaVisible(1, false);  // descripcion
    // Indices name columns, not positions: after this move the order is 2, 0, 1, 3, 4, which the
    // reopened window must report.
    grilla->MoverColumna(2, 0);             // precio al principio
    grilla->FijarAnchoColumna(3, 123);      // stock
    grilla->FijarColumnaVisible(4, true);   // oferta, oculta en el diseño
    grilla->FijarAnchoColumna(4, 77);
    // true sorts descending, so stock goes highest first and code ascending breaks ties; the row
    // with stock 10 (A1) comes first.
    grilla->Ordenar({{3, true}, {0, false}});
    Cerrar(ventana);
    ASSERT_TRUE(ventana.isNull());
    // Columnas counts every column, hidden ones included.
    EXPECT_EQ(LeerIni(carpeta.Ruta(QStringLiteral("Config/FacturasGrillas.ini")),
                      QStringLiteral("fmPrueba_grilla"), QStringLiteral("Columnas"), {}),
              QStringLiteral("5"));

    // The new window reads the saved layout while it is being built, without being shown.
    ventana = new TfmPrueba;
    grilla = Hijo<Grilla>(ventana.get(), "grilla");
    EXPECT_EQ(grilla->ColumnasVisibles(), QList<int>({2, 0, 3, 4}));
    EXPECT_EQ(grilla->ColumnasEnOrden(), QList<int>({2, 0, 1, 3, 4}));
    EXPECT_EQ(grilla->AnchoColumna(3), 123);
    EXPECT_EQ(grilla->AnchoColumna(4), 77);
    // Hidden column 1 was never resized, so it reports 150 both while hidden and after it is shown
    // again.
    EXPECT_EQ(grilla->AnchoColumna(1), 150);
    const QList<ClaveOrden> orden{{3, true}, {0, false}};
    EXPECT_EQ(grilla->Orden(), orden);
    EXPECT_EQ(grilla->TextoCelda(0, 0), QStringLiteral("A1"));  // stock 10 primero
    // Ocultar y volver a mostrar conserva el ancho guardado.
    grilla->FijarColumnaVisible(1, true);
    EXPECT_EQ(grilla->AnchoColumna(1), 150);
    delete ventana;
}

// An INI holding only another window's sections, with CRLF line ends, must leave the designed
// layout: oferta hidden, width 150 and no sort.
TEST_F(DisenoGrilla, SinArchivoOSinSeccionLaGrillaQuedaComoSeDiseno) {
    carpeta.CrearCarpetaConfig();
    QFile otro(carpeta.Ruta(QStringLiteral("Config/FacturasGrillas.ini")));
    ASSERT_TRUE(otro.open(QIODevice::WriteOnly));
    otro.write(
        "[otraVentana_grilla]\r\nColumnas=5\r\n[otraVentana_grilla/stock]\r\nVisible=FALSE\r\n");
    otro.close();
    auto ventana = std::make_unique<TfmPrueba>();
    EXPECT_EQ(Hijo<Grilla>(ventana.get(), "grilla")->ColumnasVisibles(), QList<int>({0, 1, 2, 3}));
    EXPECT_EQ(Hijo<Grilla>(ventana.get(), "grilla")->AnchoColumna(1), 150);
    EXPECT_TRUE(Hijo<Grilla>(ventana.get(), "grilla")->Orden().isEmpty());
}

// The old section carries Columnas=9 and a stale subsection viejo. Saving must drop both and write
// the grid's section once, keeping the sections before and after it.
TEST_F(DisenoGrilla, GuardarReemplazaSoloElRegistroDeLaGrilla) {
    carpeta.CrearCarpetaConfig();
    const QString archivo = carpeta.Ruta(QStringLiteral("Config/FacturasGrillas.ini"));
    QFile previo(archivo);
    ASSERT_TRUE(previo.open(QIODevice::WriteOnly));
    previo.write(
        "[otra]\r\nclave=1\r\n[fmPrueba_grilla]\r\nColumnas=9\r\n[fmPrueba_grilla/viejo]\r\n"
        "Posicion=0\r\n[despues]\r\nx=2\r\n");
    previo.close();
    auto ventana = std::make_unique<TfmPrueba>();
    GuardarGrilla(*Hijo<Grilla>(ventana.get(), "grilla"), archivo);
    const QByteArray contenido = LeerArchivo(archivo);
    EXPECT_FALSE(contenido.contains("viejo"));
    EXPECT_EQ(contenido.count("[fmPrueba_grilla]"), 1);
    EXPECT_EQ(LeerIni(archivo, QStringLiteral("otra"), QStringLiteral("clave"), {}),
              QStringLiteral("1"));
    EXPECT_EQ(LeerIni(archivo, QStringLiteral("despues"), QStringLiteral("x"), {}),
              QStringLiteral("2"));
    EXPECT_EQ(LeerIni(archivo, QStringLiteral("fmPrueba_grilla"), QStringLiteral("Columnas"), {}),
              QStringLiteral("5"));
    EXPECT_EQ(
        LeerIni(archivo, QStringLiteral("fmPrueba_grilla/oferta"), QStringLiteral("Visible"), {}),
        QStringLiteral("FALSE"));
    EXPECT_TRUE(contenido.endsWith("\r\n"));
    // A blank line written as CRLF CRLF holds no two adjacent LFs, so this rejects only bare LF
    // line ends.
    EXPECT_FALSE(contenido.contains("\n\n"));  // CR LF en todas las líneas
}

// --- Exportación de texto ---

struct CasoCsv {
    const char* nombre;
    int columnas;  // la grilla muestra los campos a, b, c y, con 4, d
    // Runs on the grid after its columns exist, before the focus is moved and the export runs.
    std::function<void(Grilla&)> preparar;
    // Exact file bytes: each field quoted, ';' between fields, inner quotes doubled, CRLF after
    // each line.
    QByteArray esperado;
};

// Makes gtest print only the case name for a failing parameter instead of its raw bytes.
void PrintTo(const CasoCsv& caso, std::ostream* salida) { *salida << caso.nombre; }

// Row 1 over three columns; the model's ñ is the single byte 0xF1.
const QByteArray kFila1Tres = "\"1\";\"x;y\";\"\xF1\"\r\n";
const QByteArray kFilas4 =
    "\"1\";\"x;y\";\"\xF1\";\"q\"\"r\"\r\n\"2\";\"\";\"z\";\"w\"\r\n"
    "\"3\";\"t\";\"u\";\"v\"\r\n";

class ExportarGrillaCasos : public ::testing::TestWithParam<CasoCsv> {
  protected:
    CarpetaPrograma carpeta;
};

TEST_P(ExportarGrillaCasos, BytesDelArchivo) {
    const CasoCsv& caso = GetParam();
    ModeloMemoria modelo({{QStringLiteral("a"), QStringLiteral("A"), TipoCampo::Texto, {}},
                          {QStringLiteral("b"), QStringLiteral("B"), TipoCampo::Texto, {}},
                          {QStringLiteral("c"), QStringLiteral("C"), TipoCampo::Texto, {}},
                          {QStringLiteral("d"), QStringLiteral("D"), TipoCampo::Texto, {}}});
    modelo.FijarFilas(
        {{QStringLiteral("1"), QStringLiteral("x;y"), QStringLiteral("ñ"), QStringLiteral("q\"r")},
         {QStringLiteral("2"), QStringLiteral(""), QStringLiteral("z"), QStringLiteral("w")},
         {QStringLiteral("3"), QStringLiteral("t"), QStringLiteral("u"), QStringLiteral("v")}});
    Grilla grilla;
    grilla.FijarModelo(&modelo);
    // Adds the first columnas fields in model order, each with width 50.
    for (int c = 0; c < caso.columnas; ++c) grilla.AgregarColumna(modelo.Campos()[c].nombre, 50);
    caso.preparar(grilla);
    // Focus is moved off the first row so that the check below can see the export leave it on row
    // 0.
    grilla.EnfocarFila(2);
    const QString archivo =
        carpeta.Ruta(QStringLiteral("salida/sub/datos.csv"));  // carpetas que faltan
    ExportarGrilla(grilla, archivo);
    ASSERT_TRUE(QFile::exists(archivo));
    EXPECT_EQ(LeerArchivo(archivo), caso.esperado);
    // With no rows, as in SinFilas, there is no focused row to check.
    if (grilla.CantidadFilas() > 0) {
        EXPECT_EQ(grilla.FilaEnfocada(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ExportarGrillaCasos,
    ::testing::Values(
        CasoCsv{"TresVisibles", 3, [](Grilla&) {},
                "\"A\";\"B\";\"C\"\r\n" + kFila1Tres + "\"2\";\"\";\"z\"\r\n\"3\";\"t\";\"u\"\r\n"},
        CasoCsv{"TodasConComillaDuplicada", 4, [](Grilla&) {},
                "\"A\";\"B\";\"C\";\"D\"\r\n" + kFilas4},
        CasoCsv{"UltimaOculta", 4, [](Grilla& g) { g.FijarColumnaVisible(3, false); },
                "\"A\";\"B\";\"C\";\r\n" + QByteArray("\"1\";\"x;y\";\"\xF1\";\r\n") +
                    "\"2\";\"\";\"z\";\r\n\"3\";\"t\";\"u\";\r\n"},
        CasoCsv{"UltimaMovidaAlPrincipio", 4, [](Grilla& g) { g.MoverColumna(3, 0); },
                "\"D\";\"A\";\"B\";\"C\"\r\n" +
                    QByteArray("\"q\"\"r\";\"1\";\"x;y\";\"\xF1\"\r\n") +
                    "\"w\";\"2\";\"\";\"z\"\r\n\"v\";\"3\";\"t\";\"u\"\r\n"},
        CasoCsv{"PrimeraMovidaAlFinalYOculta", 4,
                [](Grilla& g) {
                    // Column 0 moves to the end and is still column 0, so hiding it removes A, now
                    // last; the expected lines end with ';' where it stood.
                    g.MoverColumna(0, 3);
                    g.FijarColumnaVisible(0, false);
                },
                "\"B\";\"C\";\"D\";\r\n" + QByteArray("\"x;y\";\"\xF1\";\"q\"\"r\";\r\n") +
                    "\"\";\"z\";\"w\";\r\n\"t\";\"u\";\"v\";\r\n"},
        CasoCsv{"DosSeleccionadasEnOrdenDeGrilla", 4,
                [](Grilla& g) {
                    // The second call adds row 0 to the selection. Rows "1" and "3" are written in
                    // grid order, not in the order they were picked.
                    g.SeleccionarFila(2);
                    g.SeleccionarFila(0, true);
                },
                "\"A\";\"B\";\"C\";\"D\"\r\n" +
                    QByteArray("\"1\";\"x;y\";\"\xF1\";\"q\"\"r\"\r\n") +
                    "\"3\";\"t\";\"u\";\"v\"\r\n"},
        CasoCsv{"UnaSeleccionadaExportaTodas", 4, [](Grilla& g) { g.SeleccionarFila(1); },
                "\"A\";\"B\";\"C\";\"D\"\r\n" + kFilas4},
        CasoCsv{"OrdenDeLaGrilla", 3,
                [](Grilla& g) {
                    // true sorts column 0 descending, giving 3, 2, 1.
                    g.Ordenar({{0, true}});
                },
                "\"A\";\"B\";\"C\"\r\n\"3\";\"t\";\"u\"\r\n\"2\";\"\";\"z\"\r\n" + kFila1Tres},
        CasoCsv{"SinColumnasVisibles", 3,
                [](Grilla& g) {
                    // With no visible column the file is empty, without even a header line.
                    for (int c = 0; c < 3; ++c) g.FijarColumnaVisible(c, false);
                },
                ""},
        CasoCsv{"SinFilas", 3, [](Grilla& g) { g.Modelo()->Cerrar(); }, "\"A\";\"B\";\"C\"\r\n"}),
    [](const auto& ejemplo) { return std::string(ejemplo.param.nombre); });

// A regular file named bloqueo stands where a folder is needed, so the export cannot create its
// path. The error must name that path, and no override cursor may be left set.
TEST(ExportarGrillaFallo, ArchivoQueNoSePuedeEscribirLanzaConLaCausa) {
    CarpetaPrograma carpeta;
    QFile bloqueo(carpeta.Ruta(QStringLiteral("bloqueo")));
    ASSERT_TRUE(bloqueo.open(QIODevice::WriteOnly));
    bloqueo.close();
    auto modelo = std::unique_ptr<ModeloMemoria>(CrearCatalogo());
    Grilla grilla;
    grilla.FijarModelo(modelo.get());
    grilla.AgregarColumna(QStringLiteral("articulo"), 50);
    try {
        ExportarGrilla(grilla, carpeta.Ruta(QStringLiteral("bloqueo/datos.csv")));
        FAIL() << "no lanzó";
    } catch (const ErrorAplicacion& error) {
        EXPECT_TRUE(error.Mensaje().contains(carpeta.Ruta(QStringLiteral("bloqueo"))))
            << error.Mensaje().toStdString();
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
