/*
 * Tests for the grid exporters, which write Excel, tab-separated text, HTML and XML files. Each
 * test uses a fixture that builds a grid over an in-memory catalogue, hides one column, moves
 * another and adds a row, so the exports can be checked against that layout. The helper
 * CeldasDeLaHoja unzips an exported workbook and maps each cell reference of the first sheet to
 * its value, resolving shared strings. Other tests check that a failed export throws
 * ErrorAplicacion and leaves no stray files, and that replaced or new files get the expected
 * permissions.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QMap>
#include <QXmlStreamReader>
#include <memory>

#include "carpetaPrograma.h"
#include "errores.h"
#include "exportacionesGrilla.h"
#include "grilla.h"
#include "lectorZip.h"
#include "pruebasGrilla.h"

namespace {

// Celdas de la primera hoja de un libro XLSX: referencia ("B2") -> valor y tipo.
struct Celda {
    QString valor;
    QString tipo;  // "" número, "inlineStr" o "s" texto
};

// Shared strings are read first because a cell of type "s" holds only an index into that list; for
// example, value "3" becomes the fourth shared string. A missing zip entry gives an empty reader,
// which produces no strings or cells.
QMap<QString, Celda> CeldasDeLaHoja(const QString& archivo) {
    const QMap<QString, QByteArray> entradas = LeerZip(archivo);
    QStringList compartidos;
    QXmlStreamReader textos(entradas.value("xl/sharedStrings.xml"));
    // readElementText consumes each <t> element whole. Every other token is stepped over with
    // readNext, so the loop keeps going past end elements until atEnd.
    while (textos.readNextStartElement() || !textos.atEnd()) {
        if (textos.isStartElement() && textos.name() == QLatin1String("t"))
            compartidos << textos.readElementText();
        else
            textos.readNext();
    }
    QMap<QString, Celda> celdas;
    QXmlStreamReader hoja(entradas.value("xl/worksheets/sheet1.xml"));
    // These hold the attributes of the last <c> seen, so the <v> or inline <t> that follows inside
    // it is filed under that reference.
    QString referencia;
    QString tipo;
    while (!hoja.atEnd()) {
        hoja.readNext();
        if (!hoja.isStartElement()) continue;
        if (hoja.name() == QLatin1String("c")) {
            referencia = hoja.attributes().value("r").toString();
            tipo = hoja.attributes().value("t").toString();
        } else if (hoja.name() == QLatin1String("v") || hoja.name() == QLatin1String("t")) {
            QString valor = hoja.readElementText();
            // An index outside the shared list yields an empty value rather than failing.
            if (tipo == QLatin1String("s")) valor = compartidos.value(valor.toInt());
            celdas.insert(referencia, {valor, tipo});
        }
    }
    return celdas;
}

class Exportaciones : public ::testing::Test {
  protected:
    void SetUp() override {
        grilla.FijarModelo(modelo.get());
        for (const char* campo : {"articulo", "descripcion", "precio", "stock", "oferta"})
            grilla.AgregarColumna(QLatin1String(campo), 80);
        // Index 4 is oferta, counted before the move on the next line.
        grilla.FijarColumnaVisible(4, false);  // oferta no se exporta
        // This gives the visible header order PRECIO, CODIGO, DESCRIPCION, STOCK that every export
        // test expects.
        grilla.MoverColumna(2, 0);             // precio primero
        grilla.Ordenar({{0, false}});          // filas por código: A1, B2, C3, D4, E5
        // The row is added after sorting and is expected last in the text export. Its description
        // has characters that need escaping in HTML and XML, plus ñ and á.
        modelo->AgregarFila({QStringLiteral("E5"), QStringLiteral("Año <2> & más")});
    }
    QString Ruta(const char* nombre) const { return carpeta.Ruta(QLatin1String(nombre)); }

    CarpetaPrograma carpeta;
    // grilla is declared after modelo, so it is destroyed first and never outlives the model it
    // was given in SetUp.
    std::unique_ptr<ModeloMemoria> modelo{CrearCatalogo()};
    Grilla grilla;
};

TEST_F(Exportaciones, LibroXlsxConNumerosYTextosBajoElNombreElegido) {
    // The .xls name is kept even though the content is a zip package, which starts with "PK".
    const QString archivo = Ruta("Facturas.xls");
    ExportarExcel(grilla, archivo);
    EXPECT_TRUE(LeerArchivo(archivo).startsWith("PK"));
    const QMap<QString, Celda> celdas = CeldasDeLaHoja(archivo);
    ASSERT_FALSE(celdas.isEmpty());
    EXPECT_EQ(celdas.value("A1").valor, QStringLiteral("PRECIO"));
    EXPECT_EQ(celdas.value("B1").valor, QStringLiteral("CODIGO"));
    EXPECT_EQ(celdas.value("D1").valor, QStringLiteral("STOCK"));
    EXPECT_FALSE(celdas.contains("E1"));  // la columna oculta no va
    // Filas en el orden de la grilla; los números como números.
    EXPECT_EQ(celdas.value("B2").valor, QStringLiteral("A1"));
    // The price is stored as a raw number with no type attribute. The displayed form " 1.234,50"
    // comes from the #,##0.00 style checked at the end.
    EXPECT_EQ(celdas.value("A2").valor, QStringLiteral("1234.5"));
    EXPECT_EQ(celdas.value("A2").tipo, QString());
    EXPECT_EQ(celdas.value("D2").valor, QStringLiteral("10"));
    EXPECT_EQ(celdas.value("C3").valor, QStringLiteral("Tuerca \"hex\""));
    EXPECT_EQ(celdas.value("A4").valor, QStringLiteral("-3"));
    // A null value produces no cell at all, not an empty one.
    EXPECT_FALSE(celdas.contains("D5"));  // stock nulo: celda vacía
    EXPECT_EQ(celdas.value("C6").valor, QStringLiteral("Año <2> & más"));
    // One header row plus five data rows fill rows 1 to 6, so row 7 must be empty.
    EXPECT_FALSE(celdas.contains("B7"));
    const QByteArray estilos = LeerZip(archivo).value("xl/styles.xml");
    EXPECT_TRUE(estilos.contains("#,##0.00"));
}

TEST_F(Exportaciones, TextoSeparadoPorTabuladores) {
    const QString archivo = Ruta("datos.txt");
    ExportarTexto(grilla, archivo);
    // Cells hold the grid's displayed text, and rows end in CRLF. ñ and á are written as single
    // bytes, not as UTF-8.
    EXPECT_EQ(LeerArchivo(archivo), QByteArray("PRECIO\tCODIGO\tDESCRIPCION\tSTOCK\r\n"
                                               " 1.234,50\tA1\tTornillo\t10\r\n"
                                               " 2,25\tB2\tTuerca \"hex\"\t0\r\n"
                                               "- 3,00\tC3\tArandela; plana\t5\r\n"
                                               " 0,50\tD4\tClavo\t\r\n"
                                               "\tE5\tA\xF1o <2> & m\xE1s\t\r\n"));
}

TEST_F(Exportaciones, HtmlConTodasLasFilas) {
    const QString archivo = Ruta("datos.htm");
    ExportarHtml(grilla, archivo);
    const QByteArray html = LeerArchivo(archivo);
    EXPECT_TRUE(
        html.contains("<tr><th>PRECIO</th><th>CODIGO</th><th>DESCRIPCION</th><th>STOCK</th></tr>"));
    // The count is six: one header row and five data rows.
    EXPECT_EQ(html.count("<tr>"), 6);
    EXPECT_TRUE(html.contains("<td>B2</td><td>Tuerca &quot;hex&quot;</td>"));
    // Non-ASCII letters become numeric character references, alongside the usual entity escapes.
    EXPECT_TRUE(html.contains("<td>A&#241;o &lt;2&gt; &amp; m&#225;s</td>"));
    EXPECT_TRUE(html.contains("<td align=\"right\">- 3,00</td>"));
    EXPECT_LT(html.indexOf("A1"), html.indexOf("B2"));
}

TEST_F(Exportaciones, XmlQueSeLeeIgualQueLaGrilla) {
    const QString archivo = Ruta("datos.xml");
    ExportarXml(grilla, archivo);
    QDomDocument documento;
    ASSERT_TRUE(documento.setContent(LeerArchivo(archivo)));
    const QDomNodeList columnas = documento.elementsByTagName("columna");
    ASSERT_EQ(columnas.size(), 4);
    EXPECT_EQ(columnas.at(0).toElement().attribute("campo"), QStringLiteral("precio"));
    EXPECT_EQ(columnas.at(0).toElement().attribute("titulo"), QStringLiteral("PRECIO"));
    const QDomNodeList filas = documento.elementsByTagName("fila");
    // There is one fila element per grid row, with one child per visible column, named after its
    // field and holding that cell's text.
    ASSERT_EQ(filas.size(), grilla.CantidadFilas());
    const QList<int> visibles = grilla.ColumnasVisibles();
    for (int f = 0; f < filas.size(); ++f) {
        const QDomElement fila = filas.at(f).toElement();
        for (const int c : visibles)
            EXPECT_EQ(fila.firstChildElement(grilla.CampoColumna(c)).text(),
                      grilla.TextoCelda(f, c))
                << f << " " << c;
    }
}

TEST_F(Exportaciones, UnFalloLanzaYNoDejaUnArchivoAMedias) {
    const QString archivo = Ruta("viejo.xls");
    QFile viejo(archivo);
    ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
    viejo.write("anterior");
    viejo.close();
    QFile bloqueo(Ruta("bloqueo"));
    ASSERT_TRUE(bloqueo.open(QIODevice::WriteOnly));
    bloqueo.close();
    using Exportador = void (*)(const Grilla&, const QString&);
    // bloqueo is a plain file, so no path under it can be created, and each exporter must throw.
    for (const Exportador exportar : {&ExportarExcel, &ExportarTexto, &ExportarHtml, &ExportarXml})
        EXPECT_THROW(exportar(grilla, Ruta("bloqueo/salida.xls")), ErrorAplicacion);
    // Reemplazar un archivo existente lo cambia entero y conserva sus permisos.
    QFile::setPermissions(
        archivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    ExportarExcel(grilla, archivo);
    EXPECT_TRUE(LeerArchivo(archivo).startsWith("PK"));
    const auto dueno = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    EXPECT_EQ(
        QFile::permissions(archivo) & (dueno | QFileDevice::ReadGroup | QFileDevice::ReadOther),
        dueno | QFileDevice::ReadGroup);
    // Only viejo.xls and bloqueo remain, counting hidden files too, so no temporary file is left
    // behind.
    EXPECT_EQ(QDir(carpeta.Carpeta()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// Un libro nuevo queda con los permisos de cualquier archivo nuevo del usuario, no
// con los del temporal del que sale.
TEST_F(Exportaciones, LibroNuevoConLosPermisosDeUnArchivoNuevo) {
    ExportarExcel(grilla, Ruta("libro.xls"));
    ExportarTexto(grilla, Ruta("texto.txt"));
    EXPECT_EQ(QFile::permissions(Ruta("libro.xls")), QFile::permissions(Ruta("texto.txt")));
}

TEST(FormatoHojaCalculo, FormatosDeLaGrilla) {
    // The grid's positive;negative pattern becomes the spreadsheet's grouped two-decimal format.
    EXPECT_EQ(FormatoHojaCalculo(" ,0.00;- ,0.00"), QStringLiteral("#,##0.00"));
    EXPECT_EQ(FormatoHojaCalculo("0.###"), QStringLiteral("0.000"));
    EXPECT_EQ(FormatoHojaCalculo("0"), QStringLiteral("0"));
    // An empty pattern gives a null string, meaning no number format.
    EXPECT_EQ(FormatoHojaCalculo(""), QString());
}

}  // namespace
