/*
 * Lists budgets to third parties. True swaps the delete, modify and view icons, and for this type
 * ListaDocumentos appends an empty line to the query.
 */
#include "ventanas/listas/GRPresupuestosTerceros.h"

TfmGRPresupuestosTerceros::TfmGRPresupuestosTerceros(TdmBase& modulo, VentanaPrincipal& principal,
                                                     QWidget* padre)
    : ListaDocumentos({TipoPedido::PresupuestoTerceros,
                       QStringLiteral("¿Está seguro que desea borrar el Presupuesto seleccionado?"),
                       {149, 114, 151, 150, 116, 354},
                       true},
                      modulo, principal, padre) {
    Crear(staticMetaObject,
          DatosTipoDocumento(TipoPedido::PresupuestoTerceros).tituloLista.toString());
}
