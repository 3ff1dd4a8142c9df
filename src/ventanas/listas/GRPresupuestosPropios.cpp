/*
 * Lists the client's own budgets: ListaDocumentos gets the Presupuesto type, a delete prompt and
 * six column widths, and false keeps the default icons.
 */
#include "ventanas/listas/GRPresupuestosPropios.h"

TfmGRPresupuestosPropios::TfmGRPresupuestosPropios(TdmBase& modulo, VentanaPrincipal& principal,
                                                   QWidget* padre)
    : ListaDocumentos({TipoPedido::Presupuesto,
                       QStringLiteral("¿Está seguro que desea borrar la Compra seleccionada?"),
                       {153, 119, 128, 129, 116, 363},
                       false},
                      modulo, principal, padre) {
    Crear(staticMetaObject, DatosTipoDocumento(TipoPedido::Presupuesto).tituloLista.toString());
}
