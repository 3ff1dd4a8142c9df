/*
 * Builds the SQL test for a pending document and uses it to count pending documents or to check a
 * single one.
 */
#include "logica/documentos/documentosPendientes.h"

#include "core/ModuloBase.h"
#include "core/baseDatos.h"

namespace {

// La subconsulta no depende de la fila: SQLite la lee una vez para toda la consulta.
const QString& CondicionPendiente() {
    // A header with `dirty` 'N' still counts as pending when any of its lines has 'S'.
    static const QString condicion = QStringLiteral(
        "(cd_pedidos.dirty = 'S' or cd_pedidos.pedido in "
        "(select cd_detalle_pedidos.pedido from cd_detalle_pedidos "
        "where cd_detalle_pedidos.dirty = 'S'))");
    return condicion;
}

}  // namespace

QString MarcaDocumentoPendienteSql() {
    return QStringLiteral("(case when %1 then 'S' else 'N' end)").arg(CondicionPendiente());
}

int ContarDocumentosPendientes(BaseDatos& base, std::optional<TipoPedido> tipo) {
    QString sql = QStringLiteral("select count(*) from cd_pedidos where borrado = 'N' and ") +
                  CondicionPendiente();
    QVariantList valores;
    if (tipo) {
        sql += QStringLiteral(" and tipo_pedido = ?");
        // The type is bound as its integer value.
        valores << static_cast<int>(*tipo);
    }
    return ConsultaEscalar(base, sql, valores).toInt();
}

bool DocumentoPendiente(BaseDatos& base, int pedido) {
    // There is no `borrado` filter here, unlike in the count, so a deleted pending document also
    // gives true.
    return ConsultaEscalar(base,
                           QStringLiteral("select count(*) from cd_pedidos where pedido = ? and ") +
                               CondicionPendiente(),
                           {pedido})
               .toInt() > 0;
}
