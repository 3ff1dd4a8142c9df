/*
 * Checks the exact bytes that ExportarGrilla writes. Each parameterized case builds a four-field
 * text model with three rows, adds the first three or four fields as columns, applies one change
 * to the grid, focuses row 2 and exports to a path whose folders do not exist yet. Expected files
 * quote every value, separate values with semicolons, end lines with CRLF, double embedded quotes
 * and begin with a title row. A separate test checks that an unwritable path throws an error
 * naming the blocking path.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <functional>
#include <memory>

#include "carpetaPrograma.h"
#include "errores.h"
#include "funcionesGrilla.h"
#include "grilla.h"
#include "pruebasGrilla.h"

namespace {

// --- Exportación de texto ---

struct CasoCsv {
    const char* nombre;
    int columnas;  // la grilla muestra los campos a, b, c y, con 4, d
    std::function<void(Grilla&)> preparar;
    QByteArray esperado;
};

// Makes gtest print only the case name, not the struct's raw bytes, when a case fails.
void PrintTo(const CasoCsv& caso, std::ostream* salida) { *salida << caso.nombre; }

// Row 1 with three columns; the semicolon in "x;y" stays inside its quotes.
const QByteArray kFila1Tres = "\"1\";\"x;y\";\"\xF1\"\r\n";
// All three rows with four columns; the value q"r comes out with its quote doubled.
const QByteArray kFilas4 =
    "\"1\";\"x;y\";\"\xF1\";\"q\"\"r\"\r\n\"2\";\"\";\"z\";\"w\"\r\n"
    "\"3\";\"t\";\"u\";\"v\"\r\n";

class ExportarGrillaCasos : public ::testing::TestWithParam<CasoCsv> {
  protected:
    CarpetaPrograma carpeta;
};

TEST_P(ExportarGrillaCasos, BytesDelArchivo) {
    const CasoCsv& caso = GetParam();
    ModeloMemoria modelo({{"a", "A", TipoCampo::Texto, {}},
                          {"b", "B", TipoCampo::Texto, {}},
                          {"c", "C", TipoCampo::Texto, {}},
                          {"d", "D", TipoCampo::Texto, {}}});
    modelo.FijarFilas(
        {{"1", "x;y", QStringLiteral("ñ"), "q\"r"}, {"2", "", "z", "w"}, {"3", "t", "u", "v"}});
    Grilla grilla;
    grilla.FijarModelo(&modelo);
    // Columns follow model field order, so with 3 the field d is not in the grid at all.
    for (int c = 0; c < caso.columnas; ++c) grilla.AgregarColumna(modelo.Campos()[c].nombre, 50);
    caso.preparar(grilla);
    grilla.EnfocarFila(2);
    const QString archivo = carpeta.Ruta("salida/sub/datos.csv");  // carpetas que faltan
    ExportarGrilla(grilla, archivo);
    ASSERT_TRUE(QFile::exists(archivo));
    EXPECT_EQ(LeerArchivo(archivo), caso.esperado);
    // Whatever row was focused before, the export leaves the focus on row 0; the check is skipped
    // when the grid has no rows.
    if (grilla.CantidadFilas() > 0) {
        EXPECT_EQ(grilla.FilaEnfocada(), 0);
    }
}

// A hidden column still writes its separator with nothing after it, so those rows end in ";". Two
// selected rows export just those rows, but a single selected row exports every row.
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
                    // Moved to the end, column A keeps index 0, so hiding index 0 hides A and
                    // every line ends in an empty field.
                    g.MoverColumna(0, 3);
                    g.FijarColumnaVisible(0, false);
                },
                "\"B\";\"C\";\"D\";\r\n" + QByteArray("\"x;y\";\"\xF1\";\"q\"\"r\";\r\n") +
                    "\"\";\"z\";\"w\";\r\n\"t\";\"u\";\"v\";\r\n"},
        CasoCsv{"DosSeleccionadasEnOrdenDeGrilla", 4,
                [](Grilla& g) {
                    // Rows 2 and then 0 are selected, yet they are written in grid order, "1"
                    // before "3".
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
                    // Sorting column 0 with the flag true gives the order 3, 2, 1.
                    g.Ordenar({{0, true}});
                },
                "\"A\";\"B\";\"C\"\r\n\"3\";\"t\";\"u\"\r\n\"2\";\"\";\"z\"\r\n" + kFila1Tres},
        CasoCsv{"SinColumnasVisibles", 3,
                [](Grilla& g) {
                    // With no visible column even the title row is left out and the file is empty.
                    for (int c = 0; c < 3; ++c) g.FijarColumnaVisible(c, false);
                },
                ""},
        CasoCsv{"SinFilas", 3, [](Grilla& g) { g.Modelo()->Cerrar(); }, "\"A\";\"B\";\"C\"\r\n"}),
    [](const auto& info) { return std::string(info.param.nombre); });

// A plain file named "bloqueo" sits where a folder is needed, so bloqueo/datos.csv cannot be
// created; the message must contain that path and no override cursor may remain.
TEST(ExportarGrillaFallo, ArchivoQueNoSePuedeEscribirLanzaConLaCausa) {
    CarpetaPrograma carpeta;
    QFile bloqueo(carpeta.Ruta("bloqueo"));
    ASSERT_TRUE(bloqueo.open(QIODevice::WriteOnly));
    bloqueo.close();
    auto modelo = std::unique_ptr<ModeloMemoria>(CrearCatalogo());
    Grilla grilla;
    grilla.FijarModelo(modelo.get());
    grilla.AgregarColumna("articulo", 50);
    try {
        ExportarGrilla(grilla, carpeta.Ruta("bloqueo/datos.csv"));
        FAIL() << "no lanzó";
    } catch (const ErrorAplicacion& error) {
        EXPECT_TRUE(error.Mensaje().contains(carpeta.Ruta("bloqueo")))
            << error.Mensaje().toStdString();
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
