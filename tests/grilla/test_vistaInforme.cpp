/*
 * Checks that laying out a grid report a few rows at a time yields the same pages and page texts
 * as laying it out in one go, and that the preview window does this layout while it processes
 * events. A paint device sized like the printer's paint area records every text item a page
 * paints, so pages are compared as lists of strings. Each test fills the window's in-memory model
 * with a catalog and builds a PDF printer prepared by the report. It then compares the pages from
 * Paginar with those of one or two MaquetaInforme objects. The fixture installs a clock that
 * returns a fixed date and time, and deletes the window after each test.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSpinBox>
#include <QtTest/QTest>

#include "componentes/grilla/grilla.h"
#include "componentes/grilla/informeGrilla.h"
#include "componentes/grilla/vistaInforme.h"
#include "core/reloj.h"
#include "support/carpetaPrograma.h"
#include "support/hijo.h"
#include "support/pruebasGrilla.h"
#include "support/relojInstalado.h"

namespace {

// Anota los textos que se dibujan, en orden, con las medidas de una impresora: los
// textos salen medidos y recortados como en el papel.
class MotorTextos : public QPaintEngine {
  public:
    // Declaring every feature stops QPainter from emulating any of them, so text reaches
    // drawTextItem as text items rather than as converted paths.
    MotorTextos() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    // Only text is kept, in paint order; every other override shown discards its input.
    void drawTextItem(const QPointF&, const QTextItem& item) override { textos << item.text(); }
    Type type() const override { return QPaintEngine::User; }
    QStringList textos;
};

class HojaDeTextos : public QPaintDevice {
  public:
    // The size is the printer's paint rectangle in device pixels at the printer's resolution, so
    // fonts are measured and elided as on paper.
    explicit HojaDeTextos(QPrinter& impresora)
        : tamanio_(impresora.pageLayout().paintRectPixels(impresora.resolution()).size()),
          dpi_(impresora.resolution()) {}
    // The engine is mutable because paintEngine is const but hands out a writable engine.
    QPaintEngine* paintEngine() const override { return &motor_; }
    QStringList Textos() const { return motor_.textos; }

  protected:
    int metric(PaintDeviceMetric metrica) const override {
        switch (metrica) {
            case PdmWidth:
                return tamanio_.width();
            case PdmHeight:
                return tamanio_.height();
            case PdmWidthMM:
                // Pixels convert to millimetres through inches, e.g. 9600 px at 1200 dpi gives
                // 9600*25.4/1200 = 203.2, rounded to 203.
                return qRound(tamanio_.width() * 25.4 / dpi_);
            case PdmHeightMM:
                return qRound(tamanio_.height() * 25.4 / dpi_);
            case PdmNumColors:
                return 0x7fffffff;
            case PdmDepth:
                return 32;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return dpi_;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return static_cast<int>(devicePixelRatioFScale());
            default:
                return 0;
        }
    }

  private:
    QSize tamanio_;
    int dpi_;
    mutable MotorTextos motor_;
};

// Each call paints one page on a fresh device, so the result does not depend on pages painted
// before it.
QStringList TextosPagina(const MaquetaInforme& maqueta, QPrinter& impresora, int pagina) {
    HojaDeTextos hoja(impresora);
    {
        // The painter lives in its own block so it ends before the texts are read.
        QPainter p(&hoja);
        maqueta.PintarPagina(p, pagina);
    }
    return hoja.Textos();
}

// Filas con descripciones repetidas, largas (se recortan con "…") y de varias líneas.
void LlenarCatalogo(ModeloMemoria& modelo, int cantidad) {
    const QString larga = QStringLiteral(
        "Tornillo autoperforante cabeza fresada con arandela de neopreno y punta mecha");
    QList<QList<QVariant>> filas;
    for (int i = 0; i < cantidad; ++i) {
        QString descripcion = QStringLiteral("Artículo %1").arg(i);
        if (i % 5 == 0) descripcion = larga;
        if (i % 7 == 0) descripcion = QStringLiteral("Primera línea %1\nsegunda\ntercera").arg(i);
        filas.append(
            {QStringLiteral("ART%1").arg(i, 3, 10, QLatin1Char('0')), descripcion, i * 1.25, i});
    }
    modelo.FijarFilas(filas);
}

// The caller owns the returned printer; the tests wrap it in unique_ptr.
QPrinter* NuevaImpresora(const InformeGrilla& informe) {
    auto* impresora = new QPrinter(QPrinter::HighResolution);
    impresora->setOutputFormat(QPrinter::PdfFormat);
    informe.Preparar(*impresora);
    return impresora;
}

// Pages count as equal when their first row, row count and left and centre footers match; nothing
// else is compared.
bool MismasPaginas(const QList<PaginaInforme>& a, const QList<PaginaInforme>& b) {
    if (a.size() != b.size()) return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].primeraFila != b[i].primeraFila || a[i].cantidadFilas != b[i].cantidadFilas ||
            a[i].pieIzquierda != b[i].pieIzquierda || a[i].pieCentro != b[i].pieCentro)
            return false;
    return true;
}

class InformePorTramos : public ::testing::Test {
  protected:
    // Objects the window released with deleteLater are destroyed here, before the next test builds
    // its own window.
    void TearDown() override {
        delete ventana;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const InformeGrilla& Informe() const { return *ventana->Informe(); }

    CarpetaPrograma carpeta;
    RelojInstalado reloj{[] { return QDateTime(QDate(2024, 5, 6), QTime(14, 30)); }};
    TfmPrueba* ventana = new TfmPrueba;
};

// Repartido de a pocas filas, con las páginas dibujadas en otro orden (la última antes
// que la primera), el informe es el mismo que repartido e impreso de una vez: las
// mismas páginas con sus pies y los mismos textos en la primera y la última.
TEST_F(InformePorTramos, IgualQueDeUnaVez) {
    // Zero rows, one row and many rows cover an empty report, a single chunk and a report that
    // spans many chunks and pages.
    for (const int filas : {0, 1, 300}) {
        SCOPED_TRACE(filas);
        LlenarCatalogo(*ventana->modelo, filas);
        std::unique_ptr<QPrinter> impresora(NuevaImpresora(Informe()));
        const QList<PaginaInforme> deUnaVez = Informe().Paginar(*impresora);
        MaquetaInforme impresa(Informe(), *impresora, AhoraLocal());
        ASSERT_TRUE(impresa.Repartir(filas));

        MaquetaInforme porTramos(Informe(), *impresora, AhoraLocal());
        int vueltas = 0;
        // Repartir returns false while rows remain. With 300 rows, 42 calls of 7 place 294 rows
        // and the 43rd places the last 6 and returns true. With 0 or 1 rows the first call already
        // returns true.
        while (!porTramos.Repartir(7)) {
            ++vueltas;
            EXPECT_EQ(porTramos.FilasRepartidas(), 7 * vueltas);
            EXPECT_FALSE(porTramos.Completa());
        }
        EXPECT_EQ(vueltas, filas > 0 ? (filas - 1) / 7 : 0);
        EXPECT_EQ(porTramos.FilasRepartidas(), filas);
        ASSERT_TRUE(MismasPaginas(porTramos.Paginas(), deUnaVez));
        ASSERT_TRUE(MismasPaginas(impresa.Paginas(), deUnaVez));

        // The page-0 checks below need at least one page even when there are no rows.
        const int ultima = static_cast<int>(deUnaVez.size()) - 1;
        // The last page is painted before the first to show that painting a page does not rely on
        // earlier pages having been painted.
        const QStringList ultimaPorTramos = TextosPagina(porTramos, *impresora, ultima);
        const QStringList primeraPorTramos = TextosPagina(porTramos, *impresora, 0);
        const QStringList primera = TextosPagina(impresa, *impresora, 0);
        const QStringList ultimaImpresa = TextosPagina(impresa, *impresora, ultima);
        EXPECT_EQ(primeraPorTramos, primera);
        EXPECT_EQ(ultimaPorTramos, ultimaImpresa);
        EXPECT_TRUE(primera.contains(Informe().Titulo()));
        EXPECT_TRUE(primera.contains(QStringLiteral("Página 1 de %1").arg(ultima + 1)));
        EXPECT_TRUE(ultimaImpresa.contains(QStringLiteral("Página %1 de %1").arg(ultima + 1)));
        // Row 0 holds the multi-line text, which gives "segunda", and the long descriptions must
        // come out elided with "…".
        if (filas == 300) {
            EXPECT_TRUE(primera.contains(QStringLiteral("ART000")));
            EXPECT_TRUE(ultimaImpresa.contains(QStringLiteral("ART299")));
            EXPECT_TRUE(primera.filter(QStringLiteral("…")).size() > 0);  // recortadas
            EXPECT_TRUE(primera.contains(QStringLiteral("segunda")));
        }

        // La impresión de una vez lleva esas mismas páginas.
        impresora->setOutputFileName(carpeta.Ruta(QStringLiteral("informe.pdf")));
        Informe().Imprimir(impresora.get());
        // The page count is taken from the /Count of the PDF page tree, read as Latin-1 bytes of
        // the written file.
        const auto conteo =
            QRegularExpression(QStringLiteral("/Type\\s*/Pages[^>]*/Count\\s+(\\d+)"))
                .match(QString::fromLatin1(LeerArchivo(impresora->outputFileName())));
        ASSERT_TRUE(conteo.hasMatch());
        EXPECT_EQ(conteo.captured(1).toInt(), deUnaVez.size());
    }
}

// La vista reparte mientras atiende sus eventos, dibuja las páginas que se ven y
// termina con el mismo informe que la impresión de una vez; el estado cuenta las filas
// mientras reparte y la página actual al terminar.
TEST_F(InformePorTramos, VistaPreliminarRepartidaEnSegundoPlano) {
    LlenarCatalogo(*ventana->modelo, 300);
    VistaInforme vista(Informe());
    EXPECT_EQ(vista.windowTitle(), QStringLiteral("Vista Preliminar"));
    auto* estado = Hijo<QLabel>(&vista, "lbPaginas");
    EXPECT_FALSE(vista.Repartida());
    // Before the window is shown, no rows have been laid out yet.
    EXPECT_EQ(estado->text(), QStringLiteral("Preparando las páginas: 0 de 300 filas"));
    vista.show();
    // qWaitFor runs the event loop, and that loop is where the view lays out its rows.
    ASSERT_TRUE(QTest::qWaitFor([&vista] { return vista.Repartida(); }));
    ASSERT_TRUE(QTest::qWaitFor([&vista] { return vista.PaginasDibujadas() > 0; }));

    std::unique_ptr<QPrinter> impresora(NuevaImpresora(Informe()));
    const QList<PaginaInforme> deUnaVez = Informe().Paginar(*impresora);
    MaquetaInforme impresa(Informe(), *impresora, AhoraLocal());
    impresa.Repartir(300);
    ASSERT_TRUE(MismasPaginas(vista.Maqueta().Paginas(), deUnaVez));
    const int paginas = static_cast<int>(deUnaVez.size());
    // More than two pages make the first page, the last page and page 2 distinct in the navigation
    // checks.
    ASSERT_GT(paginas, 2);
    EXPECT_EQ(TextosPagina(vista.Maqueta(), *impresora, paginas - 1),
              TextosPagina(impresa, *impresora, paginas - 1));
    EXPECT_EQ(TextosPagina(vista.Maqueta(), *impresora, 0), TextosPagina(impresa, *impresora, 0));

    EXPECT_FALSE(Hijo<QProgressBar>(&vista, "pbReparto")->isVisible());
    EXPECT_EQ(estado->text(), QStringLiteral("Página 1 de %1").arg(paginas));
    auto* edPagina = Hijo<QSpinBox>(&vista, "edPagina");
    EXPECT_EQ(edPagina->maximum(), paginas);
    Hijo<QAction>(&vista, "acUltima")->trigger();
    EXPECT_EQ(vista.PaginaActual(), paginas - 1);
    EXPECT_EQ(edPagina->value(), paginas);
    EXPECT_EQ(estado->text(), QStringLiteral("Página %1 de %1").arg(paginas));
    // Jumping to the last page must make the view draw at least one more page.
    const int dibujadas = vista.PaginasDibujadas();
    ASSERT_TRUE(QTest::qWaitFor([&] { return vista.PaginasDibujadas() > dibujadas; }));
    // The spin box counts from 1, while PaginaActual counts from 0.
    edPagina->setValue(2);
    EXPECT_EQ(vista.PaginaActual(), 1);
    Hijo<QAction>(&vista, "acAnterior")->trigger();
    EXPECT_EQ(vista.PaginaActual(), 0);
    Hijo<QAction>(&vista, "acAnterior")->trigger();  // no pasa de la primera
    EXPECT_EQ(vista.PaginaActual(), 0);
}

}  // namespace
