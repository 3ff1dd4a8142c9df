/*
 * Tests PrecioCliente and ReglasDescuento with hand-built cases. Escenario holds a fixed product
 * priced at 100 and a client, and Amplia builds a rule whose ranges contain both. Each case
 * changes one limit or adds rules, so the expected price reads directly: 90 when a 10 % rule
 * applies, 100 when it does not. Verificar runs each case on a fresh Escenario, compiles both rule
 * lists only after the case's setup, and compares the price with a 1e-9 tolerance.
 */
#include <gtest/gtest.h>

#include <QTime>
#include <functional>

#include "logica/catalogo/reglasDescuento.h"

namespace {

// Every case prices on this one fixed day, so the date limits stay stable.
const QDate kHoy(2024, 6, 3);

// The limits cover the scenario: ±1000000 for ids and client fields, a broad date span, quantities
// up to 1000, branches from -10 to 100000 (which covers -1, 10 and 9999) and IVA up to 100. A case
// can therefore exclude the scenario by moving a single limit.
FilaDescuento Amplia(const char* codigo, double descuento) {
    FilaDescuento r;
    r.codigo = QString::fromUtf8(codigo);
    r.proveedor_desde = r.fabricante_desde = r.rubro_desde = r.subrubro_desde = -1000000;
    r.proveedor_hasta = r.fabricante_hasta = r.rubro_hasta = r.subrubro_hasta = 1000000;
    // The article ceiling is five characters of value 0xFF, and every article used in the cases
    // sorts below it.
    r.articulo_hasta = QString(5, QChar(0xFF));
    r.cliente_desde = r.categoria_desde = r.grupo_desde = r.lista_desde = -1000000;
    r.cliente_hasta = r.categoria_hasta = r.grupo_hasta = r.lista_hasta = 1000000;
    r.fecha_desde = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
    r.fecha_hasta = QDateTime(QDate(2099, 12, 31), QTime(0, 0));
    r.cantidad_hasta = 1000;
    r.sucursal_desde = -10;
    r.sucursal_hasta = 100000;
    r.iva_hasta = 100;
    r.descuento_aplicar = descuento;
    r.borrado = QStringLiteral("N");
    return r;
}

struct Escenario {
    std::vector<FilaDescuento> primeras;
    std::vector<FilaDescuento> acumuladas;
    FilaProducto producto;
    // Code 1500 and list 2 are the values the limit cases pin exactly; group 7 and category 4 are
    // the values the out-of-range cases bracket.
    ArgumentosCliente cliente{1500, 2, 0, 0, 0, 7, 4};
    QString tipo = QStringLiteral("Factura");

    // Ids 3, 4, 5 and 501, IVA 21 and a price of 100 make the results read as percentages.
    Escenario() {
        producto.articulo = QStringLiteral("ABC-100");
        producto.id_proveedor = 3;
        producto.id_fabricante = 4;
        producto.id_rubro = 5;
        producto.id_subrubro = 501;
        producto.iva = 21;
        producto.precio_bruto = 100;
    }

    // Una regla de descuentos de 10 % con un cambio: 90 si se cumple, 100 si no.
    void Regla(const std::function<void(FilaDescuento&)>& cambio) {
        primeras.push_back(Amplia("R", 10));
        // The change is applied after the push, so it edits the stored copy.
        cambio(primeras.back());
    }
};

struct Caso {
    const char* nombre;
    std::function<void(Escenario&)> preparar;
    double esperado;
};

// Builds a moment on the test day at the given time, for limits that fall inside the day.
QDateTime Hoy(int hora, int minuto = 0, int segundo = 0) {
    return QDateTime(kHoy, QTime(hora, minuto, segundo));
}

void Verificar(const std::vector<Caso>& casos) {
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // A fresh scenario for each case keeps one setup from leaking into the next.
        Escenario e;
        caso.preparar(e);
        // Built after preparar, so the compiled rules see the case's changes.
        const ReglasDescuento primeras(e.primeras);
        const ReglasDescuento acumuladas(e.acumuladas);
        EXPECT_NEAR(PrecioCliente(e.tipo, e.cliente, e.producto, primeras, acumuladas, kHoy),
                    caso.esperado, 1e-9);
    }
}

}  // namespace

TEST(PrecioCliente, CadenaDeDescuentos) {
    Verificar({
        {"sin descuentos", [](Escenario&) {}, 100},
        {"ejemplo completo",
         [](Escenario& e) {
             e.producto.descuento = 10;
             e.primeras = {Amplia("D1", 5)};
             e.acumuladas = {Amplia("A1", 2), Amplia("A2", 3)};
             // 0.9 × 0.95 × (0.98 × 0.97) × 0.9 = 0.7314867, so 100 becomes 73.14867.
             e.cliente.descuento1 = 10;
         },
         73.14867},
        {"los tres descuentos del cliente",
         [](Escenario& e) {
             e.cliente.descuento1 = 10;
             e.cliente.descuento2 = 0;
             // Gives 0.9, then the 0 is skipped, then 0.5, for 0.45 and a price of 45.
             e.cliente.descuento3 = 50;
         },
         45},
        {"regla negativa es recargo", [](Escenario& e) { e.primeras = {Amplia("D", -10)}; }, 110},
        {"recargo acumulado sobre descuento",
         [](Escenario& e) {
             e.cliente.descuento1 = 10;
             // 0.9 × 1.2 × 1.1 = 1.188, which is a surcharge to 118.8.
             e.acumuladas = {Amplia("A", -20), Amplia("B", -10)};
         },
         118.8},
        {"descuento de producto 100 no cambia el precio",
         [](Escenario& e) { e.producto.descuento = 100; }, 100},
        {"regla de 100 en descuentos no cuenta",
         [](Escenario& e) {
             // The 100 % first rule matches first and yields factor 0, which counts as no rule, so
             // B's 20 never applies and only the client's 10 does.
             e.primeras = {Amplia("A", 100), Amplia("B", 20)};
             e.cliente.descuento1 = 10;
         },
         90},
        {"regla de 100 acumulada: la siguiente reemplaza al multiplicador",
         [](Escenario& e) {
             e.producto.descuento = 10;
             // A's factor 0 resets the accumulated chain and B's 0.95 replaces it; combined with
             // the product's 0.9 this gives 0.855.
             e.acumuladas = {Amplia("A", 100), Amplia("B", 5)};
         },
         85.5},
        {"regla de 100 acumulada al final anula las acumuladas anteriores",
         [](Escenario& e) {
             e.producto.descuento = 10;
             // The final 100 % rule makes 0.95 × 0 = 0, so the accumulated list counts as nothing
             // and only the product's 10 % applies.
             e.acumuladas = {Amplia("A", 5), Amplia("B", 100)};
         },
         90},
        // Un multiplicador negativo (descuento de más del 100 %) dejaba un recargo de
        // |m| por ciento; el precio queda como está.
        {"descuento de producto de 150", [](Escenario& e) { e.producto.descuento = 150; }, 100},
        {"descuento de cliente de 150 sobre otro",
         [](Escenario& e) {
             e.producto.descuento = 10;
             // 0.9 × -0.5 is negative, so the price stays at 100.
             e.cliente.descuento2 = 150;
         },
         100},
    });
}

TEST(PrecioCliente, OrdenYBorradoDeLasReglas) {
    Verificar({
        {"descuentos: vale la primera por codigo",
         [](Escenario& e) {
             // Input order does not matter: A sorts first and its 10 % applies.
             e.primeras = {Amplia("B", 20), Amplia("A", 10)};
         },
         90},
        {"codigo ordenado por bytes: mayusculas antes que minusculas",
         [](Escenario& e) {
             e.primeras = {Amplia("a", 10), Amplia("B", 20)};
         },
         80},
        {"codigo ordenado por bytes Windows-1252: euro (0x80) antes que Ñ (0xD1)",
         [](Escenario& e) {
             e.primeras = {Amplia("Ñ", 10), Amplia("€", 20)};
         },
         80},
        {"codigo: el prefijo va antes",
         [](Escenario& e) {
             e.primeras = {Amplia("A1", 10), Amplia("A", 20)};
         },
         80},
        {"misma clave: el orden dado",
         [](Escenario& e) {
             // Equal codes keep their given order, so the first one listed wins.
             e.primeras = {Amplia("A", 10), Amplia("A", 20)};
         },
         90},
        {"acumuladas: cuentan todas",
         [](Escenario& e) {
             // Accumulated rules multiply: 0.9 × 0.8 = 0.72.
             e.acumuladas = {Amplia("B", 20), Amplia("A", 10)};
         },
         72},
        {"borradas no cuentan",
         [](Escenario& e) {
             e.primeras = {Amplia("A", 50), Amplia("B", 40), Amplia("C", 30), Amplia("D", 10)};
             // Only the exact text "N" is live, so "S", empty and lowercase "n" all drop out,
             // leaving D's 10 %.
             e.primeras[0].borrado = QStringLiteral("S");
             e.primeras[1].borrado = QString();
             e.primeras[2].borrado = QStringLiteral("n");
             e.acumuladas = {Amplia("A", 50)};
             e.acumuladas[0].borrado = QStringLiteral("S");
         },
         90},
    });
}

TEST(PrecioCliente, RangosDeArticuloYCliente) {
    // Wraps one limit change into a setup that adds a single 10 % rule.
    auto regla = [](std::function<void(FilaDescuento&)> cambio) {
        return [cambio](Escenario& e) { e.Regla(cambio); };
    };
    // Limits are inclusive, and articles compare as encoded bytes: "abc" sorts above "ABC-100",
    // and "€" (0x80) lies between "Z" and "Ñ" (0xD1). PrecioCliente tries quantity 1 only.
    Verificar({
        {"proveedor en el limite",
         regla([](auto& r) { r.proveedor_desde = r.proveedor_hasta = 3; }), 90},
        {"proveedor fuera", regla([](auto& r) { r.proveedor_desde = 4; }), 100},
        {"fabricante fuera", regla([](auto& r) { r.fabricante_hasta = 3; }), 100},
        {"rubro fuera", regla([](auto& r) { r.rubro_desde = r.rubro_hasta = 6; }), 100},
        {"subrubro en el limite", regla([](auto& r) { r.subrubro_desde = r.subrubro_hasta = 501; }),
         90},
        {"subrubro fuera", regla([](auto& r) { r.subrubro_hasta = 500; }), 100},
        {"cliente en el limite", regla([](auto& r) { r.cliente_desde = r.cliente_hasta = 1500; }),
         90},
        {"cliente fuera", regla([](auto& r) { r.cliente_hasta = 1499; }), 100},
        {"categoria fuera", regla([](auto& r) { r.categoria_desde = 5; }), 100},
        {"grupo fuera", regla([](auto& r) { r.grupo_hasta = 6; }), 100},
        {"lista en el limite", regla([](auto& r) { r.lista_desde = r.lista_hasta = 2; }), 90},
        {"lista fuera", regla([](auto& r) { r.lista_desde = 3; }), 100},
        {"articulo: el prefijo es menor", regla([](auto& r) {
             // "ABC" is a prefix of "ABC-100" and so sorts below it, and an upper limit equal to
             // the article is inclusive.
             r.articulo_desde = QStringLiteral("ABC"), r.articulo_hasta = QStringLiteral("ABC-100");
         }),
         90},
        {"articulo: distingue mayusculas",
         regla([](auto& r) { r.articulo_desde = QStringLiteral("abc"); }), 100},
        {"articulo_hasta nulo", regla([](auto& r) { r.articulo_hasta.clear(); }), 100},
        {"articulo comparado en bytes Windows-1252",
         [](Escenario& e) {
             e.producto.articulo = QStringLiteral("€1");
             e.Regla([](auto& r) {
                 r.articulo_desde = QStringLiteral("Z"), r.articulo_hasta = QStringLiteral("Ñ");
             });
         },
         90},
        {"articulo con Ñ fuera de A a Z",
         [](Escenario& e) {
             e.producto.articulo = QStringLiteral("Ñ1");
             e.Regla([](auto& r) {
                 r.articulo_desde = QStringLiteral("A"), r.articulo_hasta = QStringLiteral("Z");
             });
         },
         100},
        {"cantidad desde 5 nunca (se prueba 1)", regla([](auto& r) { r.cantidad_desde = 5; }), 100},
        {"cantidad hasta 1", regla([](auto& r) { r.cantidad_desde = r.cantidad_hasta = 1; }), 90},
    });
}

TEST(PrecioCliente, SucursalSegunElTipo) {
    // Sets the document type and a branch range on a single 10 % rule.
    auto sucursal = [](const char* tipo, int desde, int hasta) {
        return [=](Escenario& e) {
            e.tipo = QString::fromLatin1(tipo);
            e.Regla([=](auto& r) { r.sucursal_desde = desde, r.sucursal_hasta = hasta; });
        };
    };
    // Factura is branch 10, Presupuesto is 9999 and any other type is -1.
    Verificar({
        {"factura en 1 a 20", sucursal("Factura", 1, 20), 90},
        {"presupuesto fuera de 1 a 20", sucursal("Presupuesto", 1, 20), 100},
        {"presupuesto en 9999", sucursal("Presupuesto", 9999, 9999), 90},
        {"otro tipo es -1", sucursal("Otro", -1, -1), 90},
        {"otro tipo fuera de 0 a 20", sucursal("Otro", 0, 20), 100},
    });
}

TEST(PrecioCliente, FechasConSuHora) {
    auto fechas = [](QDateTime desde, QDateTime hasta) {
        return [=](Escenario& e) {
            e.Regla([=](auto& r) { r.fecha_desde = desde, r.fecha_hasta = hasta; });
        };
    };
    const QDateTime antes(QDate(2024, 1, 1), QTime(0, 0));
    const QDateTime despues(QDate(2024, 12, 31), QTime(0, 0));
    // Limits are compared with the test day at 00:00, so a start later than midnight excludes the
    // day and an end at any hour of the day includes it. A null end excludes the day; a null start
    // does not.
    Verificar({
        {"desde hoy 00:00", fechas(Hoy(0), despues), 90},
        {"desde hoy 10:00 no vale hoy", fechas(Hoy(10), despues), 100},
        {"desde hoy 00:00:01 no vale hoy", fechas(Hoy(0, 0, 1), despues), 100},
        {"hasta hoy 00:00", fechas(antes, Hoy(0)), 90},
        {"hasta hoy 18:00", fechas(antes, Hoy(18)), 90},
        {"hasta ayer 23:59:59", fechas(antes, Hoy(0).addSecs(-1)), 100},
        {"desde manana", fechas(Hoy(0).addDays(1), despues), 100},
        {"fecha_hasta nula", fechas(antes, QDateTime()), 100},
        {"fecha_desde nula", fechas(QDateTime(), despues), 90},
        {"ambas nulas", fechas(QDateTime(), QDateTime()), 100},
    });
}

TEST(PrecioCliente, IvaRedondeadoAlParContraElLimiteSuperior) {
    auto iva = [](double articulo, double desde, double hasta) {
        return [=](Escenario& e) {
            e.producto.iva = articulo;
            e.Regla([=](auto& r) { r.iva_desde = desde, r.iva_hasta = hasta; });
        };
    };
    // The lower limit uses the raw rate and the upper limit uses the rate rounded half to even. So
    // 10.5 becomes 10 and fits up to 10, 11.5 becomes 12 and misses 11.5, and 10.6 becomes 11 and
    // misses 10.9. A rate of 9.5 fails a lower limit of 10 even though it rounds to 10.
    Verificar({
        {"10.5 en 10.5 a 10", iva(10.5, 10.5, 10), 90},
        {"10.5 en 10.5 a 10.5", iva(10.5, 10.5, 10.5), 90},
        {"10.5 en 0 a 10", iva(10.5, 0, 10), 90},
        {"11.5 redondea a 12", iva(11.5, 11.5, 11.5), 100},
        {"10.6 redondea a 11", iva(10.6, 0, 10.9), 100},
        {"el limite inferior sin redondear", iva(10.5, 11, 100), 100},
        {"9.5 no llega a un desde de 10", iva(9.5, 10, 10), 100},
        {"21 en 21 a 21", iva(21, 21, 21), 90},
        {"27 fuera de 21 a 21", iva(27, 21, 21), 100},
    });
}

TEST(DescuentoReglas, MultiplicadorDeLaTabla) {
    Escenario e;
    e.primeras = {Amplia("C", 30), Amplia("B", 20), Amplia("A", 10)};
    // Rule A applies only for a quantity of 5 or more.
    e.primeras[2].cantidad_desde = 5;  // A solo con cantidad 5 o más
    const ReglasDescuento reglas(e.primeras);
    auto descuento = [&](bool acumular, double cantidad, int32_t cliente) {
        // Calls DescuentoReglas directly with branch 10, the given quantity and client code, and
        // the fixed values 2, 7 and 4.
        return reglas.DescuentoReglas(acumular, e.producto, 10, cantidad, cliente, 2, 7, 4, kHoy);
    };
    // In first-match mode, quantity 1 leaves A out, so B (the lowest matching code) gives 0.8;
    // with quantity 5, A gives 0.9.
    EXPECT_DOUBLE_EQ(descuento(false, 1, 1500), 0.8);
    EXPECT_DOUBLE_EQ(descuento(false, 5, 1500), 0.9);
    // Accumulating mode multiplies every match, in code order.
    EXPECT_DOUBLE_EQ(descuento(true, 1, 1500), 0.8 * 0.7);
    EXPECT_DOUBLE_EQ(descuento(true, 5, 1500), 0.9 * 0.8 * 0.7);
    // Moving B's client ceiling below 1500 leaves only C, giving 0.7.
    e.primeras[1].cliente_hasta = 1000;
    EXPECT_DOUBLE_EQ(
        ReglasDescuento(e.primeras).DescuentoReglas(true, e.producto, 10, 1, 1500, 2, 7, 4, kHoy),
        0.7);
    // An empty rule set returns 0, not 1, meaning no rule matched.
    EXPECT_EQ(ReglasDescuento().DescuentoReglas(false, e.producto, 10, 1, 1500, 2, 7, 4, kHoy), 0);

    // Filas returns the rules sorted by code, whatever the input order.
    std::vector<QString> codigos;
    for (const FilaDescuento& fila : reglas.Filas()) codigos.push_back(fila.codigo);
    EXPECT_EQ(codigos, (std::vector<QString>{QStringLiteral("A"), QStringLiteral("B"),
                                             QStringLiteral("C")}));
}
