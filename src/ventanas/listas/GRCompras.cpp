/*
 * Lists the client's invoices: ListaDocumentos gets the Factura type, its delete prompt and six
 * column widths, and false keeps the default icons.
 */
#include "ventanas/listas/GRCompras.h"

TfmGRCompras::TfmGRCompras(TdmBase& modulo, VentanaPrincipal& principal, QWidget* padre)
    : ListaDocumentos({TipoPedido::Factura,
                       QStringLiteral("¿Está seguro que desea borrar la Factura seleccionada?"),
                       {153, 119, 128, 129, 116, 363},
                       false},
                      modulo, principal, padre) {
    Crear(staticMetaObject, DatosTipoDocumento(TipoPedido::Factura).tituloLista.toString());
}
