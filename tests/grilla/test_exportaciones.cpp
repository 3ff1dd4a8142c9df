#include <gtest/gtest.h>

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QXmlStreamReader>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstring>
#include <memory>

#include "componentes/grilla/exportacionesGrilla.h"
#include "componentes/grilla/grilla.h"
#include "core/cp1252.h"
#include "core/errores.h"
#include "core/idiomaProceso.h"
#include "lectorZip.h"
#include "support/carpetaPrograma.h"
#include "support/limiteArchivo.h"
#include "support/pruebasGrilla.h"

namespace {

// Celdas de la primera hoja de un libro XLSX: referencia ("B2") -> valor y tipo.
struct Celda {
    QString valor;
    QString tipo;  // "" número, "inlineStr" o "s" texto
};

QMap<QString, Celda> CeldasDeLaHoja(const QString& archivo) {
    const QMap<QString, QByteArray> entradas = LeerZip(archivo);
    QStringList compartidos;
    QXmlStreamReader textos(entradas.value(QStringLiteral("xl/sharedStrings.xml")));
    while (textos.readNextStartElement() || !textos.atEnd()) {
        if (textos.isStartElement() && textos.name() == QLatin1String("t"))
            compartidos << textos.readElementText();
        else
            textos.readNext();
    }
    QMap<QString, Celda> celdas;
    QXmlStreamReader hoja(entradas.value(QStringLiteral("xl/worksheets/sheet1.xml")));
    QString referencia;
    QString tipo;
    while (!hoja.atEnd()) {
        hoja.readNext();
        if (!hoja.isStartElement()) continue;
        if (hoja.name() == QLatin1String("c")) {
            referencia = hoja.attributes().value(QStringLiteral("r")).toString();
            tipo = hoja.attributes().value(QStringLiteral("t")).toString();
        } else if (hoja.name() == QLatin1String("v") || hoja.name() == QLatin1String("t")) {
            QString valor = hoja.readElementText();
            if (tipo == QLatin1String("s")) valor = compartidos.value(valor.toInt());
            celdas.insert(referencia, {valor, tipo});
        }
    }
    return celdas;
}

// Estilo de las celdas de la primera hoja: referencia -> formato numérico ("" el general)
// y si ajusta el texto, según xl/styles.xml.
struct EstiloCelda {
    QString formato;
    bool ajusta = false;
};

QMap<QString, EstiloCelda> EstilosDeLaHoja(const QString& archivo) {
    const QMap<QString, QByteArray> entradas = LeerZip(archivo);
    QMap<int, QString> formatos;
    QList<EstiloCelda> estilos;
    QXmlStreamReader xml(entradas.value(QStringLiteral("xl/styles.xml")));
    bool enCeldas = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) enCeldas = false;
        if (!xml.isStartElement()) continue;
        const QXmlStreamAttributes atributos = xml.attributes();
        if (xml.name() == QLatin1String("numFmt")) {
            formatos.insert(atributos.value(QStringLiteral("numFmtId")).toInt(),
                            atributos.value(QStringLiteral("formatCode")).toString());
        } else if (xml.name() == QLatin1String("cellXfs")) {
            enCeldas = true;
        } else if (enCeldas && xml.name() == QLatin1String("xf")) {
            estilos.append(
                {formatos.value(atributos.value(QStringLiteral("numFmtId")).toInt()), false});
        } else if (enCeldas && xml.name() == QLatin1String("alignment")) {
            estilos.last().ajusta =
                atributos.value(QStringLiteral("wrapText")) == QLatin1String("1");
        }
    }
    QMap<QString, EstiloCelda> celdas;
    QXmlStreamReader hoja(entradas.value(QStringLiteral("xl/worksheets/sheet1.xml")));
    while (!hoja.atEnd()) {
        hoja.readNext();
        if (hoja.isStartElement() && hoja.name() == QLatin1String("c"))
            celdas.insert(hoja.attributes().value(QStringLiteral("r")).toString(),
                          estilos.value(hoja.attributes().value(QStringLiteral("s")).toInt()));
    }
    return celdas;
}

// Un texto de la hoja tal como lo leen las planillas: "_x000D_" es el carácter 0x0D.
QString TextoDeHoja(QString texto) {
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QRegularExpressionMatch encontrado;
    for (qsizetype desde = 0; (desde = texto.indexOf(escape, desde, &encontrado)) >= 0; ++desde)
        texto.replace(desde, encontrado.capturedLength(),
                      QChar(encontrado.captured(1).toUShort(nullptr, 16)));
    return texto;
}

// Textos con saltos de línea de todas las formas, en filas que quedan al final.
const QStringList kTextosConSaltos = {
    QStringLiteral("Línea uno\nLínea dos"),
    QStringLiteral("Uno\r\nDos\r\nTres"),
    QStringLiteral("Solo\rCR"),
    QStringLiteral("Doble\n\nsalto"),
};

class Exportaciones : public ::testing::Test {
  protected:
    void SetUp() override {
        grilla.FijarModelo(modelo.get());
        for (const char* campo : {"articulo", "descripcion", "precio", "stock", "oferta"})
            grilla.AgregarColumna(QLatin1String(campo), 80);
        grilla.FijarColumnaVisible(4, false);  // oferta no se exporta
        grilla.MoverColumna(2, 0);             // precio primero
        grilla.Ordenar({{0, false}});          // filas por código: A1, B2, C3, D4, E5
        modelo->AgregarFila({QStringLiteral("E5"), QStringLiteral("Año <2> & más")});
    }
    QString Ruta(const char* nombre) const { return carpeta.Ruta(QLatin1String(nombre)); }
    // Agrega las filas F0, F1... con los textos de varias líneas; devuelve la primera fila.
    int AgregarTextosConSaltos() {
        const int primera = grilla.CantidadFilas();
        for (int i = 0; i < kTextosConSaltos.size(); ++i)
            modelo->AgregarFila({QStringLiteral("F%1").arg(i), kTextosConSaltos[i], 1.0, 2});
        return primera;
    }

    CarpetaPrograma carpeta;
    std::unique_ptr<ModeloMemoria> modelo{CrearCatalogo()};
    Grilla grilla;
};

TEST_F(Exportaciones, LibroXlsxConNumerosYTextosBajoElNombreElegido) {
    const QString archivo = Ruta("Facturas.xls");
    ExportarExcel(grilla, archivo);
    EXPECT_TRUE(LeerArchivo(archivo).startsWith("PK"));
    const QMap<QString, Celda> celdas = CeldasDeLaHoja(archivo);
    ASSERT_FALSE(celdas.isEmpty());
    EXPECT_EQ(celdas.value(QStringLiteral("A1")).valor, QStringLiteral("PRECIO"));
    EXPECT_EQ(celdas.value(QStringLiteral("B1")).valor, QStringLiteral("CODIGO"));
    EXPECT_EQ(celdas.value(QStringLiteral("D1")).valor, QStringLiteral("STOCK"));
    EXPECT_FALSE(celdas.contains(QStringLiteral("E1")));  // la columna oculta no va
    // Filas en el orden de la grilla; los números como números.
    EXPECT_EQ(celdas.value(QStringLiteral("B2")).valor, QStringLiteral("A1"));
    EXPECT_EQ(celdas.value(QStringLiteral("A2")).valor, QStringLiteral("1234.5"));
    EXPECT_EQ(celdas.value(QStringLiteral("A2")).tipo, QString());
    EXPECT_EQ(celdas.value(QStringLiteral("D2")).valor, QStringLiteral("10"));
    EXPECT_EQ(celdas.value(QStringLiteral("C3")).valor, QStringLiteral("Tuerca \"hex\""));
    EXPECT_EQ(celdas.value(QStringLiteral("A4")).valor, QStringLiteral("-3"));
    EXPECT_FALSE(celdas.contains(QStringLiteral("D5")));  // stock nulo: celda vacía
    EXPECT_EQ(celdas.value(QStringLiteral("C6")).valor, QStringLiteral("Año <2> & más"));
    EXPECT_FALSE(celdas.contains(QStringLiteral("B7")));
    const QByteArray estilos = LeerZip(archivo).value(QStringLiteral("xl/styles.xml"));
    EXPECT_TRUE(estilos.contains("#,##0.00"));
}

TEST_F(Exportaciones, TextoSeparadoPorTabuladores) {
    const QString archivo = Ruta("datos.txt");
    ExportarTexto(grilla, archivo);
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
    EXPECT_EQ(html.count("<tr>"), 6);
    EXPECT_TRUE(html.contains("<td>B2</td><td>Tuerca &quot;hex&quot;</td>"));
    EXPECT_TRUE(html.contains("<td>A&#241;o &lt;2&gt; &amp; m&#225;s</td>"));
    EXPECT_TRUE(html.contains("<td align=\"right\">- 3,00</td>"));
    EXPECT_LT(html.indexOf("A1"), html.indexOf("B2"));
}

TEST_F(Exportaciones, XmlQueSeLeeIgualQueLaGrilla) {
    const QString archivo = Ruta("datos.xml");
    ExportarXml(grilla, archivo);
    QDomDocument documento;
    ASSERT_TRUE(documento.setContent(LeerArchivo(archivo)));
    const QDomNodeList columnas = documento.elementsByTagName(QStringLiteral("columna"));
    ASSERT_EQ(columnas.size(), 4);
    EXPECT_EQ(columnas.at(0).toElement().attribute(QStringLiteral("campo")),
              QStringLiteral("precio"));
    EXPECT_EQ(columnas.at(0).toElement().attribute(QStringLiteral("titulo")),
              QStringLiteral("PRECIO"));
    const QDomNodeList filas = documento.elementsByTagName(QStringLiteral("fila"));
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
    EXPECT_EQ(QDir(carpeta.Carpeta()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// Un libro que no se puede escribir se informa en castellano; el texto de la biblioteca
// del libro y el del sistema quedan como detalle para el registro.
TEST_F(Exportaciones, UnLibroQueNoSePuedeEscribirSeInformaEnCastellano) {
    const QString archivo = Ruta("grande.xlsx");
    for (int i = 0; i < 2000; ++i)
        modelo->AgregarFila({QStringLiteral("G%1").arg(i), QString(40, QLatin1Char('x')), 1.5, i});
    try {
        LimiteTamanioArchivo limite(2048);
        ExportarExcel(grilla, archivo);
        ADD_FAILURE() << "la exportación tenía que fallar";
    } catch (const ErrorAplicacion& e) {
        EXPECT_EQ(e.Mensaje(),
                  QStringLiteral("No se pudo escribir el archivo \"") + archivo +
                      QStringLiteral("\". Vuelva a intentarlo y, si vuelve a fallar, avise a "
                                     "soporte técnico."));
        EXPECT_TRUE(e.Detalle().contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
            << e.Detalle().toStdString();
    }
    EXPECT_FALSE(QFile::exists(archivo));
}

// Un nombre largo, pero válido, con letras de dos bytes: el temporal lleva el nombre
// acortado y el corte cae en medio de una "ñ". Cada formato se escribe entero en ese
// nombre y al lado no queda nada más.
TEST_F(Exportaciones, UnNombreLargoConLetrasDeDosBytesSeExportaEntero) {
    using Exportador = void (*)(const Grilla&, const QString&);
    const struct {
        const char* extension;
        Exportador exportar;
        QByteArray comienzo;
    } casos[] = {
        {".xlsx", &ExportarExcel, "PK"},
        {".txt", &ExportarTexto, "PRECIO"},
        {".html", &ExportarHtml, "<"},
        {".xml", &ExportarXml, "<"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.extension);
        // 120 "ñ" son 240 bytes: con la extensión, menos que los 255 de un nombre.
        const QString nombre = QString(120, QChar(0x00F1)) + QLatin1String(caso.extension);
        ASSERT_LE(nombre.toUtf8().size(), 255);
        const QString archivo = carpeta.Ruta(nombre);
        try {
            caso.exportar(grilla, archivo);
        } catch (const ErrorAplicacion& e) {
            ADD_FAILURE() << e.Mensaje().toStdString() << " | " << e.Detalle().toStdString();
        }
        EXPECT_TRUE(LeerArchivo(archivo).startsWith(caso.comienzo));
        EXPECT_EQ(QDir(carpeta.Carpeta()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{nombre});
        QFile::remove(archivo);
    }
}

// Un libro nuevo queda con los permisos de cualquier archivo nuevo del usuario, no
// con los del temporal del que sale.
TEST_F(Exportaciones, LibroNuevoConLosPermisosDeUnArchivoNuevo) {
    ExportarExcel(grilla, Ruta("libro.xls"));
    ExportarTexto(grilla, Ruta("texto.txt"));
    EXPECT_EQ(QFile::permissions(Ruta("libro.xls")), QFile::permissions(Ruta("texto.txt")));
}

// Exportar sobre un enlace simbólico escribe el archivo al que lleva: el enlace queda
// y al lado de ninguno de los dos queda un temporal.
TEST_F(Exportaciones, SobreUnEnlaceSeEscribeElArchivoEnlazado) {
    using Exportador = void (*)(const Grilla&, const QString&);
    const struct {
        const char* nombre;
        Exportador exportar;
        QByteArray comienzo;
    } casos[] = {
        {"libro.xlsx", &ExportarExcel, "PK"},
        {"texto.txt", &ExportarTexto, "PRECIO\t"},
        {"pagina.html", &ExportarHtml, "<html>"},
        {"datos.xml", &ExportarXml, "<?xml"},
    };
    const QString afuera = carpeta.CrearCarpeta(QStringLiteral("afuera"));
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const QString enlace = Ruta(caso.nombre);
        const QString final = afuera + QLatin1String(caso.nombre);
        QFile anterior(final);
        ASSERT_TRUE(anterior.open(QIODevice::WriteOnly));
        anterior.write("anterior");
        anterior.close();
        ASSERT_TRUE(QFile::link(final, enlace));
        caso.exportar(grilla, enlace);
        EXPECT_EQ(QFileInfo(enlace).symLinkTarget(), final);
        EXPECT_TRUE(LeerArchivo(final).startsWith(caso.comienzo))
            << LeerArchivo(final).left(20).toStdString();
    }
    for (const QString& sitio : {carpeta.Carpeta(), afuera})
        EXPECT_EQ(QDir(sitio)
                      .entryList(QDir::Files | QDir::Hidden | QDir::System)
                      .filter(QRegularExpression(QStringLiteral("^\\."))),
                  QStringList());
}

// Un salto de línea dentro de una celda se escribe como un blanco: cada fila es una línea
// con todas sus columnas en su lugar.
TEST_F(Exportaciones, TextoConSaltosDeLineaUnaLineaPorFila) {
    const int primera = AgregarTextosConSaltos();
    const QString archivo = Ruta("saltos.txt");
    ExportarTexto(grilla, archivo);
    QStringList lineas = DesdeCp1252(LeerArchivo(archivo)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lineas.takeLast(), QString());
    ASSERT_EQ(lineas.size(), grilla.CantidadFilas() + 1);
    for (const QString& linea : lineas) {
        EXPECT_FALSE(linea.contains(QLatin1Char('\r')) || linea.contains(QLatin1Char('\n')));
        EXPECT_EQ(linea.split(QLatin1Char('\t')).size(), 4) << linea.toStdString();
    }
    const QStringList esperados = {QStringLiteral("Línea uno Línea dos"),
                                   QStringLiteral("Uno Dos Tres"), QStringLiteral("Solo CR"),
                                   QStringLiteral("Doble  salto")};
    for (int i = 0; i < esperados.size(); ++i) {
        const QStringList celdas = lineas[primera + 1 + i].split(QLatin1Char('\t'));
        EXPECT_EQ(celdas[0], QStringLiteral(" 1,00"));
        EXPECT_EQ(celdas[1], QStringLiteral("F%1").arg(i));
        EXPECT_EQ(celdas[2], esperados[i]);
        EXPECT_EQ(celdas[3], QStringLiteral("2"));
    }
}

// El XML conserva los saltos tal como están (también el CR, que como carácter suelto el
// lector convertiría en LF), y el HTML los muestra como <br>.
TEST_F(Exportaciones, XmlYHtmlConservanLosSaltosDeLinea) {
    const int primera = AgregarTextosConSaltos();
    ExportarXml(grilla, Ruta("saltos.xml"));
    QXmlStreamReader xml(LeerArchivo(Ruta("saltos.xml")));
    QStringList descripciones;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement &&
            xml.name() == QLatin1String("descripcion"))
            descripciones << xml.readElementText();
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    ASSERT_EQ(descripciones.size(), grilla.CantidadFilas());
    EXPECT_EQ(descripciones.mid(primera), kTextosConSaltos);
    EXPECT_EQ(descripciones[primera - 1], QStringLiteral("Año <2> & más"));

    ExportarHtml(grilla, Ruta("saltos.htm"));
    QTextDocument documento;
    documento.setHtml(DesdeCp1252(LeerArchivo(Ruta("saltos.htm"))));
    QTextTable* tabla = nullptr;
    for (QTextFrame* marco : documento.rootFrame()->childFrames())
        if (!tabla) tabla = qobject_cast<QTextTable*>(marco);
    ASSERT_NE(tabla, nullptr);
    ASSERT_EQ(tabla->rows(), grilla.CantidadFilas() + 1);
    const QStringList esperados = {
        QStringLiteral("Línea uno\u2028Línea dos"), QStringLiteral("Uno\u2028Dos\u2028Tres"),
        QStringLiteral("Solo\u2028CR"), QStringLiteral("Doble\u2028\u2028salto")};
    for (int i = 0; i < esperados.size(); ++i) {
        const QTextTableCell celda = tabla->cellAt(primera + 1 + i, 2);
        QTextCursor cursor = celda.firstCursorPosition();
        cursor.setPosition(celda.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        EXPECT_EQ(cursor.selectedText(), esperados[i]);  // <br> es U+2028 en QTextDocument
    }
}

// En la hoja, un texto de varias líneas lleva un formato que lo ajusta a la celda; los
// textos de una línea no.
TEST_F(Exportaciones, LibroXlsxAjustaLosTextosDeVariasLineas) {
    const int primera = AgregarTextosConSaltos();
    const QString archivo = Ruta("saltos.xlsx");
    ExportarExcel(grilla, archivo);
    const QMap<QString, Celda> celdas = CeldasDeLaHoja(archivo);
    const QMap<QString, EstiloCelda> estilos = EstilosDeLaHoja(archivo);
    for (int i = 0; i < kTextosConSaltos.size(); ++i) {
        const QString referencia = QStringLiteral("C%1").arg(primera + 2 + i);
        EXPECT_EQ(TextoDeHoja(celdas.value(referencia).valor), kTextosConSaltos[i]);
        EXPECT_TRUE(estilos.value(referencia).ajusta) << referencia.toStdString();
        EXPECT_FALSE(estilos.value(QStringLiteral("B%1").arg(primera + 2 + i)).ajusta);
    }
    EXPECT_FALSE(estilos.value(QStringLiteral("C2")).ajusta);
    EXPECT_FALSE(estilos.value(QStringLiteral("C6")).ajusta);
    EXPECT_FALSE(estilos.value(QStringLiteral("B1")).ajusta);
    EXPECT_EQ(estilos.value(QStringLiteral("A2")).formato,
              QStringLiteral("#,##0.00"));  // el número sigue igual
}

// Alturas propias de las filas de la primera hoja (número de fila -> puntos) y la altura
// de una fila sin altura propia.
struct AlturasHoja {
    QMap<int, double> propias;
    double comun = 0;
};

AlturasHoja AlturasDeLaHoja(const QString& archivo) {
    AlturasHoja alturas;
    QXmlStreamReader hoja(LeerZip(archivo).value(QStringLiteral("xl/worksheets/sheet1.xml")));
    while (!hoja.atEnd()) {
        hoja.readNext();
        if (!hoja.isStartElement()) continue;
        const QXmlStreamAttributes atributos = hoja.attributes();
        if (hoja.name() == QLatin1String("sheetFormatPr"))
            alturas.comun = atributos.value(QStringLiteral("defaultRowHeight")).toDouble();
        else if (hoja.name() == QLatin1String("row") &&
                 atributos.value(QStringLiteral("customHeight")) == QLatin1String("1"))
            alturas.propias.insert(atributos.value(QStringLiteral("r")).toInt(),
                                   atributos.value(QStringLiteral("ht")).toDouble());
    }
    return alturas;
}

// Las planillas no calculan la altura al abrir: cada fila con un texto de varias líneas
// trae la altura de su texto más largo; las demás, ninguna. Una columna oculta no cuenta.
TEST_F(Exportaciones, LibroXlsxDaASusFilasLaAlturaDeSusLineas) {
    const int primera = AgregarTextosConSaltos();
    const QString cuatro = QStringLiteral("a\nb\nc\nd");
    modelo->AgregarFila({QStringLiteral("G0"), QStringLiteral("Dos\nlíneas"), 1.0, 2, cuatro});
    modelo->AgregarFila({QStringLiteral("G1"), QStringLiteral("Una"), 1.0, 2, cuatro});
    modelo->AgregarFila({QStringLiteral("G2\n2\n3\n4"), QStringLiteral("x\ny"), 1.0, 2});
    modelo->AgregarFila({QStringLiteral("G3"), QStringLiteral("linea\n").repeated(60), 1.0});
    const QString archivo = Ruta("alturas.xlsx");
    ExportarExcel(grilla, archivo);
    const AlturasHoja alturas = AlturasDeLaHoja(archivo);
    ASSERT_GT(alturas.comun, 0);
    // Fila de la hoja (la 1 es la de títulos) -> líneas que tiene que mostrar.
    QMap<int, int> esperadas;
    const int lineas[] = {2, 3, 2, 3, 2, 1, 4};
    for (int i = 0; i < std::ssize(lineas); ++i)
        if (lineas[i] > 1) esperadas.insert(primera + 2 + i, lineas[i]);
    const int ultima = grilla.CantidadFilas() + 1;
    ASSERT_EQ(alturas.propias.size(), esperadas.size() + 1) << "filas con altura propia";
    for (auto e = esperadas.cbegin(); e != esperadas.cend(); ++e) {
        SCOPED_TRACE(e.key());
        const double altura = alturas.propias.value(e.key());
        EXPECT_GE(altura, e.value() * alturas.comun);
        EXPECT_LT(altura, (e.value() + 1) * alturas.comun);
    }
    // Sesenta y una líneas no entran en una fila: queda la más alta que admite la hoja.
    EXPECT_EQ(alturas.propias.value(ultima), 409.0);
}

// Un tabulador dentro de una celda se escribe como un blanco, igual que un salto de
// línea: cada celda queda en su columna.
TEST_F(Exportaciones, TextoConTabuladoresEnLasCeldasConservaLasColumnas) {
    struct Caso {
        QString celda;
        QString escrita;
    };
    const Caso casos[] = {
        {QStringLiteral("Tornillo\tM6"), QStringLiteral("Tornillo M6")},
        {QStringLiteral("\tal principio"), QStringLiteral(" al principio")},
        {QStringLiteral("al final\t"), QStringLiteral("al final ")},
        {QStringLiteral("dos\t\tseguidos"), QStringLiteral("dos  seguidos")},
        {QStringLiteral("tab\ty\r\nsalto"), QStringLiteral("tab y salto")},
    };
    const int primera = grilla.CantidadFilas();
    for (int i = 0; i < std::ssize(casos); ++i)
        modelo->AgregarFila({QStringLiteral("T%1\t").arg(i), casos[i].celda, 1.0, 2});
    const QString archivo = Ruta("tabuladores.txt");
    ExportarTexto(grilla, archivo);
    QStringList lineas = DesdeCp1252(LeerArchivo(archivo)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lineas.takeLast(), QString());
    ASSERT_EQ(lineas.size(), grilla.CantidadFilas() + 1);
    for (int i = 0; i < std::ssize(casos); ++i) {
        SCOPED_TRACE(casos[i].escrita.toStdString());
        const QStringList celdas = lineas[primera + 1 + i].split(QLatin1Char('\t'));
        ASSERT_EQ(celdas.size(), 4);
        EXPECT_EQ(celdas[0], QStringLiteral(" 1,00"));
        EXPECT_EQ(celdas[1], QStringLiteral("T%1 ").arg(i));
        EXPECT_EQ(celdas[2], casos[i].escrita);
        EXPECT_EQ(celdas[3], QStringLiteral("2"));
    }
}

// Las fechas de la hoja muestran lo que muestra la grilla: solo la fecha en una columna
// de fechas (sin "00:00"), la hora con segundos donde la grilla los muestra; el valor
// guarda el momento entero.
TEST(ExportacionFechas, LibroXlsxConElFormatoDeFechaDeLaGrilla) {
    CarpetaPrograma carpeta;
    ModeloMemoria modelo(
        {{QStringLiteral("dia"), QStringLiteral("DIA"), TipoCampo::FechaHora,
          QStringLiteral("dd/MM/yyyy")},
         {QStringLiteral("minuto"), QStringLiteral("MINUTO"), TipoCampo::FechaHora,
          QStringLiteral("dd/MM/yyyy HH:mm")},
         {QStringLiteral("segundo"), QStringLiteral("SEGUNDO"), TipoCampo::FechaHora,
          QStringLiteral("dd/MM/yyyy HH:mm:ss")},
         {QStringLiteral("libre"), QStringLiteral("LIBRE"), TipoCampo::FechaHora, QString()}});
    const QDateTime conHora(QDate(2024, 1, 2), QTime(14, 5, 9));
    const QDateTime medianoche(QDate(2024, 1, 2), QTime(0, 0));
    modelo.FijarFilas(
        {{conHora, conHora, conHora, conHora}, {medianoche, medianoche, medianoche, medianoche}});
    Grilla grilla;
    grilla.FijarModelo(&modelo);
    for (const char* campo : {"dia", "minuto", "segundo", "libre"})
        grilla.AgregarColumna(QLatin1String(campo), 80);
    const QString archivo = carpeta.Ruta(QStringLiteral("fechas.xlsx"));
    ExportarExcel(grilla, archivo);

    const QMap<QString, Celda> celdas = CeldasDeLaHoja(archivo);
    const QMap<QString, EstiloCelda> estilos = EstilosDeLaHoja(archivo);
    struct Caso {
        const char* celda;
        QString formato;
        QDateTime momento;
    };
    const Caso casos[] = {
        {"A2", QStringLiteral("dd/mm/yyyy"), conHora},
        {"A3", QStringLiteral("dd/mm/yyyy"), medianoche},
        {"B2", QStringLiteral("dd/mm/yyyy hh:mm"), conHora},
        {"B3", QStringLiteral("dd/mm/yyyy hh:mm"), medianoche},
        {"C2", QStringLiteral("dd/mm/yyyy hh:mm:ss"), conHora},
        {"C3", QStringLiteral("dd/mm/yyyy hh:mm:ss"), medianoche},
        {"D2", QStringLiteral("dd/mm/yyyy hh:mm:ss"), conHora},
        {"D3", QStringLiteral("dd/mm/yyyy"), medianoche},
    };
    const QDateTime origen(QDate(1899, 12, 30), QTime(0, 0));
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.celda);
        EXPECT_EQ(estilos.value(QString::fromLatin1(caso.celda)).formato, caso.formato);
        bool numero = false;
        const double serie = celdas.value(QString::fromLatin1(caso.celda)).valor.toDouble(&numero);
        ASSERT_TRUE(numero);
        EXPECT_EQ(origen.addMSecs(qRound64(serie * 86400000.0)), caso.momento);
    }
}

// Los números del libro (importes con centavos, fechas con hora, anchos de columna y
// márgenes) se escriben con punto aunque el usuario use coma decimal. Esta prueba corre
// en es_AR (lo fija su CMakeLists): escribe el libro así y otra vez con la biblioteca de
// C en C.UTF-8, y las dos hojas deben ser iguales byte a byte.
TEST(LibroXlsxBajoEsAr, LosNumerosDelLibroSonLosMismosQueEnC) {
    ASSERT_EQ(QLocale::system().decimalPoint(), QStringLiteral(","))
        << "la prueba espera el idioma es_AR.UTF-8";
    CarpetaPrograma carpeta;
    ModeloMemoria modelo({{QStringLiteral("importe"), QStringLiteral("IMPORTE"), TipoCampo::Real,
                           QStringLiteral(" ,0.00;- ,0.00")},
                          {QStringLiteral("momento"), QStringLiteral("MOMENTO"),
                           TipoCampo::FechaHora, QStringLiteral("dd/MM/yyyy HH:mm")}});
    const QDateTime tarde(QDate(2026, 6, 22), QTime(17, 57));
    modelo.FijarFilas({{30371.28, tarde}, {-0.5, tarde.addSecs(-3600)}});
    Grilla grilla;
    grilla.FijarModelo(&modelo);
    grilla.AgregarColumna(QStringLiteral("importe"), 132);
    grilla.AgregarColumna(QStringLiteral("momento"), 95);

    const QString enEsAr = carpeta.Ruta(QStringLiteral("es_AR.xlsx"));
    ExportarExcel(grilla, enEsAr);
    const QByteArray idiomaPrevio = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
    const QString enC = carpeta.Ruta(QStringLiteral("C.xlsx"));
    ExportarExcel(grilla, enC);
    std::setlocale(LC_ALL, idiomaPrevio.constData());
    NumerosConPuntoEnLaBibliotecaC();

    const QByteArray hoja = LeerZip(enEsAr).value(QStringLiteral("xl/worksheets/sheet1.xml"));
    ASSERT_FALSE(hoja.isEmpty());
    // Como texto, para que una diferencia se lea en el informe.
    EXPECT_EQ(QString::fromUtf8(hoja),
              QString::fromUtf8(LeerZip(enC).value(QStringLiteral("xl/worksheets/sheet1.xml"))));
    EXPECT_EQ(QString::fromUtf8(LeerZip(enEsAr).value(QStringLiteral("xl/styles.xml"))),
              QString::fromUtf8(LeerZip(enC).value(QStringLiteral("xl/styles.xml"))));

    const QMap<QString, Celda> celdas = CeldasDeLaHoja(enEsAr);
    EXPECT_EQ(celdas.value(QStringLiteral("A2")).valor.toDouble(), 30371.28);
    EXPECT_EQ(celdas.value(QStringLiteral("A3")).valor.toDouble(), -0.5);
    const QDateTime origen(QDate(1899, 12, 30), QTime(0, 0));
    bool numero = false;
    const double serie = celdas.value(QStringLiteral("B2")).valor.toDouble(&numero);
    ASSERT_TRUE(numero);
    EXPECT_EQ(origen.addMSecs(qRound64(serie * 86400000.0)), tarde);

    // Anchos y márgenes: números que cualquier planilla lee, con su parte decimal.
    QXmlStreamReader xml(hoja);
    QList<double> anchos;
    double margenIzquierdo = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        bool valido = false;
        if (xml.name() == QLatin1String("col")) {
            anchos << xml.attributes().value(QStringLiteral("width")).toDouble(&valido);
            EXPECT_TRUE(valido)
                << xml.attributes().value(QStringLiteral("width")).toString().toStdString();
        } else if (xml.name() == QLatin1String("pageMargins")) {
            margenIzquierdo = xml.attributes().value(QStringLiteral("left")).toDouble(&valido);
            EXPECT_TRUE(valido);
        }
    }
    ASSERT_EQ(anchos.size(), 2);
    EXPECT_GT(anchos[0], 18.0);  // 132 px / 7 con el relleno de la planilla
    EXPECT_LT(anchos[0], 20.0);
    EXPECT_NE(anchos[0], std::floor(anchos[0]));
    EXPECT_DOUBLE_EQ(margenIzquierdo, 0.7);
}

TEST(FormatoHojaCalculo, FormatosDeLaGrilla) {
    EXPECT_EQ(FormatoHojaCalculo(QStringLiteral(" ,0.00;- ,0.00")), QStringLiteral("#,##0.00"));
    EXPECT_EQ(FormatoHojaCalculo(QStringLiteral("0.###")), QStringLiteral("0.000"));
    EXPECT_EQ(FormatoHojaCalculo(QStringLiteral("0")), QStringLiteral("0"));
    EXPECT_EQ(FormatoHojaCalculo(QStringLiteral("")), QString());
}

}  // namespace
