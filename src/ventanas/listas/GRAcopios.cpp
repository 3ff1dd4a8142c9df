/*
 * The acopios list for the current customer. It declares the query fields, the SQL filtered by
 * `borrado='N'` and the `:codigo` parameter, the visible columns and a footer. It hides every list
 * operation, so the list is read-only, and it calls Crear last. FormShow sets the parameter from
 * the module's customer code before the base class opens the query.
 */
#include "ventanas/listas/GRAcopios.h"

#include "core/ModuloBase.h"

namespace {

// The text field reads at most `ancho` characters.
CampoConsulta Texto(const char* nombre, const char* rotulo, int ancho) {
    return {{QLatin1String(nombre), QString::fromUtf8(rotulo), TipoCampo::Texto, {}}, ancho};
}

// Fields of other types keep a width of 0, which means no read limit.
CampoConsulta Campo(const char* nombre, const char* rotulo, TipoCampo tipo) {
    return {{QLatin1String(nombre), QString::fromUtf8(rotulo), tipo, {}}};
}

// Every field must come back from `select *` under this name, or opening the query fails. The last
// three fields have no label.
QList<CampoConsulta> CamposAcopios() {
    return {
        Texto("nro_comprobante", "Nro. Comprobante", 100),
        Texto("articulo", "Artículo", 50),
        Campo("fecha", "Fecha", TipoCampo::FechaHora),
        Texto("tipo_comprobante", "Tipo Comprobante", 200),
        Texto("codigo", "Código Cliente", 50),
        Texto("cuit", "CUIT", 50),
        Texto("nombre", "Nombre Cliente", 250),
        Texto("descripcion", "Desc. Artículo", 250),
        Campo("cantidad", "Cantidad", TipoCampo::Entero),
        Campo("entregada", "Cant. Entregada", TipoCampo::Entero),
        Campo("pendiente", "Cant. Pendiente", TipoCampo::Entero),
        Texto("sucursal", "Sucursal", 50),
        Texto("borrado", "", 1),
        Campo("fec_ult_act", "", TipoCampo::FechaHora),
        Texto("dirty", "", 1),
    };
}

}  // namespace

TfmGRAcopios::TfmGRAcopios(TdmBase& modulo, QWidget* padre)
    : TFormGrilla2(CamposAcopios(), modulo, padre) {
    quGrilla->SQL = {
        QStringLiteral("select * from acopios"),
        QStringLiteral("where borrado='N' and codigo = :codigo"),
        QStringLiteral("order by fecha;"),
    };
    // The columns are shown in this order and at these widths.
    const std::pair<const char*, int> columnas[] = {
        {"codigo", 141},           {"fecha", 118},
        {"sucursal", 100},         {"nro_comprobante", 132},
        {"tipo_comprobante", 140}, {"articulo", 117},
        {"descripcion", 290},      {"cantidad", 100},
        {"entregada", 100},        {"pendiente", 100},
    };
    for (const auto& [campo, ancho] : columnas) grilla->AgregarColumna(QLatin1String(campo), ancho);
    grilla->MostrarPie(true);
    OcultarOperaciones();
    Crear(staticMetaObject, QStringLiteral("Acopios"));
}

void TfmGRAcopios::FormShow() {
    // The parameter has to be set before the base FormShow opens the query.
    quGrilla->FijarParametro(Modulo().CodigoCliente);
    TFormGrilla2::FormShow();
}
