/*
 * Tests saving an order document against the fixture's database, covering new, modified, emptied
 * and copied documents. It also checks the ids drawn for headers and lines, the validation
 * messages, the rollback when a trigger aborts mid-save, and when "Enviar" saves, asks for
 * sending, or does neither. Each GuardadoTest starts with client 1234 set on the document.
 * PedidoGuardado seeds a saved order plus a second order that must stay untouched. Sortear queues
 * the six-digit draws that the save consumes in order, and results are compared as the '|'-joined
 * text rows returned by Filas.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "entornoDocumento.h"
#include "logica/documentos/guardarPedido.h"
#include "support/relojInstalado.h"

namespace {

// total_carro is rounded to 6 decimals so floating-point noise in the sums cannot change the
// compared text.
const QString kSelectPedidos = QStringLiteral(
    "select pedido, tipo_pedido, usuario_cd, codigo_pedido, fecha, round(total_carro, 6), "
    "persona_contacto, telefono_contacto, tipo_entrega, transporte, medio_pago, borrado, "
    "fec_ult_act, dirty from cd_pedidos order by pedido");
const QString kSelectLineas = QStringLiteral(
    "select detalle_pedido, pedido, codigo, cantidad, round(precio_final, 6), borrado, dirty "
    "from cd_detalle_pedidos order by detalle_pedido");

class GuardadoTest : public EntornoDocumento {
  protected:
    // Every test starts with client 1234, price list "1", already read back from the database and
    // set on the document, so the phone and transport in saved headers come from that row.
    void SetUp() override {
        EntornoDocumento::SetUp();
        InsertarCliente(QStringLiteral("1234"), QStringLiteral("1"), 0);
        documento->FijarCliente(LeerDatosCliente(modulo->zcBase, QStringLiteral("1234")));
    }

    // Un documento nuevo con los datos del comprador completos.
    void NuevoCompleto(TipoPedido tipo) {
        // Only responsible person, delivery type and payment are set here; the
        // ValidacionConElMensajeExacto cases show the other required fields are already filled
        // from the client.
        documento->NuevoPedido(tipo);
        documento->FijarCabecera(u"persona_contacto", QStringLiteral("Juan"));
        documento->FijarCabecera(u"tipo_entrega", QStringLiteral("Despacha"));
        documento->FijarCabecera(u"medio_pago", QStringLiteral("Efectivo"));
    }

    // Pedido 111111 con las líneas A, B y C ya enviadas, y otro pedido que no se toca.
    void PedidoGuardado(const QString& dirty) {
        // The second argument is tipo_pedido, so 2 is the Factura type and 3 the Presupuesto type,
        // matching the saved rows below.
        InsertarPedido(111111, 2, dirty);
        InsertarLinea(211111, 111111, QStringLiteral("A"));
        InsertarLinea(311111, 111111, QStringLiteral("B"));
        InsertarLinea(411111, 111111, QStringLiteral("C"));
        // Order 555555 is always sent ("N"), so any change to it or to its line X would show a
        // save touching another document.
        InsertarPedido(555555, 3, QStringLiteral("N"));
        InsertarLinea(611111, 555555, QStringLiteral("X"));
    }

    // Ordering by rowid keeps insertion order, so comparing before and after catches both changed
    // rows and rows inserted in between.
    QStringList TodasLasFilas() {
        return Filas(QStringLiteral("select * from cd_pedidos order by rowid")) +
               Filas(QStringLiteral("select * from cd_detalle_pedidos order by rowid"));
    }
};

}  // namespace

TEST(NuevoIdPedido, SeisDigitosDeUnoANueve) {
    std::deque<double> valores = {0.0000005, 0.1020305, 0.9999995, 0.4567895};
    // The lambda hands out the queued values front to back, one per call, while `azar` is alive.
    AzarInstalado azar([&valores] {
        const double v = valores.front();
        valores.pop_front();
        return v;
    });
    EXPECT_EQ(NuevoIdPedido(), 111111);  // "000000"
    EXPECT_EQ(NuevoIdPedido(), 112131);  // "102030"
    EXPECT_EQ(NuevoIdPedido(), 999999);
    EXPECT_EQ(NuevoIdPedido(), 456789);
}

TEST_F(GuardadoTest, DocumentoNuevo) {
    // Draws are used in order: 48213 becomes codigo_pedido COMPRA-048213, 102030 becomes order id
    // 112131, and 234567 and 345678 become the two line ids.
    Sortear({48213, 102030, 234567, 345678});
    NuevoCompleto(TipoPedido::Factura);
    documento->AgregarArticulo(Articulo(QStringLiteral("A1"), 100, 21));
    documento->AgregarArticulo(Articulo(QStringLiteral("A2"), 50, 10));
    // Index 1 is the second line (A2), so its quantity goes to 2.
    ASSERT_TRUE(documento->EditarLinea(1, u"cantidad", 2));

    // Worked total: A1 is 100 + 21% = 121 and A2 is 2 × 50 + 10% = 110, so total_carro is 231. No
    // percepción is added for this client.
    const ResultadoComando resultado = documento->Guardar();
    EXPECT_TRUE(resultado.guardado);
    // A plain Guardar only saves; unlike Enviar, it leaves sending to the "Enviar Pedidos" button,
    // as the message says.
    EXPECT_FALSE(resultado.enviarPedidos);
    EXPECT_EQ(Mensajes(),
              QStringList{QStringLiteral("Información: El pedido fue guardado.\nPara ser enviado "
                                         "debe presionar el botón \"Enviar Pedidos\"")});
    EXPECT_EQ(Filas(kSelectPedidos),
              QStringList{QStringLiteral(
                  "112131|2|1234|COMPRA-048213|2024-06-03 10:20:30|231.0|Juan|555-1234|"
                  "Despacha|Expreso Sur|Efectivo|N||S")});
    EXPECT_EQ(Filas(kSelectLineas), QStringList({QStringLiteral("234567|112131|A1|1|121.0|N|S"),
                                                 QStringLiteral("345678|112131|A2|2|110.0|N|S")}));
    // After a successful save of a new document, the panel goes back to inactive and the lines are
    // cleared.
    EXPECT_EQ(documento->Estado(), EstadoPanel::Inactivo);
    EXPECT_TRUE(documento->Lineas().empty());
}

TEST_F(GuardadoTest, LasClavesRepetidasSeSorteanOtraVez) {
    PedidoGuardado(QStringLiteral("N"));
    // Cabecera: 111111 ya existe. Líneas: 211111 ya existe; 345678 sale dos veces.
    Sortear({1, 111111, 654321, 211111, 345678, 345678, 456789});
    NuevoCompleto(TipoPedido::Presupuesto);
    documento->AgregarArticulo(Articulo(QStringLiteral("A1"), 10, 0));
    documento->AgregarArticulo(Articulo(QStringLiteral("A2"), 10, 0));
    ASSERT_TRUE(documento->GuardarPedido().guardado);
    EXPECT_EQ(Filas(QStringLiteral("select pedido from cd_pedidos where tipo_pedido = 3 and "
                                   "pedido <> 555555")),
              QStringList{QStringLiteral("654321")});
    EXPECT_EQ(Filas(QStringLiteral("select detalle_pedido from cd_detalle_pedidos where "
                                   "pedido = 654321 order by codigo")),
              QStringList({QStringLiteral("345678"), QStringLiteral("456789")}));
}

TEST_F(GuardadoTest, DocumentoModificado) {
    PedidoGuardado(QStringLiteral("S"));
    // Modify mode keeps the header id, so only the new line D consumes a draw (711111).
    ASSERT_TRUE(documento->CargarPedido(ModoApertura::Modificar, 111111));
    ASSERT_TRUE(documento->EditarLinea(0, u"cantidad", 4));  // A cambia, B queda igual
    // Removing C keeps its row and marks it borrado 'S', as the expected rows show.
    ASSERT_TRUE(documento->QuitarArticulo(2));               // C se quita
    Sortear({711111});
    documento->AgregarArticulo(Articulo(QStringLiteral("D"), 20, 0));  // D es nueva
    ASSERT_TRUE(documento->GuardarPedido().guardado);

    // The header total becomes 40 + 10 + 20 = 70, with 4 × 10 for A, B unchanged and D at 20. The
    // removed C is left out. The other header fields, fec_ult_act included, keep their stored
    // values.
    EXPECT_EQ(Filas(kSelectPedidos),
              QStringList(
                  {QStringLiteral("111111|2|1234|COMPRA-000111|2024-01-02 08:00:00|70.0|Ana|111|"
                                  "Despacha|Viejo Transporte|Efectivo|N|2024-01-05 09:00:00|S"),
                   QStringLiteral("555555|3|1234|COMPRA-000111|2024-01-02 08:00:00|30.0|Ana|111|"
                                  "Despacha|Viejo Transporte|Efectivo|N|2024-01-05 09:00:00|N")}));
    EXPECT_EQ(Filas(kSelectLineas), QStringList({QStringLiteral("211111|111111|A|4|40.0|N|S"),
                                                 QStringLiteral("311111|111111|B|1|10.0|N|S"),
                                                 QStringLiteral("411111|111111|C|1|10.0|S|S"),
                                                 QStringLiteral("611111|555555|X|1|10.0|N|N"),
                                                 QStringLiteral("711111|111111|D|1|20.0|N|S")}));
}

TEST_F(GuardadoTest, DocumentoVaciado) {
    PedidoGuardado(QStringLiteral("S"));
    ASSERT_TRUE(documento->CargarPedido(ModoApertura::Modificar, 111111));
    while (!documento->Lineas().empty()) documento->QuitarArticulo(0);
    ASSERT_TRUE(documento->GuardarPedido().guardado);
    // An emptied order is not deleted: the header stays borrado 'N' with total 0, and every line
    // is soft-deleted and marked dirty.
    EXPECT_EQ(Filas(QStringLiteral("select pedido, round(total_carro, 6), borrado, dirty from "
                                   "cd_pedidos where pedido = 111111")),
              QStringList{QStringLiteral("111111|0.0|N|S")});
    EXPECT_EQ(Filas(QStringLiteral("select detalle_pedido, borrado, dirty from "
                                   "cd_detalle_pedidos where pedido = 111111 order by 1")),
              QStringList({QStringLiteral("211111|S|S"), QStringLiteral("311111|S|S"),
                           QStringLiteral("411111|S|S")}));
}

TEST_F(GuardadoTest, DocumentoCopiado) {
    PedidoGuardado(QStringLiteral("N"));
    const QStringList antes = TodasLasFilas();
    // 5 gives COMPRA-000005, 811111 is the copy's id, and the last three draws are the copied
    // lines' ids.
    Sortear({5, 811111, 911111, 922222, 933333});
    ASSERT_TRUE(documento->CargarPedido(ModoApertura::Copiar, 111111));
    ASSERT_TRUE(documento->GuardarPedido().guardado);

    QStringList despues = TodasLasFilas();
    // The copy adds one header, which lands at index 2 after the two original headers in rowid
    // order. The 4 original line rows then follow at indices 3–6, so skipping index 2 and the 3
    // new lines must give back the rows from before.
    EXPECT_EQ(despues.mid(0, 2) + despues.mid(3, 4), antes);  // el original no cambia
    // Offset 2 in pedido order is 811111. The copy takes date, phone and transport from the
    // current clock and client, but keeps contact "Ana" and fec_ult_act from the original.
    EXPECT_EQ(Filas(kSelectPedidos + QStringLiteral(" limit 1 offset 2")),
              QStringList{QStringLiteral(
                  "811111|2|1234|COMPRA-000005|2024-06-03 10:20:30|30.0|Ana|555-1234|"
                  "Despacha|Expreso Sur|Efectivo|N|2024-01-05 09:00:00|S")});
    EXPECT_EQ(
        Filas(QStringLiteral("select detalle_pedido, pedido, codigo, borrado, dirty from "
                             "cd_detalle_pedidos where pedido = 811111 order by 1")),
        QStringList({QStringLiteral("911111|811111|A|N|S"), QStringLiteral("922222|811111|B|N|S"),
                     QStringLiteral("933333|811111|C|N|S")}));
}

// Each case builds a fresh document, saves it, and expects a refusal listing exactly the missing
// fields in a fixed order. In these cases mostrarComprador is true just when the responsible
// person is missing.
TEST_F(GuardadoTest, ValidacionConElMensajeExacto) {
    struct Caso {
        TipoPedido tipo;
        const char* persona;
        QStringList blancos;  // campos vaciados con "Despacha" elegido
        const char* entrega;  // la entrega final; vacío: ninguna
        const char* medioPago;
        const char* faltantes;
        bool comprador;
    };
    const Caso casos[] = {
        {TipoPedido::Factura,
         "",
         {QStringLiteral("transporte")},
         "Despacha",
         "Efectivo",
         "Responsable\nTransporte\n",
         true},
        {TipoPedido::Factura,
         "  ",
         {QStringLiteral("transporte"), QStringLiteral("condicion_venta")},
         "Retira",
         "",
         "Responsable\nMedio Pago\nCondición Venta\n",
         true},
        {TipoPedido::Factura,
         "Juan",
         {QStringLiteral("domicilio"), QStringLiteral("localidad")},
         "Despacha",
         "Credito",
         "Domicilio\nLocalidad\n",
         false},
        {TipoPedido::Presupuesto, "Juan", {}, "", "", "Tipo Entrega\nMedio Pago\n", false},
        {TipoPedido::PresupuestoTerceros,
         "",
         {QStringLiteral("transporte"), QStringLiteral("condicion_venta")},
         "",
         "",
         "Responsable\n",
         true},
    };
    // The second case shows blank-only text counts as missing, and that "Retira" does not require
    // transporte. The last case shows PresupuestoTerceros asks only for the responsible person.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.faltantes);
        (*grabador)->Limpiar();
        documento->NuevoPedido(c.tipo);
        documento->FijarCabecera(u"persona_contacto", QString::fromUtf8(c.persona));
        // Choosing "Despacha" first makes the delivery fields apply before they are blanked. The
        // final entrega is applied afterwards and may replace it.
        if (!c.blancos.isEmpty())
            documento->FijarCabecera(u"tipo_entrega", QStringLiteral("Despacha"));
        for (const QString& campo : c.blancos) ASSERT_TRUE(documento->FijarCabecera(campo, {}));
        if (*c.entrega) documento->FijarCabecera(u"tipo_entrega", QString::fromUtf8(c.entrega));
        if (*c.medioPago) documento->FijarCabecera(u"medio_pago", QString::fromUtf8(c.medioPago));

        const ResultadoComando resultado = documento->Guardar();
        EXPECT_FALSE(resultado.guardado);
        EXPECT_EQ(resultado.mostrarComprador, c.comprador);
        EXPECT_EQ(Mensajes(),
                  QStringList{QStringLiteral("Error: Debe completar los siguientes datos:\n") +
                              QString::fromUtf8(c.faltantes)});
        EXPECT_EQ(documento->Estado(), EstadoPanel::Nuevo);
    }
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from cd_pedidos")), 0);
}

TEST_F(GuardadoTest, UnaFallaEnMedioNoDejaNadaEscrito) {
    // The trigger lets the first two line inserts through and aborts the third, after the header
    // and two lines were already written in the same save.
    Ejecutar(
        QStringLiteral("create trigger falla before insert on cd_detalle_pedidos "
                       "when (select count(*) from cd_detalle_pedidos) >= 2 "
                       "begin select raise(abort, 'falla'); end"));
    NuevoCompleto(TipoPedido::Factura);
    for (const char* codigo : {"A1", "A2", "A3"})
        documento->AgregarArticulo(Articulo(QString::fromLatin1(codigo), 10, 21));
    // The header and lines are copied before the failed save to check that it leaves the in-memory
    // document exactly as it was.
    const FilaPedido cabecera = documento->Cabecera();
    const std::vector<FilaDetallePedido> lineas = documento->Lineas();

    EXPECT_FALSE(documento->Guardar().guardado);
    // Both counts are zero, so the header and the first two lines were rolled back together.
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from cd_pedidos")), 0);
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from cd_detalle_pedidos")), 0);
    EXPECT_EQ(Mensajes(),
              QStringList{QStringLiteral(
                  "Error: No se pudo guardar el pedido por la siguiente causa:\nfalla")});
    // The failure cause is also appended to Errores.log in the program folder.
    QFile registro(carpeta.Ruta(QStringLiteral("Errores.log")));
    ASSERT_TRUE(registro.open(QIODevice::ReadOnly));
    EXPECT_TRUE(registro.readAll().contains("falla"));
    EXPECT_EQ(documento->Estado(), EstadoPanel::Nuevo);
    EXPECT_EQ(documento->Cabecera(), cabecera);
    EXPECT_EQ(documento->Lineas(), lineas);

    // Sin la falla, el mismo documento se guarda entero una sola vez.
    Ejecutar(QStringLiteral("drop trigger falla"));
    // The retry writes exactly one header and three lines, so nothing from the failed attempt is
    // left over to duplicate.
    ASSERT_TRUE(documento->GuardarPedido().guardado);
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from cd_pedidos")), 1);
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from cd_detalle_pedidos")), 3);
}

TEST_F(GuardadoTest, UnaFallaAlModificarDejaLoGuardadoComoEstaba) {
    PedidoGuardado(QStringLiteral("S"));
    // Line C is not edited below, yet the save still fails on this trigger, so saving a modified
    // order updates every kept line.
    Ejecutar(
        QStringLiteral("create trigger falla before update on cd_detalle_pedidos "
                       "when new.codigo = 'C' begin select raise(abort, 'falla'); end"));
    const QStringList antes = TodasLasFilas();
    ASSERT_TRUE(documento->CargarPedido(ModoApertura::Modificar, 111111));
    documento->FijarCabecera(u"persona_contacto", QStringLiteral("Beto"));
    documento->EditarLinea(0, u"cantidad", 3);
    // Index 1 is B after loading, so B is the line removed.
    documento->QuitarArticulo(1);
    EXPECT_FALSE(documento->GuardarPedido().guardado);
    // Every header and line row is back as before, and the edits survive only in memory (state
    // Modificar, contact "Beto").
    EXPECT_EQ(TodasLasFilas(), antes);
    EXPECT_EQ(documento->Estado(), EstadoPanel::Modificar);
    EXPECT_EQ(documento->Cabecera().persona_contacto, QStringLiteral("Beto"));
}

TEST_F(GuardadoTest, EnviarGuardaYPideEnviarPedidos) {
    NuevoCompleto(TipoPedido::Factura);
    // Enviar on a valid new document saves it and asks for sending without the informational
    // message that Guardar shows.
    const ResultadoComando resultado = documento->Enviar();
    EXPECT_TRUE(resultado.guardado);
    EXPECT_TRUE(resultado.enviarPedidos);
    EXPECT_TRUE(Mensajes().isEmpty());
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from cd_pedidos where dirty = 'S'")), 1);

    // Sin datos completos no se guarda ni se envía.
    documento->NuevoPedido(TipoPedido::Presupuesto);
    const ResultadoComando invalido = documento->Enviar();
    EXPECT_FALSE(invalido.enviarPedidos);
    EXPECT_TRUE(invalido.mostrarComprador);

    // Un presupuesto a terceros no se envía.
    NuevoCompleto(TipoPedido::PresupuestoTerceros);
    EXPECT_FALSE(documento->Comandos().enviar);
    EXPECT_FALSE(documento->Enviar().enviarPedidos);
    // Only the first document was stored: neither the invalid presupuesto nor the
    // PresupuestoTerceros was saved by Enviar.
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from cd_pedidos")), 1);
}

TEST_F(GuardadoTest, EnviarUnDocumentoConsultadoNoLoGuardaOtraVez) {
    PedidoGuardado(QStringLiteral("S"));
    const QStringList antes = TodasLasFilas();
    ASSERT_TRUE(documento->CargarPedido(ModoApertura::Consultar, 111111));
    // A consulted document cannot be saved again, but Enviar still asks for sending because its
    // header is dirty 'S'.
    EXPECT_FALSE(documento->Guardar().guardado);
    const ResultadoComando resultado = documento->Enviar();
    EXPECT_TRUE(resultado.enviarPedidos);
    EXPECT_FALSE(resultado.guardado);
    EXPECT_EQ(TodasLasFilas(), antes);
    EXPECT_TRUE(Mensajes().isEmpty());

    // Ya enviado (`dirty` "N"): "Enviar" no hace nada.
    ASSERT_TRUE(documento->CargarPedido(ModoApertura::Consultar, 555555));
    // Nothing in 555555 is pending, so there is nothing to send.
    EXPECT_FALSE(documento->Enviar().enviarPedidos);
}

// La cabecera enviada y una línea no (el servidor aceptó las cabeceras y rechazó las
// líneas): el documento sigue pendiente y "Enviar" lo envía sin guardarlo otra vez.
// Una línea pendiente de otro documento no cuenta.
TEST_F(GuardadoTest, EnviarUnDocumentoConUnaLineaSinEnviar) {
    // The header is sent ("N") and only line B is set pending, so the document counts as pending
    // through its line alone.
    PedidoGuardado(QStringLiteral("N"));
    Ejecutar(QStringLiteral("update cd_detalle_pedidos set dirty='S' where detalle_pedido=311111"));
    const QStringList antes = TodasLasFilas();
    ASSERT_TRUE(documento->CargarPedido(ModoApertura::Consultar, 111111));
    EXPECT_TRUE(documento->Comandos().enviar);
    const ResultadoComando resultado = documento->Enviar();
    EXPECT_TRUE(resultado.enviarPedidos);
    EXPECT_FALSE(resultado.guardado);
    EXPECT_EQ(TodasLasFilas(), antes);

    // Now the only pending line belongs to 555555, which must not make 111111 sendable.
    Ejecutar(
        QStringLiteral("update cd_detalle_pedidos set dirty='N' where detalle_pedido=311111;"
                       "update cd_detalle_pedidos set dirty='S' where pedido=555555"));
    ASSERT_TRUE(documento->CargarPedido(ModoApertura::Consultar, 111111));
    EXPECT_FALSE(documento->Comandos().enviar);
    EXPECT_FALSE(documento->Enviar().enviarPedidos);
}
