#include "ventanas/listas/GRPresupuestosPropios.h"

TfmGRPresupuestosPropios::TfmGRPresupuestosPropios(QWidget* padre)
    : ListaDocumentos({TipoPedido::Presupuesto,
                       QStringLiteral("¿Está seguro que desea borrar la Compra seleccionada?"),
                       {153, 119, 128, 129, 116, 363},
                       false},
                      padre) {
    Crear(staticMetaObject, DatosTipoDocumento(TipoPedido::Presupuesto).tituloLista.toString());
}
