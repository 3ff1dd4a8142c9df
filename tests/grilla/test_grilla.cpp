/*
 * Drives a real Grilla widget over the in-memory catalog from CrearCatalogo, mostly through
 * simulated clicks and keys. The tests cover formatted cells, header-click sorting, column filters
 * and their text, the header popup list, header widths that leave room for sort and filter marks,
 * and content-fit columns. They also cover the record filter, footer summaries, type-ahead search,
 * Ctrl+C, row styles and hidden-column widths. The GrillaCatalogo fixture attaches the model
 * before adding columns, and Codigos reads column 0 in view order, so expected lists describe what
 * the user sees after sorting and filtering. The catalog rows A1, B2, C3 and D4 have prices
 * 1234.5, 2.25, -3 and 0.5.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QListWidget>
#include <QSignalSpy>
#include <QtTest/QTest>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "componentes/grilla/grilla.h"
#include "support/pruebasGrilla.h"

namespace {

class GrillaCatalogo : public ::testing::Test {
  protected:
    // The columns are added in this order, so column 0 is "articulo"; Codigos and the clipboard
    // test both depend on that.
    void SetUp() override {
        grilla.FijarModelo(modelo.get());
        for (const char* campo : {"articulo", "descripcion", "precio", "stock", "oferta"})
            grilla.AgregarColumna(QLatin1String(campo), 80);
        grilla.resize(600, 300);
    }

    // Los códigos en el orden en que la grilla muestra las filas.
    QStringList Codigos() const {
        QStringList codigos;
        // Row indices here are view rows, so the list reflects the current sort and filter, not
        // model order.
        for (int f = 0; f < grilla.CantidadFilas(); ++f) codigos << grilla.TextoCelda(f, 0);
        return codigos;
    }
    int Columna(const char* campo) const { return grilla.IndiceColumna(QLatin1String(campo)); }
    void ClicTitulo(const char* campo, Qt::KeyboardModifiers teclas = Qt::NoModifier) {
        QHeaderView* cabecera = grilla.horizontalHeader();
        const int columna = Columna(campo);
        // The click lands 10 px from the section's left edge to hit the title; the right end of
        // the section holds the filter button, which opens a popup instead of sorting.
        const QPoint punto(cabecera->sectionViewportPosition(columna) + 10, cabecera->height() / 2);
        QTest::mouseClick(cabecera->viewport(), Qt::LeftButton, teclas, punto);
    }

    // Members are destroyed in reverse order, so the grid goes before the model it points to.
    std::unique_ptr<ModeloMemoria> modelo{CrearCatalogo()};
    Grilla grilla;
};

TEST_F(GrillaCatalogo, CeldasConElFormatoDelCampo) {
    EXPECT_EQ(grilla.TextoCelda(0, Columna("precio")), QStringLiteral(" 1.234,50"));
    // Row 2 (C3) is negative and takes the "- ,0.00" section, so a blank follows the sign.
    EXPECT_EQ(grilla.TextoCelda(2, Columna("precio")), QStringLiteral("- 3,00"));
    EXPECT_EQ(grilla.TextoCelda(3, Columna("stock")), QString());  // nulo
    EXPECT_EQ(grilla.TituloColumna(Columna("precio")), QStringLiteral("PRECIO"));
}

TEST_F(GrillaCatalogo, ClicEnElTituloOrdenaEInvierte) {
    grilla.show();
    // The first click sorts ascending, giving -3, 0.5, 2.25, 1234.5; the second click on the same
    // title reverses it.
    ClicTitulo("precio");
    EXPECT_EQ(Codigos(), QStringList({QStringLiteral("C3"), QStringLiteral("D4"),
                                      QStringLiteral("B2"), QStringLiteral("A1")}));
    ClicTitulo("precio");
    EXPECT_EQ(Codigos(), QStringList({QStringLiteral("A1"), QStringLiteral("B2"),
                                      QStringLiteral("D4"), QStringLiteral("C3")}));
    // Los nulos van primero; el texto se ordena sin distinguir mayúsculas.
    ClicTitulo("stock");
    // A click on another title replaces the sort. D4 has a null stock, so it comes first.
    EXPECT_EQ(Codigos(), QStringList({QStringLiteral("D4"), QStringLiteral("B2"),
                                      QStringLiteral("C3"), QStringLiteral("A1")}));
    ClicTitulo("descripcion");
    EXPECT_EQ(Codigos(), QStringList({QStringLiteral("C3"), QStringLiteral("D4"),
                                      QStringLiteral("A1"), QStringLiteral("B2")}));
}

TEST_F(GrillaCatalogo, MayusculasAgregaColumnasAlOrden) {
    grilla.show();
    // A plain click starts a new sort on oferta; Shift+click then appends precio as a second key.
    // C3 (no oferta) sorts first, then the two 'N' rows D4 and B2 by price, then A1 ('S').
    ClicTitulo("oferta");
    ClicTitulo("precio", Qt::ShiftModifier);
    EXPECT_EQ(Codigos(), QStringList({QStringLiteral("C3"), QStringLiteral("D4"),
                                      QStringLiteral("B2"), QStringLiteral("A1")}));
    // Shift+click on a key that is already present inverts only that key, so within the 'N' rows
    // B2 now precedes D4.
    ClicTitulo("precio", Qt::ShiftModifier);
    EXPECT_EQ(Codigos(), QStringList({QStringLiteral("C3"), QStringLiteral("B2"),
                                      QStringLiteral("D4"), QStringLiteral("A1")}));
    // The bool in ClaveOrden is true for descending: oferta stays ascending and precio was
    // inverted.
    const QList<ClaveOrden> esperado{{Columna("oferta"), false}, {Columna("precio"), true}};
    EXPECT_EQ(grilla.Orden(), esperado);
}

TEST_F(GrillaCatalogo, LaFilaActualYLaSeleccionSiguenAlOrden) {
    grilla.SeleccionarFila(1);                     // B2
    grilla.SeleccionarFila(2, true);               // C3
    grilla.Ordenar({{Columna("precio"), false}});  // C3 D4 B2 A1
    // The focused row is reported as a model row, so it stays 2 (C3) even though C3 moved to view
    // row 0.
    EXPECT_EQ(grilla.FilaModeloEnfocada(), 2);
    // Selected rows come back as view rows: C3 is now at 0 and B2 at 2.
    EXPECT_EQ(grilla.FilasSeleccionadas(), QList<int>({0, 2}));
}

TEST_F(GrillaCatalogo, FiltroDeColumnaComoTexto) {
    QSignalSpy avisos(&grilla, &Grilla::FiltroCambiado);
    grilla.FijarFiltroColumna(Columna("oferta"), {QStringLiteral("N")});
    EXPECT_EQ(Codigos(), QStringList({QStringLiteral("B2"), QStringLiteral("D4")}));
    EXPECT_EQ(grilla.TextoFiltro(), QStringLiteral("(oferta = 'N')"));
    grilla.FijarFiltroColumna(Columna("oferta"), {QStringLiteral("N"), QStringLiteral("S")});
    // Values within one column are ORed and columns are ANDed, giving A1 (S, 1234.5) and D4 (N,
    // 0.5). Numeric values are given with '.', whatever the display locale.
    grilla.FijarFiltroColumna(Columna("precio"), {QStringLiteral("0.5"), QStringLiteral("1234.5")});
    EXPECT_EQ(Codigos(), QStringList({QStringLiteral("A1"), QStringLiteral("D4")}));
    EXPECT_EQ(
        grilla.TextoFiltro(),
        QStringLiteral("(oferta = 'N' OR oferta = 'S') AND (precio = '0.5' OR precio = '1234.5')"));
    // Each of the three FijarFiltroColumna calls emits FiltroCambiado once, carrying the new
    // filter text.
    ASSERT_EQ(avisos.size(), 3);
    EXPECT_EQ(avisos.last().at(0).toString(), grilla.TextoFiltro());
    // La fila actual pasa a la primera que queda.
    EXPECT_EQ(grilla.FilaEnfocada(), 0);

    // An empty value list removes that column's condition; once both are gone, no filter text
    // remains and all four rows return.
    grilla.FijarFiltroColumna(Columna("oferta"), {});
    grilla.FijarFiltroColumna(Columna("precio"), {});
    EXPECT_FALSE(grilla.FiltroColumnaActivo());
    EXPECT_EQ(grilla.TextoFiltro(), QString());
    EXPECT_EQ(grilla.CantidadFilas(), 4);
}

TEST_F(GrillaCatalogo, ValoresDelFiltroYComillasSimples) {
    // The row is given only two fields, so its other columns are empty.
    modelo->AgregarFila({QStringLiteral("E5"), QStringLiteral("O'Brien")});
    const int descripcion = Columna("descripcion");
    grilla.FijarFiltroColumna(descripcion, {QStringLiteral("O'Brien")});
    // The single quote inside the value is doubled in the filter text.
    EXPECT_EQ(grilla.TextoFiltro(), QStringLiteral("(descripcion = 'O''Brien')"));
    EXPECT_EQ(Codigos(), QStringList({QStringLiteral("E5")}));
    // Los valores de una columna salen de las filas que dejan pasar los otros filtros.
    grilla.FijarFiltroColumna(descripcion, {});
    grilla.FijarFiltroColumna(Columna("oferta"), {QStringLiteral("N")});
    QStringList textos;
    for (const ValorFiltro& valor : grilla.Proxy()->ValoresColumna(Columna("precio")))
        textos << valor.texto;
    // With oferta = 'N' only B2 and D4 pass, so the price list holds their two formatted prices,
    // in ascending order.
    EXPECT_EQ(textos, QStringList({QStringLiteral(" 0,50"), QStringLiteral(" 2,25")}));
}

TEST_F(GrillaCatalogo, ListaDeValoresBajoElTitulo) {
    grilla.show();
    QHeaderView* cabecera = grilla.horizontalHeader();
    const int oferta = Columna("oferta");
    // A point 5 px from the section's right edge hits the filter button.
    const QPoint boton(
        cabecera->sectionViewportPosition(oferta) + cabecera->sectionSize(oferta) - 5,
        cabecera->height() / 2);
    QTest::mouseClick(cabecera->viewport(), Qt::LeftButton, Qt::NoModifier, boton);
    QWidget* emergente = QApplication::activePopupWidget();
    ASSERT_NE(emergente, nullptr);
    auto* lista = emergente->findChild<QListWidget*>(QStringLiteral("lbFiltro"));
    ASSERT_NE(lista, nullptr);
    QStringList textos;
    for (int i = 0; i < lista->count(); ++i) textos << lista->item(i)->text();
    EXPECT_EQ(textos, QStringList({QStringLiteral("(Todos)"), QStringLiteral("(Vacíos)"),
                                   QStringLiteral("N"), QStringLiteral("S")}));
    // Item 3 is "S"; checking it filters at once, with no confirm step.
    lista->item(3)->setCheckState(Qt::Checked);  // se aplica al marcar
    EXPECT_EQ(Codigos(), QStringList({QStringLiteral("A1")}));
    EXPECT_EQ(grilla.TextoFiltro(), QStringLiteral("(oferta = 'S')"));
    EXPECT_TRUE(grilla.Orden().isEmpty());  // el botón no ordena
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, Qt::NoModifier,
                      lista->visualItemRect(lista->item(0)).center());
    EXPECT_FALSE(grilla.FiltroColumnaActivo());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    grilla.FijarFiltrosActivos(false);
    // With filters off there is no button, so the same point acts as a title click and sorts.
    QTest::mouseClick(cabecera->viewport(), Qt::LeftButton, Qt::NoModifier, boton);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_FALSE(grilla.Orden().isEmpty());  // sin filtros, el clic ordena
}

// Las marcas de orden y de filtro tienen su lugar a la derecha del título: la medida de la
// sección lo suma y el título se dibuja a su izquierda, sin que lo tapen.
TEST_F(GrillaCatalogo, LasMarcasNoTapanElTitulo) {
    // 26 px is the sum the test expects for the filter button, the sort arrow and their spacing.
    constexpr int kMarcas = 26;  // el botón del filtro y la flecha del orden con su separación
    grilla.show();
    QHeaderView* cabecera = grilla.horizontalHeader();
    const int precio = Columna("precio");
    grilla.FijarFiltrosActivos(false);
    // Each mark shown must raise the section size hint, so the title plus marks always fits.
    const int sinMarcas = cabecera->sectionSizeHint(precio);
    grilla.FijarFiltrosActivos(true);
    const int conBoton = cabecera->sectionSizeHint(precio);
    grilla.Ordenar({{precio, true}});
    const int conAmbas = cabecera->sectionSizeHint(precio);
    EXPECT_GT(conBoton, sinMarcas);
    EXPECT_GT(conAmbas, conBoton);
    EXPECT_GE(conAmbas, sinMarcas + kMarcas);

    // Justa para el título y las marcas: en la franja de las marcas no hay letras (fuera de
    // las filas de las flechas, solo el fondo).
    cabecera->resizeSection(precio, sinMarcas + kMarcas);
    const QImage imagen = cabecera->grab().toImage();
    const int izquierda = cabecera->sectionViewportPosition(precio);
    const int derecha = izquierda + cabecera->sectionSize(precio);
    const int centro = cabecera->height() / 2;
    int letras = 0, tapadas = 0;
    // The scan skips the outer pixel rows and a few pixels at each side edge, where borders are
    // drawn.
    for (int y = 1; y < cabecera->height() - 1; ++y) {
        for (int x = izquierda + 2; x < derecha - 3; ++x) {
            // Pixels with a gray value below 110 count as dark, meaning text or an arrow.
            const bool oscuro = qGray(imagen.pixel(x, y)) < 110;
            letras += oscuro;
            // In the right-hand strip of width kMarcas, only the rows within 3 px of the vertical
            // centre (where the arrow is drawn) may be dark; any other dark pixel there means the
            // title overlaps the marks.
            if (x >= derecha - kMarcas && std::abs(y - centro) > 3) tapadas += oscuro;
        }
    }
    EXPECT_GT(letras, 0);  // el título se dibujó
    EXPECT_EQ(tapadas, 0);
}

// La sección de un título nunca es más angosta que el título entero con las marcas que
// muestra, pida quien pida el ancho; si se pide más, queda el pedido.
TEST_F(GrillaCatalogo, LaSeccionNuncaEsMasAngostaQueSuTituloConSusMarcas) {
    grilla.show();
    const QString titulo = QStringLiteral("PRECIO SIN IVA");
    // A requested width of 30 is far below the width of this title, so the returned width is
    // already widened.
    const int columna = grilla.AgregarColumna(QStringLiteral("precio"), 30, true, titulo);
    QHeaderView* cabecera = grilla.horizontalHeader();
    const int letras = QFontMetrics(cabecera->font()).horizontalAdvance(titulo);
    EXPECT_GE(grilla.AnchoColumna(columna), letras + Grilla::kAnchoBotonFiltro);
    struct Caso {
        bool filtros;
        bool ordenada;
        int pedido;
    };
    // A request of 10 is always too narrow and is replaced by AnchoTitulo; with 400 the request
    // stays, whichever marks are shown.
    const Caso casos[] = {{false, false, 10}, {true, false, 10}, {false, true, 10},
                          {true, true, 10},   {true, true, 400}, {false, false, 400}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(testing::Message() << caso.filtros << caso.ordenada << caso.pedido);
        grilla.FijarFiltrosActivos(caso.filtros);
        grilla.Ordenar(caso.ordenada ? QList<ClaveOrden>{{columna, false}} : QList<ClaveOrden>{});
        const int marcas = (caso.filtros ? Grilla::kAnchoBotonFiltro : 0) +
                           (caso.ordenada ? Grilla::kAnchoFlechaOrden : 0);
        grilla.FijarAnchoColumna(columna, caso.pedido);
        EXPECT_GE(grilla.AnchoColumna(columna), letras + marcas);
        EXPECT_EQ(grilla.AnchoColumna(columna), std::max(caso.pedido, grilla.AnchoTitulo(columna)));
        // Shrinking the section directly on the header is also clamped back to the title plus its
        // marks.
        cabecera->resizeSection(columna, 5);  // el usuario la achica arrastrando el borde
        EXPECT_GE(grilla.AnchoColumna(columna), letras + marcas);
    }
    // Ordenar por una columna justa para el título y el botón la ensancha en el acto, y
    // al volver a mostrar una columna oculta tampoco queda angosta.
    grilla.Ordenar({});
    grilla.FijarFiltrosActivos(true);
    // A request of 5 leaves the column just wide enough for the title and the filter button.
    grilla.FijarAnchoColumna(columna, 5);
    const int antes = grilla.AnchoColumna(columna);
    // Adding the sort arrow makes that width too small, so sorting must widen the column
    // immediately.
    grilla.Ordenar({{columna, true}});
    EXPECT_GE(grilla.AnchoColumna(columna),
              letras + Grilla::kAnchoBotonFiltro + Grilla::kAnchoFlechaOrden);
    EXPECT_GT(grilla.AnchoColumna(columna), antes);
    grilla.FijarColumnaVisible(columna, false);
    // While hidden, the width is stored as requested and only raised to the minimum again when the
    // column is shown.
    grilla.FijarAnchoColumna(columna, 5);
    EXPECT_EQ(grilla.AnchoColumna(columna), 5);  // oculta, guarda lo pedido
    grilla.FijarColumnaVisible(columna, true);
    EXPECT_GE(grilla.AnchoColumna(columna),
              letras + Grilla::kAnchoBotonFiltro + Grilla::kAnchoFlechaOrden);
}

// Una columna que se ajusta a su contenido se ensancha hasta que se lea entero su texto
// más largo (también en una fila en negrita), cada vez que se leen las filas; no se
// angosta con textos cortos.
TEST_F(GrillaCatalogo, ColumnaAjustadaAlContenidoMuestraSusTextosEnteros) {
    grilla.show();
    const int descripcion = Columna("descripcion");
    // Rows whose model field 4 is "S" are drawn bold, and bold text needs more width.
    grilla.FijarEstiloFilas([this](int fila, bool) -> std::optional<EstiloFila> {
        if (modelo->Texto(fila, 4) != QStringLiteral("S")) return std::nullopt;
        return EstiloFila{Qt::white, Qt::black, true};
    });
    const auto enteras = [this, descripcion] {
        QStringList recortadas;
        for (int f = 0; f < grilla.CantidadFilas(); ++f)
            if (!CeldaConTextoEntero(grilla, f, descripcion))
                recortadas << grilla.TextoCelda(f, descripcion);
        return recortadas;
    };
    const QString largo = QStringLiteral("PRESUPUESTO-3308-0000012345-A");
    const int articulo = grilla.AnchoColumna(Columna("articulo"));
    modelo->FijarFilas({{QStringLiteral("A1"), largo, 1.0, 1, QStringLiteral("N")},
                        {QStringLiteral("B2"), QStringLiteral("Corta"), 1.0, 1}});
    // At the initial width of 80 the long text is cut, which makes the later checks meaningful.
    ASSERT_FALSE(enteras().isEmpty()) << "el texto largo ya entraba";
    grilla.AjustarColumnaAlContenido(descripcion);
    EXPECT_EQ(enteras(), QStringList());
    const int ajustado = grilla.AnchoColumna(descripcion);

    // Al leer las filas otra vez: el mismo texto en negrita pide más.
    modelo->FijarFilas({{QStringLiteral("A1"), largo, 1.0, 1, QStringLiteral("S")}});
    EXPECT_EQ(enteras(), QStringList());
    EXPECT_GT(grilla.AnchoColumna(descripcion), ajustado);
    const int negrita = grilla.AnchoColumna(descripcion);
    // A short text after reloading does not narrow the column.
    modelo->FijarFilas({{QStringLiteral("A1"), QStringLiteral("Corta"), 1.0, 1}});
    EXPECT_EQ(grilla.AnchoColumna(descripcion), negrita);
    // Las demás columnas no se tocan.
    EXPECT_EQ(grilla.AnchoColumna(Columna("articulo")), articulo);
}

TEST_F(GrillaCatalogo, FiltroDeRegistrosYFiltroDeColumna) {
    grilla.Proxy()->FijarFiltroRegistros([this](int fila) {
        return modelo->Numero(fila, modelo->IndiceCampo(QStringLiteral("precio"))) > 0;
    });
    // Setting a record filter has no effect until FijarFiltrando(true) turns it on.
    EXPECT_EQ(grilla.CantidadFilas(), 4);  // sin activar no filtra
    grilla.Proxy()->FijarFiltrando(true);
    // The condition price > 0 drops C3 (-3).
    EXPECT_EQ(Codigos(),
              QStringList({QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("D4")}));
    grilla.FijarFiltroColumna(Columna("oferta"), {QStringLiteral("N")});
    EXPECT_EQ(Codigos(), QStringList({QStringLiteral("B2"), QStringLiteral("D4")}));
    // Las filas del conjunto de datos son las del filtro de registros.
    EXPECT_EQ(grilla.Proxy()->FilasConjunto(), 3);
}

TEST_F(GrillaCatalogo, PieConSumaYCuentaDeLasFilasQueSeVen) {
    const int precio = Columna("precio");
    grilla.MostrarPie(true);
    grilla.FijarResumen(precio, TipoResumen::Suma, QStringLiteral(" ,0.00;-,0.00"));
    grilla.FijarResumen(Columna("articulo"), TipoResumen::Cuenta);
    grilla.show();
    // The sum is 1234.5 + 2.25 - 3 + 0.5 = 1234.25, shown with the positive section's leading
    // blank.
    EXPECT_EQ(grilla.TextoPie(precio), QStringLiteral(" 1.234,25"));
    EXPECT_EQ(grilla.TextoPie(Columna("articulo")), QStringLiteral("4"));
    EXPECT_EQ(grilla.TextoPie(Columna("stock")), QString());
    // An empty string in the list matches rows with no oferta, so C3 is kept along with B2 and D4.
    grilla.FijarFiltroColumna(Columna("oferta"), {QStringLiteral("N"), QString()});
    // The sum is 2.25 + 0.5 - 3 = -0.25, rendered with the "-,0.00" section, so there is no blank
    // after the sign.
    EXPECT_EQ(grilla.TextoPie(precio), QStringLiteral("-0,25"));
    EXPECT_EQ(grilla.TextoPie(Columna("articulo")), QStringLiteral("3"));
    // El pie queda justo bajo el área de las filas, dentro de la grilla.
    auto* pie = grilla.findChild<QWidget*>(QStringLiteral("pieGrilla"));
    ASSERT_NE(pie, nullptr);
    EXPECT_TRUE(pie->isVisible());
    // The footer sits directly under the viewport; hiding it gives its height back to the
    // viewport.
    EXPECT_EQ(pie->geometry().top(), grilla.viewport()->geometry().bottom() + 1);
    EXPECT_EQ(pie->width(), grilla.viewport()->width());
    const int altoConPie = grilla.viewport()->height();
    grilla.MostrarPie(false);
    EXPECT_FALSE(pie->isVisible());
    EXPECT_EQ(grilla.viewport()->height(), altoConPie + pie->height());
}

TEST_F(GrillaCatalogo, BusquedaAlEscribirEnLaColumnaActual) {
    grilla.setCurrentIndex(grilla.Proxy()->index(0, Columna("descripcion")));
    // The search runs on the current column and ignores case, so "cla" finds D4's "Clavo".
    grilla.keyboardSearch(QStringLiteral("cla"));
    EXPECT_EQ(grilla.TextoCelda(grilla.FilaEnfocada(), 0), QStringLiteral("D4"));
    // Los importes se buscan sin el blanco del formato.
    grilla.setCurrentIndex(grilla.Proxy()->index(0, Columna("precio")));
    // The leading blank of the formatted price is ignored, so "2" matches B2's " 2,25".
    grilla.keyboardSearch(QStringLiteral("2"));
    EXPECT_EQ(grilla.TextoCelda(grilla.FilaEnfocada(), 0), QStringLiteral("B2"));
}

TEST_F(GrillaCatalogo, CtrlCCopiaLasFilasSeleccionadasVisibles) {
    grilla.FijarColumnaVisible(Columna("stock"), false);
    grilla.FijarColumnaVisible(Columna("oferta"), false);
    grilla.show();
    grilla.SeleccionarFila(3);
    // D4 is selected first, but the copy lists rows in view order, so A1 comes first.
    grilla.SeleccionarFila(0, true);
    QTest::keyClick(&grilla, Qt::Key_C, Qt::ControlModifier);
    // Only visible columns are copied, as formatted text, separated by tabs, with rows joined by
    // newlines and no trailing newline.
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("A1\tTornillo\t 1.234,50\nD4\tClavo\t 0,50"));
}

TEST_F(GrillaCatalogo, ColoresDeFilaDeLaVentana) {
    const int oferta = modelo->IndiceCampo(QStringLiteral("oferta"));
    grilla.FijarEstiloFilas(
        [this, oferta](int fila, bool seleccionada) -> std::optional<EstiloFila> {
            if (modelo->Texto(fila, oferta) != QLatin1String("S")) return std::nullopt;
            // Because the callback receives the selection state, it can give a selected row its
            // own colours instead of the defaults.
            if (seleccionada) return EstiloFila{Qt::red, Qt::white, false};
            return EstiloFila{Qt::green, Qt::red, true};
        });
    grilla.show();
    const auto color = [this](int fila) {
        const QRect celda = grilla.visualRect(grilla.Proxy()->index(fila, 1));
        // The sampled pixel sits 2 px inside the cell in column 1, away from the grid lines and
        // the text.
        return grilla.viewport()->grab().toImage().pixelColor(celda.left() + 2, celda.top() + 2);
    };
    // A1's oferta is "S", so it takes the green background; B2's is not and keeps the default.
    EXPECT_EQ(color(0), QColor(Qt::green));
    EXPECT_NE(color(1), QColor(Qt::green));
    grilla.SeleccionarFila(0);
    EXPECT_EQ(color(0), QColor(Qt::red));
}

TEST_F(GrillaCatalogo, AnchoDeUnaColumnaOcultaSeConserva) {
    const int descripcion = Columna("descripcion");
    // A width set before hiding is returned while the column is hidden.
    grilla.FijarAnchoColumna(descripcion, 133);
    grilla.FijarColumnaVisible(descripcion, false);
    EXPECT_EQ(grilla.AnchoColumna(descripcion), 133);
    // A width set while hidden is stored and applied to the header section once the column is
    // shown again.
    grilla.FijarAnchoColumna(descripcion, 140);
    grilla.FijarColumnaVisible(descripcion, true);
    EXPECT_EQ(grilla.AnchoColumna(descripcion), 140);
    EXPECT_EQ(grilla.horizontalHeader()->sectionSize(descripcion), 140);
}

}  // namespace
