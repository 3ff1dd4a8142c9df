/*
 * Builds the read-only current-account grid for the module's current client. The constructor sets
 * a query over clientes_cc filtered by :codigo and ordered by date, adds the visible columns with
 * their widths, and shows a footer that totals the pending balance. FormShow binds the client code
 * before the base class shows the form.
 */
#include "ventanas/listas/GRClientesCC.h"

#include "core/ModuloBase.h"

namespace {

// Shared by the three amount columns and the footer sum, so they all display the same way.
const QString kFormatoImporte = QStringLiteral(" ,0.00;-,0.00");

QList<CampoConsulta> CamposCuentaCorriente() {
    return {
        {{QStringLiteral("codigo"), QStringLiteral("Código Cliente"), TipoCampo::Texto, {}}, 50},
        {{QStringLiteral("nro_comprobante"),
          QStringLiteral("Nro Comprobante"),
          TipoCampo::Texto,
          {}},
         100},
        {{QStringLiteral("tipo_comprobante"),
          QStringLiteral("Tipo Comprobante"),
          TipoCampo::Texto,
          {}},
         200},
        {{QStringLiteral("fecha_comprobante"), QStringLiteral("Fecha"), TipoCampo::FechaHora, {}}},
        {{QStringLiteral("importe_original"), QStringLiteral("Importe Total"), TipoCampo::Real,
          kFormatoImporte}},
        {{QStringLiteral("pagos_parciales"), QStringLiteral("Cobrado"), TipoCampo::Real,
          kFormatoImporte}},
        {{QStringLiteral("saldo"), QStringLiteral("Pendiente"), TipoCampo::Real, kFormatoImporte}},
    };
}

}  // namespace

TfmGRClientesCC::TfmGRClientesCC(TdmBase& modulo, QWidget* padre)
    : TFormGrilla2(CamposCuentaCorriente(), modulo, padre) {
    quGrilla->SQL = {
        QStringLiteral("select * from clientes_cc"),
        QStringLiteral("where codigo = :codigo"),
        QStringLiteral("order by fecha_comprobante;"),
    };
    // Columns are added in this order, each with its width; codigo is shown even though every row
    // has the same value.
    const std::pair<const char*, int> columnas[] = {
        {"codigo", 127},          {"fecha_comprobante", 124}, {"tipo_comprobante", 136},
        {"nro_comprobante", 149}, {"importe_original", 100},  {"pagos_parciales", 100},
        {"saldo", 100},
    };
    for (const auto& [campo, ancho] : columnas) grilla->AgregarColumna(QLatin1String(campo), ancho);
    grilla->MostrarPie(true);
    // The saldo index is looked up only after the columns exist; the footer shows the sum of that
    // column.
    grilla->FijarResumen(grilla->IndiceColumna(QStringLiteral("saldo")), TipoResumen::Suma,
                         kFormatoImporte);
    OcultarOperaciones();
    Crear(staticMetaObject, QStringLiteral("Cuenta Corriente"));
}

void TfmGRClientesCC::FormShow() {
    // Rebinding on every show makes a reopened form follow a change of the current client.
    quGrilla->FijarParametro(Modulo().CodigoCliente);
    TFormGrilla2::FormShow();
}
