/*
 * Exercises DocumentoEnCurso against the fixture's database. It covers starting documents from the
 * queued draws and the current client's row, and reading client data. It covers adding, editing
 * and removing lines with their recomputed totals, and opening stored orders to modify, consult or
 * copy. It also covers rejecting unreadable stored values, delivery fields and preparing outputs.
 * User-facing refusals are checked through the recorded messages, while unreadable data must
 * surface as an ErrorAplicacion.
 */
#include <gtest/gtest.h>

#include "core/errores.h"
#include "entornoDocumento.h"

namespace {

// Recorded when an article is added with no editable document, whether there is none or one is
// opened read-only.
const QString kSinDocumento = QStringLiteral(
    "Información: Debe seleccionar la opción de Compra o Presupuesto antes de cargar artículos.");

class DocumentoTest : public EntornoDocumento {};

// Line ids in display order.
std::vector<int32_t> Ids(const DocumentoEnCurso& documento) {
    std::vector<int32_t> ids;
    for (const auto& linea : documento.Lineas()) ids.push_back(linea.id);
    return ids;
}

}  // namespace

TEST_F(DocumentoTest, NuevoPedidoTomaLosDatosDelClienteYUnNumeroDelTipo) {
    InsertarCliente(QStringLiteral("1234"), QStringLiteral("1"), 0);
    documento->FijarCliente(LeerDatosCliente(modulo->zcBase, QStringLiteral("1234")));
    struct Caso {
        TipoPedido tipo;
        int sorteo;
        const char* codigo;
    };
    // The code is the type's prefix plus the draw padded to six digits: 7 gives TERCERO-000007,
    // and 48213 gives COMPRA-048213.
    for (const Caso& c : {Caso{TipoPedido::PresupuestoTerceros, 7, "TERCERO-000007"},
                          Caso{TipoPedido::Factura, 48213, "COMPRA-048213"},
                          Caso{TipoPedido::Presupuesto, 999999, "PRESUPUESTO-999999"}}) {
        SCOPED_TRACE(int(c.tipo));
        // Drops the previous case's document, so each NuevoPedido starts with none.
        documento->Cancelar();
        // Queues exactly the draw this case's code is expected to use.
        Sortear({c.sorteo});
        documento->NuevoPedido(c.tipo);
        const FilaPedido& cabecera = documento->Cabecera();
        EXPECT_EQ(cabecera.codigo_pedido, QString::fromUtf8(c.codigo));
        EXPECT_EQ(cabecera.pedido, 0);
        EXPECT_EQ(cabecera.tipo_pedido, c.tipo);
        // The user is the module's CodigoCliente set in SetUp.
        EXPECT_EQ(cabecera.usuario_cd, QStringLiteral("1234"));
        // The fixed clock reads 10:20:30.456, but the header keeps only whole seconds.
        EXPECT_EQ(cabecera.fecha, QDateTime(QDate(2024, 6, 3), QTime(10, 20, 30)));
        // Delivery data comes from the client row inserted above, while the contact person and
        // delivery type start empty.
        EXPECT_EQ(cabecera.telefono_contacto, QStringLiteral("555-1234"));
        EXPECT_EQ(cabecera.transporte, QStringLiteral("Expreso Sur"));
        EXPECT_EQ(cabecera.domicilio, QStringLiteral("Calle 1"));
        EXPECT_EQ(cabecera.localidad, QStringLiteral("Rosario"));
        EXPECT_EQ(cabecera.condicion_venta, QStringLiteral("30 días"));
        EXPECT_TRUE(cabecera.persona_contacto.isEmpty());
        EXPECT_TRUE(cabecera.tipo_entrega.isEmpty());
        EXPECT_EQ(cabecera.borrado, QStringLiteral("N"));
        EXPECT_EQ(cabecera.dirty, QStringLiteral("S"));
        EXPECT_EQ(documento->Estado(), EstadoPanel::Nuevo);
        EXPECT_TRUE(documento->Lineas().empty());
    }
}

TEST_F(DocumentoTest, DatosDelClienteLeidosDeLaBase) {
    InsertarCliente(QStringLiteral("1234"), QStringLiteral("2"), 12.5);
    // InsertarCliente does not write these columns, so they are filled here to check that each one
    // is read.
    Ejecutar(
        QStringLiteral("update clientes set descuento_2 = 3, descuento_3 = 1.5, "
                       "id_grupo = 7, id_categoria = 8"));
    DatosCliente esperado;
    esperado.precios = {QStringLiteral("1234"), QStringLiteral("2"), 12.5, 3, 1.5, 7, 8};
    esperado.telefono = QStringLiteral("555-1234");
    esperado.domicilio = QStringLiteral("Calle 1");
    esperado.localidad = QStringLiteral("Rosario");
    esperado.transporte = QStringLiteral("Expreso Sur");
    esperado.condicion_venta = QStringLiteral("30 días");
    EXPECT_EQ(LeerDatosCliente(modulo->zcBase, QStringLiteral("1234")), esperado);
    // A code that is only a prefix of an existing one finds no client.
    EXPECT_FALSE(LeerDatosCliente(modulo->zcBase, QStringLiteral("123")));
}

TEST_F(DocumentoTest, SinFilaDelClienteLosDatosDeEntregaQuedanVacios) {
    // No client row exists, so the read yields nothing; the new order still starts, with empty
    // delivery data.
    documento->FijarCliente(LeerDatosCliente(modulo->zcBase, QStringLiteral("1234")));
    documento->NuevoPedido(TipoPedido::Factura);
    EXPECT_TRUE(documento->Cabecera().telefono_contacto.isEmpty());
    EXPECT_TRUE(documento->Cabecera().transporte.isEmpty());
    EXPECT_TRUE(documento->Cabecera().condicion_venta.isEmpty());
}

TEST_F(DocumentoTest, SinDocumentoEditableNoSeAgreganArticulos) {
    EXPECT_FALSE(documento->AgregarArticulo(Articulo(QStringLiteral("A1"), 10, 21)));
    InsertarPedido(111111, 2, QStringLiteral("S"));
    // Type 2 is opened read-only, so adding must be refused just as with no document at all.
    ASSERT_TRUE(documento->CargarPedido(ModoApertura::Consultar, 111111));
    EXPECT_FALSE(documento->AgregarArticulo(Articulo(QStringLiteral("A1"), 10, 21)));
    // Each refusal records the same message, once per attempt.
    EXPECT_EQ(Mensajes(), QStringList({kSinDocumento, kSinDocumento}));
    EXPECT_TRUE(documento->Lineas().empty());
}

TEST_F(DocumentoTest, UnClienteSinCodigoNumericoNoDejaLineaAMedias) {
    // The price list "dos" is not a whole number.
    InsertarCliente(QStringLiteral("1234"), QStringLiteral("dos"), 0);
    documento->FijarCliente(LeerDatosCliente(modulo->zcBase, QStringLiteral("1234")));
    documento->NuevoPedido(TipoPedido::Factura);
    // A Factura needs the list as a number; the failure leaves no line and reports the bad text.
    EXPECT_FALSE(documento->AgregarArticulo(Articulo(QStringLiteral("A1"), 10, 21)));
    EXPECT_EQ(Mensajes(),
              QStringList{QStringLiteral("Error: \"dos\" no es un número entero válido")});
    EXPECT_TRUE(documento->Lineas().empty());
    // Un presupuesto a terceros no necesita esos números.
    documento->Cancelar();
    documento->NuevoPedido(TipoPedido::PresupuestoTerceros);
    // The first line added gets index 0.
    EXPECT_EQ(documento->AgregarArticulo(Articulo(QStringLiteral("A1"), 10, 21)), 0);
}

TEST_F(DocumentoTest, EdicionDeLineasDentroDeLosRangosDeSusEditores) {
    InsertarCliente(QStringLiteral("1234"), QStringLiteral("1"), 0);
    documento->FijarCliente(LeerDatosCliente(modulo->zcBase, QStringLiteral("1234")));
    // A 3 percent gross-income perception, applied to the line subtotal below.
    modulo->PercepcionIngresosBrutos = 3;
    documento->NuevoPedido(TipoPedido::Factura);
    ASSERT_EQ(documento->AgregarArticulo(Articulo(QStringLiteral("A1"), 100, 21, 2)), 0);
    struct Caso {
        const char16_t* campo;
        QVariant valor;
        bool aceptado;
    };
    // Refused in order: 0 and 1000000 lie outside 1..999999, 2.5 and "x" are not whole numbers,
    // and the discount, price and subtotal have no editor in a Factura. Only quantity 5 is
    // accepted.
    for (const Caso& c :
         {Caso{u"cantidad", 0, false}, Caso{u"cantidad", 1000000, false},
          Caso{u"cantidad", 2.5, false}, Caso{u"cantidad", QStringLiteral("x"), false},
          Caso{u"porcentaje_desc", 10, false},  // oculto en un pedido
          Caso{u"precio_original", 50, false}, Caso{u"sub_total", 1, false},
          Caso{u"cantidad", 5, true}}) {
        SCOPED_TRACE(QStringView(c.campo).toString().toStdString());
        EXPECT_EQ(documento->EditarLinea(0, c.campo, c.valor), c.aceptado);
    }
    const FilaDetallePedido& linea = documento->Lineas().at(0);
    EXPECT_EQ(linea.cantidad, 5);
    EXPECT_EQ(linea.precio_original, 100);
    EXPECT_NEAR(linea.precio_con_iva, 121, 1e-9);  // no cambia con la cantidad
    // Traced: subtotal 100 × 5 = 500; IVA 21% of 500 = 105; perception 3% of 500 = 15; final 500 +
    // 105 + 15 = 620, which is also the document total; weight 2 × 5 = 10.
    EXPECT_NEAR(linea.sub_total, 500, 1e-9);
    EXPECT_NEAR(linea.importe_iva, 105, 1e-9);
    EXPECT_NEAR(linea.percepcion_ingresos_brutos, 15, 1e-9);
    EXPECT_NEAR(linea.precio_final, 620, 1e-9);
    EXPECT_NEAR(documento->TotalImporte(), 620, 1e-9);
    EXPECT_NEAR(documento->TotalPeso(), 10, 1e-9);
    // Index 1 is past the only line, so the edit is refused.
    EXPECT_FALSE(documento->EditarLinea(1, u"cantidad", 2));
}

TEST_F(DocumentoTest, TercerosEditaPrecioDescuentoYRecargo) {
    documento->NuevoPedido(TipoPedido::PresupuestoTerceros);
    ASSERT_EQ(documento->AgregarArticulo(Articulo(QStringLiteral("A1"), 80, 21)), 0);
    // 100.5 is above the 0..100 range and -1 is below it, so both edits are refused and leave the
    // line untouched.
    EXPECT_FALSE(documento->EditarLinea(0, u"porcentaje_desc", 100.5));
    EXPECT_FALSE(documento->EditarLinea(0, u"porcentaje_inc", -1));
    EXPECT_TRUE(documento->EditarLinea(0, u"precio_original", 100));
    EXPECT_TRUE(documento->EditarLinea(0, u"cantidad", 3));
    EXPECT_TRUE(documento->EditarLinea(0, u"porcentaje_desc", 10));
    EXPECT_TRUE(documento->EditarLinea(0, u"porcentaje_inc", 5));
    // Traced: 100 × 3 = 300, times 0.9 for the discount = 270, times 1.05 for the recharge =
    // 283.5. No IVA is added, and the purchase price and price with IVA keep the list price of 80.
    const FilaDetallePedido& linea = documento->Lineas().at(0);
    EXPECT_EQ(linea.precio_compra, 80);
    EXPECT_EQ(linea.precio_con_iva, 80);
    EXPECT_NEAR(linea.precio_final, 283.5, 1e-9);
    EXPECT_EQ(linea.importe_iva, 0);
}

TEST_F(DocumentoTest, QuitarArticuloYTotales) {
    documento->NuevoPedido(TipoPedido::PresupuestoTerceros);
    documento->AgregarArticulo(Articulo(QStringLiteral("A1"), 10, 21, 1));
    documento->AgregarArticulo(Articulo(QStringLiteral("A1"), 10, 21, 1));
    EXPECT_EQ(documento->Lineas().size(), 2u);  // el mismo artículo, dos líneas
    EXPECT_TRUE(documento->Comandos().quitarArticulo);
    // Index 2 is past the two lines; removing index 0 twice empties the document.
    EXPECT_FALSE(documento->QuitarArticulo(2));
    EXPECT_TRUE(documento->QuitarArticulo(0));
    EXPECT_TRUE(documento->QuitarArticulo(0));
    EXPECT_EQ(documento->TotalImporte(), 0);
    EXPECT_EQ(documento->TotalPeso(), 0);
    EXPECT_FALSE(documento->Comandos().quitarArticulo);
    // With no lines there is no output to prepare.
    EXPECT_FALSE(documento->PrepararSalida(ComandoSalida::Imprimir));
}

TEST_F(DocumentoTest, LosIdsDeLineaSiguenDeUnDocumentoAOtro) {
    documento->NuevoPedido(TipoPedido::PresupuestoTerceros);
    documento->AgregarArticulo(Articulo(QStringLiteral("A1"), 10, 21));
    documento->AgregarArticulo(Articulo(QStringLiteral("A2"), 10, 21));
    InsertarPedido(111111, 2, QStringLiteral("S"));
    InsertarLinea(211111, 111111, QStringLiteral("C"));
    InsertarLinea(311111, 111111, QStringLiteral("A"));
    InsertarLinea(411111, 111111, QStringLiteral("B"));
    ASSERT_TRUE(documento->CargarPedido(ModoApertura::Modificar, 111111));
    // The three loaded lines continue the id count past the two lines added before, regardless of
    // their stored detalle_pedido values.
    EXPECT_EQ(Ids(*documento), (std::vector<int32_t>{3, 4, 5}));
    // Neither Cancelar nor a new document resets the count, so the next line gets 6.
    documento->Cancelar();
    documento->NuevoPedido(TipoPedido::PresupuestoTerceros);
    documento->AgregarArticulo(Articulo(QStringLiteral("A3"), 10, 21));
    EXPECT_EQ(Ids(*documento), std::vector<int32_t>{6});
}

TEST_F(DocumentoTest, ModosDeApertura) {
    InsertarCliente(QStringLiteral("1234"), QStringLiteral("1"), 0);
    documento->FijarCliente(LeerDatosCliente(modulo->zcBase, QStringLiteral("1234")));
    InsertarPedido(111111, 2, QStringLiteral("S"));
    InsertarLinea(222222, 111111, QStringLiteral("B"));
    InsertarLinea(333333, 111111, QStringLiteral("A"));
    // The stored header as read directly, for comparing what each mode loads.
    const std::optional<FilaPedido> guardada = LeerPedido(modulo->zcBase, 111111);
    ASSERT_TRUE(guardada);

    for (ModoApertura modo : {ModoApertura::Modificar, ModoApertura::Consultar}) {
        SCOPED_TRACE(static_cast<int>(modo));
        ASSERT_TRUE(documento->CargarPedido(modo, 111111));
        EXPECT_EQ(documento->Cabecera(), *guardada);
        ASSERT_EQ(documento->Lineas().size(), 2u);
        EXPECT_EQ(documento->Lineas()[0].codigo, QStringLiteral("A"));  // en orden de código
        // A was inserted second, with detail 333333, but comes first.
        EXPECT_EQ(documento->Lineas()[0].detalle_pedido, 333333);
        EXPECT_EQ(documento->Lineas()[1].pedido, 111111);
        // Loaded lines carry no purchase price.
        EXPECT_FALSE(documento->Lineas()[0].precio_compra);
        EXPECT_EQ(documento->SoloLectura(), modo == ModoApertura::Consultar);
    }
    // The loop ended on Consultar, which refuses header edits.
    EXPECT_EQ(documento->Estado(), EstadoPanel::Consultar);
    EXPECT_FALSE(documento->FijarCabecera(u"persona_contacto", QStringLiteral("Otro")));

    // Queues the draw the copy's new code will use.
    Sortear({5});
    ASSERT_TRUE(documento->CargarPedido(ModoApertura::Copiar, 111111));
    EXPECT_EQ(documento->Estado(), EstadoPanel::Copiar);
    FilaPedido esperada = *guardada;
    esperada.pedido = 0;
    // Stored type 2 gets the COMPRA prefix, the same one Factura got above.
    esperada.codigo_pedido = QStringLiteral("COMPRA-000005");
    esperada.fecha = QDateTime(QDate(2024, 6, 3), QTime(10, 20, 30));
    // Delivery data is refreshed from the current client row, replacing the stored Viejo values,
    // and the copy is marked dirty S.
    esperada.telefono_contacto = QStringLiteral("555-1234");
    esperada.transporte = QStringLiteral("Expreso Sur");
    esperada.domicilio = QStringLiteral("Calle 1");
    esperada.localidad = QStringLiteral("Rosario");
    esperada.condicion_venta = QStringLiteral("30 días");
    esperada.dirty = QStringLiteral("S");
    EXPECT_EQ(documento->Cabecera(), esperada);  // el resto, fec_ult_act incluida, se conserva
    for (const FilaDetallePedido& linea : documento->Lineas()) {
        // Copied lines lose their order and detail numbers but keep their stored prices.
        EXPECT_EQ(linea.pedido, 0);
        EXPECT_EQ(linea.detalle_pedido, 0);
        EXPECT_EQ(linea.precio_final, 10);
    }
}

TEST_F(DocumentoTest, AbrirUnPedidoQueYaNoExiste) {
    InsertarPedido(111111, 2, QStringLiteral("S"));
    // An order marked borrado 'S' is treated like 999999, which was never stored.
    Ejecutar(QStringLiteral("update cd_pedidos set borrado='S'"));
    documento->NuevoPedido(TipoPedido::PresupuestoTerceros);
    documento->AgregarArticulo(Articulo(QStringLiteral("A1"), 10, 21));
    for (int pedido : {111111, 999999}) {
        EXPECT_FALSE(documento->CargarPedido(ModoApertura::Modificar, pedido));
        // Even a failed load drops the open new document and its line.
        EXPECT_EQ(documento->Estado(), EstadoPanel::Inactivo);
        EXPECT_TRUE(documento->Lineas().empty());
    }
    // One message per failed load.
    EXPECT_EQ(Mensajes(),
              QStringList(2, QStringLiteral("Información: El pedido no existe o fue eliminado.")));
}

// Un valor guardado que no se lee como su tipo no se abre a medias (una fecha vacía que
// se guardaría como NULL, una cantidad redondeada): la apertura falla con la causa y el
// panel queda sin documento.
TEST_F(DocumentoTest, AbrirUnPedidoConValoresIlegiblesFalla) {
    // Each case corrupts one stored value: an unparseable date, an impossible 30 February, or a
    // quantity that is fractional or text.
    struct Caso {
        const char* cambio;
        const char* causa;
    };
    const Caso casos[] = {
        {"update cd_pedidos set fecha = 'ayer'", "cd_pedidos.fecha: \"ayer\" no es una fecha"},
        {"update cd_pedidos set fecha = '2024-02-30 08:00:00'",
         "cd_pedidos.fecha: \"2024-02-30 08:00:00\" no es una fecha"},
        {"update cd_detalle_pedidos set cantidad = 2.5 where detalle_pedido = 333333",
         "cd_detalle_pedidos.cantidad: \"2.5\" no es un número entero"},
        {"update cd_detalle_pedidos set cantidad = 'dos' where detalle_pedido = 333333",
         "cd_detalle_pedidos.cantidad: \"dos\" no es un número entero"},
    };
    for (const Caso& caso : casos) {
        for (ModoApertura modo :
             {ModoApertura::Modificar, ModoApertura::Consultar, ModoApertura::Copiar}) {
            SCOPED_TRACE(std::string(caso.cambio) + " modo " +
                         std::to_string(static_cast<int>(modo)));
            // Tables are emptied and reseeded each time, so one case's corruption does not carry
            // into the next.
            Ejecutar(QStringLiteral("delete from cd_pedidos"));
            Ejecutar(QStringLiteral("delete from cd_detalle_pedidos"));
            InsertarPedido(111111, 2, QStringLiteral("S"));
            InsertarLinea(222222, 111111, QStringLiteral("B"));
            InsertarLinea(333333, 111111, QStringLiteral("A"));
            // A document is opened first, so the failed load is seen to clear it.
            ASSERT_TRUE(documento->CargarPedido(ModoApertura::Modificar, 111111));
            Ejecutar(QString::fromUtf8(caso.cambio));
            try {
                // The load must throw ErrorAplicacion rather than return; any normal return counts
                // as a failure.
                documento->CargarPedido(modo, 111111);
                ADD_FAILURE() << "abrió el pedido";
            } catch (const ErrorAplicacion& e) {
                // Only the start of the message is checked: table.column, the bad value in quotes
                // and the reason.
                EXPECT_TRUE(e.Mensaje().startsWith(QString::fromUtf8(caso.causa)))
                    << e.Mensaje().toStdString();
            }
            EXPECT_EQ(documento->Estado(), EstadoPanel::Inactivo);
            EXPECT_TRUE(documento->Lineas().empty());
            EXPECT_EQ(documento->Cabecera(), FilaPedido{});
        }
    }
    // These failures are thrown, not recorded as messages.
    EXPECT_TRUE(Mensajes().isEmpty());
}

// Una fecha vacía (NULL o texto vacío) no es ilegible: queda vacía.
TEST_F(DocumentoTest, AbrirUnPedidoConFechaDeEnvioVacia) {
    InsertarPedido(111111, 2, QStringLiteral("S"));
    InsertarLinea(222222, 111111, QStringLiteral("A"));
    // An empty text in fec_ult_act leaves an invalid date instead of failing the load, and the
    // other values still read normally.
    Ejecutar(QStringLiteral("update cd_pedidos set fec_ult_act = ''"));
    ASSERT_TRUE(documento->CargarPedido(ModoApertura::Modificar, 111111));
    EXPECT_EQ(documento->Lineas().at(0).cantidad, 1);
    EXPECT_FALSE(documento->Cabecera().fec_ult_act.isValid());
    EXPECT_EQ(documento->Cabecera().fecha, QDateTime(QDate(2024, 1, 2), QTime(8, 0)));
}

TEST_F(DocumentoTest, DatosDelCompradorSegunElTipoDeEntrega) {
    documento->NuevoPedido(TipoPedido::Factura);
    // With no delivery type yet, Envío and Cheque are refused, the order code is not editable, and
    // transport stays locked.
    EXPECT_FALSE(documento->FijarCabecera(u"tipo_entrega", QStringLiteral("Envío")));
    EXPECT_FALSE(documento->FijarCabecera(u"medio_pago", QStringLiteral("Cheque")));
    EXPECT_FALSE(documento->FijarCabecera(u"codigo_pedido", QStringLiteral("X")));
    EXPECT_FALSE(documento->FijarCabecera(u"transporte", QStringLiteral("Flete")));
    EXPECT_TRUE(documento->FijarCabecera(u"tipo_entrega", QStringLiteral("Despacha")));
    EXPECT_TRUE(documento->FijarCabecera(u"transporte", QStringLiteral("Flete")));
    // Entry 1 of Entrega is transporte, which Despacha makes required in a Factura.
    EXPECT_TRUE(documento->Entrega()[1].requerido);
    // "Retira" deja la dirección en solo lectura, no requerida, con su valor.
    EXPECT_TRUE(documento->FijarCabecera(u"tipo_entrega", QStringLiteral("Retira")));
    EXPECT_FALSE(documento->Entrega()[1].requerido);
    // Transport is read-only now, so the change is refused and Flete stays.
    EXPECT_FALSE(documento->FijarCabecera(u"transporte", QStringLiteral("Otro")));
    EXPECT_EQ(documento->Cabecera().transporte, QStringLiteral("Flete"));
    // A 300-character contact is accepted but cut to 250.
    EXPECT_TRUE(documento->FijarCabecera(u"persona_contacto", QString(300, u'x')));
    EXPECT_EQ(documento->Cabecera().persona_contacto.size(), 250);
}

TEST_F(DocumentoTest, SalidasCierranLosTotalesYDejanElDocumentoAbierto) {
    documento->NuevoPedido(TipoPedido::PresupuestoTerceros);
    documento->AgregarArticulo(Articulo(QStringLiteral("A1"), 10, 21));
    documento->AgregarArticulo(Articulo(QStringLiteral("A2"), 5, 21));
    struct Caso {
        ComandoSalida comando;
        bool email, texto;
    };
    // Imprimir asks for neither email nor a text file, Email asks for email, and Excel asks for a
    // text file.
    for (const Caso& c :
         {Caso{ComandoSalida::Imprimir, false, false}, Caso{ComandoSalida::Email, true, false},
          Caso{ComandoSalida::Excel, false, true}}) {
        const std::optional<SalidaPedido> salida = documento->PrepararSalida(c.comando);
        ASSERT_TRUE(salida);
        EXPECT_EQ(salida->email, c.email);
        EXPECT_EQ(salida->archivoTexto, c.texto);
        // Total of the two lines at quantity 1: 10 + 5 = 15, with no IVA added in a third-party
        // budget.
        EXPECT_EQ(salida->cabecera.total_carro, 15);
        EXPECT_EQ(salida->lineas.size(), 2u);
    }
    // The total stays in the document's header, and the document remains in state Nuevo.
    EXPECT_EQ(documento->Cabecera().total_carro, 15);
    EXPECT_EQ(documento->Estado(), EstadoPanel::Nuevo);
}
