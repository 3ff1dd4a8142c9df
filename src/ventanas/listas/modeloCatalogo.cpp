#include "ventanas/listas/modeloCatalogo.h"

namespace {

// Los campos en el orden del catálogo.
enum Campo {
    kArticulo,
    kCodigoProveedor,
    kDescripcion,
    kRubro,
    kSubrubro,
    kMarca,
    kFamilia,
    kIva,
    kMoneda1,  // moneda_n en kMoneda1 + 2 (n - 1), lista_n en el siguiente
    kOferta = kMoneda1 + 20,
    kDescuento,
    kPeso,
    kStock,
    kNoAplicaDescGlobal,
    kIdRubro,
    kIdSubrubro,
    kIdFabricante,
    kIdProveedor,
    kNoComprable,
    kFecUltAct,
    kBorrado,
    kDirty,
    kMoneda,
    kPrecioBruto,
    kPrecio,
    kPrecioConIva,
};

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

CampoGrilla DeTexto(const char* nombre, const char* rotulo = "") {
    return {QString::fromLatin1(nombre), QString::fromLatin1(rotulo), TipoCampo::Texto, {}};
}
CampoGrilla DeReal(const char* nombre, const char* rotulo = "", const QString& formato = {}) {
    return {QString::fromLatin1(nombre), QString::fromLatin1(rotulo), TipoCampo::Real, formato};
}
CampoGrilla DeEntero(const char* nombre) {
    return {QString::fromLatin1(nombre), {}, TipoCampo::Entero, {}};
}

}  // namespace

ModeloCatalogo::ModeloCatalogo(QObject* padre) : ModeloGrilla(CamposCatalogo(), padre) {}

QList<CampoGrilla> ModeloCatalogo::CamposCatalogo() {
    QList<CampoGrilla> campos{
        DeTexto("articulo", "CODIGO"),         DeTexto("codigo_proveedor"),
        DeTexto("descripcion", "DESCRIPCION"), DeTexto("rubro", "RUBRO"),
        DeTexto("subrubro", "SUBRUBRO"),       DeTexto("marca", "MARCA"),
        DeTexto("familia", "FAMILIA"),         DeReal("iva", "IVA", kFormatoDinero)};
    for (int n = 1; n <= 10; ++n) {
        campos << DeTexto(QStringLiteral("moneda_%1").arg(n).toLatin1().constData());
        campos << DeReal(QStringLiteral("lista_%1").arg(n).toLatin1().constData());
    }
    campos << DeTexto("oferta", "OFERTA") << DeReal("descuento", "DESCUENTO")
           << DeReal("peso", "PESO") << DeReal("stock", "STOCK") << DeTexto("no_aplica_desc_global")
           << DeEntero("id_rubro") << DeEntero("id_subrubro") << DeEntero("id_fabricante")
           << DeEntero("id_proveedor") << DeTexto("no_comprable") << DeTexto("fec_ult_act", "FECHA")
           << DeTexto("borrado") << DeTexto("dirty") << DeTexto("moneda", "MONEDA")
           << DeReal("precio_bruto", "PRECIO BRUTO", kFormatoDinero)
           << DeReal("precio", "PRECIO SIN IVA", kFormatoDinero)
           << DeReal("precio_con_iva", "PRECIO CON IVA", kFormatoDinero);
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
