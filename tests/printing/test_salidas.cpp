/*
 * Tests the mail, RTF and HTML outputs of order documents. The Correo fixture points the system
 * temporary folder at a folder of its own for each test. It runs ImprimirPedido in mail mode and
 * reads back the RTF attachment, checking the letterhead picked for each order type and what the
 * desktop double received. Standalone tests cover when a letterhead counts as empty, RTF escaping
 * with the fallback to plain RTF, and the HTML title and letterhead file. They also cover image
 * sizes derived from JPEG resolution, using the Jpeg helper that rewrites the JFIF density fields.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/cp1252.h"
#include "core/errores.h"
#include "core/reloj.h"
#include "dobles.h"
#include "logica/impreso/escritorHtml.h"
#include "logica/impreso/escritorRtf.h"
#include "support/carpetaPrograma.h"
#include "support/grabadorMensajes.h"
#include "ventanas/impresion/PreviewFrm.h"
#include "ventanas/impresion/salidaPedido.h"
#include "ventanas/impresion/vistaImprimirPedido.h"

namespace {

// Splits on LF and drops the empty piece after a final LF, then requires every line to end in CR
// and strips that CR; for "a\r\nb\r\n" the result is a and b. A line without CR fails the check
// but still loses its last byte.
QByteArrayList LineasCrLf(const QByteArray& texto) {
    QByteArrayList lineas = texto.split('\n');
    if (!lineas.isEmpty() && lineas.back().isEmpty()) lineas.removeLast();
    for (QByteArray& linea : lineas) {
        EXPECT_TRUE(linea.endsWith('\r'));
        linea.chop(1);
    }
    return lineas;
}

// Cada prueba con su propia carpeta temporal: las pruebas corren en paralelo y
// el adjunto tiene siempre el mismo nombre.
class Correo : public ::testing::Test {
  protected:
    // Adjunto builds on CarpetaTemporalSistema, so after this change the attachment lands inside
    // this test's folder; the old value is kept for TearDown.
    void SetUp() override {
        anterior = qgetenv("TMPDIR");
        qputenv("TMPDIR", temporal.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("TMPDIR", anterior); }
    // The slash in the order code "PRESUPUESTO-9/x" does not appear in the attachment name, which
    // is otherwise the code plus .rtf.
    QString Adjunto() { return CarpetaTemporalSistema() + QStringLiteral("PRESUPUESTO-9x.rtf"); }
    void Copiar(const QString& destino) {
        // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
        QFile::remove(destino);
        ASSERT_TRUE(QFile::copy(QStringLiteral(TARVINEX_MEMBRETE_DEMO), destino));
    }
    void Enviar(int tipo) {
        DocumentoPedido muestra = Muestra(tipo, 2);
        muestra.cabecera.codigo_pedido = QStringLiteral("PRESUPUESTO-9/x");
        // Removing the attachment first ensures the bytes read afterwards were written by this
        // send; true as third argument selects the mail path.
        QFile::remove(Adjunto());
        ImprimirPedido(muestra.cabecera, muestra.lineas, true, true);
    }

    QTemporaryDir temporal;
    QByteArray anterior;
    CarpetaPrograma carpeta;
    GrabadorInstalado mensajes;
    DoblesInstalados dobles;
};

// El segundo renglón del RTF es el grupo del encabezado con los datos del JPEG.
TEST_F(Correo, AdjuntaElRtfConElMembreteComoEncabezado) {
    // Type 3 takes its letterhead from Config/membrete.jpg; the folder listing taken here is
    // compared with the one taken at the end.
    carpeta.CrearCarpetaConfig();
    Copiar(carpeta.Ruta(QStringLiteral("Config/membrete.jpg")));
    const QStringList antes = QDir(carpeta.Carpeta()).entryList(QDir::AllEntries | QDir::Hidden);
    Enviar(3);

    ASSERT_EQ(dobles.escritorio().correos.size(), 1);
    // The subject carries the order code, the body is empty and the attachment is the file in the
    // temporary folder; no save dialog is opened.
    EXPECT_EQ(dobles.escritorio().correos[0],
              (QStringList{QStringLiteral("Pedido Nro: PRESUPUESTO-9/x"), QString(), Adjunto()}));
    EXPECT_TRUE(dobles.nombresIniciales.isEmpty());  // ningún diálogo: el correo manda
    EXPECT_TRUE(mensajes->Mensajes().isEmpty());
    const QByteArrayList lineas = LineasCrLf(LeerArchivo(Adjunto()));
    ASSERT_GE(lineas.size(), 3);
    const QByteArray jpeg = LeerArchivo(QStringLiteral(TARVINEX_MEMBRETE_DEMO));
    // The header group holds the JPEG as lowercase hex (QByteArray::toHex) inside a centred
    // paragraph.
    EXPECT_EQ(lineas[1], "{\\header \\pard\\fi0\\li0\\qc\\ri0\\sb0\\sa0\\itap0 {\\pict\\jpegblip " +
                             jpeg.toHex() + "} \\par}");
    EXPECT_TRUE(lineas[0].startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    // The first line carries no \pich picture-height keyword.
    EXPECT_FALSE(lineas[0].contains("pich"));
    EXPECT_TRUE(lineas.mid(2).join().contains("PRESUPUESTO-9/x"));
    // Nada de archivos de paso en la carpeta del programa.
    EXPECT_EQ(QDir(carpeta.Carpeta()).entryList(QDir::AllEntries | QDir::Hidden), antes);
}

// Un pedido sin config.xml sale igual, sin membrete.
TEST_F(Correo, PedidoSinConfigSaleSinMembrete) {
    carpeta.CrearCarpetaConfig();
    Copiar(carpeta.Ruta(QStringLiteral("Config/membrete.jpg")));  // no es el de los pedidos
    Enviar(2);
    ASSERT_EQ(dobles.escritorio().correos.size(), 1);
    const QByteArray rtf = LeerArchivo(Adjunto());
    EXPECT_FALSE(rtf.contains("pich"));
    EXPECT_FALSE(rtf.contains("{\\header"));
    // With no header group, the second line of the RTF is the generator group.
    EXPECT_EQ(LineasCrLf(rtf)[1], "{\\*\\generator Tarvinex;}");
}

TEST_F(Correo, PedidoConElMembreteQueNombraConfigXml) {
    // The image is placed at membrete/logo.jpg, matching the file name at the end of the second
    // line of config.xml, which is written with CRLF line ends.
    carpeta.CrearCarpeta(QStringLiteral("membrete"));
    Copiar(carpeta.Ruta(QStringLiteral("membrete/logo.jpg")));
    QFile config(carpeta.Ruta(QStringLiteral("config.xml")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("x\r\nhttps://127.0.0.1/cd_membrete/logo.jpg\r\n");
    config.close();
    Enviar(2);
    EXPECT_TRUE(LineasCrLf(LeerArchivo(Adjunto()))[1].startsWith("{\\header "));
}

TEST_F(Correo, SinProgramaDeCorreoAvisaYRegistra) {
    // The desktop reports no mail program. The single error shown must also be written to
    // Errores.log, which is read back through DesdeCp1252.
    dobles.escritorio().hayCorreo = false;
    Enviar(3);
    ASSERT_EQ(mensajes->Mensajes().size(), 1);
    EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::Error);
    const QString log = DesdeCp1252(LeerArchivo(carpeta.Ruta(QStringLiteral("Errores.log"))));
    EXPECT_TRUE(log.contains(mensajes->Mensajes()[0].texto)) << log.toStdString();
}

TEST(RichViewVacio, SoloSinElementosOUnTextoVacio) {
    // An empty document counts as empty, and so does one holding a single paragraph with empty
    // text. A second element, a one-space paragraph or an image makes it non-empty.
    Documento documento;
    EXPECT_TRUE(RichViewVacio(documento));
    documento.AgregarParrafo(QString(), etDato, epIzquierda);
    EXPECT_TRUE(RichViewVacio(documento));
    documento.Agregar(QString(), etDato);
    EXPECT_FALSE(RichViewVacio(documento));
    Documento conTexto;
    conTexto.AgregarParrafo(QStringLiteral(" "), etDato, epIzquierda);
    EXPECT_FALSE(RichViewVacio(conTexto));
    Documento conImagen;
    conImagen.AgregarImagen(Imagen{"\xff\xd8", 1, 1}, epIzquierda);
    EXPECT_FALSE(RichViewVacio(conImagen));
}

TEST(GuardarRTFConMembrete, MembreteVacioDaElRtfSimple) {
    CarpetaPrograma carpeta;
    Documento documento;
    // The text mixes braces, a backslash, non-ASCII characters and a tab to exercise RTF escaping;
    // right alignment must give \qr.
    documento.AgregarParrafo(QStringLiteral("Año {1} \\ ü€\tfin"), etDato, epDerecha);
    Documento membrete;
    membrete.AgregarParrafo(QString(), etDato, epIzquierda);
    const QString archivo = carpeta.Ruta(QStringLiteral("simple.rtf"));
    // A letterhead holding only an empty paragraph counts as none. The output then equals
    // EscribirRtf of the document alone, and no other file is left in the folder.
    GuardarRTFConMembrete(documento, &membrete, archivo);
    const QByteArray rtf = LeerArchivo(archivo);
    EXPECT_EQ(rtf, EscribirRtf(documento));
    EXPECT_TRUE(rtf.contains("A\\'f1o \\{1\\} \\\\ \\'fc\\'80\\tab fin")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("\\qr"));
    EXPECT_EQ(QDir(carpeta.Carpeta()).entryList(QDir::Files),
              QStringList{QStringLiteral("simple.rtf")});
    // A null letterhead with a path inside a missing folder throws ErrorAplicacion.
    EXPECT_THROW(
        GuardarRTFConMembrete(documento, nullptr, carpeta.Ruta(QStringLiteral("no/existe.rtf"))),
        ErrorAplicacion);
}

// El HTML lleva el título "rii", el membrete arriba y los dibujos como archivos al lado.
TEST(GuardarHTML, TituloYDibujosJuntoAlArchivo) {
    CarpetaPrograma carpeta;
    DoblesInstalados dobles;
    // A fixed random source makes the picture's file name predictable (50001.jpg); it is
    // uninstalled after saving so that later tests get the normal source.
    InstalarAzar([] { return 0.5; });
    carpeta.CrearCarpetaConfig();
    QFile::copy(QStringLiteral(TARVINEX_MEMBRETE_DEMO),
                carpeta.Ruta(QStringLiteral("Config/membrete.jpg")));
    TfmImprimirPedido documento;
    const DocumentoPedido muestra = Muestra(3, 1);
    documento.Armar(muestra.cabecera, muestra.lineas);
    TfrmPreview vista;
    const QString archivo =
        carpeta.CrearCarpeta(QStringLiteral("html")) + QStringLiteral("doc.htm");
    // The HTML goes into a folder of its own, so the only jpg found there is the one saved beside
    // it.
    vista.GuardarHTML(documento.Exportar(), &documento.Membrete(), archivo);
    InstalarAzar({});

    const QString html = DesdeCp1252(LeerArchivo(archivo));
    EXPECT_TRUE(html.contains(QStringLiteral("<title>rii</title>")));
    const QStringList dibujos = QDir(carpeta.Ruta(QStringLiteral("html")))
                                    .entryList({QStringLiteral("*.jpg")}, QDir::Files);
    ASSERT_EQ(dibujos.size(), 1);
    EXPECT_EQ(dibujos[0], QStringLiteral("50001.jpg"));
    EXPECT_EQ(LeerArchivo(carpeta.Ruta(QStringLiteral("html/50001.jpg"))),
              LeerArchivo(QStringLiteral(TARVINEX_MEMBRETE_DEMO)));
    // The image must come before the order number, so the letterhead sits above the document.
    const qsizetype imagen = html.indexOf(QStringLiteral("<img src=\"50001.jpg\""));
    EXPECT_GE(imagen, 0);
    EXPECT_LT(imagen, html.indexOf(QStringLiteral("Nro. Pedido")));
    EXPECT_TRUE(html.contains(QStringLiteral("Descripción")));
    // El membrete de muestra (1200 píxeles a 165 por pulgada) ocupa el ancho de la tabla.
    EXPECT_TRUE(
        html.contains(QStringLiteral("<img src=\"50001.jpg\" width=\"680\" height=\"113\"")))
        << html.mid(imagen, 80).toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<table width=\"680\"")));
}

// Un JPEG de ese tamaño y resolución (puntos por pulgada; 0: sin dato), con la unidad de
// la cabecera JFIF cambiada a la pedida (0 sin unidad, 1 por pulgada, 2 por centímetro).
QByteArray Jpeg(QSize tamano, int pppX, int pppY, int unidad) {
    QImage imagen(tamano, QImage::Format_RGB32);
    imagen.fill(Qt::darkCyan);
    // Qt stores resolution per metre, so points per inch are divided by 0.0254: 96 gives 3780.
    imagen.setDotsPerMeterX(qRound(pppX / 0.0254));
    imagen.setDotsPerMeterY(qRound(pppY / 0.0254));
    QByteArray datos;
    QBuffer salida(&datos);
    salida.open(QIODevice::WriteOnly);
    imagen.save(&salida, "JPEG");
    // Offsets follow the JFIF APP0 segment: the identifier sits at 6, the density unit at 13, and
    // the 16-bit big-endian X and Y densities at 14 and 16.
    EXPECT_EQ(datos.mid(6, 5), QByteArray("JFIF\0", 5));
    datos[13] = static_cast<char>(unidad);
    if (unidad == 2) {  // 50 puntos por centímetro: 127 por pulgada
        datos[14] = datos[16] = 0;
        datos[15] = datos[17] = 50;
    }
    return datos;
}

// La imagen del HTML mide lo que le da su resolución, como en el RTF, y nunca más que el
// ancho de la tabla del documento.
TEST(GuardarHtml, ImagenDelTamanoDeSuResolucionSinPasarLaTabla) {
    struct Caso {
        const char* nombre;
        QSize pixeles;
        int pppX, pppY, unidad;
        QSize esperado;
    };
    // Sizes convert pixels at 96 per inch: 600 at 192 gives 300, 400 at 72 gives 533, and 508 at
    // 50 per cm (127 per inch) gives 384. Unit 0 keeps the pixel size. Anything wider than 680 is
    // scaled to 680 keeping the ratio, so 1200×200 at 165 first becomes about 698×116 and then
    // 680×113.
    const Caso casos[] = {
        {"192 por pulgada: la mitad", {600, 100}, 192, 192, 1, {300, 50}},
        {"distinta en x e y", {400, 300}, 72, 144, 1, {533, 200}},
        {"por centímetro", {508, 254}, 0, 0, 2, {384, 192}},
        {"sin resolución: en píxeles", {500, 120}, 96, 96, 0, {500, 120}},
        {"más ancha que la tabla", {1200, 200}, 165, 165, 1, {680, 113}},
        {"sin resolución y más ancha", {1360, 100}, 96, 96, 0, {680, 50}},
    };
    // Captures the width and height of the first img tag.
    static const QRegularExpression img(
        QStringLiteral("<img src=\"[^\"]*\" width=\"(\\d+)\" height=\"(\\d+)\""));
    QTemporaryDir carpeta;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const QString dibujo = carpeta.filePath(QStringLiteral("dibujo.jpg"));
        GuardarBytes(Jpeg(caso.pixeles, caso.pppX, caso.pppY, caso.unidad), dibujo);
        Documento documento;
        documento.AgregarImagen(LeerImagen(dibujo), epIzquierda);
        // A one-cell table with preferred width 680 sets the limit the image may not exceed.
        Tabla& tabla = documento.AgregarTabla(1, 1);
        tabla.anchoPreferido = 680;
        tabla.anchosColumna = {680};
        const QString archivo = carpeta.filePath(QStringLiteral("doc.htm"));
        // Each case reuses the same file names, so it overwrites the picture and page of the
        // previous case.
        GuardarHtml(documento, archivo, QStringLiteral("rii"), QStringLiteral("1"));
        const QRegularExpressionMatch encontrado = img.match(DesdeCp1252(LeerArchivo(archivo)));
        ASSERT_TRUE(encontrado.hasMatch());
        EXPECT_EQ(QSize(encontrado.captured(1).toInt(), encontrado.captured(2).toInt()),
                  caso.esperado);
    }
}

}  // namespace
