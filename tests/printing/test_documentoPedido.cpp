/*
 * Tests the order document in three forms: the text file, the table document and the database
 * load. Linea and Cabecera build plain records. The ArchivoTexto fixture sends those records
 * through ImprimirPedido with a fake save dialog and reads back the written bytes, while the
 * message recorder and the installed doubles capture the question or error shown and what was
 * opened. ArmadoDocumento checks the cells TfmImprimirPedido builds from the same data as the
 * type-1 text test. CargarDocumentoPedido fills a fresh database and checks which header and lines
 * come back.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>

#include "core/baseDatos.h"
#include "core/errores.h"
#include "dobles.h"
#include "support/carpetaPrograma.h"
#include "support/grabadorMensajes.h"
#include "ventanas/impresion/salidaPedido.h"
#include "ventanas/impresion/vistaImprimirPedido.h"

namespace {

// Arguments follow the LineaPedido fields in the order assigned below; the char strings are read
// as UTF-8, so accented descriptions reach the output as real characters.
LineaPedido Linea(const char* codigo, const char* descripcion, double peso, double iva,
                  double precio, double conIva, int cantidad, double subTotal, double importeIva,
                  double precioFinal) {
    LineaPedido linea;
    linea.codigo = QString::fromUtf8(codigo);
    linea.descripcion = QString::fromUtf8(descripcion);
    linea.peso = peso;
    linea.iva = iva;
    linea.precio_original = precio;
    linea.precio_con_iva = conIva;
    linea.cantidad = cantidad;
    linea.sub_total = subTotal;
    linea.importe_iva = importeIva;
    linea.precio_final = precioFinal;
    return linea;
}

// Every header shares the same code, date, contact and phone, so the tests differ only in type,
// comments and total_carro.
CabeceraPedido Cabecera(int tipo, const char* comentarios, double total) {
    CabeceraPedido cabecera;
    cabecera.tipo_pedido = tipo;
    cabecera.codigo_pedido = QStringLiteral("COMPRA-123456");
    cabecera.fecha = QDateTime(QDate(2024, 3, 5), QTime(9, 15));
    cabecera.persona_contacto = QStringLiteral("José");
    cabecera.telefono_contacto = QStringLiteral("555-1234");
    cabecera.comentarios = QString::fromUtf8(comentarios);
    cabecera.total_carro = total;
    return cabecera;
}

// El archivo de texto sale por la salida real: diálogo de guardar, escritura y pregunta.
class ArchivoTexto : public ::testing::Test {
  protected:
    // The C locale makes numbers print with a decimal point on any machine; the destructor puts
    // the system locale back so later tests are unaffected.
    ArchivoTexto() { QLocale::setDefault(QLocale::c()); }
    ~ArchivoTexto() override { QLocale::setDefault(QLocale::system()); }

    // The save dialog answers with a path that has no extension, and the bytes are read from
    // salida.xls, so the test also proves the .xls extension is added. False as third argument
    // sends the output to a file; the mail tests pass true.
    QByteArray Emitir(const CabeceraPedido& cabecera, const std::vector<LineaPedido>& lineas) {
        dobles.archivoGuardar = carpeta.Ruta(QStringLiteral("salida"));
        ImprimirPedido(cabecera, lineas, false, true);
        return LeerArchivo(carpeta.Ruta(QStringLiteral("salida.xls")));
    }

    // Members are built in this order and destroyed in reverse, so the doubles are removed before
    // the recorder and the program folder.
    CarpetaPrograma carpeta;
    GrabadorInstalado mensajes;
    DoblesInstalados dobles;
};

TEST_F(ArchivoTexto, PedidoConComentarioDeDosLineasYDescripcionConTab) {
    const QByteArray texto = Emitir(
        Cabecera(2, "Primera línea\r\nSegunda", 39.255875),
        {Linea("A1", "Tornillo", 0.375, 21, 10, 12.1, 3, 30, 6.3, 36.3),
         Linea("B2", "Tuerca\tM8", 2.5, 10.5, 2.675, 2.955875, 1, 2.675, 0.280875, 2.955875)});
    // The expected bytes pin the whole layout: CRLF endings, the two comment lines on separate
    // rows, the tab inside a description written as is, and amounts with a leading space and at
    // most two decimals. For example 0.375 shows as 0.37, 2.675 as 2.67 and the total 39.255875 as
    // 39.26.
    EXPECT_EQ(texto,
              QByteArray("Fecha Pedido:05/03/2024\r\n"
                         "Nro. Pedido:COMPRA-123456\r\n"
                         "Solicit\xf3:Jos\xe9\r\n"
                         "Tel\xe9"
                         "fono:555-1234\r\n"
                         "Observaciones:Primera l\xednea\r\n"
                         "Segunda\r\n"
                         "\r\n"
                         "Detalle Pedido\r\n"
                         "C\xf3"
                         "digo\tDescripci\xf3n\tPeso\tIVA\tPrecio\tPrecio con IVA\tCantidad\t"
                         "Sub Total\tImporte IVA\tPrecio Final\r\n"
                         "A1\tTornillo\t0.37\t21\t 10\t 12.1\t3\t 30\t 6.3\t 36.3\r\n"
                         "B2\tTuerca\tM8\t2.5\t10.5\t 2.67\t 2.96\t1\t 2.67\t 0.28\t 2.96\r\n"
                         "\r\n"
                         "Total: 39.26\r\n"));
    // No answer was set on the recorder, so the confirmation is not taken as yes and nothing is
    // opened.
    ASSERT_EQ(mensajes->Mensajes().size(), 1);
    EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::Confirmacion);
    EXPECT_EQ(mensajes->Mensajes()[0].texto, QStringLiteral("¿Desea abrir el archivo generado?"));
    EXPECT_TRUE(dobles.escritorio().abiertos.isEmpty());
    EXPECT_EQ(dobles.filtrosDialogo,
              QStringList{QStringLiteral("Archivos de Microsoft Excel(*.xls)|*.xls")});
    // The save dialog was called once and proposed an empty name.
    EXPECT_EQ(dobles.nombresIniciales, QStringList{QString()});
}

TEST_F(ArchivoTexto, PresupuestoSinComentarioEscribeElPesoComoImporte) {
    // Answering yes to the confirmation is what makes the desktop double open the written file.
    mensajes->Responder(RespuestaMensaje::Si);
    const QByteArray texto =
        Emitir(Cabecera(3, "", 200), {Linea("P1", "Pintura", 2.5, 0, 100, 100, 2, 200, 0, 200)});
    // Type 3 shows fewer columns and no Observaciones row when comments are empty. It writes the
    // weight with the leading space used for amounts (" 2.5"), where type 2 writes a plain 2.5.
    EXPECT_EQ(texto, QByteArray("Fecha Pedido:05/03/2024\r\n"
                                "Nro. Pedido:COMPRA-123456\r\n"
                                "Solicit\xf3:Jos\xe9\r\n"
                                "Tel\xe9"
                                "fono:555-1234\r\n"
                                "\r\n"
                                "Detalle Pedido\r\n"
                                "C\xf3"
                                "digo\tDescripci\xf3n\tPeso\tPrecio\tCantidad\tPrecio Final\r\n"
                                "P1\tPintura\t 2.5\t 100\t2\t 200\r\n"
                                "\r\n"
                                "Total: 200\r\n"));
    EXPECT_EQ(dobles.escritorio().abiertos,
              QStringList{carpeta.Ruta(QStringLiteral("salida.xls"))});
}

// Cada línea lleva su IVA al total con IVA, y una cantidad 0 no da "inf" ni "nan".
TEST_F(ArchivoTexto, TercerosSumaElIvaDeCadaLineaYToleraCantidadCero) {
    // Comments made only of spaces still produce an Observaciones row, unlike the empty comment of
    // the previous test.
    const QByteArray texto =
        Emitir(Cabecera(1, "  ", 150), {Linea("T1", "Lámpara", 1, 21, 0, 0, 3, 0, 0, 100),
                                        Linea("T2", "Cable", 0.5, 10.5, 0, 0, 0, 0, 0, 50)});
    // Traced for T1: 100 over 3 units gives 33.33 without VAT and 40.33 with 21%, and its total
    // with VAT is 100 × 1.21 = 121. T2 has quantity 0 and shows 0 prices, with total 50 × 1.105 =
    // 55.25. Total Con IVA is 121 + 55.25 = 176.25, while Total Sin IVA repeats total_carro, 150.
    EXPECT_EQ(texto, QByteArray("Fecha Pedido:05/03/2024\r\n"
                                "Nro. Pedido:COMPRA-123456\r\n"
                                "Solicit\xf3:Jos\xe9\r\n"
                                "Tel\xe9"
                                "fono:555-1234\r\n"
                                "Observaciones:  \r\n"
                                "\r\n"
                                "Detalle Pedido\r\n"
                                "C\xf3"
                                "digo\tDescripci\xf3n\tPeso\tPrecio Sin IVA\tPrecio Con IVA\t"
                                "Cantidad\tTotal Sin IVA\tTotal Con Iva\r\n"
                                "T1\tL\xe1mpara\t 1\t 33.33\t 40.33\t3\t 100\t 121\r\n"
                                "T2\tCable\t 0.5\t 0\t 0\t0\t 50\t 55.25\r\n"
                                "\r\n"
                                "Total Sin IVA: 150\r\n"
                                "Total Con IVA: 176.25\r\n"));
}

TEST_F(ArchivoTexto, TipoDesconocidoTerminaEnElTitulo) {
    // An unknown type (7) with no lines writes the header block and the title, then no table and
    // no totals.
    const QByteArray texto = Emitir(Cabecera(7, "", 0), {});
    EXPECT_TRUE(texto.endsWith("\r\n\r\nDetalle Pedido\r\n")) << texto.constData();
}

TEST_F(ArchivoTexto, CancelarNoEscribeNadaYUnErrorDeEscrituraNoPregunta) {
    // An empty answer cancels the save dialog: no file is written and no question is asked.
    dobles.archivoGuardar.clear();
    ImprimirPedido(Cabecera(2, "", 0), {}, false, true);
    EXPECT_TRUE(mensajes->Mensajes().isEmpty());

    // A path inside a missing folder makes the write fail; the single error message names the
    // path, and nothing is opened.
    dobles.archivoGuardar = carpeta.Ruta(QStringLiteral("no-existe/salida.xls"));
    ImprimirPedido(Cabecera(2, "", 0), {}, false, true);
    ASSERT_EQ(mensajes->Mensajes().size(), 1);
    EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::Error);
    EXPECT_TRUE(mensajes->Mensajes()[0].texto.contains(dobles.archivoGuardar));
    EXPECT_TRUE(dobles.escritorio().abiertos.isEmpty());
}

// Las celdas y los totales del documento dicen lo mismo que el texto.
TEST(ArmadoDocumento, TablasConLasColumnasYAnchosDelTipo) {
    // The fresh program folder has no Config/membrete.jpg, which the last check of this test
    // relies on.
    CarpetaPrograma carpeta;
    // The locale matters only while Armar formats the cells, so it is restored right after.
    QLocale::setDefault(QLocale::c());
    TfmImprimirPedido documento;
    documento.Armar(Cabecera(1, "", 150), {Linea("T1", "Lámpara", 1, 21, 0, 0, 3, 0, 0, 100),
                                           Linea("T2", "Cable", 0.5, 10.5, 0, 0, 0, 0, 0, 50)});
    QLocale::setDefault(QLocale::system());
    std::vector<const Tabla*> tablas;
    QStringList textos;
    // Exportar's elements are split into tables and free texts, each kept in document order.
    for (const Elemento& elemento : documento.Exportar().elementos) {
        if (elemento.tipo == TipoElemento::Tabla) tablas.push_back(elemento.tabla.get());
        if (elemento.tipo == TipoElemento::Texto) textos << elemento.texto;
    }
    // There are two tables: the header block, whose first cell has a grey background, and the
    // detail.
    ASSERT_EQ(tablas.size(), 2u);
    EXPECT_EQ(tablas[0]->En(0, 0).fondo, QColor(192, 192, 192));
    const Tabla& detalle = *tablas[1];
    // Three rows are the column titles plus one row per line; the eight widths match the type-1
    // columns.
    EXPECT_EQ(detalle.filas, 3);
    EXPECT_EQ(detalle.anchosColumna, (std::vector<int>{10, 40, 10, 15, 15, 10, 15, 15}));
    // Cell (1,4) is T1's price with VAT, " 40.33", right aligned like the amounts, while the
    // description column is left aligned.
    EXPECT_EQ(detalle.En(1, 4).contenido->elementos[0].texto, QStringLiteral(" 40.33"));
    EXPECT_EQ(detalle.En(1, 4).contenido->elementos[0].estiloParrafo, epDerecha);
    EXPECT_EQ(detalle.En(1, 1).contenido->elementos[0].estiloParrafo, epIzquierda);
    // Row 2 is T2 with quantity 0, so its price without VAT is " 0". Its weight cell holds 0.5
    // with no leading space, although the text file writes " 0.5".
    EXPECT_EQ(detalle.En(2, 3).contenido->elementos[0].texto, QStringLiteral(" 0"));
    EXPECT_EQ(detalle.En(2, 2).contenido->elementos[0].texto, QStringLiteral("0.5"));
    // The total label and its value are separate texts, and the value is the last text of the
    // document.
    EXPECT_TRUE(textos.contains(QStringLiteral("Total Con IVA: ")));
    EXPECT_EQ(textos.back(), QStringLiteral(" 176.25"));
    EXPECT_TRUE(RichViewVacio(documento.Membrete()));  // no hay Config/membrete.jpg
}

TEST(CargarDocumentoPedido, CabeceraYLineasVivasEnOrden) {
    CarpetaPrograma carpeta;
    BaseDatos base;
    // The database is created from the schema inside the program folder.
    base.Abrir(carpeta.CrearBaseDatos());
    // Order 111111 is live and 222222 is deleted. Order 111111 has a deleted line and two live
    // lines inserted with ids 3 then 2, and one more line belongs to an order that does not exist.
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
    EXPECT_EQ(documento.cabecera.tipo_pedido, 3);
    EXPECT_EQ(documento.cabecera.fecha, QDateTime(QDate(2024, 3, 5), QTime(9, 15)));
    EXPECT_DOUBLE_EQ(documento.cabecera.total_carro, 30.5);
    EXPECT_EQ(documento.cabecera.comentarios, QStringLiteral("nota"));
    // Only the two live lines of 111111 come back, Z before Y even though Y's id is lower, so the
    // load does not sort by detalle_pedido.
    ASSERT_EQ(documento.lineas.size(), 2u);
    EXPECT_EQ(documento.lineas[0].codigo, QStringLiteral("Z"));
    EXPECT_EQ(documento.lineas[1].descripcion, QStringLiteral("segunda"));
    EXPECT_EQ(documento.lineas[1].cantidad, 2);
    EXPECT_DOUBLE_EQ(documento.lineas[1].precio_con_iva, 12.1);
    EXPECT_DOUBLE_EQ(documento.lineas[1].precio_final, 25.5);

    // A deleted order and a missing order both throw ErrorAplicacion.
    EXPECT_THROW(CargarDocumentoPedido(base, 222222), ErrorAplicacion);
    EXPECT_THROW(CargarDocumentoPedido(base, 999999), ErrorAplicacion);
}

}  // namespace
