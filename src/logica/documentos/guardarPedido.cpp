/*
 * Saves an order header and its detail lines into cd_pedidos and cd_detalle_pedidos, and checks
 * the header for missing data before a save. EscribirPedido opens one transaction and inserts or
 * updates the header through an Escritor. It then marks as deleted the saved lines that were
 * dropped, and inserts or updates each remaining line through a second Escritor. Escritor writes
 * only the row fields that the table has as columns, found by reading an empty result set. New
 * keys are random draws checked against the table and against keys already used in the same save,
 * and a key of 0 marks a row not yet saved.
 */
#include "logica/documentos/guardarPedido.h"

#include <QSet>
#include <algorithm>

#include "core/baseDatos.h"
#include "core/errores.h"
#include "core/funciones.h"
#include "core/tablas.h"
#include "logica/documentos/disenoPedido.h"

namespace {

// Tantos sorteos seguidos sin una clave libre solo pueden venir de una tabla casi
// llena o de una fuente de azar rota: el guardado falla en vez de colgarse.
constexpr int kIntentosClave = 100000;

const QString kPedidos = QStringLiteral("cd_pedidos");
const QString kDetalle = QStringLiteral("cd_detalle_pedidos");

// Sin los blancos ni los caracteres de control de los extremos.
bool EnBlanco(const QString& texto) {
    // An empty string counts as blank, since all_of over no characters is true.
    return std::ranges::all_of(texto, [](QChar c) { return c.unicode() <= 0x20; });
}

// Los campos de la fila que la tabla guardada tiene como columnas, en el orden de la fila.
template <class Fila>
std::vector<const CampoFila<Fila>*> CamposGuardados(BaseDatos& base, const QString& tabla,
                                                    std::span<const CampoFila<Fila>> campos) {
    // With limit 0 the query returns no rows, but it still exposes the table's column names. A row
    // field with no matching column is left out of both the insert and the update.
    Sentencia consulta(base, QStringLiteral("select * from %1 limit 0").arg(tabla));
    QSet<QString> columnas;
    for (int i = 0; i < consulta.Columnas(); ++i) columnas.insert(consulta.NombreColumna(i));
    std::vector<const CampoFila<Fila>*> guardados;
    for (const CampoFila<Fila>& campo : campos)
        if (columnas.contains(campo.nombre.toString())) guardados.push_back(&campo);
    return guardados;
}

// Un insert y un update de todas las columnas comunes de una tabla.
template <class Fila>
class Escritor {
  public:
    // campos_ must be filled before the two statements are built, because SqlInsertar and
    // SqlActualizar read it. Members are built in declaration order, so campos_ has to stay
    // declared first.
    Escritor(BaseDatos& base, const QString& tabla, std::span<const CampoFila<Fila>> campos,
             const QString& condicion)
        : campos_(CamposGuardados(base, tabla, campos)),
          insertar_(base, SqlInsertar(tabla)),
          actualizar_(base, SqlActualizar(tabla, condicion)),
          base_(base) {}

    void Insertar(const Fila& fila) {
        Enlazar(insertar_, fila);
        insertar_.Ejecutar();
    }

    // Los valores de la condición van después de los de las columnas.
    void Actualizar(const Fila& fila, std::initializer_list<int32_t> clave) {
        // Enlazar returns the last placeholder index it used. With three columns, the clave values
        // bind to 4 and 5, in the order of the ? marks in condicion.
        int indice = Enlazar(actualizar_, fila);
        for (int32_t valor : clave) actualizar_.Enlazar(++indice, valor);
        actualizar_.Ejecutar();
        // No changed row means the keyed row is not in the table. Throwing here makes
        // EscribirPedido stop before Confirmar.
        if (base_.FilasCambiadas() == 0)
            throw ErrorAplicacion(QStringLiteral("Registro no encontrado"));
    }

  private:
    QString SqlInsertar(const QString& tabla) const {
        QStringList nombres, marcas;
        for (const auto* campo : campos_) {
            nombres << campo->nombre.toString();
            marcas << QStringLiteral("?");
        }
        return QStringLiteral("insert into %1 (%2) values (%3)")
            .arg(tabla, nombres.join(u','), marcas.join(u','));
    }

    // Both statements list campos_ in the same order, so Enlazar can bind either one by position.
    QString SqlActualizar(const QString& tabla, const QString& condicion) const {
        QStringList asignaciones;
        for (const auto* campo : campos_)
            asignaciones << campo->nombre.toString() + QStringLiteral("=?");
        return QStringLiteral("update %1 set %2 where %3")
            .arg(tabla, asignaciones.join(u','), condicion);
    }

    // Placeholders start at 1, so the first field binds to index 1.
    int Enlazar(Sentencia& sentencia, const Fila& fila) {
        int indice = 0;
        for (const auto* campo : campos_) sentencia.Enlazar(++indice, ValorCampo(fila, *campo));
        return indice;
    }

    std::vector<const CampoFila<Fila>*> campos_;
    Sentencia insertar_;
    Sentencia actualizar_;
    BaseDatos& base_;
};

// Una clave que no tiene ninguna fila de la tabla ni está entre las `usadas`.
int32_t ClaveLibre(BaseDatos& base, const QString& sqlExiste, const QSet<int32_t>& usadas) {
    // One prepared query is reused for every draw. Reiniciar clears the previous step before the
    // next candidate is bound.
    Sentencia existe(base, sqlExiste);
    for (int intento = 0; intento < kIntentosClave; ++intento) {
        const int32_t clave = NuevoIdPedido();
        // A key already taken by another line of this save is skipped, and it still counts as an
        // attempt.
        if (usadas.contains(clave)) continue;
        existe.Reiniciar();
        existe.Enlazar(1, clave);
        // No result row means no table row has this key.
        if (!existe.Paso()) return clave;
    }
    throw ErrorAplicacion(QStringLiteral("No se encontró una clave libre"));
}

void MarcarBorradas(BaseDatos& base, int32_t pedido, std::span<const int32_t> guardadas,
                    const std::vector<FilaDetallePedido>& lineas) {
    Sentencia marcar(base, QStringLiteral("update cd_detalle_pedidos set borrado='S',dirty='S' "
                                          "where detalle_pedido=? and pedido=?"));
    // A saved key missing from the current lines is marked borrado and dirty rather than deleted.
    // New lines still carry key 0 here, so they never match a saved key.
    for (int32_t clave : guardadas) {
        const bool sigue = std::ranges::any_of(
            lineas, [clave](const FilaDetallePedido& l) { return l.detalle_pedido == clave; });
        if (sigue) continue;
        marcar.Reiniciar();
        marcar.Enlazar(1, clave).Enlazar(2, pedido);
        marcar.Ejecutar();
    }
}

void EscribirLineas(BaseDatos& base, int32_t pedido, std::span<const int32_t> guardadas,
                    std::vector<FilaDetallePedido>& lineas) {
    Escritor<FilaDetallePedido> escritor(base, kDetalle, CamposDetallePedido(),
                                         QStringLiteral("detalle_pedido=? and pedido=?"));
    const QString existe =
        QStringLiteral("select 1 from cd_detalle_pedidos where detalle_pedido = ? limit 1");
    QSet<int32_t> usadas;
    for (FilaDetallePedido& linea : lineas) {
        // A nonzero key must be one of the keys read when the document was opened. For a new order
        // guardadas is empty, so any line that arrives with a key throws.
        const bool nueva = linea.detalle_pedido == 0;
        if (!nueva && std::ranges::find(guardadas, linea.detalle_pedido) == guardadas.end())
            throw ErrorAplicacion(QStringLiteral("Registro no encontrado"));
        // usadas holds the keys already handled in this loop, so two new lines cannot draw the
        // same key.
        if (nueva) linea.detalle_pedido = ClaveLibre(base, existe, usadas);
        usadas.insert(linea.detalle_pedido);
        // Every line is tied to the header's key; for a new order, that key was drawn just before.
        linea.pedido = pedido;
        linea.dirty = MarcaSi;
        if (nueva) {
            escritor.Insertar(linea);
        } else {
            // The key pair binds to detalle_pedido=? and pedido=?, in that order.
            escritor.Actualizar(linea, {linea.detalle_pedido, pedido});
        }
    }
}

}  // namespace

int32_t NuevoIdPedido() {
    QString digitos = NumeroAleatorio(6);
    // Turning every '0' into '1' leaves only the digits 1 to 9. A draw such as 305001 becomes
    // 315111, so a string of digits never reads as the "unsaved" key 0.
    digitos.replace(QLatin1Char('0'), QLatin1Char('1'));
    return digitos.toInt();
}

QStringList FaltantesPedido(const FilaPedido& cabecera) {
    QStringList faltantes;
    // Responsable is always checked first. The required delivery fields depend on the order type
    // and the delivery type.
    if (EnBlanco(cabecera.persona_contacto)) faltantes << QStringLiteral("Responsable");
    for (const CampoEntrega& campo :
         ConfigurarEntrega(cabecera.tipo_pedido, cabecera.tipo_entrega)) {
        if (!campo.requerido) continue;
        // Each required delivery field is looked up by name in the header's field list and read
        // from cabecera as text.
        const auto* datos = BuscarCampo(CamposPedido(), campo.campo);
        if (EnBlanco(ValorCampo(cabecera, *datos).toString()))
            faltantes << campo.etiqueta.toString();
    }
    return faltantes;
}

QString MensajeFaltantes(const QStringList& faltantes) {
    // Each item ends with a carriage return, so an empty list yields only the heading line.
    QString texto = QStringLiteral("Debe completar los siguientes datos:\r");
    for (const QString& faltante : faltantes) texto += faltante + u'\r';
    return texto;
}

PedidoGuardado EscribirPedido(BaseDatos& base, FilaPedido cabecera,
                              std::vector<FilaDetallePedido> lineas,
                              std::span<const int32_t> lineasGuardadas) {
    // Everything below runs inside this transaction. A throw before Confirmar leaves it
    // unconfirmed, so no partial write is committed.
    Transaccion transaccion(base);
    const bool nuevo = cabecera.pedido == 0;
    Escritor<FilaPedido> escritor(base, kPedidos, CamposPedido(), QStringLiteral("pedido=?"));
    // A new header draws its key against cd_pedidos only; there are no other keys of this save to
    // avoid.
    if (nuevo)
        cabecera.pedido = ClaveLibre(
            base, QStringLiteral("select 1 from cd_pedidos where pedido = ? limit 1"), {});
    cabecera.dirty = MarcaSi;
    if (nuevo) {
        escritor.Insertar(cabecera);
    } else {
        // Updating the header first means a header missing from the table throws before any line
        // is touched.
        escritor.Actualizar(cabecera, {cabecera.pedido});
        MarcarBorradas(base, cabecera.pedido, lineasGuardadas, lineas);
    }
    // A new order has no saved lines, so the empty span makes any line that carries a key throw.
    EscribirLineas(base, cabecera.pedido, nuevo ? std::span<const int32_t>{} : lineasGuardadas,
                   lineas);
    transaccion.Confirmar();
    // Returns the header and lines with their keys, pedido and dirty filled in, so the caller
    // keeps working with the stored keys.
    return {std::move(cabecera), std::move(lineas)};
}
