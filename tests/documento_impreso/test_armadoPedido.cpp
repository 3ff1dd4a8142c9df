/*
 * Tests how the printed order is built: which letterhead image ArmarDocumentoPedido picks for each
 * order type, with or without config.xml; that an unreadable letterhead throws; how the detail
 * table's columns, widths, alignment and totals come out; and how CargarDocumentoPedido reads a
 * header and its live lines from the database. Each test works in its own CarpetaPrograma. The
 * letterhead JPEGs differ only in width, so the width recorded in the document shows which file
 * was used.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QLocale>

#include "core/baseDatos.h"
#include "core/errores.h"
#include "logica/impreso/armadoPedido.h"
#include "logica/impreso/escritorRtf.h"
#include "logica/impreso/rtfConMembrete.h"
#include "support/carpetaPrograma.h"
#include "support/pedidosPrueba.h"

namespace {

// Un JPEG de ese ancho, para saber qué archivo tomó el membrete.
QByteArray Jpeg(int ancho) {
    // Only the width varies between calls; the fixed height of 10 and the fill colour keep the
    // files otherwise alike.
    QImage imagen(ancho, 10, QImage::Format_RGB32);
    imagen.fill(Qt::darkBlue);
    QByteArray datos;
    QBuffer salida(&datos);
    salida.open(QIODevice::WriteOnly);
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(imagen.save(&salida, "JPEG"));
    return datos;
}

// El pedido (tipo 2) lleva el membrete que nombra config.xml; los presupuestos, el de
// Config/membrete.jpg. Ancho 0: sin membrete.
TEST(ArmadoDocumento, MembreteSegunElTipo) {
    struct Caso {
        const char* nombre;
        TipoPedido tipo;
        bool conConfigXml;
        int ancho;
    };
    const Caso casos[] = {
        {"terceros", TipoPedido::PresupuestoTerceros, true, 30},
        {"presupuesto propio", TipoPedido::Presupuesto, false, 30},
        {"pedido sin config.xml", TipoPedido::Factura, false, 0},
        {"pedido con config.xml", TipoPedido::Factura, true, 50},
    };
    // A fresh program folder per case, so a config.xml or logo written by one case cannot be seen
    // by the next.
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        CarpetaPrograma carpeta;
        // Config/membrete.jpg, 30 wide, is present in every case, so a width of 50 can only come
        // from the logo that config.xml points to.
        GuardarBytes(Jpeg(30), carpeta.CrearCarpetaConfig() + QStringLiteral("membrete.jpg"));
        if (caso.conConfigXml) {
            GuardarBytes(Jpeg(50), carpeta.CrearCarpeta(QStringLiteral("membrete")) +
                                       QStringLiteral("logo.jpg"));
            // The second line of config.xml ends in cd_membrete/logo.jpg, and the case expects
            // width 50, i.e. the local membrete/logo.jpg. The order takes it while the third-party
            // quote stays on Config/membrete.jpg.
            GuardarBytes("x\r\nhttps://127.0.0.1/cd_membrete/logo.jpg\r\n",
                         carpeta.Ruta(QStringLiteral("config.xml")));
        }
        // Empty header text, a total of 0 and no lines: only the letterhead matters here.
        const PedidoArmado armado = ArmarDocumentoPedido(Cabecera(caso.tipo, "", 0), {});
        // Width 0 marks the order without config.xml, which gets no letterhead even though
        // Config/membrete.jpg exists.
        if (caso.ancho == 0) {
            EXPECT_TRUE(RichViewVacio(armado.membrete));
            continue;
        }
        ASSERT_EQ(armado.membrete.elementos.size(), 1u);
        EXPECT_EQ(armado.membrete.elementos[0].imagen.ancho, caso.ancho);
    }
}

// Bytes that are not an image in Config/membrete.jpg must make building a quote throw
// ErrorAplicacion, not produce an empty letterhead.
TEST(ArmadoDocumento, MembreteIlegibleLanza) {
    CarpetaPrograma carpeta;
    GuardarBytes("no es una imagen", carpeta.CrearCarpetaConfig() + QStringLiteral("membrete.jpg"));
    EXPECT_THROW(ArmarDocumentoPedido(Cabecera(TipoPedido::Presupuesto, "", 0), {}),
                 ErrorAplicacion);
}

// Las celdas y los totales del documento dicen lo mismo que el texto.
TEST(ArmadoDocumento, TablasConLasColumnasYAnchosDelTipo) {
    CarpetaPrograma carpeta;
    // The C locale is set only around the build, so the amounts use '.' whatever the machine
    // locale; afterwards it is set to the system locale, not to whatever was set before.
    QLocale::setDefault(QLocale::c());
    const PedidoArmado documento =
        ArmarDocumentoPedido(Cabecera(TipoPedido::PresupuestoTerceros, "", 150),
                             {Linea("T1", "Lámpara", 1, 21, 0, 0, 3, 0, 0, 100),
                              Linea("T2", "Cable", 0.5, 10.5, 0, 0, 0, 0, 0, 50)});
    QLocale::setDefault(QLocale::system());
    std::vector<const TablaDocumento*> tablas;
    QStringList textos;
    // Tables and plain texts are collected separately in document order, so tablas[1] is the
    // detail table and textos.back() is the last text written.
    for (const Elemento& elemento : documento.documento.elementos) {
        if (elemento.tipo == TipoElemento::Tabla) tablas.push_back(elemento.tabla.get());
        if (elemento.tipo == TipoElemento::Texto) textos << elemento.texto;
    }
    ASSERT_EQ(tablas.size(), 2u);
    // The first table's top-left cell has a grey (192,192,192) background.
    EXPECT_EQ(tablas[0]->En(0, 0).fondo, QColor(192, 192, 192));
    const TablaDocumento& detalle = *tablas[1];
    // Three rows: one heading row plus the two lines passed in.
    EXPECT_EQ(detalle.filas, 3);
    EXPECT_EQ(detalle.anchosColumna, (std::vector<int>{10, 40, 10, 15, 15, 10, 15, 15}));
    // Amount cells carry the leading space that TextoImporte adds and are right-aligned, while the
    // description column is left-aligned.
    EXPECT_EQ(detalle.En(1, 4).contenido->elementos[0].texto, QStringLiteral(" 40.33"));
    EXPECT_EQ(detalle.En(1, 4).contenido->elementos[0].estiloParrafo, epDerecha);
    EXPECT_EQ(detalle.En(1, 1).contenido->elementos[0].estiloParrafo, epIzquierda);
    // Row 2 is "Cable": its amount column shows " 0" with the leading space, but the quantity 0.5
    // in column 2 uses the plain number form with no space.
    EXPECT_EQ(detalle.En(2, 3).contenido->elementos[0].texto, QStringLiteral(" 0"));
    EXPECT_EQ(detalle.En(2, 2).contenido->elementos[0].texto, QStringLiteral("0.5"));
    EXPECT_TRUE(textos.contains(QStringLiteral("Total Con IVA: ")));
    // The grand total is the last text element and comes after the "Total Con IVA: " label.
    EXPECT_EQ(textos.back(), QStringLiteral(" 176.25"));
    EXPECT_TRUE(RichViewVacio(documento.membrete));  // no hay Config/membrete.jpg
}

TEST(CargarDocumentoPedido, CabeceraYLineasVivasEnOrden) {
    CarpetaPrograma carpeta;
    BaseDatos base;
    base.Abrir(carpeta.CrearBaseDatos());
    // Two headers, 111111 live and 222222 deleted. Four lines: one deleted line of 111111 and one
    // belonging to a third order, 333333, which has no header.
    base.Ejecutar(QStringLiteral(
        "insert into cd_pedidos (pedido, tipo_pedido, codigo_pedido, fecha, total_carro, "
        "persona_contacto, telefono_contacto, comentarios, borrado, dirty) values "
        "(111111, 3, 'PRESUPUESTO-1', '2024-03-05 09:15:00', 30.5, 'Ana', '555', 'nota', 'N', 'S'),"
        "(222222, 3, 'PRESUPUESTO-2', '2024-03-06 09:15:00', 0, '', '', '', 'S', 'S');"
        "insert into cd_detalle_pedidos (detalle_pedido, pedido, codigo, descripcion, peso, iva, "
        "precio_original, precio_con_iva, cantidad, sub_total, importe_iva, precio_final, "
        "borrado, dirty) values "
        "(3, 111111, 'Z', 'ultima', 1, 0, 5, 5, 1, 5, 0, 5, 'N', 'S'),"
        "(1, 111111, 'X', 'borrada', 1, 0, 5, 5, 1, 5, 0, 5, 'S', 'S'),"
        "(2, 111111, 'Y', 'segunda', 2.5, 21, 10, 12.1, 2, 20, 4.2, 25.5, 'N', 'S'),"
        "(4, 333333, 'W', 'de otro', 1, 0, 5, 5, 1, 5, 0, 5, 'N', 'S');"));
    const DocumentoPedido documento = CargarDocumentoPedido(base, 111111);
    EXPECT_EQ(documento.cabecera.codigo_pedido, QStringLiteral("PRESUPUESTO-1"));
    EXPECT_EQ(documento.cabecera.tipo_pedido, TipoPedido::Presupuesto);
    EXPECT_EQ(documento.cabecera.fecha, QDateTime(QDate(2024, 3, 5), QTime(9, 15)));
    EXPECT_DOUBLE_EQ(documento.cabecera.total_carro, 30.5);
    EXPECT_EQ(documento.cabecera.comentarios, QStringLiteral("nota"));
    ASSERT_EQ(documento.lineas.size(), 2u);
    // Lines come back in insertion order, not by id: 'ultima' (id 3) was inserted first and comes
    // first, the deleted id 1 is dropped, and id 4 belongs to another order.
    EXPECT_EQ(documento.lineas[0].codigo, QStringLiteral("Z"));
    EXPECT_EQ(documento.lineas[1].descripcion, QStringLiteral("segunda"));
    EXPECT_EQ(documento.lineas[1].cantidad, 2);
    EXPECT_DOUBLE_EQ(documento.lineas[1].precio_con_iva, 12.1);
    EXPECT_DOUBLE_EQ(documento.lineas[1].precio_final, 25.5);

    // Both a deleted header and an id that does not exist throw, rather than returning an empty
    // document.
    EXPECT_THROW(CargarDocumentoPedido(base, 222222), ErrorAplicacion);
    EXPECT_THROW(CargarDocumentoPedido(base, 999999), ErrorAplicacion);
}

}  // namespace
