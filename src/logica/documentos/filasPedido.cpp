/*
 * Maps order headers, order lines and client rows between database queries and in-memory structs
 * by column name. Two tables pair each column name with a member pointer and a text width. Copiar
 * walks the columns of the current query row, skips any without a field, checks that the value can
 * be read as that field's type and stores it through FijarCampo. LeerPedido and LeerDetallePedido
 * run the queries for one order. LeerDatosCliente gathers a client row by name and converts each
 * value itself.
 */
#include "logica/documentos/filasPedido.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/baseDatos.h"
#include "core/errores.h"
#include "core/tablas.h"

namespace {

using P = FilaPedido;
using D = FilaDetallePedido;

// En el orden de `mtPedidos`.
const CampoFila<P> kCamposPedido[] = {
    {u"pedido", &P::pedido},
    {u"tipo_pedido", &P::tipo_pedido},
    {u"usuario_cd", &P::usuario_cd, 250},
    {u"codigo_pedido", &P::codigo_pedido, 250},
    {u"fecha", &P::fecha},
    {u"total_carro", &P::total_carro},
    {u"persona_contacto", &P::persona_contacto, 250},
    {u"telefono_contacto", &P::telefono_contacto, 250},
    {u"comentarios", &P::comentarios},
    {u"tipo_entrega", &P::tipo_entrega, 50},
    {u"transporte", &P::transporte, 200},
    {u"medio_pago", &P::medio_pago, 200},
    {u"domicilio", &P::domicilio, 200},
    {u"localidad", &P::localidad, 200},
    {u"condicion_venta", &P::condicion_venta, 200},
    {u"borrado", &P::borrado, 1},
    {u"fec_ult_act", &P::fec_ult_act},
    {u"dirty", &P::dirty, 1},
};

// En el orden de `mtDetallePedido`.
const CampoFila<D> kCamposDetalle[] = {
    {u"id", &D::id},
    {u"detalle_pedido", &D::detalle_pedido},
    {u"pedido", &D::pedido},
    {u"usuario_cd", &D::usuario_cd, 250},
    {u"codigo", &D::codigo, 250},
    {u"descripcion", &D::descripcion, 250},
    {u"peso", &D::peso},
    {u"iva", &D::iva},
    {u"precio_original", &D::precio_original},
    {u"precio_con_iva", &D::precio_con_iva},
    {u"cantidad", &D::cantidad},
    {u"sub_total", &D::sub_total},
    {u"porcentaje_desc", &D::porcentaje_desc},
    {u"porcentaje_inc", &D::porcentaje_inc},
    {u"importe_iva", &D::importe_iva},
    {u"percepcion_ingresos_brutos", &D::percepcion_ingresos_brutos},
    {u"precio_final", &D::precio_final},
    {u"borrado", &D::borrado, 1},
    {u"dirty", &D::dirty, 1},
    {u"precio_compra", &D::precio_compra},
};

// Linear search by exact name: the first match wins, and the result is nullptr when the name is
// absent.
template <class Fila>
const CampoFila<Fila>* Buscar(std::span<const CampoFila<Fila>> campos, QStringView nombre) {
    const auto it = std::ranges::find(campos, nombre, &CampoFila<Fila>::nombre);
    return it == campos.end() ? nullptr : &*it;
}

// For example, 3.0 passes, while 3.5, 2147483648 and NaN fail.
bool EnteroDe32Bits(double valor) {
    return std::isfinite(valor) && valor == std::floor(valor) &&
           valor >= std::numeric_limits<int32_t>::min() &&
           valor <= std::numeric_limits<int32_t>::max();
}

// Un número entero guardado como entero, como real sin decimales o como texto.
bool EnteroLegible(const QVariant& valor) {
    // Only integers, reals and texts are accepted, and any other stored type fails.
    switch (valor.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Double:
            return EnteroDe32Bits(valor.toDouble());
        case QMetaType::QString: {
            bool ok = false;
            // The text is trimmed, so " 42 " passes, while "4.0" fails because toLongLong accepts
            // no decimals.
            const qlonglong entero = valor.toString().trimmed().toLongLong(&ok);
            return ok && EnteroDe32Bits(double(entero));
        }
        default:
            return false;
    }
}

bool FechaLegible(const QVariant& valor) {
    // Empty text is accepted as an empty date.
    if (valor.typeId() == QMetaType::QString && valor.toString().isEmpty()) return true;
    return FechaDeValor(valor).isValid();
}

// Un valor guardado que no se puede leer como el tipo del campo no se convierte a
// medias (una fecha vacía, una cantidad redondeada): la lectura falla con la causa.
template <class Fila>
void VerificarLegible(QStringView tabla, const CampoFila<Fila>& campo, const QVariant& valor) {
    // NULL always passes, and FijarCampo turns it into 0, an empty text or an empty date.
    if (valor.isNull()) return;
    const auto falla = [&](const char* tipo) {
        throw ErrorAplicacion(
            QStringLiteral("%1.%2: \"%3\" no es %4")
                .arg(tabla, campo.nombre, valor.toString(), QString::fromUtf8(tipo)));
    };
    // TipoPedido fields are checked as integers too.
    const bool entero = std::holds_alternative<int32_t Fila::*>(campo.miembro) ||
                        std::holds_alternative<TipoPedido Fila::*>(campo.miembro);
    // Only integer and date fields are checked, so reals and texts are stored as they convert.
    if (entero && !EnteroLegible(valor)) falla("un número entero");
    if (std::holds_alternative<QDateTime Fila::*>(campo.miembro) && !FechaLegible(valor))
        falla("una fecha y hora válida");
}

template <class Fila>
void Copiar(const Sentencia& origen, QStringView tabla, std::span<const CampoFila<Fila>> campos,
            Fila& destino) {
    // The loop runs over the query's columns, so a field with no matching column keeps its current
    // value.
    for (int i = 0; i < origen.Columnas(); ++i) {
        const CampoFila<Fila>* campo = Buscar(campos, origen.NombreColumna(i));
        if (campo == nullptr) continue;
        const QVariant valor = origen.Valor(i);
        // A throw here leaves the destination filled from the earlier columns only.
        VerificarLegible(tabla, *campo, valor);
        FijarCampo(destino, *campo, valor);
    }
}

}  // namespace

std::span<const CampoFila<FilaPedido>> CamposPedido() { return kCamposPedido; }
std::span<const CampoFila<FilaDetallePedido>> CamposDetallePedido() { return kCamposDetalle; }

const CampoFila<FilaPedido>* BuscarCampo(std::span<const CampoFila<FilaPedido>> campos,
                                         QStringView nombre) {
    return Buscar(campos, nombre);
}

const CampoFila<FilaDetallePedido>* BuscarCampo(
    std::span<const CampoFila<FilaDetallePedido>> campos, QStringView nombre) {
    return Buscar(campos, nombre);
}

QDateTime FechaDeValor(const QVariant& valor) {
    if (valor.isNull()) return {};
    // Other values are read as text, first through FechaHoraDesdeTexto and then as ISO, and the
    // result is invalid if neither works.
    if (valor.typeId() == QMetaType::QDateTime) return valor.toDateTime();
    const QString texto = valor.toString();
    const QDateTime fecha = FechaHoraDesdeTexto(texto);
    return fecha.isValid() ? fecha : QDateTime::fromString(texto, Qt::ISODate);
}

void CopiarCampos(const Sentencia& origen, FilaPedido& destino) {
    Copiar(origen, u"cd_pedidos", CamposPedido(), destino);
}

void CopiarCampos(const Sentencia& origen, FilaDetallePedido& destino) {
    Copiar(origen, u"cd_detalle_pedidos", CamposDetallePedido(), destino);
}

std::optional<FilaPedido> LeerPedido(BaseDatos& base, int32_t pedido) {
    Sentencia consulta(base, QStringLiteral("select * from cd_pedidos\n"
                                            "where pedido = ? and borrado='N'\n"
                                            "order by codigo_pedido;"));
    consulta.Enlazar(1, pedido);
    // A missing or deleted order gives nullopt. Only the first matching row is copied.
    if (!consulta.Paso()) return std::nullopt;
    FilaPedido fila;
    CopiarCampos(consulta, fila);
    return fila;
}

std::vector<FilaDetallePedido> LeerDetallePedido(BaseDatos& base, int32_t pedido) {
    Sentencia consulta(base, QStringLiteral("select * from cd_detalle_pedidos\n"
                                            "where pedido = ? and borrado='N'\n"
                                            "order by codigo;"));
    consulta.Enlazar(1, pedido);
    std::vector<FilaDetallePedido> lineas;
    // An error from CopiarCampos ends the read, and no partial list is returned.
    while (consulta.Paso()) {
        FilaDetallePedido linea;
        CopiarCampos(consulta, linea);
        lineas.push_back(linea);
    }
    return lineas;
}

std::optional<DatosCliente> LeerDatosCliente(BaseDatos& base, const QString& codigo) {
    Sentencia consulta(base, QStringLiteral("select * from clientes\nwhere codigo = ?"));
    consulta.Enlazar(1, codigo);
    if (!consulta.Paso()) return std::nullopt;
    // The row is gathered by name, so a missing column reads as null, giving an empty text or 0.
    QHash<QString, QVariant> fila;
    for (int i = 0; i < consulta.Columnas(); ++i)
        fila.insert(consulta.NombreColumna(i), consulta.Valor(i));
    const auto texto = [&fila](QStringView nombre) {
        // Texts are cut to their widths in `clientes` by CortarAlAncho.
        return CortarAlAncho(u"clientes", nombre, fila.value(nombre.toString()).toString());
    };
    const auto real = [&fila](QStringView nombre) {
        return fila.value(nombre.toString()).toDouble();
    };
    const auto entero = [&fila](QStringView nombre) {
        // The value is read as a 64-bit integer and then narrowed to int32_t.
        return int32_t(fila.value(nombre.toString()).toLongLong());
    };
    DatosCliente datos;
    datos.precios.codigo = texto(u"codigo");
    datos.precios.lista_precio = texto(u"lista_precio");
    datos.precios.descuento = real(u"descuento");
    datos.precios.descuento_2 = real(u"descuento_2");
    datos.precios.descuento_3 = real(u"descuento_3");
    datos.precios.id_grupo = entero(u"id_grupo");
    datos.precios.id_categoria = entero(u"id_categoria");
    datos.telefono = texto(u"telefono");
    datos.domicilio = texto(u"domicilio");
    datos.localidad = texto(u"localidad");
    datos.transporte = texto(u"transporte");
    datos.condicion_venta = texto(u"condicion_venta");
    return datos;
}
