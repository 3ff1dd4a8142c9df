/*
 * Tests the outputs that leave the program as files: mailing an order with an RTF attachment, and
 * saving a preview as HTML with its pictures beside it. The Correo fixture points TMPDIR at a
 * per-test temporary directory so parallel runs don't collide on the fixed attachment name, and
 * TearDown restores the variable. Each check reads the written files back and inspects what the
 * desktop, dialog and message doubles recorded.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/cp1252.h"
#include "core/errores.h"
#include "core/reloj.h"
#include "dobles.h"
#include "logica/impreso/armadoPedido.h"
#include "logica/impreso/escritorHtml.h"
#include "logica/impreso/escritorRtf.h"
#include "support/carpetaPrograma.h"
#include "support/grabadorMensajes.h"
#include "support/relojInstalado.h"
#include "ventanas/impresion/PreviewFrm.h"
#include "ventanas/impresion/salidaPedido.h"

namespace {

// Drops the empty piece after the final newline and requires each line to end in '\r' before
// chopping it, so "a\r\nb\r\n" gives {"a", "b"}, while an LF-only line is reported and loses its
// last character.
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
    void SetUp() override {
        // qgetenv gives an empty array for an unset variable, so TearDown then sets it to an empty
        // value.
        anterior = qgetenv("TMPDIR");
        qputenv("TMPDIR", temporal.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("TMPDIR", anterior); }
    // The expected name is the order code PRESUPUESTO-9/x set in Enviar without its slash.
    QString Adjunto() { return CarpetaTemporalSistema() + QStringLiteral("PRESUPUESTO-9x.rtf"); }
    void Copiar(const QString& destino) {
        // QFile::copy does not overwrite an existing file, so the target is removed first.
        QFile::remove(destino);
        ASSERT_TRUE(QFile::copy(QStringLiteral(TARVINEX_MEMBRETE_DEMO), destino));
    }
    void Enviar(TipoPedido tipo) {
        DocumentoPedido muestra = Muestra(tipo, 2);
        muestra.cabecera.codigo_pedido = QStringLiteral("PRESUPUESTO-9/x");
        // Removing the old attachment means every later read sees only this send's output.
        QFile::remove(Adjunto());
        // Third argument true takes the mail path, which opens no dialog.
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
    carpeta.CrearCarpetaConfig();
    Copiar(carpeta.Ruta(QStringLiteral("Config/membrete.jpg")));
    // Hidden entries are listed too, to catch any intermediate file left behind by the send.
    const QStringList antes = QDir(carpeta.Carpeta()).entryList(QDir::AllEntries | QDir::Hidden);
    Enviar(TipoPedido::Presupuesto);

    // The mail carries the subject with the order code, an empty second field and the attachment
    // path.
    ASSERT_EQ(dobles.escritorio().correos.size(), 1);
    EXPECT_EQ(dobles.escritorio().correos[0],
              (EscritorioGrabado::Correo{QStringLiteral("Pedido Nro: PRESUPUESTO-9/x"), QString(),
                                         Adjunto()}));
    EXPECT_TRUE(dobles.dialogos().pedidos.isEmpty());  // ningún diálogo: el correo manda
    EXPECT_TRUE(mensajes->Mensajes().isEmpty());
    const QByteArrayList lineas = LineasCrLf(LeerArchivo(Adjunto()));
    ASSERT_GE(lineas.size(), 3);
    const QByteArray jpeg = LeerArchivo(QStringLiteral(TARVINEX_MEMBRETE_DEMO));
    // The header group centers the picture and embeds the JPEG bytes as hexadecimal.
    EXPECT_EQ(lineas[1], "{\\header \\pard\\fi0\\li0\\qc\\ri0\\sb0\\sa0\\itap0 {\\pict\\jpegblip " +
                             jpeg.toHex() + "} \\par}");
    EXPECT_TRUE(lineas[0].startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    EXPECT_FALSE(lineas[0].contains("pich"));
    EXPECT_TRUE(lineas.mid(2).join().contains("PRESUPUESTO-9/x"));
    // Nada de archivos de paso en la carpeta del programa.
    EXPECT_EQ(QDir(carpeta.Carpeta()).entryList(QDir::AllEntries | QDir::Hidden), antes);
}

// Un pedido sin config.xml sale igual, sin membrete.
TEST_F(Correo, PedidoSinConfigSaleSinMembrete) {
    carpeta.CrearCarpetaConfig();
    // This image is not the one used for orders, so the attachment has no header group and its
    // second line is the generator group.
    Copiar(carpeta.Ruta(QStringLiteral("Config/membrete.jpg")));  // no es el de los pedidos
    Enviar(TipoPedido::Factura);
    ASSERT_EQ(dobles.escritorio().correos.size(), 1);
    const QByteArray rtf = LeerArchivo(Adjunto());
    EXPECT_FALSE(rtf.contains("pich"));
    EXPECT_FALSE(rtf.contains("{\\header"));
    EXPECT_EQ(LineasCrLf(rtf)[1], "{\\*\\generator Tarvinex;}");
}

TEST_F(Correo, PedidoConElMembreteQueNombraConfigXml) {
    // The second line of config.xml names a picture whose file name matches the logo copied into
    // the membrete folder, which is enough to produce a header group.
    carpeta.CrearCarpeta(QStringLiteral("membrete"));
    Copiar(carpeta.Ruta(QStringLiteral("membrete/logo.jpg")));
    QFile config(carpeta.Ruta(QStringLiteral("config.xml")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("x\r\nhttps://127.0.0.1/cd_membrete/logo.jpg\r\n");
    config.close();
    Enviar(TipoPedido::Factura);
    EXPECT_TRUE(LineasCrLf(LeerArchivo(Adjunto()))[1].startsWith("{\\header "));
}

TEST_F(Correo, SinProgramaDeCorreoAvisaYRegistra) {
    // Without a mail program the attachment still stays in the temporary folder, and the same
    // error text goes to Errores.log, read back as CP1252.
    dobles.escritorio().hayCorreo = false;
    Enviar(TipoPedido::Presupuesto);
    ASSERT_EQ(mensajes->Mensajes().size(), 1);
    EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::Error);
    // Dice dónde quedó el documento, para mandarlo a mano.
    EXPECT_TRUE(mensajes->Mensajes()[0].texto.endsWith(QStringLiteral(" El archivo quedó en ") +
                                                       QDir::toNativeSeparators(Adjunto())))
        << mensajes->Mensajes()[0].texto.toStdString();
    EXPECT_TRUE(QFile::exists(Adjunto()));
    const QString log = DesdeCp1252(LeerArchivo(carpeta.Ruta(QStringLiteral("Errores.log"))));
    EXPECT_TRUE(log.contains(mensajes->Mensajes()[0].texto)) << log.toStdString();
}

// El HTML lleva el título "rii", el membrete arriba y los dibujos como archivos al lado.
TEST(GuardarHTML, TituloYDibujosJuntoAlArchivo) {
    CarpetaPrograma carpeta;
    DoblesInstalados dobles;
    // With the random source fixed at 0.5, the picture is named 50001.jpg.
    AzarInstalado azar([] { return 0.5; });
    carpeta.CrearCarpetaConfig();
    QFile::copy(QStringLiteral(TARVINEX_MEMBRETE_DEMO),
                carpeta.Ruta(QStringLiteral("Config/membrete.jpg")));
    const DocumentoPedido muestra = Muestra(TipoPedido::Presupuesto, 1);
    const PedidoArmado documento = ArmarDocumentoPedido(muestra.cabecera, muestra.lineas);
    TfrmPreview vista;
    const QString archivo =
        carpeta.CrearCarpeta(QStringLiteral("html")) + QStringLiteral("doc.htm");
    // GuardarHTML copies the letterhead JPEG unchanged next to the page.
    vista.GuardarHTML(documento.documento, &documento.membrete, archivo);

    const QString html = DesdeCp1252(LeerArchivo(archivo));
    EXPECT_TRUE(html.contains(QStringLiteral("<title>rii</title>")));
    const QStringList dibujos = QDir(carpeta.Ruta(QStringLiteral("html")))
                                    .entryList({QStringLiteral("*.jpg")}, QDir::Files);
    ASSERT_EQ(dibujos.size(), 1);
    EXPECT_EQ(dibujos[0], QStringLiteral("50001.jpg"));
    EXPECT_EQ(LeerArchivo(carpeta.Ruta(QStringLiteral("html/50001.jpg"))),
              LeerArchivo(QStringLiteral(TARVINEX_MEMBRETE_DEMO)));
    const qsizetype imagen = html.indexOf(QStringLiteral("<img src=\"50001.jpg\""));
    EXPECT_GE(imagen, 0);
    // The picture precedes the order number, so the letterhead sits at the top.
    EXPECT_LT(imagen, html.indexOf(QStringLiteral("Nro. Pedido")));
    EXPECT_TRUE(html.contains(QStringLiteral("Descripción")));
    // El membrete de muestra (1200 píxeles a 165 por pulgada) ocupa el ancho de la tabla.
    EXPECT_TRUE(
        html.contains(QStringLiteral("<img src=\"50001.jpg\" width=\"680\" height=\"113\"")))
        << html.mid(imagen, 80).toStdString();
    // The table width equals the picture width of 680.
    EXPECT_TRUE(html.contains(QStringLiteral("<table width=\"680\"")));
}

}  // namespace
