/*
 * Tests the pure layout rules for each order type. These cover which detail columns are shown and
 * editable, and the ranges and formats of their editors. They also cover which delivery fields are
 * required or read-only for a given delivery text, the header caption, and the table of enabled
 * commands for each panel state. No database or fixture is involved; each function is called
 * directly with its inputs.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "logica/documentos/disenoPedido.h"

namespace {

// Keeps ConfigurarDetalle's order, so the comparisons below also check column order; an editable
// column that is hidden is never listed.
QStringList Titulos(TipoPedido tipo, bool soloEditables) {
    QStringList titulos;
    for (const ColumnaDetalle& c : ConfigurarDetalle(tipo))
        if (c.visible && (!soloEditables || c.editable)) titulos << c.titulo.toString();
    return titulos;
}

// With requeridos, collects the names of required fields; otherwise it collects the names of
// fields that cannot be edited, that is, the read-only ones.
QStringList Campos(const std::array<CampoEntrega, kCamposEntrega>& campos, bool requeridos) {
    QStringList nombres;
    for (const CampoEntrega& c : campos)
        if (requeridos ? c.requerido : !c.editable) nombres << c.campo.toString();
    return nombres;
}

}  // namespace

// gtest uses this overload to print a failing Habilitacion as its ten flags, each as a 1 or 0
// digit, in the same order as the table comment below.
void PrintTo(const Habilitacion& h, std::ostream* os) {
    *os << h.nuevos << h.leyenda << h.grillaLineas << h.agregarArticulos << h.quitarArticulo
        << h.salidas << h.guardar << h.enviar << h.cancelar << h.soloLectura;
}

TEST(ConfigurarDetalle, ColumnasVisiblesYEditablesPorTipo) {
    struct Caso {
        TipoPedido tipo;
        QStringList visibles;
        QStringList editables;
    };
    // Third-party budgets show purchase and sale prices and allow editing the price and both
    // percentages. The other two types only allow changing the quantity, and Factura adds the tax
    // columns.
    const Caso casos[] = {
        {TipoPedido::PresupuestoTerceros,
         {QStringLiteral("Código"), QStringLiteral("Descripción"), QStringLiteral("Peso"),
          QStringLiteral("Precio Compra"), QStringLiteral("Precio Venta"), QStringLiteral("Cant."),
          QStringLiteral("Sub Total"), QStringLiteral("% Desc."), QStringLiteral("% Inc."),
          QStringLiteral("Importe Final")},
         {QStringLiteral("Precio Venta"), QStringLiteral("Cant."), QStringLiteral("% Desc."),
          QStringLiteral("% Inc.")}},
        {TipoPedido::Factura,
         {QStringLiteral("Código"), QStringLiteral("Descripción"), QStringLiteral("Peso"),
          QStringLiteral("Precio"), QStringLiteral("Precio con IVA"), QStringLiteral("Cant."),
          QStringLiteral("Sub Total"), QStringLiteral("Importe IVA"),
          QStringLiteral("Percep. IIBB"), QStringLiteral("Importe Final")},
         {QStringLiteral("Cant.")}},
        {TipoPedido::Presupuesto,
         {QStringLiteral("Código"), QStringLiteral("Descripción"), QStringLiteral("Peso"),
          QStringLiteral("Precio"), QStringLiteral("Cant."), QStringLiteral("Sub Total"),
          QStringLiteral("Importe Final")},
         {QStringLiteral("Cant.")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(int(c.tipo));
        EXPECT_EQ(Titulos(c.tipo, false), c.visibles);
        EXPECT_EQ(Titulos(c.tipo, true), c.editables);
    }
}

TEST(ConfigurarDetalle, RangosYFormatosDeLosEditores) {
    const auto columnas = ConfigurarDetalle(TipoPedido::PresupuestoTerceros);
    struct Caso {
        const char16_t* campo;
        double minimo, maximo;
        QStringView formato;
    };
    // Of these four editors only the price is unbounded, from -kSinLimite to kSinLimite, and only
    // it carries a format; the others use an empty format.
    for (const Caso& c : {Caso{u"cantidad", 1, 999999, {}}, Caso{u"porcentaje_desc", 0, 100, {}},
                          Caso{u"porcentaje_inc", 0, 100, {}},
                          Caso{u"precio_original", -kSinLimite, kSinLimite, FormatoPrecioVenta}}) {
        const ColumnaDetalle* columna = ColumnaEditable(columnas, c.campo);
        // ASSERT stops the test here, so a missing column is never dereferenced below.
        ASSERT_NE(columna, nullptr) << QStringView(c.campo).toString().toStdString();
        EXPECT_EQ(columna->minimo, c.minimo);
        EXPECT_EQ(columna->maximo, c.maximo);
        EXPECT_EQ(columna->formato, c.formato);
    }
    // En un pedido el precio y los porcentajes no se editan.
    EXPECT_EQ(ColumnaEditable(ConfigurarDetalle(TipoPedido::Factura), u"precio_original"), nullptr);
    EXPECT_EQ(ColumnaEditable(ConfigurarDetalle(TipoPedido::Factura), u"porcentaje_desc"), nullptr);
    // Factura shows ten columns, so index 13 exists only because ConfigurarDetalle also returns
    // hidden columns, and indexes count them.
    EXPECT_EQ(ConfigurarDetalle(TipoPedido::Factura)[13].formato, FormatoImporte);
}

TEST(ConfigurarEntrega, RequeridosYEditablesPorTipoYEntrega) {
    const QStringList direccion = {QStringLiteral("transporte"), QStringLiteral("domicilio"),
                                   QStringLiteral("localidad")};
    const QStringList basicos = {QStringLiteral("tipo_entrega"), QStringLiteral("medio_pago"),
                                 QStringLiteral("condicion_venta")};
    struct Caso {
        TipoPedido tipo;
        const char* entrega;
        QStringList requeridos;
        QStringList soloLectura;
    };
    // Factura and Presupuesto always require the basic fields, and third-party budgets require
    // nothing. Despacha keeps transport and address editable and, in a Factura, also required.
    // Retira, an empty text or a lowercase despacha leave them read-only.
    const Caso casos[] = {
        {TipoPedido::PresupuestoTerceros, "Despacha", {}, {}},
        {TipoPedido::PresupuestoTerceros, "Retira", {}, direccion},
        {TipoPedido::PresupuestoTerceros, "", {}, direccion},
        {TipoPedido::Factura,
         "Despacha",
         {QStringLiteral("tipo_entrega"), QStringLiteral("transporte"),
          QStringLiteral("medio_pago"), QStringLiteral("domicilio"), QStringLiteral("localidad"),
          QStringLiteral("condicion_venta")},
         {}},
        {TipoPedido::Factura, "Retira", basicos, direccion},
        {TipoPedido::Presupuesto, "", basicos, direccion},
        {TipoPedido::Presupuesto, "despacha", basicos, direccion},  // solo el texto exacto despacha
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << int(c.tipo) << " " << c.entrega);
        const auto campos = ConfigurarEntrega(c.tipo, QString::fromUtf8(c.entrega));
        EXPECT_EQ(Campos(campos, true), c.requeridos);
        EXPECT_EQ(Campos(campos, false), c.soloLectura);
    }
}

// Only third-party budgets get their own caption; Factura and Presupuesto share one.
TEST(Leyenda, TercerosYPedidos) {
    EXPECT_EQ(LeyendaPedido(TipoPedido::PresupuestoTerceros),
              QStringLiteral("Usted está Presupuestando a Terceros"));
    EXPECT_EQ(LeyendaPedido(TipoPedido::Factura), QStringLiteral("Usted está armando un pedido"));
    EXPECT_EQ(LeyendaPedido(TipoPedido::Presupuesto),
              QStringLiteral("Usted está armando un pedido"));
}

TEST(Habilitacion, TablaDeEstadosTiposYDatos) {
    using E = EstadoPanel;
    struct Caso {
        E estado;
        TipoPedido tipo;
        int lineas;
        const char* dirty;
        // nuevos, leyenda, grilla, agregar, quitar, salidas, guardar, enviar, cancelar, soloLectura
        Habilitacion esperado;
    };
    // With no document, only the new-document commands are on and the panel is read-only. In every
    // editing row, quitar and salidas are on exactly when there are lines, and in Consultar
    // salidas still follows the lines. enviar needs dirty S and is off in every third-party row.
    // Consultar switches off adding, removing and saving and turns soloLectura on.
    const Caso casos[] = {
        {E::Inactivo, TipoPedido{}, 0, "", {1, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {E::Nuevo, TipoPedido::Factura, 0, "S", {0, 1, 1, 1, 0, 0, 1, 1, 1, 0}},
        {E::Nuevo, TipoPedido::Presupuesto, 2, "S", {0, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
        {E::Nuevo, TipoPedido::PresupuestoTerceros, 2, "S", {0, 1, 1, 1, 1, 1, 1, 0, 1, 0}},
        {E::Modificar, TipoPedido::Factura, 1, "S", {0, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
        {E::Modificar, TipoPedido::Factura, 1, "N", {0, 1, 1, 1, 1, 1, 1, 0, 1, 0}},
        {E::Copiar, TipoPedido::Presupuesto, 1, "S", {0, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
        {E::Copiar, TipoPedido::PresupuestoTerceros, 0, "S", {0, 1, 1, 1, 0, 0, 1, 0, 1, 0}},
        {E::Consultar, TipoPedido::Factura, 3, "S", {0, 1, 1, 0, 0, 1, 0, 1, 1, 1}},
        {E::Consultar, TipoPedido::Factura, 3, "N", {0, 1, 1, 0, 0, 1, 0, 0, 1, 1}},
        {E::Consultar, TipoPedido::PresupuestoTerceros, 0, "S", {0, 1, 1, 0, 0, 0, 0, 0, 1, 1}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << int(c.estado) << " tipo " << int(c.tipo) << " lineas "
                                        << c.lineas << " dirty " << c.dirty);
        EXPECT_EQ(CalcularHabilitacion(c.estado, c.tipo, c.lineas, QString::fromUtf8(c.dirty)),
                  c.esperado);
    }
}
