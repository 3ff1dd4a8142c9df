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

constexpr DefinicionCampo DeTexto(QStringView nombre, QStringView rotulo = u"") {
    return {nombre, rotulo, TipoCampo::Texto};
}
constexpr DefinicionCampo DeReal(QStringView nombre, QStringView rotulo = u"",
                                 bool importe = false) {
    return {nombre, rotulo, TipoCampo::Real, importe};
}
constexpr DefinicionCampo DeEntero(QStringView nombre) { return {nombre, {}, TipoCampo::Entero}; }
constexpr bool Importe = true;

// Los campos en el orden del catálogo: las columnas de `productos` (moneda_n y
// lista_n alternadas) y los cuatro calculados.
constexpr DefinicionCampo kCampos[] = {
    DeTexto(u"articulo", u"CODIGO"),
    DeTexto(u"codigo_proveedor"),
    DeTexto(u"descripcion", u"DESCRIPCION"),
    DeTexto(u"rubro", u"RUBRO"),
    DeTexto(u"subrubro", u"SUBRUBRO"),
    DeTexto(u"marca", u"MARCA"),
    DeTexto(u"familia", u"FAMILIA"),
    DeReal(u"iva", u"IVA", Importe),
    DeTexto(u"moneda_1"),
    DeReal(u"lista_1"),
    DeTexto(u"moneda_2"),
    DeReal(u"lista_2"),
    DeTexto(u"moneda_3"),
    DeReal(u"lista_3"),
    DeTexto(u"moneda_4"),
    DeReal(u"lista_4"),
    DeTexto(u"moneda_5"),
    DeReal(u"lista_5"),
    DeTexto(u"moneda_6"),
    DeReal(u"lista_6"),
    DeTexto(u"moneda_7"),
    DeReal(u"lista_7"),
    DeTexto(u"moneda_8"),
    DeReal(u"lista_8"),
    DeTexto(u"moneda_9"),
    DeReal(u"lista_9"),
    DeTexto(u"moneda_10"),
    DeReal(u"lista_10"),
    DeTexto(u"oferta", u"OFERTA"),
    DeReal(u"descuento", u"DESCUENTO"),
    DeReal(u"peso", u"PESO"),
    DeReal(u"stock", u"STOCK"),
    DeTexto(u"no_aplica_desc_global"),
    DeEntero(u"id_rubro"),
    DeEntero(u"id_subrubro"),
    DeEntero(u"id_fabricante"),
    DeEntero(u"id_proveedor"),
    DeTexto(u"no_comprable"),
    DeTexto(u"fec_ult_act", u"FECHA"),
    DeTexto(u"borrado"),
    DeTexto(u"dirty"),
    DeTexto(u"moneda", u"MONEDA"),
    DeReal(u"precio_bruto", u"PRECIO BRUTO", Importe),
    DeReal(u"precio", u"PRECIO SIN IVA", Importe),
    DeReal(u"precio_con_iva", u"PRECIO CON IVA", Importe),
};

consteval int Campo(QStringView nombre) {
    for (size_t i = 0; i < std::size(kCampos); ++i)
        if (columnas::MismoNombre(kCampos[i].nombre, nombre)) return int(i);
    throw "campo desconocido";
}

constexpr int kArticulo = Campo(u"articulo");
constexpr int kCodigoProveedor = Campo(u"codigo_proveedor");
constexpr int kDescripcion = Campo(u"descripcion");
constexpr int kRubro = Campo(u"rubro");
constexpr int kSubrubro = Campo(u"subrubro");
constexpr int kMarca = Campo(u"marca");
constexpr int kFamilia = Campo(u"familia");
constexpr int kIva = Campo(u"iva");
constexpr int kMoneda1 = Campo(u"moneda_1");  // moneda_n en kMoneda1 + 2 (n - 1), lista_n después
constexpr int kOferta = Campo(u"oferta");
constexpr int kDescuento = Campo(u"descuento");
constexpr int kPeso = Campo(u"peso");
constexpr int kStock = Campo(u"stock");
constexpr int kNoAplicaDescGlobal = Campo(u"no_aplica_desc_global");
constexpr int kIdRubro = Campo(u"id_rubro");
constexpr int kIdSubrubro = Campo(u"id_subrubro");
constexpr int kIdFabricante = Campo(u"id_fabricante");
constexpr int kIdProveedor = Campo(u"id_proveedor");
constexpr int kNoComprable = Campo(u"no_comprable");
constexpr int kFecUltAct = Campo(u"fec_ult_act");
constexpr int kBorrado = Campo(u"borrado");
constexpr int kDirty = Campo(u"dirty");
constexpr int kMoneda = Campo(u"moneda");
constexpr int kPrecioBruto = Campo(u"precio_bruto");
constexpr int kPrecio = Campo(u"precio");
constexpr int kPrecioConIva = Campo(u"precio_con_iva");

consteval bool MonedasYListasAlternadas() {
    for (int n = 1; n <= 10; ++n) {
        const int moneda = kMoneda1 + 2 * (n - 1);
        if (!columnas::NombreNumerado(kCampos[moneda].nombre, u"moneda_", n) ||
            !columnas::NombreNumerado(kCampos[moneda + 1].nombre, u"lista_", n))
            return false;
    }
    return kOferta == kMoneda1 + 20;
}
static_assert(MonedasYListasAlternadas());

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

// Cada columna de `productos` es un campo del catálogo, con su tipo, y los demás
// campos son los cuatro calculados.
consteval bool UnCampoPorColumna() {
    for (const Columna& columna : columnas::kProductos)
        if (kCampos[Campo(columna.nombre)].tipo != TipoDeColumna(columna.tipo)) return false;
    return std::size(kCampos) == std::size(columnas::kProductos) + 4;
}
static_assert(UnCampoPorColumna());

const QString kFormatoDinero = QStringLiteral(" ,0.00;- ,0.00");

bool EsMoneda(int campo) {
    return campo >= kMoneda1 && campo < kOferta && (campo - kMoneda1) % 2 == 0;
}
bool EsLista(int campo) {
    return campo > kMoneda1 && campo < kOferta && (campo - kMoneda1) % 2 == 1;
}
size_t Indice(int campo) { return size_t((campo - kMoneda1) / 2); }

const QString& CampoTexto(const FilaProducto& p, int campo) {
    static const QString vacio;
    if (EsMoneda(campo)) return p.monedas[Indice(campo)];
    switch (campo) {
        case kArticulo:
            return p.articulo;
        case kCodigoProveedor:
            return p.codigo_proveedor;
        case kDescripcion:
            return p.descripcion;
        case kRubro:
            return p.rubro;
        case kSubrubro:
            return p.subrubro;
        case kMarca:
            return p.marca;
        case kFamilia:
            return p.familia;
        case kOferta:
            return p.oferta;
        case kNoAplicaDescGlobal:
            return p.no_aplica_desc_global;
        case kNoComprable:
            return p.no_comprable;
        case kFecUltAct:
            return p.fec_ult_act;
        case kBorrado:
            return p.borrado;
        case kDirty:
            return p.dirty;
        case kMoneda:
            return p.moneda;
        default:
            return vacio;
    }
}

double CampoNumero(const FilaProducto& p, int campo) {
    if (EsLista(campo)) return p.listas[Indice(campo)];
    switch (campo) {
        case kIva:
            return p.iva;
        case kDescuento:
            return p.descuento;
        case kPeso:
            return p.peso;
        case kStock:
            return p.stock;
        case kIdRubro:
            return p.id_rubro;
        case kIdSubrubro:
            return p.id_subrubro;
        case kIdFabricante:
            return p.id_fabricante;
        case kIdProveedor:
            return p.id_proveedor;
        case kPrecioBruto:
            return p.precio_bruto;
        case kPrecio:
            return p.precio;
        case kPrecioConIva:
            return p.precio_con_iva;
        default:
            return 0;
    }
}

}  // namespace

ModeloCatalogo::ModeloCatalogo(QObject* padre) : ModeloGrilla(CamposCatalogo(), padre) {}

QList<CampoGrilla> ModeloCatalogo::CamposCatalogo() {
    QList<CampoGrilla> campos;
    for (const DefinicionCampo& campo : kCampos)
        campos.append({campo.nombre.toString(), campo.rotulo.toString(), campo.tipo,
                       campo.importe ? kFormatoDinero : QString()});
    return campos;
}

void ModeloCatalogo::FijarProductos(std::vector<FilaProducto> productos) {
    beginResetModel();
    productos_ = std::move(productos);
    abierto_ = true;
    endResetModel();
}

void ModeloCatalogo::Cerrar() {
    beginResetModel();
    productos_.clear();
    abierto_ = false;
    endResetModel();
}

QVariant ModeloCatalogo::Valor(int fila, int campo) const {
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
    if (Campos()[campo].tipo != TipoCampo::Texto) return ModeloGrilla::Texto(fila, campo);
    return CampoTexto(productos_[size_t(fila)], campo);
}

double ModeloCatalogo::Numero(int fila, int campo) const {
    return CampoNumero(productos_[size_t(fila)], campo);
}
