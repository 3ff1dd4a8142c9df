/*
 * Shows the in-memory product catalogue as a grid model. A compile-time table lists every field in
 * display order: each column of `productos`, typed from that table's own definition, followed by
 * four computed fields. Field positions are found by name at compile time, and static_asserts
 * check that every `productos` column appears and that currency and list fields alternate in ten
 * pairs. Valor picks Texto or Numero by field type, and these use switches to route the field
 * index to the matching FilaProducto member. The shared row vector is replaced as a whole by
 * FijarProductos or Cerrar, inside a model reset.
 */
#include "ventanas/listas/modeloCatalogo.h"

#include "core/columnasTablas.h"

namespace {

// Un campo del catálogo. `importe` lo muestra con el formato de dinero.
struct DefinicionCampo {
    QStringView nombre;
    QStringView rotulo;
    TipoCampo tipo;
    bool importe = false;
};

// Used for the computed fields, which have no column in `productos`. An empty label is the
// default.
constexpr DefinicionCampo DeTexto(QStringView nombre, QStringView rotulo = u"") {
    return {nombre, rotulo, TipoCampo::Texto};
}
constexpr DefinicionCampo DeReal(QStringView nombre, QStringView rotulo = u"",
                                 bool importe = false) {
    return {nombre, rotulo, TipoCampo::Real, importe};
}
constexpr bool Importe = true;

// Only integer, real and date-time columns keep their own kind. Every other column type is shown
// as text.
constexpr TipoCampo TipoDeColumna(TipoColumna tipo) {
    switch (tipo) {
        case TipoColumna::Entero:
            return TipoCampo::Entero;
        case TipoColumna::Real:
            return TipoCampo::Real;
        case TipoColumna::FechaHora:
            return TipoCampo::FechaHora;
        default:
            return TipoCampo::Texto;
    }
}

// Un campo que es una columna de `productos`: su tipo es el de la columna.
consteval DefinicionCampo DeColumna(QStringView nombre, QStringView rotulo = u"",
                                    bool importe = false) {
    // The type is read from the `productos` column definition, so a change of column type there
    // changes the grid field type without any edit here.
    const Columna& columna =
        columnas::kProductos[columnas::PosicionColumna(columnas::kProductos, nombre)];
    return {nombre, rotulo, TipoDeColumna(columna.tipo), importe};
}

// Los campos en el orden del catálogo: las columnas de `productos` (moneda_n y
// lista_n alternadas) y los cuatro calculados.
constexpr DefinicionCampo kCampos[] = {
    DeColumna(u"articulo", u"CODIGO"),
    DeColumna(u"codigo_proveedor"),
    DeColumna(u"descripcion", u"DESCRIPCION"),
    DeColumna(u"rubro", u"RUBRO"),
    DeColumna(u"subrubro", u"SUBRUBRO"),
    DeColumna(u"marca", u"MARCA"),
    DeColumna(u"familia", u"FAMILIA"),
    DeColumna(u"iva", u"IVA", Importe),
    DeColumna(u"moneda_1"),
    DeColumna(u"lista_1"),
    DeColumna(u"moneda_2"),
    DeColumna(u"lista_2"),
    DeColumna(u"moneda_3"),
    DeColumna(u"lista_3"),
    DeColumna(u"moneda_4"),
    DeColumna(u"lista_4"),
    DeColumna(u"moneda_5"),
    DeColumna(u"lista_5"),
    DeColumna(u"moneda_6"),
    DeColumna(u"lista_6"),
    DeColumna(u"moneda_7"),
    DeColumna(u"lista_7"),
    DeColumna(u"moneda_8"),
    DeColumna(u"lista_8"),
    DeColumna(u"moneda_9"),
    DeColumna(u"lista_9"),
    DeColumna(u"moneda_10"),
    DeColumna(u"lista_10"),
    DeColumna(u"oferta", u"OFERTA"),
    DeColumna(u"descuento", u"DESCUENTO"),
    DeColumna(u"peso", u"PESO"),
    DeColumna(u"stock", u"STOCK"),
    DeColumna(u"no_aplica_desc_global"),
    DeColumna(u"id_rubro"),
    DeColumna(u"id_subrubro"),
    DeColumna(u"id_fabricante"),
    DeColumna(u"id_proveedor"),
    DeColumna(u"no_comprable"),
    DeColumna(u"fec_ult_act", u"FECHA"),
    DeColumna(u"borrado"),
    DeColumna(u"dirty"),
    DeTexto(u"moneda", u"MONEDA"),
    DeReal(u"precio_bruto", u"PRECIO BRUTO", Importe),
    DeReal(u"precio", u"PRECIO SIN IVA", Importe),
    DeReal(u"precio_con_iva", u"PRECIO CON IVA", Importe),
};

// A linear search by name. Because the function is consteval, reaching the throw makes an unknown
// name a compile error rather than a runtime failure.
consteval int Campo(QStringView nombre) {
    for (size_t i = 0; i < std::size(kCampos); ++i)
        if (columnas::MismoNombre(kCampos[i].nombre, nombre)) return int(i);
    throw "campo desconocido";
}

// Posiciones de los campos en el modelo, que no son las de las columnas en la tabla.
constexpr int kCampoArticulo = Campo(u"articulo");
constexpr int kCampoCodigoProveedor = Campo(u"codigo_proveedor");
constexpr int kCampoDescripcion = Campo(u"descripcion");
constexpr int kCampoRubro = Campo(u"rubro");
constexpr int kCampoSubrubro = Campo(u"subrubro");
constexpr int kCampoMarca = Campo(u"marca");
constexpr int kCampoFamilia = Campo(u"familia");
constexpr int kCampoIva = Campo(u"iva");
// moneda_n en kCampoMoneda1 + 2 (n - 1), lista_n después
constexpr int kCampoMoneda1 = Campo(u"moneda_1");
constexpr int kCampoOferta = Campo(u"oferta");
constexpr int kCampoDescuento = Campo(u"descuento");
constexpr int kCampoPeso = Campo(u"peso");
constexpr int kCampoStock = Campo(u"stock");
constexpr int kCampoNoAplicaDescGlobal = Campo(u"no_aplica_desc_global");
constexpr int kCampoIdRubro = Campo(u"id_rubro");
constexpr int kCampoIdSubrubro = Campo(u"id_subrubro");
constexpr int kCampoIdFabricante = Campo(u"id_fabricante");
constexpr int kCampoIdProveedor = Campo(u"id_proveedor");
constexpr int kCampoNoComprable = Campo(u"no_comprable");
constexpr int kCampoFecUltAct = Campo(u"fec_ult_act");
constexpr int kCampoBorrado = Campo(u"borrado");
constexpr int kCampoDirty = Campo(u"dirty");
constexpr int kCampoMoneda = Campo(u"moneda");
constexpr int kCampoPrecioBruto = Campo(u"precio_bruto");
constexpr int kCampoPrecio = Campo(u"precio");
constexpr int kCampoPrecioConIva = Campo(u"precio_con_iva");

// EsMoneda, EsLista and Indice depend on this layout: moneda_n sits at kCampoMoneda1 + 2(n-1) and
// lista_n right after it, for n = 1..10, with oferta straight after lista_10. For example,
// moneda_3 is at offset 4 and lista_3 at offset 5.
consteval bool MonedasYListasAlternadas() {
    for (int n = 1; n <= 10; ++n) {
        const int moneda = kCampoMoneda1 + 2 * (n - 1);
        if (!columnas::NombreNumerado(kCampos[moneda].nombre, u"moneda_", n) ||
            !columnas::NombreNumerado(kCampos[moneda + 1].nombre, u"lista_", n))
            return false;
    }
    return kCampoOferta == kCampoMoneda1 + 20;
}
static_assert(MonedasYListasAlternadas());

// Cada columna de `productos` es un campo del catálogo (Campo no compila si falta
// una), y los demás campos son los cuatro calculados.
consteval bool UnCampoPorColumna() {
    // Calling Campo for each column is what makes a missing column fail to compile. The size check
    // then leaves room for exactly four extra fields.
    for (const Columna& columna : columnas::kProductos) Campo(columna.nombre);
    return std::size(kCampos) == std::size(columnas::kProductos) + 4;
}
static_assert(UnCampoPorColumna());

// The format is given only to fields marked `importe`. All other fields get an empty format in
// CamposCatalogo.
const QString kFormatoDinero = QStringLiteral(" ,0.00;- ,0.00");

// Within the 20 slots from kCampoMoneda1 up to oferta, even offsets are currencies and odd offsets
// are lists. For example, offset 5 is odd, so it is a list, and Indice gives 5/2 = 2, which is
// lista_3.
bool EsMoneda(int campo) {
    return campo >= kCampoMoneda1 && campo < kCampoOferta && (campo - kCampoMoneda1) % 2 == 0;
}
bool EsLista(int campo) {
    return campo > kCampoMoneda1 && campo < kCampoOferta && (campo - kCampoMoneda1) % 2 == 1;
}
// Both fields of a pair map to the same array slot: offsets 4 and 5 both give 2.
size_t Indice(int campo) { return size_t((campo - kCampoMoneda1) / 2); }

// Returns a reference into the row, so the result lives only as long as the shared vector does.
// Numeric fields fall to the static empty string.
const QString& CampoTexto(const FilaProducto& p, int campo) {
    static const QString vacio;
    if (EsMoneda(campo)) return p.monedas[Indice(campo)];
    switch (campo) {
        case kCampoArticulo:
            return p.articulo;
        case kCampoCodigoProveedor:
            return p.codigo_proveedor;
        case kCampoDescripcion:
            return p.descripcion;
        case kCampoRubro:
            return p.rubro;
        case kCampoSubrubro:
            return p.subrubro;
        case kCampoMarca:
            return p.marca;
        case kCampoFamilia:
            return p.familia;
        case kCampoOferta:
            return p.oferta;
        case kCampoNoAplicaDescGlobal:
            return p.no_aplica_desc_global;
        case kCampoNoComprable:
            return p.no_comprable;
        case kCampoFecUltAct:
            return p.fec_ult_act;
        case kCampoBorrado:
            return p.borrado;
        case kCampoDirty:
            return p.dirty;
        case kCampoMoneda:
            return p.moneda;
        default:
            return vacio;
    }
}

// Text fields and any unknown index give 0.
double CampoNumero(const FilaProducto& p, int campo) {
    if (EsLista(campo)) return p.listas[Indice(campo)];
    switch (campo) {
        case kCampoIva:
            return p.iva;
        case kCampoDescuento:
            return p.descuento;
        case kCampoPeso:
            return p.peso;
        case kCampoStock:
            return p.stock;
        case kCampoIdRubro:
            return p.id_rubro;
        case kCampoIdSubrubro:
            return p.id_subrubro;
        case kCampoIdFabricante:
            return p.id_fabricante;
        case kCampoIdProveedor:
            return p.id_proveedor;
        case kCampoPrecioBruto:
            return p.precio_bruto;
        case kCampoPrecio:
            return p.precio;
        case kCampoPrecioConIva:
            return p.precio_con_iva;
        default:
            return 0;
    }
}

}  // namespace

// Starts with an empty vector rather than null, so CantidadFilas and Productos can always
// dereference productos_. Cerrar keeps the same rule.
ModeloCatalogo::ModeloCatalogo(QObject* padre)
    : ModeloGrilla(CamposCatalogo(), padre),
      productos_(std::make_shared<const std::vector<FilaProducto>>()) {}

// The position in this list is the model's column index. Callers rely on it matching the
// k-constants above.
QList<CampoGrilla> ModeloCatalogo::CamposCatalogo() {
    QList<CampoGrilla> campos;
    for (const DefinicionCampo& campo : kCampos)
        campos.append({campo.nombre.toString(), campo.rotulo.toString(), campo.tipo,
                       campo.importe ? kFormatoDinero : QString()});
    return campos;
}

void ModeloCatalogo::FijarProductos(std::vector<FilaProducto> productos) {
    // The rows are moved into a new shared vector, so no copy is made.
    FijarProductos(std::make_shared<const std::vector<FilaProducto>>(std::move(productos)));
}

void ModeloCatalogo::FijarProductos(std::shared_ptr<const std::vector<FilaProducto>> productos) {
    // The swap is done between beginResetModel and endResetModel so that views drop their indices
    // into the old rows before those rows can be released.
    beginResetModel();
    productos_ = std::move(productos);
    abierto_ = true;
    endResetModel();
}

void ModeloCatalogo::Cerrar() {
    beginResetModel();
    // A fresh empty vector, not null, so the model shows zero rows and every accessor stays valid.
    productos_ = std::make_shared<const std::vector<FilaProducto>>();
    abierto_ = false;
    endResetModel();
}

QVariant ModeloCatalogo::Valor(int fila, int campo) const {
    // Integer fields are read as double through Numero and then truncated to qlonglong. Real and
    // date-time fields stay double.
    switch (Campos()[campo].tipo) {
        case TipoCampo::Texto:
            return Texto(fila, campo);
        case TipoCampo::Entero:
            return static_cast<qlonglong>(Numero(fila, campo));
        default:
            return Numero(fila, campo);
    }
}

QString ModeloCatalogo::Texto(int fila, int campo) const {
    // Non-text fields get their text from the base class, built from the numeric value. The caller
    // must pass a row in [0, CantidadFilas).
    if (Campos()[campo].tipo != TipoCampo::Texto) return ModeloGrilla::Texto(fila, campo);
    return CampoTexto((*productos_)[size_t(fila)], campo);
}

double ModeloCatalogo::Numero(int fila, int campo) const {
    // The field type is not checked here. A text field reaches CampoNumero's default and gives 0.
    return CampoNumero((*productos_)[size_t(fila)], campo);
}
