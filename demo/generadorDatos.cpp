/*
 * Builds a deterministic sample catalogue from a seed and writes it to the database: products,
 * clients, two tables of discount rules, and client account entries. One SplitMix64 generator,
 * Azar, passes through every builder in a fixed order, so each draw depends on all earlier ones.
 * Products come first, then clients, then the rules of descuentos and descuentos_acumulados, which
 * read the finished products and clients to pick plausible ranges. Each rule starts wide open from
 * ReglaAmplia and is narrowed by the Acotar helpers. The Escribir functions feed rows to prepared
 * positional inserts, and account entries use a second generator with a separate seed.
 */
#include "demo/generadorDatos.h"

#include <QHash>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <functional>
#include <span>

#include "core/baseDatos.h"
#include "core/columnasTablas.h"
#include "core/errores.h"
#include "core/tablas.h"

namespace {

// SplitMix64: la misma secuencia en cualquier máquina (las distribuciones de la
// biblioteca estándar no lo garantizan).
class Azar {
  public:
    explicit Azar(uint64_t semilla) : estado_(semilla) {}

    // Each call advances the state by a fixed step and mixes it, so the same seed always yields
    // the same sequence of 64-bit values.
    uint64_t Siguiente() {
        uint64_t z = (estado_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Returns a value in [desde, hasta], both ends included, by reducing a draw modulo the range
    // size. The 64-bit arithmetic keeps hasta - desde + 1 from overflowing int. Example: Entero(1,
    // 4) maps a draw of 10 to 1 + 10 % 4 = 3.
    int Entero(int desde, int hasta) {
        return desde + int(Siguiente() % uint64_t(int64_t(hasta) - desde + 1));
    }
    // Keeps the top 53 bits and scales them by 2^-53, giving a double in [0, 1).
    double Real() { return double(Siguiente() >> 11) * 0x1.0p-53; }
    // True with the given probability. Each call consumes one draw, whether or not its result
    // changes anything.
    bool Probable(double probabilidad) { return Real() < probabilidad; }
    // Picks an element at a uniformly drawn position; the span must not be empty.
    template <typename T>
    const T& Elegir(std::span<const T> valores) {
        return valores[size_t(Entero(0, int(valores.size()) - 1))];
    }

  private:
    uint64_t estado_;
};

// A category with its article prefix and its four subcategories. Its position in kRubros plus one
// is the id_rubro written for products.
struct Rubro {
    const char* nombre;
    const char* prefijo;
    std::array<const char*, 4> subrubros;
};

const std::array<Rubro, 8> kRubros{{
    {"ELECTRICIDAD", "ELE", {"CABLES", "TOMAS", "INTERRUPTORES", "CAJAS"}},
    {"FERRETERIA", "FER", {"TORNILLOS", "BISAGRAS", "CERRADURAS", "CLAVOS"}},
    {"PLOMERIA", "PLO", {"CAÑOS", "CODOS", "LLAVES DE PASO", "GRIFERIAS"}},
    {"PINTURERIA", "PIN", {"LATEX", "ESMALTES", "RODILLOS", "PINCELES"}},
    {"HERRAMIENTAS", "HER", {"TALADROS", "AMOLADORAS", "LLAVES", "DESTORNILLADORES"}},
    {"ILUMINACION", "ILU", {"LAMPARAS", "APLIQUES", "REFLECTORES", "TIRAS LED"}},
    {"JARDIN", "JAR", {"MANGUERAS", "TIJERAS", "ASPERSORES", "MACETAS"}},
    {"SEGURIDAD", "SEG", {"GUANTES", "CASCOS", "ANTEOJOS", "CANDADOS"}},
}};

const std::array<const char*, 4> kFamilias{"ECONOMICA", "ESTANDAR", "PROFESIONAL", "INDUSTRIAL"};
const std::array<const char*, 10> kMarcas{"KORVAL",  "DUMETRA", "ÑANDÚ",  "TERMIX", "BRISCO",
                                          "VOLTANA", "PAMPAX",  "OSMIRA", "LUVEN",  "GRANTOR"};
const std::array<const char*, 8> kMedidas{"2X1.5 MM", "1/2\"", "3/4\"", "10 MM",
                                          "20 LTS",   "4 LTS", "220V",  "N° 8"};
// Repeated entries weight the draw: 21 comes out 7 times in 10, 10.5 twice and 27 once.
const std::array<double, 10> kIvas{21, 21, 21, 21, 21, 21, 21, 10.5, 10.5, 27};
const std::array<double, 4> kDescuentosProducto{5, 10, 15, 20};
// "02" da la lista 1 en el catálogo y la 2 en las reglas.
const std::array<const char*, 6> kListasCliente{"1", "2", "3", "4", "5", "02"};

// Upper bound used to leave a numeric range of a rule open.
constexpr int32_t kAmplio = 999'999'999;
// The client at index i gets code 1000 + i, and client ranges in rules use the same base.
constexpr int kPrimerCliente = 1000;

// Zero-pads to the given width, e.g. Numero(42, 6) gives "000042"; a wider value is not cut.
QString Numero(int valor, int digitos) {
    return QStringLiteral("%1").arg(valor, digitos, 10, QLatin1Char('0'));
}

// Rounds to two decimals, e.g. 4938.268 becomes 4938.27.
double Centavos(double valor) { return std::round(valor * 100) / 100; }

FilaProducto Producto(Azar& azar, int numero, const ParametrosDemo& p) {
    const size_t r = size_t(azar.Entero(0, int(kRubros.size()) - 1));
    const size_t s = size_t(azar.Entero(0, 3));
    const size_t marca = size_t(azar.Entero(0, int(kMarcas.size()) - 1));
    FilaProducto f;
    f.articulo = QString::fromLatin1(kRubros[r].prefijo) + u'-' + Numero(numero, 6);
    f.codigo_proveedor = QStringLiteral("P") + Numero(azar.Entero(0, 99999), 5);
    f.rubro = QString::fromUtf8(kRubros[r].nombre);
    f.subrubro = QString::fromUtf8(kRubros[r].subrubros[s]);
    f.marca = QString::fromUtf8(kMarcas[marca]);
    f.familia = QString::fromUtf8(kFamilias[size_t(azar.Entero(0, 3))]);
    f.descripcion =
        f.subrubro + u' ' + f.marca + u' ' + QString::fromUtf8(azar.Elegir<const char*>(kMedidas));
    f.iva = azar.Elegir<double>(kIvas);
    // Log-uniform base price between 5 and 5000: Real 0 gives 5, 0.5 gives about 158.11, and
    // values near 1 approach 5000.
    const double base = Centavos(5 * std::pow(1000.0, azar.Real()));
    // Brands at positions 3 and 7 price in U$S, so a brand always has one currency and, below, one
    // id_proveedor.
    const QString moneda = marca % 4 == 3 ? QStringLiteral("U$S") : QStringLiteral("$");
    for (size_t n = 0; n < 10; ++n) {
        f.monedas[n] = moneda;
        // Each list adds 4% of the base per step, e.g. base 100 gives 100 on list 1 and 136 on
        // list 10. About 1 price in 100 is zero.
        f.listas[n] = azar.Probable(0.01) ? 0 : Centavos(base * (1 + 0.04 * double(n)));
    }
    f.oferta = azar.Probable(0.06) ? QStringLiteral("S") : QStringLiteral("N");
    if (azar.Probable(0.25)) f.descuento = azar.Elegir<double>(kDescuentosProducto);
    // Can override the discount drawn just above, so a few products carry 100.
    if (azar.Probable(0.005)) f.descuento = 100;
    // Weight from 0 to 25 with three decimals.
    f.peso = std::round(azar.Real() * 25000) / 1000;
    f.stock = azar.Entero(0, 500);
    f.no_aplica_desc_global = f.no_comprable = f.borrado = f.dirty = QStringLiteral("N");
    f.id_rubro = int32_t(r + 1);
    // Encodes category and subcategory together, e.g. r = 2 and s = 3 give 304. AcotarDelArticulo
    // builds subrubro ranges with the same scheme.
    f.id_subrubro = int32_t((r + 1) * 100 + s + 1);
    f.id_fabricante = int32_t(marca + 1);
    // Four suppliers, each shared by the brands with the same position modulo 4.
    f.id_proveedor = int32_t(marca % 4 + 1);
    // Last update 1 to 90 days before hoy, at a fixed time, so the output depends only on the
    // parameters.
    f.fec_ult_act = TextoFechaHora(QDateTime(p.hoy.addDays(-azar.Entero(1, 90)), QTime(9, 30)));
    return f;
}

// The discounts are optional and independent. descuento is 2.5 to 10 in steps of 2.5 half the
// time, descuento_2 is 2 to 6 a quarter of the time, and descuento_3 is 1.5 one time in ten.
// Fields not drawn keep their FilaCliente defaults.
FilaCliente Cliente(Azar& azar, int indice) {
    FilaCliente c;
    c.codigo = QString::number(kPrimerCliente + indice);
    c.lista_precio = QString::fromLatin1(azar.Elegir<const char*>(kListasCliente));
    if (azar.Probable(0.5)) c.descuento = azar.Entero(1, 4) * 2.5;
    if (azar.Probable(0.25)) c.descuento_2 = azar.Entero(1, 3) * 2;
    if (azar.Probable(0.1)) c.descuento_3 = 1.5;
    // The ranges 1..5 and 1..4 match the group and category values AcotarDelCliente draws for
    // rules.
    c.id_grupo = azar.Entero(1, 5);
    c.id_categoria = azar.Entero(1, 4);
    return c;
}

// Regla que abarca todo; después se acota.
FilaDescuento ReglaAmplia(const ParametrosDemo& p) {
    // Sets every upper limit high and the dates to one year either side of hoy. Lower limits keep
    // the defaults of FilaDescuento.
    FilaDescuento d;
    d.proveedor_hasta = d.fabricante_hasta = d.rubro_hasta = d.subrubro_hasta = kAmplio;
    // Text upper bound for articles; codes such as "PLO-000123" sort below it as text.
    d.articulo_hasta = QStringLiteral("ZZZZZZZZZZ");
    d.cliente_hasta = d.categoria_hasta = d.grupo_hasta = d.lista_hasta = kAmplio;
    d.fecha_desde = QDateTime(p.hoy.addDays(-365), QTime(0, 0));
    d.fecha_hasta = QDateTime(p.hoy.addDays(365), QTime(23, 59, 59));
    d.cantidad_hasta = 999999;
    d.sucursal_hasta = 99999;
    d.iva_hasta = 100;
    d.borrado = d.dirty = QStringLiteral("N");
    d.fec_ult_act = QDateTime(p.hoy.addDays(-1), QTime(8, 0));
    return d;
}

// Moves a single end of the validity window relative to hoy, in one of six cases: ended yesterday,
// starts tomorrow, starts today at 10:00, ends today at 18:00, starts at today's midnight, or ends
// at today's midnight.
void AcotarFecha(Azar& azar, FilaDescuento& d, QDate hoy) {
    switch (azar.Entero(0, 5)) {
        case 0:
            d.fecha_hasta = QDateTime(hoy.addDays(-1), QTime(23, 59, 59));
            break;
        case 1:
            d.fecha_desde = QDateTime(hoy.addDays(1), QTime(0, 0));
            break;
        case 2:
            d.fecha_desde = QDateTime(hoy, QTime(10, 0));
            break;
        case 3:
            d.fecha_hasta = QDateTime(hoy, QTime(18, 0));
            break;
        case 4:
            d.fecha_desde = QDateTime(hoy, QTime(0, 0));
            break;
        default:
            d.fecha_hasta = QDateTime(hoy, QTime(0, 0));
            break;
    }
}

// Picks one of five (iva_desde, iva_hasta) pairs, most of them a single rate.
void AcotarIva(Azar& azar, FilaDescuento& d) {
    static const std::array<std::pair<double, double>, 5> rangos{
        {{10.5, 10}, {10.5, 10.5}, {21, 21}, {27, 27}, {0, 10.5}}};
    std::tie(d.iva_desde, d.iva_hasta) = azar.Elegir<std::pair<double, double>>(rangos);
}

// desde is drawn in [minimo, maximo]. Half the time hasta equals it; otherwise hasta is 1 to 3
// higher, capped at maximo. Example for 1..4: desde 3 plus 3 gives min(4, 6) = 4.
void Rango(Azar& azar, int32_t& desde, int32_t& hasta, int minimo, int maximo) {
    desde = azar.Entero(minimo, maximo);
    hasta = azar.Probable(0.5) ? desde : std::min(maximo, desde + azar.Entero(1, 3));
}

// Un tramo de artículos del mismo rubro con números seguidos.
void AcotarArticulo(Azar& azar, FilaDescuento& d, const DatosDemo& datos) {
    // With no products, the article range stays as ReglaAmplia left it.
    if (datos.productos.empty()) return;
    const QString& desde =
        datos.productos[size_t(azar.Entero(0, int(datos.productos.size()) - 1))].articulo;
    const qsizetype guion = desde.indexOf(u'-');
    d.articulo_desde = desde;
    // Keeps the prefix and the six-digit padding, so text order inside the range matches numeric
    // order. Example: "PLO-000123" plus a draw of 57 gives "PLO-000180", capped at 999999.
    d.articulo_hasta =
        desde.left(guion + 1) +
        Numero(std::min(999999, desde.mid(guion + 1).toInt() + azar.Entero(0, 80)), 6);
}

// Cada regla acota un dato del artículo y, a veces, uno del cliente y otro más, de
// modo que de cada tabla se cumplan unas pocas reglas por artículo.
void AcotarDelArticulo(Azar& azar, FilaDescuento& d, const DatosDemo& datos) {
    // Twenty classes weight the choice: 1 in 20 narrows the supplier, 2 the fabricante, 1 the
    // rubro, 4 the subrubro and 12 an article range.
    const int clase = azar.Entero(0, 19);
    if (clase == 0) {
        Rango(azar, d.proveedor_desde, d.proveedor_hasta, 1, 4);
    } else if (clase <= 2) {
        d.fabricante_desde = d.fabricante_hasta = azar.Entero(1, 10);
    } else if (clase == 3) {
        d.rubro_desde = d.rubro_hasta = azar.Entero(1, 8);
    } else if (clase <= 7) {
        // Codes 101 to 804, the same form as the id_subrubro of Producto.
        d.subrubro_desde = d.subrubro_hasta = azar.Entero(1, 8) * 100 + azar.Entero(1, 4);
    } else {
        AcotarArticulo(azar, d, datos);
    }
}

void AcotarDelCliente(Azar& azar, FilaDescuento& d, const DatosDemo& datos) {
    // Last client code. With no clients it falls back to 1000, so Rango still gets minimo <=
    // maximo.
    const int ultimo = kPrimerCliente + std::max(1, int(datos.clientes.size())) - 1;
    switch (azar.Entero(0, 3)) {
        case 0:
            Rango(azar, d.cliente_desde, d.cliente_hasta, kPrimerCliente, ultimo);
            break;
        case 1:
            d.categoria_desde = d.categoria_hasta = azar.Entero(1, 4);
            break;
        case 2:
            d.grupo_desde = d.grupo_hasta = azar.Entero(1, 5);
            break;
        default:
            Rango(azar, d.lista_desde, d.lista_hasta, 1, 5);
            break;
    }
}

// Adds one of four extra conditions, chosen evenly: dates, quantity, branch or IVA.
void AcotarOtro(Azar& azar, FilaDescuento& d, QDate hoy) {
    switch (azar.Entero(0, 3)) {
        case 0:
            AcotarFecha(azar, d, hoy);
            break;
        case 1:
            // The comma joins two assignments: cantidad_desde becomes 5 or 1, and cantidad_hasta
            // is always 10.
            d.cantidad_desde = azar.Probable(0.5) ? 5 : 1, d.cantidad_hasta = 10;
            break;
        case 2:
            std::tie(d.sucursal_desde, d.sucursal_hasta) =
                azar.Probable(0.5) ? std::pair(1, 20) : std::pair(9000, 9999);
            break;
        default:
            AcotarIva(azar, d);
            break;
    }
}

// Un límite superior nulo: la regla casi nunca se cumple.
void AnularLimite(Azar& azar, FilaDescuento& d) {
    switch (azar.Entero(0, 2)) {
        case 0:
            d.articulo_hasta.clear();
            break;
        case 1:
            d.fecha_hasta = QDateTime();
            break;
        default:
            d.proveedor_hasta = 0;
            break;
    }
}

// About 1% of rules give 100. Of the rest, about 10% give -5 or -10. The remainder give 1 to 25 in
// steps of 0.5, from Entero(2, 50) * 0.5.
double DescuentoRegla(Azar& azar) {
    if (azar.Probable(0.01)) return 100;
    if (azar.Probable(0.1)) return azar.Probable(0.5) ? -5 : -10;
    return azar.Entero(2, 50) * 0.5;
}

// Shuffles the codes 1..cantidad with a Fisher-Yates pass, so rules are stored out of code order;
// letra 'D' with 42 gives "D00042". Every rule narrows an article field. 80% also narrow a client
// field, 35% add one more condition, 3% get an upper limit cleared and 5% are marked borrado. A
// negative cantidad yields no rules.
std::vector<FilaDescuento> Reglas(Azar& azar, int cantidad, QChar letra, const DatosDemo& datos,
                                  const ParametrosDemo& p) {
    std::vector<int> numeros(size_t(std::max(0, cantidad)));
    for (size_t i = 0; i < numeros.size(); ++i) numeros[i] = int(i) + 1;
    for (size_t i = numeros.size(); i > 1; --i)
        std::swap(numeros[i - 1], numeros[size_t(azar.Entero(0, int(i) - 1))]);
    std::vector<FilaDescuento> reglas;
    for (const int numero : numeros) {
        // Every draw below depends on those before it, so changing the order of these steps
        // changes all later rules for the same seed.
        FilaDescuento d = ReglaAmplia(p);
        d.codigo = letra + Numero(numero, 5);
        AcotarDelArticulo(azar, d, datos);
        if (azar.Probable(0.8)) AcotarDelCliente(azar, d, datos);
        if (azar.Probable(0.35)) AcotarOtro(azar, d, p.hoy);
        if (azar.Probable(0.03)) AnularLimite(azar, d);
        d.descuento_aplicar = DescuentoRegla(azar);
        if (azar.Probable(0.05)) d.borrado = QStringLiteral("S");
        reglas.push_back(std::move(d));
    }
    return reglas;
}

// Los nombres de columna son ASCII.
QStringList Nombres(std::initializer_list<const char*> nombres) {
    QStringList lista;
    for (const char* nombre : nombres) lista << QString::fromLatin1(nombre);
    return lista;
}

// Builds a positional insert: table t with columns a and b gives "insert into t (a,b) values
// (?,?)". Callers bind values in the same column order.
QString SqlInsertar(const QString& tabla, const QStringList& columnas) {
    QStringList marcas;
    for (qsizetype i = 0; i < columnas.size(); ++i) marcas << QStringLiteral("?");
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(tabla, columnas.join(u','), marcas.join(u','));
}

// El valor de cada columna de `productos` en una fila generada, en el orden de la lista
// de columnas de la tabla: una columna que la fila no sabe llenar detiene la generación
// en lugar de quedar afuera del catálogo de muestra.
using ValorDeFila = std::function<QVariant(const FilaProducto&)>;

// Numbered columns moneda_n and lista_n, for n from 1 to 10, map to index n - 1 of the row's
// arrays when columnas::NombreNumerado accepts the name. Other names go through a fixed table, and
// an unknown name throws ErrorAplicacion.
ValorDeFila ValorDeColumnaProducto(QStringView columna) {
    for (int n = 1; n <= 10; ++n) {
        const auto i = size_t(n - 1);
        if (columnas::NombreNumerado(columna, u"moneda_", n))
            return [i](const FilaProducto& f) { return QVariant(f.monedas[i]); };
        if (columnas::NombreNumerado(columna, u"lista_", n))
            return [i](const FilaProducto& f) { return QVariant(f.listas[i]); };
    }
    // Built once, on the first call that reaches it, and shared by later calls.
    static const QHash<QString, ValorDeFila> kCampos{
        {QStringLiteral("articulo"), [](const FilaProducto& f) { return QVariant(f.articulo); }},
        {QStringLiteral("codigo_proveedor"),
         [](const FilaProducto& f) { return QVariant(f.codigo_proveedor); }},
        {QStringLiteral("descripcion"),
         [](const FilaProducto& f) { return QVariant(f.descripcion); }},
        {QStringLiteral("rubro"), [](const FilaProducto& f) { return QVariant(f.rubro); }},
        {QStringLiteral("subrubro"), [](const FilaProducto& f) { return QVariant(f.subrubro); }},
        {QStringLiteral("marca"), [](const FilaProducto& f) { return QVariant(f.marca); }},
        {QStringLiteral("familia"), [](const FilaProducto& f) { return QVariant(f.familia); }},
        {QStringLiteral("iva"), [](const FilaProducto& f) { return QVariant(f.iva); }},
        {QStringLiteral("oferta"), [](const FilaProducto& f) { return QVariant(f.oferta); }},
        {QStringLiteral("descuento"), [](const FilaProducto& f) { return QVariant(f.descuento); }},
        {QStringLiteral("peso"), [](const FilaProducto& f) { return QVariant(f.peso); }},
        {QStringLiteral("stock"), [](const FilaProducto& f) { return QVariant(f.stock); }},
        {QStringLiteral("no_aplica_desc_global"),
         [](const FilaProducto& f) { return QVariant(f.no_aplica_desc_global); }},
        {QStringLiteral("id_rubro"), [](const FilaProducto& f) { return QVariant(f.id_rubro); }},
        {QStringLiteral("id_subrubro"),
         [](const FilaProducto& f) { return QVariant(f.id_subrubro); }},
        {QStringLiteral("id_fabricante"),
         [](const FilaProducto& f) { return QVariant(f.id_fabricante); }},
        {QStringLiteral("id_proveedor"),
         [](const FilaProducto& f) { return QVariant(f.id_proveedor); }},
        {QStringLiteral("no_comprable"),
         [](const FilaProducto& f) { return QVariant(f.no_comprable); }},
        {QStringLiteral("fec_ult_act"),
         [](const FilaProducto& f) { return QVariant(f.fec_ult_act); }},
        {QStringLiteral("borrado"), [](const FilaProducto& f) { return QVariant(f.borrado); }},
        {QStringLiteral("dirty"), [](const FilaProducto& f) { return QVariant(f.dirty); }},
    };
    const auto campo = kCampos.constFind(columna.toString());
    if (campo == kCampos.constEnd())
        throw ErrorAplicacion(
            QStringLiteral("El generador de datos no sabe llenar la columna %1 de productos")
                .arg(columna));
    return *campo;
}

// Resolves every column before preparing the statement, so a column the generator cannot fill
// throws before any row is inserted. Binding position i + 1 follows the order of
// columnas::kProductos.
void EscribirProductos(BaseDatos& base, const std::vector<FilaProducto>& productos) {
    QStringList nombres;
    std::vector<ValorDeFila> valores;
    for (const Columna& columna : columnas::kProductos) {
        nombres << columna.nombre.toString();
        valores.push_back(ValorDeColumnaProducto(columna.nombre));
    }
    Sentencia insertar(base, SqlInsertar(QStringLiteral("productos"), nombres));
    for (const FilaProducto& f : productos) {
        for (size_t i = 0; i < valores.size(); ++i) insertar.Enlazar(int(i) + 1, valores[i](f));
        insertar.Ejecutar();
    }
}

// Fields not kept in FilaCliente are derived from the 1-based position. For the seventh client:
// cuit "30-70000007-7", percepcion 0, vendedor "V3", telefono "011-40000007", domicilio "CALLE 7
// 107", CAPITAL, "EXPRESO 4" and CONTADO. Binding numbers must follow the order of the 16 column
// names.
void EscribirClientes(BaseDatos& base, const std::vector<FilaCliente>& clientes) {
    Sentencia insertar(
        base, SqlInsertar(QStringLiteral("clientes"),
                          Nombres({"codigo", "nombre", "cuit", "descuento", "descuento_2",
                                   "descuento_3", "percepcion_ingresos_brutos", "lista_precio",
                                   "id_grupo", "id_categoria", "vendedor", "telefono", "domicilio",
                                   "localidad", "transporte", "condicion_venta"})));
    int indice = 0;
    for (const FilaCliente& c : clientes) {
        ++indice;
        insertar.Enlazar(1, c.codigo)
            .Enlazar(2, QStringLiteral("CLIENTE %1").arg(c.codigo))
            .Enlazar(3,
                     QStringLiteral("30-%1-%2").arg(Numero(70000000 + indice, 8)).arg(indice % 10))
            .Enlazar(4, c.descuento)
            .Enlazar(5, c.descuento_2)
            .Enlazar(6, c.descuento_3)
            .Enlazar(7, indice % 3 == 0 ? 3.0 : 0.0)
            .Enlazar(8, c.lista_precio)
            .Enlazar(9, c.id_grupo)
            .Enlazar(10, c.id_categoria)
            .Enlazar(11, QStringLiteral("V%1").arg(indice % 5 + 1))
            .Enlazar(12, QStringLiteral("011-4%1").arg(Numero(indice, 7)))
            .Enlazar(13, QStringLiteral("CALLE %1 %2").arg(indice).arg(100 + indice))
            .Enlazar(14, indice % 2 ? QStringLiteral("CAPITAL") : QStringLiteral("LANÚS"))
            .Enlazar(15, QStringLiteral("EXPRESO %1").arg(indice % 4 + 1))
            .Enlazar(16, indice % 2 ? QStringLiteral("CONTADO") : QStringLiteral("30 DÍAS"))
            .Ejecutar();
    }
}

// Serves both rule tables, which share this layout. The 33 names and each row's 33 values are kept
// in the same order and bound as index + 1, so a new column must be added to both lists at the
// same position.
void EscribirReglas(BaseDatos& base, const QString& tabla,
                    const std::vector<FilaDescuento>& reglas) {
    const QStringList columnas = Nombres({"codigo",
                                          "proveedor_desde",
                                          "proveedor_hasta",
                                          "fabricante_desde",
                                          "fabricante_hasta",
                                          "rubro_desde",
                                          "rubro_hasta",
                                          "subrubro_desde",
                                          "subrubro_hasta",
                                          "articulo_desde",
                                          "articulo_hasta",
                                          "cliente_desde",
                                          "cliente_hasta",
                                          "categoria_desde",
                                          "categoria_hasta",
                                          "grupo_desde",
                                          "grupo_hasta",
                                          "lista_desde",
                                          "lista_hasta",
                                          "fecha_desde",
                                          "fecha_hasta",
                                          "cantidad_desde",
                                          "cantidad_hasta",
                                          "descuento_pie_factura_desde",
                                          "descuento_pie_factura_hasta",
                                          "sucursal_desde",
                                          "sucursal_hasta",
                                          "iva_desde",
                                          "iva_hasta",
                                          "descuento_aplicar",
                                          "borrado",
                                          "fec_ult_act",
                                          "dirty"});
    Sentencia insertar(base, SqlInsertar(tabla, columnas));
    for (const FilaDescuento& d : reglas) {
        const QVariant valores[] = {d.codigo,
                                    d.proveedor_desde,
                                    d.proveedor_hasta,
                                    d.fabricante_desde,
                                    d.fabricante_hasta,
                                    d.rubro_desde,
                                    d.rubro_hasta,
                                    d.subrubro_desde,
                                    d.subrubro_hasta,
                                    d.articulo_desde,
                                    d.articulo_hasta,
                                    d.cliente_desde,
                                    d.cliente_hasta,
                                    d.categoria_desde,
                                    d.categoria_hasta,
                                    d.grupo_desde,
                                    d.grupo_hasta,
                                    d.lista_desde,
                                    d.lista_hasta,
                                    d.fecha_desde,
                                    d.fecha_hasta,
                                    d.cantidad_desde,
                                    d.cantidad_hasta,
                                    d.descuento_pie_factura_desde,
                                    d.descuento_pie_factura_hasta,
                                    d.sucursal_desde,
                                    d.sucursal_hasta,
                                    d.iva_desde,
                                    d.iva_hasta,
                                    d.descuento_aplicar,
                                    d.borrado,
                                    d.fec_ult_act,
                                    d.dirty};
        for (int i = 0; i < int(std::size(valores)); ++i) insertar.Enlazar(i + 1, valores[i]);
        insertar.Ejecutar();
    }
}

// Secuencia propia de las cuentas corrientes, distinta de la de GenerarDatos.
constexpr uint64_t kSemillaCuentas = 0x6363'6c69'656e'7465ULL;

// signo makes credit notes negative and invoices and debit notes positive.
struct TipoComprobante {
    const char* nombre;
    const char* letra;
    double signo;
};
const std::array<TipoComprobante, 3> kComprobantes{{
    {"FACTURA A", "FA", 1},
    {"NOTA DE DEBITO A", "ND", 1},
    {"NOTA DE CREDITO A", "NC", -1},
}};

// clase 0..9: values 0 to 7 give an invoice (80%), 8 a debit note and 9 a credit note. The amount
// is log-uniform between 5000 and 500000, signed by type. cobro 0 pays in full, 1 pays 10% to 90%,
// and 2 or 3 leave pagos_parciales at its default of 0.
FilaCuentaCorriente Comprobante(Azar& azar, const QString& codigo, int numero, QDate hoy) {
    const int clase = azar.Entero(0, 9);
    const TipoComprobante& tipo = kComprobantes[clase < 8 ? 0 : size_t(clase - 7)];
    FilaCuentaCorriente f;
    f.codigo = codigo;
    f.tipo_comprobante = QString::fromLatin1(tipo.nombre);
    // Gives e.g. "FA-0001-00000017".
    f.nro_comprobante =
        QString::fromLatin1(tipo.letra) + QStringLiteral("-0001-") + Numero(numero, 8);
    f.fecha_comprobante =
        QDateTime(hoy.addDays(-azar.Entero(1, 180)), QTime(azar.Entero(8, 18), azar.Entero(0, 59)));
    f.importe_original = tipo.signo * Centavos(5000 * std::pow(100.0, azar.Real()));
    const int cobro = azar.Entero(0, 3);
    if (cobro == 0) f.pagos_parciales = f.importe_original;
    // Example: 12345.67 with a draw of 4 pays 4938.27 and leaves a saldo of 7407.40.
    if (cobro == 1) f.pagos_parciales = Centavos(f.importe_original * azar.Entero(1, 9) / 10);
    f.saldo = Centavos(f.importe_original - f.pagos_parciales);
    return f;
}

}  // namespace

// Products are numbered from 1 and clients indexed from 0. Both lists are complete before the
// rules, which read them to choose ranges. The single generator runs through all four steps in
// this order.
DatosDemo GenerarDatos(const ParametrosDemo& parametros) {
    Azar azar(parametros.semilla);
    DatosDemo datos;
    for (int i = 0; i < parametros.productos; ++i)
        datos.productos.push_back(Producto(azar, i + 1, parametros));
    for (int i = 0; i < parametros.clientes; ++i) datos.clientes.push_back(Cliente(azar, i));
    datos.descuentos = Reglas(azar, parametros.descuentos, u'D', datos, parametros);
    datos.descuentosAcumulados =
        Reglas(azar, parametros.descuentosAcumulados, u'A', datos, parametros);
    return datos;
}

void EscribirDatos(BaseDatos& base, const DatosDemo& datos) {
    // All four tables are emptied and refilled inside one transaction. Confirmar is reached only
    // when every insert succeeded, because an exception leaves this scope before it.
    Transaccion transaccion(base);
    base.Ejecutar(
        QStringLiteral("delete from productos; delete from clientes; "
                       "delete from descuentos; delete from descuentos_acumulados;"));
    EscribirProductos(base, datos.productos);
    EscribirClientes(base, datos.clientes);
    EscribirReglas(base, QStringLiteral("descuentos"), datos.descuentos);
    EscribirReglas(base, QStringLiteral("descuentos_acumulados"), datos.descuentosAcumulados);
    transaccion.Confirmar();
}

DatosDemo LlenarBaseDemo(BaseDatos& base, const ParametrosDemo& parametros) {
    DatosDemo datos = GenerarDatos(parametros);
    EscribirDatos(base, datos);
    return datos;
}

std::vector<FilaCuentaCorriente> GenerarCuentasCorrientes(
    const ParametrosDemo& parametros, const std::vector<FilaCliente>& clientes) {
    // The XOR with a separate constant gives this function its own sequence, so account entries
    // take no draws from the sequence GenerarDatos uses.
    Azar azar(parametros.semilla ^ kSemillaCuentas);
    std::vector<FilaCuentaCorriente> filas;
    int numero = 0;
    for (const FilaCliente& cliente : clientes) {
        // Each client gets 3 to 12 entries. numero keeps counting across clients, so voucher
        // numbers are unique in the result.
        const int cantidad = azar.Entero(3, 12);
        for (int i = 0; i < cantidad; ++i)
            filas.push_back(Comprobante(azar, cliente.codigo, ++numero, parametros.hoy));
    }
    return filas;
}

void EscribirCuentasCorrientes(BaseDatos& base, const std::vector<FilaCuentaCorriente>& filas) {
    Transaccion transaccion(base);
    // Only clientes_cc is replaced; the tables written by EscribirDatos are not touched.
    base.Ejecutar(QStringLiteral("delete from clientes_cc;"));
    Sentencia insertar(base, SqlInsertar(QStringLiteral("clientes_cc"),
                                         Nombres({"codigo", "nro_comprobante", "tipo_comprobante",
                                                  "fecha_comprobante", "importe_original",
                                                  "pagos_parciales", "saldo"})));
    for (const FilaCuentaCorriente& f : filas) {
        insertar.Enlazar(1, f.codigo)
            .Enlazar(2, f.nro_comprobante)
            .Enlazar(3, f.tipo_comprobante)
            .Enlazar(4, QVariant(f.fecha_comprobante))
            .Enlazar(5, f.importe_original)
            .Enlazar(6, f.pagos_parciales)
            .Enlazar(7, f.saldo)
            .Ejecutar();
    }
    transaccion.Confirmar();
}
