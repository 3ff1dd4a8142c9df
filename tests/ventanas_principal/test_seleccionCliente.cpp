/*
 * Exercises the client picker over a fresh database seeded with six clients whose names mix lower
 * case, accents and Ñ. SetUp fills the table, sets a logged-in seller, loads the clients, shows
 * the dialog and keeps the search box and grid for the tests. Buscar sets the search text so each
 * change refilters, while Codigos and Cantidad read the visible codes and the count label. Tests
 * check the opening order, how the filter treats case, accepting by Enter or button, and that
 * cancelling or accepting with no rows leaves the module's client fields alone.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest/QTest>

#include "core/ModuloBase.h"
#include "support/carpetaPrograma.h"
#include "ventanas/principal/FormSeleccionCliente.h"

namespace {

class SelectorClientes : public ::testing::Test {
  protected:
    void SetUp() override {
        modulo.zcBase.Abrir(carpeta.CrearBaseDatos());
        // Las filas entran desordenadas: el selector las muestra por nombre.
        Sentencia alta(
            modulo.zcBase,
            QStringLiteral("insert into clientes (codigo, nombre, cuit, descuento, descuento_2, "
                           "descuento_3, percepcion_ingresos_brutos, lista_precio, vendedor) "
                           "values (?, ?, ?, ?, ?, ?, ?, 'L1', 'V9')"));
        const struct {
            const char* codigo;
            const char* nombre;
        } clientes[] = {{"CAB12", "Zapata"}, {"X1", "ÑANDÚ SA"}, {"C02", "Cabrera"},
                        {"X2", "Peña"},      {"X3", "ÁLVAREZ"},  {"b1", "Benítez"}};
        for (const auto& cliente : clientes) {
            alta.Enlazar(1, QString::fromUtf8(cliente.codigo));
            alta.Enlazar(2, QString::fromUtf8(cliente.nombre));
            alta.Enlazar(3, QStringLiteral("30-") + QString::fromUtf8(cliente.codigo));
            alta.Enlazar(4, 10.5);
            alta.Enlazar(5, 5.0);
            alta.EnlazarNulo(6);
            alta.Enlazar(7, 3.5);
            alta.Ejecutar();
        }
        // The logged-in seller is set before any pick, so later tests can check that choosing a
        // client leaves it unchanged.
        modulo.CodigoLogueado = QStringLiteral("V01");
        modulo.NombreLogueado = QStringLiteral("Vendedor");
        // Clients are loaded before the dialog is shown, so the grid already has rows when focus
        // lands in the search box.
        dialogo.AbrirClientes();
        dialogo.show();
        buscador = dialogo.findChild<QLineEdit*>(QStringLiteral("edBuscador"));
        grilla = dialogo.findChild<QTableView*>(QStringLiteral("grilla"));
    }
    QStringList Codigos() const {
        QStringList codigos;
        // Reads column 0, the code, of each visible row in display order.
        for (int fila = 0; fila < grilla->model()->rowCount(); ++fila)
            codigos << grilla->model()->index(fila, 0).data().toString();
        return codigos;
    }
    QString Cantidad() const {
        return dialogo.findChild<QLabel*>(QStringLiteral("lbCantidad"))->text();
    }
    // Como si se escribiera: cada cambio del texto vuelve a filtrar.
    void Buscar(const QString& texto) { buscador->setText(texto); }

    CarpetaPrograma carpeta;
    TdmBase modulo;
    TfmSeleccionCliente dialogo{modulo};
    // These point at the dialog's own children and are set in SetUp.
    QLineEdit* buscador = nullptr;
    QTableView* grilla = nullptr;
};

TEST_F(SelectorClientes, AbrePorNombreConElPrimeroEnfocado) {
    EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Seleccionar Cliente"));
    EXPECT_TRUE(buscador->text().isEmpty());
    EXPECT_EQ(dialogo.focusWidget(), buscador);
    // Orden de `nombre` en la base: los bytes Windows-1252, con las letras acentuadas al final.
    EXPECT_EQ(Codigos(),
              (QStringList{QStringLiteral("b1"), QStringLiteral("C02"), QStringLiteral("X2"),
                           QStringLiteral("CAB12"), QStringLiteral("X3"), QStringLiteral("X1")}));
    EXPECT_EQ(grilla->currentIndex().row(), 0);
    EXPECT_EQ(Cantidad(), QStringLiteral("6"));
    EXPECT_EQ(grilla->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Código"));
    EXPECT_EQ(grilla->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nombre"));
}

TEST_F(SelectorClientes, FiltroPorCodigoConMayusculasYPorNombreSinEllas) {
    const struct {
        const char* busqueda;
        QStringList codigos;
    } casos[] = {
        {"cab", {QStringLiteral("C02")}},  // Cabrera por nombre; CAB12 no, el código distingue
        {"CAB",
         {QStringLiteral("C02"),
          QStringLiteral("CAB12")}},  // el nombre sin mayúsculas, el código tal cual
        {"ZAP", {QStringLiteral("CAB12")}},
        {"b1", {QStringLiteral("b1")}},
        {"B1", {QStringLiteral("CAB12")}},  // solo el código, con sus mayúsculas
        {"ñ", {QStringLiteral("X2")}},      // la Ñ no pasa a minúscula
        {"Ñ", {QStringLiteral("X1")}},
        {"ÑANDÚ", {QStringLiteral("X1")}},
        {"ñandú", {}},
        {"álvarez", {}},  // ni las vocales acentuadas
        {"Álv", {QStringLiteral("X3")}},
        {"ez", {QStringLiteral("b1"), QStringLiteral("X3")}},
        {"",
         {QStringLiteral("b1"), QStringLiteral("C02"), QStringLiteral("X2"),
          QStringLiteral("CAB12"), QStringLiteral("X3"), QStringLiteral("X1")}},
    };
    // Name matching ignores case only for unaccented letters, and codes match case-sensitively. So
    // "cab" finds Cabrera but not CAB12, "CAB" finds both, and "ez" finds Benítez and ÁLVAREZ.
    // After each filter the count label must equal the row count, and when rows remain, the first
    // one is current.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.busqueda);
        Buscar(QString::fromUtf8(caso.busqueda));
        EXPECT_EQ(Codigos(), caso.codigos);
        EXPECT_EQ(Cantidad(), QString::number(caso.codigos.size()));
        if (!caso.codigos.isEmpty()) {
            EXPECT_EQ(grilla->currentIndex().row(), 0);
        }
    }
}

TEST_F(SelectorClientes, EnterTomaLaFilaEnfocadaYCopiaSusCampos) {
    // Typing "cab" leaves only C02, so Enter in the search box accepts that row.
    QTest::keyClicks(buscador, QStringLiteral("cab"));
    QTest::keyClick(buscador, Qt::Key_Return);
    EXPECT_EQ(dialogo.result(), QDialog::Accepted);
    EXPECT_FALSE(dialogo.isVisible());
    EXPECT_EQ(modulo.CodigoCliente, QStringLiteral("C02"));
    EXPECT_EQ(modulo.NombreCliente, QStringLiteral("Cabrera"));
    EXPECT_EQ(modulo.CuitCliente, QStringLiteral("30-C02"));
    // Numeric fields come back as stored: 10.5 and 5.0 for the first two discounts, and 3.5 for
    // the gross income perception.
    EXPECT_EQ(modulo.Descuento1, 10.5);
    EXPECT_EQ(modulo.Descuento2, 5.0);
    EXPECT_EQ(modulo.Descuento3, 0.0);  // vacío
    EXPECT_EQ(modulo.PercepcionIngresosBrutos, 3.5);
    EXPECT_EQ(modulo.CodigoLogueado, QStringLiteral("V01"));
    EXPECT_EQ(modulo.NombreLogueado, QStringLiteral("Vendedor"));
}

TEST_F(SelectorClientes, LaFilaEnfocadaEsLaQueSeToma) {
    // Row 3 in name order is CAB12 (b1, C02, X2, CAB12). Making column 1 current still selects
    // that whole row.
    grilla->setCurrentIndex(grilla->model()->index(3, 1));
    dialogo.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    EXPECT_EQ(dialogo.result(), QDialog::Accepted);
    EXPECT_EQ(modulo.CodigoCliente, QStringLiteral("CAB12"));
    EXPECT_EQ(modulo.NombreCliente, QStringLiteral("Zapata"));
}

TEST_F(SelectorClientes, AceptarSinFilasNoTocaElClienteActual) {
    modulo.CodigoCliente = QStringLiteral("C02");
    modulo.NombreCliente = QStringLiteral("Cabrera");
    Buscar(QStringLiteral("nadie"));
    ASSERT_EQ(Codigos(), QStringList{});
    // With no rows, neither the button nor Enter does anything: the dialog stays open and the
    // client set beforehand is kept.
    dialogo.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    QTest::keyClick(buscador, Qt::Key_Return);
    EXPECT_TRUE(dialogo.isVisible());
    EXPECT_EQ(modulo.CodigoCliente, QStringLiteral("C02"));
    EXPECT_EQ(modulo.NombreCliente, QStringLiteral("Cabrera"));
}

TEST_F(SelectorClientes, CancelarNoCopiaNada) {
    QTest::keyClicks(buscador, QStringLiteral("zap"));
    // Escape rejects after filtering down to Zapata, without copying that client into the module.
    QTest::keyClick(buscador, Qt::Key_Escape);
    EXPECT_EQ(dialogo.result(), QDialog::Rejected);
    EXPECT_FALSE(dialogo.isVisible());
    EXPECT_TRUE(modulo.CodigoCliente.isEmpty());
    EXPECT_TRUE(modulo.CuitCliente.isEmpty());
}

}  // namespace
