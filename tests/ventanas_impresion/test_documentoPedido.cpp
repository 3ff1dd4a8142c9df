/*
 * Tests the text-file export of an order through ImprimirPedido with its fourth argument true,
 * using installed doubles for the save dialog, the desktop and message boxes. The fixture answers
 * the dialog with an extensionless path inside the program folder and reads the result back from
 * that path with .xls appended. The tests compare the exact bytes, count tabs per row, and check
 * the confirmation question and what the desktop double recorded as opened.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "core/baseDatos.h"
#include "core/errores.h"
#include "dobles.h"
#include "support/carpetaPrograma.h"
#include "support/grabadorMensajes.h"
#include "support/pedidosPrueba.h"
#include "ventanas/impresion/salidaPedido.h"

namespace {

// El archivo de texto sale por la salida real: diálogo de guardar, escritura y pregunta.
class ArchivoTexto : public ::testing::Test {
  protected:
    // The C locale keeps number formatting matching the dotted decimals in the expected strings;
    // the destructor puts the system locale back so later tests are unaffected.
    ArchivoTexto() { QLocale::setDefault(QLocale::c()); }
    ~ArchivoTexto() override { QLocale::setDefault(QLocale::system()); }

    // Every dialog answer is the same path without extension; if nothing was written at the .xls
    // path, LeerArchivo gives an empty array and the comparison fails.
    QByteArray Emitir(const CabeceraPedido& cabecera, const std::vector<LineaPedido>& lineas) {
        dobles.dialogos().ResponderSiempre(carpeta.Ruta(QStringLiteral("salida")));
        ImprimirPedido(cabecera, lineas, false, true);
        return LeerArchivo(carpeta.Ruta(QStringLiteral("salida.xls")));
    }

    // Members are built in this order and destroyed in reverse, so the doubles and the recorder
    // are removed before the program folder goes away.
    CarpetaPrograma carpeta;
    GrabadorInstalado mensajes;
    DoblesInstalados dobles;
};

// Un salto de línea o un tabulador dentro de un valor sale como un blanco: cada fila
// del detalle queda en una línea con tantos campos como títulos.
TEST_F(ArchivoTexto, PedidoConSaltosYTabsDentroDeLosValores) {
    // The comment carries a CR LF pair and the contact a LF and a tab, so every kind of separator
    // is exercised inside values.
    CabeceraPedido cabecera = Cabecera(TipoPedido::Factura, "Primera línea\r\nSegunda", 39.255875);
    cabecera.persona_contacto = QStringLiteral("José\nLuis\tPérez");
    const QByteArray texto =
        Emitir(cabecera,
               {Linea("A1", "Tornillo", 0.375, 21, 10, 12.1, 3, 30, 6.3, 36.3),
                Linea("B2", "Tuerca\tM8", 2.5, 10.5, 2.675, 2.955875, 1, 2.675, 0.280875, 2.955875),
                Linea("C3", "Arandela\r\nplana\rde 8", 0.1, 21, 1, 1.21, 1, 1, 0.21, 1.21)});
    const QList<QByteArray> lineas = texto.split('\n');
    // Splitting on '\n' leaves the '\r' on each line; adding 1 moves from the heading to the
    // column titles, and a missing heading gives -1 + 1 = 0, which the assertion rejects.
    const qsizetype titulos = lineas.indexOf("Detalle Pedido\r") + 1;
    ASSERT_GT(titulos, 0);
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        SCOPED_TRACE(lineas[i].toStdString());
        // The titles row plus three item rows each hold ten fields, so nine tabs; every other line
        // must have none.
        const bool detalle = i >= titulos && i <= titulos + 3;
        EXPECT_EQ(lineas[i].count('\t'), detalle ? 9 : 0);
    }
    // Amounts carry a leading blank and at most two decimals: total 39.255875 prints as 39.26,
    // price 2.955875 as 2.96, and weight 0.375 appears as 0.37.
    EXPECT_EQ(texto,
              QByteArray("Fecha Pedido:05/03/2024\r\n"
                         "Nro. Pedido:COMPRA-123456\r\n"
                         "Solicit\xf3:Jos\xe9 Luis P\xe9rez\r\n"
                         "Tel\xe9"
                         "fono:555-1234\r\n"
                         "Observaciones:Primera l\xednea Segunda\r\n"
                         "\r\n"
                         "Detalle Pedido\r\n"
                         "C\xf3"
                         "digo\tDescripci\xf3n\tPeso\tIVA\tPrecio\tPrecio con IVA\tCantidad\t"
                         "Sub Total\tImporte IVA\tPrecio Final\r\n"
                         "A1\tTornillo\t0.37\t21\t 10\t 12.1\t3\t 30\t 6.3\t 36.3\r\n"
                         "B2\tTuerca M8\t2.5\t10.5\t 2.67\t 2.96\t1\t 2.67\t 0.28\t 2.96\r\n"
                         "C3\tArandela plana de 8\t0.1\t21\t 1\t 1.21\t1\t 1\t 0.21\t 1.21\r\n"
                         "\r\n"
                         "Total: 39.26\r\n"));
    // With no reply queued the single confirmation is not accepted, so the desktop double opens
    // nothing.
    ASSERT_EQ(mensajes->Mensajes().size(), 1);
    EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::Confirmacion);
    EXPECT_EQ(mensajes->Mensajes()[0].texto, QStringLiteral("¿Desea abrir el archivo generado?"));
    EXPECT_TRUE(dobles.escritorio().abiertos.isEmpty());
    EXPECT_EQ(dobles.dialogos().Filtros(),
              QStringList{QStringLiteral("Archivos de Microsoft Excel(*.xls)|*.xls")});
    // The save dialog offers exactly one filter and starts with an empty name.
    EXPECT_EQ(dobles.dialogos().Iniciales(), QStringList{QString()});
}

TEST_F(ArchivoTexto, PresupuestoSinComentarioEscribeElPesoComoImporte) {
    // Answering yes makes the desktop double receive the written path, checked at the end.
    mensajes->Responder(RespuestaMensaje::Si);
    // An empty comment drops the observations line entirely, unlike the blank-only one in the next
    // test.
    const QByteArray texto = Emitir(Cabecera(TipoPedido::Presupuesto, "", 200),
                                    {Linea("P1", "Pintura", 2.5, 0, 100, 100, 2, 200, 0, 200)});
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
    // A comment of two blanks still prints its observations line, blanks included.
    const QByteArray texto = Emitir(Cabecera(TipoPedido::PresupuestoTerceros, "  ", 150),
                                    {Linea("T1", "Lámpara", 1, 21, 0, 0, 3, 0, 0, 100),
                                     Linea("T2", "Cable", 0.5, 10.5, 0, 0, 0, 0, 0, 50)});
    // T1: total 100 over quantity 3 gives 33.33 per unit, 121 with 21%, so 40.33 per unit; T2: 50
    // with 10.5% is 55.25 and quantity 0 prints 0 per unit; 121 + 55.25 = 176.25.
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
    // Type value 7 is outside the known kinds: only the header and the detail heading are written.
    const QByteArray texto = Emitir(Cabecera(TipoPedido(7), "", 0), {});
    EXPECT_TRUE(texto.endsWith("\r\n\r\nDetalle Pedido\r\n")) << texto.constData();
}

TEST_F(ArchivoTexto, CancelarNoEscribeNadaYUnErrorDeEscrituraNoPregunta) {
    // An empty answer means the dialog was cancelled: no file and no message.
    dobles.dialogos().ResponderSiempre({});
    ImprimirPedido(Cabecera(TipoPedido::Factura, "", 0), {}, false, true);
    EXPECT_TRUE(mensajes->Mensajes().isEmpty());

    // A path under a missing folder makes the write fail: one error naming the path, no question
    // and nothing opened.
    const QString sinCarpeta = carpeta.Ruta(QStringLiteral("no-existe/salida.xls"));
    dobles.dialogos().ResponderSiempre(sinCarpeta);
    ImprimirPedido(Cabecera(TipoPedido::Factura, "", 0), {}, false, true);
    ASSERT_EQ(mensajes->Mensajes().size(), 1);
    EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::Error);
    EXPECT_TRUE(mensajes->Mensajes()[0].texto.contains(sinCarpeta));
    EXPECT_TRUE(dobles.escritorio().abiertos.isEmpty());
}

}  // namespace
