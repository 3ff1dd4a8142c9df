#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <numeric>

#include "logica/impreso/armadoPedido.h"
#include "logica/impreso/escritorRtf.h"
#include "support/carpetaPrograma.h"
#include "support/pedidosPrueba.h"
#include "ventanas/impresion/documentoQt.h"

namespace {

constexpr double kPppImpresora = 1200;  // la resolución alta de QPrinter

// Ancho de un texto en píxeles de 96 por pulgada, en Arial de 10 puntos como lo dibuja
// una impresora de alta resolución.
double AnchoImpreso(const QString& texto) {
    QImage hoja(1, 1, QImage::Format_RGB32);
    hoja.setDotsPerMeterX(qRound(kPppImpresora / 0.0254));
    hoja.setDotsPerMeterY(qRound(kPppImpresora / 0.0254));
    QFont fuente(QStringLiteral("Arial"));
    fuente.setPointSizeF(10);
    return QFontMetricsF(fuente, &hoja).horizontalAdvance(texto) * 96.0 / kPppImpresora;
}

// Trescientos caracteres de palabras comunes.
QString DescripcionLarga() {
    QString texto;
    while (texto.size() < 300) texto += QStringLiteral("CAÑO GALVANIZADO ROSCADO DE MEDIA ");
    return texto.left(300).trimmed();
}

// Importes de 9 a 11 caracteres con el blanco de delante.
std::vector<LineaPedido> LineasConImportesLargos() {
    const QByteArray descripcion = DescripcionLarga().toUtf8();
    return {
        Linea("CA-0001", descripcion.constData(), 12.5, 21, 731800.35, 885478.42, 12, 8781604.21,
              1844136.88, 10625741.09),
        Linea("CA-0002", "CABLES", 1, 10.5, 850930.64, 940278.36, 3, 2552791.92, 268043.15,
              2820835.07),
    };
}

struct Caso {
    const char* nombre;
    TipoPedido tipo;
};
void PrintTo(const Caso& caso, std::ostream* salida) { *salida << caso.nombre; }
const Caso kCasos[] = {{"pedido", TipoPedido::Factura},
                       {"presupuesto", TipoPedido::Presupuesto},
                       {"presupuesto a terceros", TipoPedido::PresupuestoTerceros}};

class ImportesLargos : public ::testing::TestWithParam<Caso> {
  protected:
    PedidoArmado Armar() {
        return ArmarDocumentoPedido(Cabecera(GetParam().tipo, "", 12345678.9),
                                    LineasConImportesLargos());
    }
    static const TablaDocumento& Detalle(const PedidoArmado& armado) {
        const TablaDocumento* ultima = nullptr;
        for (const Elemento& elemento : armado.documento.elementos)
            if (elemento.tipo == TipoElemento::Tabla) ultima = elemento.tabla.get();
        EXPECT_NE(ultima, nullptr);
        return *ultima;
    }
    static QString TextoCelda(const TablaDocumento& tabla, int fila, int columna) {
        return tabla.En(fila, columna).contenido->elementos.at(0).texto;
    }
    static bool CeldaDeNumero(const TablaDocumento& tabla, int fila, int columna) {
        return fila > 0 &&
               tabla.En(fila, columna).contenido->elementos.at(0).estiloParrafo == epDerecha;
    }

    CarpetaPrograma carpeta;
};

// Cada celda de número cabe en su columna, con el borde y el relleno de cada lado; la
// descripción cede el ancho y la tabla sigue en su ancho preferido.
TEST_P(ImportesLargos, LasColumnasDeNumerosLlevanSuTextoEntero) {
    const PedidoArmado armado = Armar();
    const TablaDocumento& detalle = Detalle(armado);
    const std::vector<int> anchos = detalle.AnchosReales();
    const double bordes = 2.0 * (detalle.anchoBorde + detalle.relleno);
    int numeros = 0;
    for (int f = 0; f < detalle.filas; ++f) {
        for (int c = 0; c < detalle.columnas; ++c) {
            if (!CeldaDeNumero(detalle, f, c)) continue;
            ++numeros;
            SCOPED_TRACE(TextoCelda(detalle, f, c).toStdString());
            EXPECT_GE(anchos[c] - bordes, AnchoImpreso(TextoCelda(detalle, f, c)));
        }
    }
    EXPECT_GT(numeros, 0);
    EXPECT_EQ(std::accumulate(anchos.begin(), anchos.end(), 0), detalle.anchoPreferido);
    // La descripción no cabe en un renglón: se corta.
    EXPECT_LT(anchos[1], AnchoImpreso(TextoCelda(detalle, 1, 1)));
}

// Los anchos de las celdas del RTF (entre dos "\cellx", menos relleno y borde de cada
// lado) llevan el texto de cada celda de número.
TEST_P(ImportesLargos, ElRtfDaACadaNumeroSuAncho) {
    const QByteArray rtf = EscribirRtf(Armar().documento);
    static const QRegularExpression cellx(QStringLiteral("\\\\cellx(\\d+)"));
    static const QRegularExpression relleno(QStringLiteral("\\\\trpaddl(\\d+)"));
    static const QRegularExpression borde(QStringLiteral("\\\\clbrdrl\\\\brdrs\\\\brdrw(\\d+)"));
    static const QRegularExpression numero(
        QStringLiteral("\\\\qr[^{]*\\{\\\\plain\\\\f0\\\\fs20 ([^}]*)\\}\\s*$"));
    const QStringList filas = QString::fromLatin1(rtf).split(QStringLiteral("\\trowd"));
    int numeros = 0;
    for (const QString& fila : filas.mid(1)) {
        QList<int> bordes{0};
        for (const auto& m : cellx.globalMatch(fila)) bordes << m.captured(1).toInt();
        const int gris =
            relleno.match(fila).captured(1).toInt() + borde.match(fila).captured(1).toInt();
        const QStringList celdas = fila.split(QStringLiteral("\\cell\r\n"));
        for (int c = 0; c + 1 < bordes.size() && c < celdas.size(); ++c) {
            const QRegularExpressionMatch texto = numero.match(celdas[c]);
            if (!texto.hasMatch()) continue;
            ++numeros;
            SCOPED_TRACE(texto.captured(1).toStdString());
            const double twips = bordes[c + 1] - bordes[c] - 2.0 * gris;
            EXPECT_GE(twips / 15.0, AnchoImpreso(texto.captured(1)));
        }
    }
    EXPECT_EQ(numeros, 2 * (Detalle(Armar()).columnas - 2));
}

// Cada fila del RTF se mantiene en una página; la de títulos del detalle se repite.
TEST_P(ImportesLargos, LasFilasDelRtfNoSeCortanYLosTitulosSeRepiten) {
    const QByteArray rtf = EscribirRtf(Armar().documento);
    const QList<QByteArray> filas = rtf.split('\n');
    QList<bool> repetidas;
    for (const QByteArray& fila : filas) {
        if (!fila.startsWith("\\trowd")) continue;
        EXPECT_TRUE(fila.contains("\\trkeep")) << fila.constData();
        repetidas << fila.contains("\\trhdr");
    }
    // La tabla del título, los títulos del detalle y sus dos líneas.
    EXPECT_EQ(repetidas, (QList<bool>{false, true, false, false}));
}

// La vista previa y la impresión: con el documento en la impresora, cada número de las
// tablas ocupa un solo renglón.
TEST_P(ImportesLargos, EnLaImpresionCadaImporteVaEnUnRenglon) {
    const PedidoArmado armado = Armar();
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setOutputFormat(QPrinter::PdfFormat);
    impresora.setPageSize(QPageSize(QPageSize::A4));
    const std::unique_ptr<QTextDocument> texto = CrearDocumentoTexto(armado.documento, 680);
    texto->documentLayout()->setPaintDevice(&impresora);
    texto->setTextWidth(impresora.pageLayout().paintRectPixels(impresora.resolution()).width());
    ASSERT_GT(texto->size().height(), 0);
    int numeros = 0;
    int cortadas = 0;
    for (QTextFrame* marco : texto->rootFrame()->childFrames()) {
        auto* tabla = qobject_cast<QTextTable*>(marco);
        if (!tabla || tabla->rows() < 2) continue;
        EXPECT_EQ(tabla->format().headerRowCount(), 1);
        for (int f = 1; f < tabla->rows(); ++f) {
            for (int c = 0; c < tabla->columns(); ++c) {
                const QTextBlock bloque = tabla->cellAt(f, c).firstCursorPosition().block();
                if (bloque.layout()->lineCount() > 1) ++cortadas;
                if (!(bloque.blockFormat().alignment() & Qt::AlignRight)) continue;
                ++numeros;
                EXPECT_EQ(bloque.layout()->lineCount(), 1) << bloque.text().toStdString();
            }
        }
    }
    EXPECT_EQ(numeros, 2 * (Detalle(armado).columnas - 2));
    EXPECT_GT(cortadas, 0);  // la descripción larga sí se corta
}

// Sin celdas enteras la tabla conserva su ancho preferido aunque nada quepa; cuando
// ni los números caben, la tabla se ensancha: ningún número se corta y el texto queda
// en el ancho preferido de su columna.
TEST(AnchosDeTabla, SoloLosNumerosEnsanchanLaTabla) {
    const QString numero = QStringLiteral(" 10625741,08");
    const QString texto = DescripcionLarga();
    for (const bool conNumeros : {false, true}) {
        SCOPED_TRACE(conNumeros ? "con números" : "solo texto");
        Documento documento;
        TablaDocumento& tabla = documento.AgregarTabla(1, 12);
        tabla.anchoPreferido = 680;
        tabla.anchoBorde = 1;
        tabla.relleno = 1;
        tabla.anchosColumna.assign(12, 10);
        tabla.En(0, 0).contenido->AgregarParrafo(texto, etDato, epIzquierda);
        for (int c = 1; c < 12; ++c) {
            tabla.En(0, c).contenido->AgregarParrafo(conNumeros ? numero : texto, etDato,
                                                     epDerecha);
            tabla.En(0, c).enteroEnUnRenglon = conNumeros;
        }
        const std::vector<int> anchos = tabla.AnchosReales();
        const int suma = std::accumulate(anchos.begin(), anchos.end(), 0);
        if (!conNumeros) {
            EXPECT_EQ(suma, 680);
            continue;
        }
        EXPECT_GT(suma, 680);
        EXPECT_EQ(anchos[0], 10);
        for (int c = 1; c < 12; ++c) EXPECT_GE(anchos[c] - 4, AnchoImpreso(numero));
    }
}

INSTANTIATE_TEST_SUITE_P(Tipos, ImportesLargos, ::testing::ValuesIn(kCasos), [](const auto& caso) {
    return std::to_string(static_cast<int>(caso.param.tipo));
});

}  // namespace
