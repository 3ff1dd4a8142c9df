/*
 * Checks the demo data generator in four ways: the seed alone fixes the output and the requested
 * counts, the data reaches every case the price calculation distinguishes, and what
 * LlenarBaseDemo, EscribirDatos and EscribirCuentasCorrientes write reads back the same through
 * SQL. Two tests tie ReglasDescuento's in-memory rule order to the database's "order by codigo",
 * so rules read either way are tried in the same sequence. Helpers build small parameters, compare
 * the four generated collections and collect one SQL column as text.
 */
#include <gtest/gtest.h>

#include <QSet>
#include <set>

#include "core/baseDatos.h"
#include "demo/generadorDatos.h"
#include "logica/catalogo/reglasDescuento.h"
#include "support/carpetaPrograma.h"

namespace {

// Returns fixed sizes that LaSemillaDecideTodo checks against; only the seed differs between
// calls.
ParametrosDemo Chicos(uint64_t semilla) {
    ParametrosDemo p;
    p.semilla = semilla;
    p.productos = 300;
    p.clientes = 10;
    p.descuentos = 200;
    p.descuentosAcumulados = 150;
    return p;
}

// Two data sets count as equal only if all four collections compare equal element by element, in
// order.
bool MismosDatos(const DatosDemo& a, const DatosDemo& b) {
    return a.productos == b.productos && a.clientes == b.clientes && a.descuentos == b.descuentos &&
           a.descuentosAcumulados == b.descuentosAcumulados;
}

// Steps the statement until Paso returns false and keeps column 0 as text, so "select count(*)"
// yields a one-element list such as "300".
QStringList Columna(BaseDatos& base, const QString& sql) {
    QStringList valores;
    Sentencia consulta(base, sql);
    while (consulta.Paso()) valores << consulta.Texto(0);
    return valores;
}

// Returns the codes in the order Filas gives them, which the tests below compare with the
// database's ordered query.
QStringList Codigos(const ReglasDescuento& reglas) {
    QStringList codigos;
    for (const FilaDescuento& fila : reglas.Filas()) codigos << fila.codigo;
    return codigos;
}

}  // namespace

TEST(GeneradorDatos, LaSemillaDecideTodo) {
    // Generating twice with the same seed must match exactly, while seed 4 must differ somewhere.
    const DatosDemo datos = GenerarDatos(Chicos(3));
    EXPECT_TRUE(MismosDatos(datos, GenerarDatos(Chicos(3))));
    EXPECT_FALSE(MismosDatos(datos, GenerarDatos(Chicos(4))));
    ASSERT_EQ(datos.productos.size(), 300u);
    ASSERT_EQ(datos.clientes.size(), 10u);
    ASSERT_EQ(datos.descuentos.size(), 200u);
    ASSERT_EQ(datos.descuentosAcumulados.size(), 150u);
}

// Seed 5 must produce exactly the IVA rates 10.5, 21 and 27, at least four rubros, some offers and
// at least three client price lists, so the pricing tests reach each branch.
TEST(GeneradorDatos, CubreLosCasosDelCalculo) {
    const DatosDemo datos = GenerarDatos(Chicos(5));
    QSet<double> ivas;
    QSet<QString> rubros, listas;
    int ofertas = 0;
    for (const FilaProducto& p : datos.productos) {
        ivas.insert(p.iva);
        rubros.insert(p.rubro);
        ofertas += p.oferta == u"S";
    }
    EXPECT_EQ(ivas, (QSet<double>{10.5, 21, 27}));
    EXPECT_GE(rubros.size(), 4);
    EXPECT_GT(ofertas, 0);
    for (const FilaCliente& c : datos.clientes) listas.insert(c.lista_precio);
    EXPECT_GE(listas.size(), 3);

    // Cada clase de rango aparece acotada: sus límites varían entre las reglas.
    auto variantes = [&](auto limites) {
        // The element type comes from calling the projection on the first rule, so descuentos must
        // not be empty. Duplicate (desde, hasta) pairs collapse into one entry in the set.
        std::set<decltype(limites(datos.descuentos.front()))> distintos;
        for (const FilaDescuento& r : datos.descuentos) distintos.insert(limites(r));
        return distintos.size();
    };
    // Each range needs at least three distinct limit pairs, so no range holds the same value in
    // every rule.
    EXPECT_GE(variantes([](auto& r) { return std::pair(r.proveedor_desde, r.proveedor_hasta); }),
              3u);
    EXPECT_GE(variantes([](auto& r) { return std::pair(r.fabricante_desde, r.fabricante_hasta); }),
              3u);
    EXPECT_GE(variantes([](auto& r) { return std::pair(r.rubro_desde, r.rubro_hasta); }), 3u);
    EXPECT_GE(variantes([](auto& r) { return std::pair(r.subrubro_desde, r.subrubro_hasta); }), 3u);
    EXPECT_GE(variantes([](auto& r) { return std::pair(r.articulo_desde, r.articulo_hasta); }), 3u);
    EXPECT_GE(variantes([](auto& r) { return std::pair(r.cliente_desde, r.cliente_hasta); }), 3u);
    EXPECT_GE(variantes([](auto& r) { return std::pair(r.categoria_desde, r.categoria_hasta); }),
              3u);
    EXPECT_GE(variantes([](auto& r) { return std::pair(r.grupo_desde, r.grupo_hasta); }), 3u);
    EXPECT_GE(variantes([](auto& r) { return std::pair(r.lista_desde, r.lista_hasta); }), 3u);
    EXPECT_GE(variantes([](auto& r) { return std::pair(r.fecha_desde, r.fecha_hasta); }), 3u);
    EXPECT_GE(variantes([](auto& r) { return std::pair(r.cantidad_desde, r.cantidad_hasta); }), 3u);
    EXPECT_GE(variantes([](auto& r) { return std::pair(r.sucursal_desde, r.sucursal_hasta); }), 3u);
    EXPECT_GE(variantes([](auto& r) { return std::pair(r.iva_desde, r.iva_hasta); }), 3u);
    // Negative discounts act as surcharges and rules with borrado "S" must be filtered out, so
    // both kinds have to occur.
    int negativas = 0, borradas = 0;
    for (const FilaDescuento& r : datos.descuentos) {
        negativas += r.descuento_aplicar < 0;
        borradas += r.borrado == u"S";
    }
    EXPECT_GT(negativas, 0);
    EXPECT_GT(borradas, 0);
}

TEST(GeneradorDatos, LlenaLaBaseYElOrdenDeLasReglasEsElDeLaBase) {
    CarpetaPrograma carpeta;
    BaseDatos base;
    // Each test gets a newly created database file from CarpetaPrograma.
    base.Abrir(carpeta.CrearBaseDatos());
    const DatosDemo datos = LlenarBaseDemo(base, Chicos(9));

    EXPECT_EQ(Columna(base, QStringLiteral("select count(*) from productos")),
              QStringList{QStringLiteral("300")});
    // Spot-checks one product. Columns are numbered from 1 while monedas and listas are indexed
    // from 0, so moneda_5 and lista_5 correspond to index 4.
    const FilaProducto& p = datos.productos[17];
    Sentencia producto(
        base, QStringLiteral("select descripcion, iva, moneda_5, lista_5, id_subrubro, oferta "
                             "from productos where articulo = ?"));
    producto.Enlazar(1, p.articulo);
    ASSERT_TRUE(producto.Paso());
    EXPECT_EQ(producto.Texto(0), p.descripcion);
    EXPECT_EQ(producto.Real(1), p.iva);
    EXPECT_EQ(producto.Texto(2), p.monedas[4]);
    EXPECT_EQ(producto.Real(3), p.listas[4]);
    EXPECT_EQ(producto.Entero(4), p.id_subrubro);
    EXPECT_EQ(producto.Texto(5), p.oferta);
    EXPECT_EQ(Columna(base, QStringLiteral("select count(*) from clientes")),
              QStringList{QStringLiteral("10")});
    // For both rule tables, the live codes in SQL order must equal ReglasDescuento's order;
    // otherwise the first matching rule would differ between the database and memory.
    for (const auto& [tabla, filas] :
         {std::pair{QStringLiteral("descuentos"), &datos.descuentos},
          std::pair{QStringLiteral("descuentos_acumulados"), &datos.descuentosAcumulados}}) {
        SCOPED_TRACE(tabla.toStdString());
        EXPECT_EQ(Columna(base, QStringLiteral("select codigo from ") + tabla +
                                    QStringLiteral(" where borrado = 'N' order by codigo")),
                  Codigos(ReglasDescuento(*filas)));
    }
}

TEST(GeneradorDatos, CodigosConBytesAltosSeOrdenanComoEnLaBase) {
    CarpetaPrograma carpeta;
    BaseDatos base;
    base.Abrir(carpeta.CrearBaseDatos());
    DatosDemo datos;
    // The codes mix upper and lower case, a prefix and its extension, digit strings and non-ASCII
    // characters in scrambled order, so any disagreement between the in-memory sort and "order by
    // codigo" shows up.
    for (const char* codigo : {"b", "B", "Ñ", "€", "A1", "A", "a10", "a9", "ÿ", "Z"}) {
        FilaDescuento regla;
        regla.codigo = QString::fromUtf8(codigo);
        regla.borrado = QStringLiteral("N");
        datos.descuentos.push_back(regla);
    }
    // Only descuentos is filled; the other collections stay empty.
    EscribirDatos(base, datos);
    EXPECT_EQ(
        Columna(base, QStringLiteral(
                          "select codigo from descuentos where borrado = 'N' order by codigo")),
        Codigos(ReglasDescuento(datos.descuentos)));
}

TEST(GeneradorDatos, CuentasCorrientesDeCadaClienteConSaldoCoherente) {
    const ParametrosDemo parametros = Chicos(6);
    const DatosDemo datos = GenerarDatos(parametros);
    const auto cuentas = GenerarCuentasCorrientes(parametros, datos.clientes);
    // Generation must be deterministic for the same parameters and clients.
    EXPECT_EQ(cuentas, GenerarCuentasCorrientes(parametros, datos.clientes));
    QSet<QString> clientes, numeros, tipos;
    for (const FilaCliente& c : datos.clientes) clientes.insert(c.codigo);
    QSet<QString> conComprobantes;
    for (const FilaCuentaCorriente& f : cuentas) {
        SCOPED_TRACE(f.nro_comprobante.toStdString());
        EXPECT_TRUE(clientes.contains(f.codigo));
        conComprobantes.insert(f.codigo);
        numeros.insert(f.nro_comprobante);
        tipos.insert(f.tipo_comprobante);
        // Each voucher date falls within the 180 days before hoy, with hoy itself excluded.
        EXPECT_LT(f.fecha_comprobante.date(), parametros.hoy);
        EXPECT_GE(f.fecha_comprobante.date(), parametros.hoy.addDays(-180));
        // The balance must equal the original amount minus partial payments, within half a cent.
        EXPECT_NEAR(f.saldo, f.importe_original - f.pagos_parciales, 0.005);
        // Negative amounts must occur on "NOTA DE CREDITO A" vouchers and on no others.
        EXPECT_EQ(f.importe_original < 0,
                  f.tipo_comprobante == QStringLiteral("NOTA DE CREDITO A"));
    }
    // Every client must have at least one voucher, and no voucher may name an unknown client.
    EXPECT_EQ(conComprobantes, clientes);
    // Voucher numbers must be unique: the set has to hold as many entries as there are rows.
    EXPECT_EQ(numeros.size(), qsizetype(cuentas.size()));
    EXPECT_EQ(tipos.size(), 3);

    CarpetaPrograma carpeta;
    BaseDatos base;
    base.Abrir(carpeta.CrearBaseDatos());
    EscribirCuentasCorrientes(base, cuentas);
    // Reads back the sixth row, so the generator must have produced at least six. The date is
    // stored as text in the "yyyy-MM-dd hh:mm:ss" form.
    const FilaCuentaCorriente& f = cuentas[5];
    Sentencia fila(
        base, QStringLiteral(
                  "select codigo, tipo_comprobante, fecha_comprobante, importe_original, saldo "
                  "from clientes_cc where nro_comprobante = ?"));
    fila.Enlazar(1, f.nro_comprobante);
    ASSERT_TRUE(fila.Paso());
    EXPECT_EQ(fila.Texto(0), f.codigo);
    EXPECT_EQ(fila.Texto(1), f.tipo_comprobante);
    EXPECT_EQ(fila.Texto(2), f.fecha_comprobante.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    EXPECT_EQ(fila.Real(3), f.importe_original);
    EXPECT_EQ(fila.Real(4), f.saldo);
    EXPECT_EQ(Columna(base, QStringLiteral("select count(*) from clientes_cc")),
              QStringList{QString::number(cuentas.size())});
}
