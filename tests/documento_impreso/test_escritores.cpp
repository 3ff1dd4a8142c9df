/*
 * Tests the document writers. RichViewVacio decides when a document counts as empty.
 * GuardarRTFConMembrete falls back to the plain RTF from EscribirRtf when the letterhead is empty,
 * and escapes special and non-ASCII characters. GuardarHtml sizes an image from the resolution
 * stored in its JPEG and caps the width at the document table's width, keeping the aspect ratio.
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
#include "logica/impreso/documento.h"
#include "logica/impreso/escritorHtml.h"
#include "logica/impreso/escritorRtf.h"
#include "logica/impreso/rtfConMembrete.h"
#include "support/carpetaPrograma.h"

namespace {

QByteArray LeerArchivo(const QString& archivo) {
    QFile entrada(archivo);
    // An unreadable file gives an empty array, which then fails the comparison instead of aborting
    // the test.
    if (!entrada.open(QIODevice::ReadOnly)) return {};
    return entrada.readAll();
}

TEST(RichViewVacio, SoloSinElementosOUnTextoVacio) {
    Documento documento;
    EXPECT_TRUE(RichViewVacio(documento));
    // A single empty paragraph still counts as empty; adding any second element, even one with
    // empty text, makes the document non-empty.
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
    documento.AgregarParrafo(QStringLiteral("Año {1} \\ ü€\tfin"), etDato, epDerecha);
    Documento membrete;
    membrete.AgregarParrafo(QString(), etDato, epIzquierda);
    const QString archivo = carpeta.Ruta(QStringLiteral("simple.rtf"));
    GuardarRTFConMembrete(documento, &membrete, archivo);
    const QByteArray rtf = LeerArchivo(archivo);
    EXPECT_EQ(rtf, EscribirRtf(documento));
    EXPECT_TRUE(rtf.contains("A\\'f1o \\{1\\} \\\\ \\'fc\\'80\\tab fin")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("\\qr"));
    // With an empty letterhead no temporary or extra file is left beside the output.
    EXPECT_EQ(QDir(carpeta.Carpeta()).entryList(QDir::Files),
              QStringList{QStringLiteral("simple.rtf")});
    // A target inside a folder that does not exist throws ErrorAplicacion.
    EXPECT_THROW(
        GuardarRTFConMembrete(documento, nullptr, carpeta.Ruta(QStringLiteral("no/existe.rtf"))),
        ErrorAplicacion);
}

// Un JPEG de ese tamaño y resolución (puntos por pulgada; 0: sin dato), con la unidad de
// la cabecera JFIF cambiada a la pedida (0 sin unidad, 1 por pulgada, 2 por centímetro).
QByteArray Jpeg(QSize tamano, int pppX, int pppY, int unidad) {
    QImage imagen(tamano, QImage::Format_RGB32);
    imagen.fill(Qt::darkCyan);
    // Dots per inch become dots per metre, e.g. 192 / 0.0254 ≈ 7559.
    imagen.setDotsPerMeterX(qRound(pppX / 0.0254));
    imagen.setDotsPerMeterY(qRound(pppY / 0.0254));
    QByteArray datos;
    QBuffer salida(&datos);
    salida.open(QIODevice::WriteOnly);
    imagen.save(&salida, "JPEG");
    // Checks that the JFIF marker sits at bytes 6–10, so the fixed offsets below land inside the
    // JFIF header.
    EXPECT_EQ(datos.mid(6, 5), QByteArray("JFIF\0", 5));
    // Byte 13 is the JFIF density unit. Bytes 14–17 hold the big-endian X and Y densities, set
    // here to 50 each only for the per-centimetre case.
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
    // The expected size is pixels × 96 / density. For example, 400×300 at 72×144 gives 533×200,
    // and 508×254 at 50 per cm (127 per inch) gives 384×192. Sizes wider than 680 are scaled down
    // proportionally: 1200 at 165 gives about 698×116, which becomes 680×113. With unit 0 the
    // pixels are used as they are, so 1360×100 becomes 680×50.
    const Caso casos[] = {
        {"192 por pulgada: la mitad", {600, 100}, 192, 192, 1, {300, 50}},
        {"distinta en x e y", {400, 300}, 72, 144, 1, {533, 200}},
        {"por centímetro", {508, 254}, 0, 0, 2, {384, 192}},
        {"sin resolución: en píxeles", {500, 120}, 96, 96, 0, {500, 120}},
        {"más ancha que la tabla", {1200, 200}, 165, 165, 1, {680, 113}},
        {"sin resolución y más ancha", {1360, 100}, 96, 96, 0, {680, 50}},
    };
    static const QRegularExpression img(
        QStringLiteral("<img src=\"[^\"]*\" width=\"(\\d+)\" height=\"(\\d+)\""));
    QTemporaryDir carpeta;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const QString dibujo = carpeta.filePath(QStringLiteral("dibujo.jpg"));
        GuardarBytes(Jpeg(caso.pixeles, caso.pppX, caso.pppY, caso.unidad), dibujo);
        Documento documento;
        documento.AgregarImagen(LeerImagen(dibujo), epIzquierda);
        TablaDocumento& tabla = documento.AgregarTabla(1, 1);
        // The table width of 680 is the cap that the image must not exceed.
        tabla.anchoPreferido = 680;
        tabla.anchosColumna = {680};
        const QString archivo = carpeta.filePath(QStringLiteral("doc.htm"));
        GuardarHtml(documento, archivo, QStringLiteral("rii"), QStringLiteral("1"));
        const QRegularExpressionMatch encontrado = img.match(DesdeCp1252(LeerArchivo(archivo)));
        ASSERT_TRUE(encontrado.hasMatch());
        EXPECT_EQ(QSize(encontrado.captured(1).toInt(), encontrado.captured(2).toInt()),
                  caso.esperado);
    }
}

}  // namespace
