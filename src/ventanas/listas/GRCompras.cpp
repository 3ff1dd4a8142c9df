#include "ventanas/listas/GRCompras.h"

TfmGRCompras::TfmGRCompras(QWidget* padre)
    : ListaDocumentos({TipoPedido::Factura,
                       QStringLiteral("¿Está seguro que desea borrar la Factura seleccionada?"),
                       {153, 119, 128, 129, 116, 363},
                       false},
                      padre) {
    Crear(staticMetaObject, DatosTipoDocumento(TipoPedido::Factura).tituloLista.toString());
}
