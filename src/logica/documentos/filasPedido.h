#pragma once
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "core/tipoPedido.h"
#include "logica/catalogo/filasPrecios.h"

class BaseDatos;
class Sentencia;

// La cabecera del documento en memoria (`mtPedidos`): las columnas de `cd_pedidos`.
// Una fecha inválida es una fecha vacía (NULL en la base).
struct FilaPedido {
    int32_t pedido = 0;
    TipoPedido tipo_pedido{};  // el guardado: puede no ser ninguno de los tres
    QString usuario_cd;
    QString codigo_pedido;
    QDateTime fecha;
    double total_carro = 0;
    QString persona_contacto;
    QString telefono_contacto;
    QString comentarios;
    QString tipo_entrega;
    QString transporte;
    QString medio_pago;
    QString domicilio;
    QString localidad;
    QString condicion_venta;
    QString borrado;
    QDateTime fec_ult_act;
    QString dirty;

    friend bool operator==(const FilaPedido&, const FilaPedido&) = default;
};

// Una línea del documento en memoria (`mtDetallePedido`): las columnas de
// `cd_detalle_pedidos` más `id` y `precio_compra`, que no se guardan.
struct FilaDetallePedido {
    int32_t id = 0;              // número de la línea dentro de la ventana
    int32_t detalle_pedido = 0;  // 0: línea todavía no guardada
    int32_t pedido = 0;
    QString usuario_cd;
    QString codigo;
    QString descripcion;
    double peso = 0;
    double iva = 0;
    double precio_original = 0;
    double precio_con_iva = 0;
    int32_t cantidad = 0;
    double sub_total = 0;
    double porcentaje_desc = 0;
    double porcentaje_inc = 0;
    double importe_iva = 0;
    double percepcion_ingresos_brutos = 0;
    double precio_final = 0;
    QString borrado;
    QString dirty;
    std::optional<double> precio_compra;  // vacío salvo en las líneas agregadas de tipo 1

    friend bool operator==(const FilaDetallePedido&, const FilaDetallePedido&) = default;
};

// Un campo de una fila en memoria, con su nombre: las copias entre la memoria y las
// tablas van campo por campo, por nombre igual.
template <class Fila>
using MiembroFila = std::variant<int32_t Fila::*, TipoPedido Fila::*, double Fila::*,
                                 QString Fila::*, QDateTime Fila::*, std::optional<double> Fila::*>;

template <class Fila>
struct CampoFila {
    QStringView nombre;
    MiembroFila<Fila> miembro;
    int ancho = 0;  // caracteres de un texto; 0 sin límite
};

std::span<const CampoFila<FilaPedido>> CamposPedido();
std::span<const CampoFila<FilaDetallePedido>> CamposDetallePedido();

// nullptr si la fila no tiene un campo con ese nombre.
const CampoFila<FilaPedido>* BuscarCampo(std::span<const CampoFila<FilaPedido>> campos,
                                         QStringView nombre);
const CampoFila<FilaDetallePedido>* BuscarCampo(
    std::span<const CampoFila<FilaDetallePedido>> campos, QStringView nombre);

// Valor de un campo; nulo para una fecha vacía y un `precio_compra` vacío.
template <class Fila>
QVariant ValorCampo(const Fila& fila, const CampoFila<Fila>& campo) {
    return std::visit(
        [&fila](auto miembro) -> QVariant {
            const auto& valor = fila.*miembro;
            using Tipo = std::decay_t<decltype(valor)>;
            if constexpr (std::is_same_v<Tipo, std::optional<double>>) {
                return valor ? QVariant(*valor) : QVariant();
            } else if constexpr (std::is_same_v<Tipo, QDateTime>) {
                return valor.isValid() ? QVariant(valor) : QVariant();
            } else if constexpr (std::is_same_v<Tipo, TipoPedido>) {
                return QVariant::fromValue(static_cast<int32_t>(valor));
            } else {
                return QVariant::fromValue(valor);
            }
        },
        campo.miembro);
}

// Fecha de un valor leído de la base: "yyyy-mm-dd hh:nn:ss" o ISO; inválida si no.
QDateTime FechaDeValor(const QVariant& valor);

// Fija un campo. Un valor nulo deja 0, el texto vacío o la fecha vacía; un texto
// se corta al ancho del campo.
template <class Fila>
void FijarCampo(Fila& fila, const CampoFila<Fila>& campo, const QVariant& valor) {
    std::visit(
        [&](auto miembro) {
            auto& destino = fila.*miembro;
            using Tipo = std::decay_t<decltype(destino)>;
            if constexpr (std::is_same_v<Tipo, std::optional<double>>) {
                destino = valor.isNull() ? std::nullopt : std::optional<double>(valor.toDouble());
            } else if constexpr (std::is_same_v<Tipo, QDateTime>) {
                destino = FechaDeValor(valor);
            } else if constexpr (std::is_same_v<Tipo, QString>) {
                const QString texto = valor.isNull() ? QString() : valor.toString();
                destino = campo.ancho > 0 ? texto.left(campo.ancho) : texto;
            } else if constexpr (std::is_same_v<Tipo, double>) {
                destino = valor.isNull() ? 0.0 : valor.toDouble();
            } else if constexpr (std::is_same_v<Tipo, TipoPedido>) {
                destino = TipoPedido(valor.isNull() ? 0 : static_cast<int32_t>(valor.toLongLong()));
            } else {
                destino = valor.isNull() ? 0 : static_cast<int32_t>(valor.toLongLong());
            }
        },
        campo.miembro);
}

// CopiarCampos desde una consulta: cada campo de la fila que tiene una columna del
// mismo nombre en la fila actual de la sentencia toma su valor. Lanza ErrorAplicacion
// si un valor guardado no se puede leer como el tipo de su campo: una fecha y hora que
// no lo es, un entero que no es un número entero.
void CopiarCampos(const Sentencia& origen, FilaPedido& destino);
void CopiarCampos(const Sentencia& origen, FilaDetallePedido& destino);

// La cabecera guardada con ese `pedido` y `borrado` 'N'; vacío si no hay ninguna.
std::optional<FilaPedido> LeerPedido(BaseDatos& base, int32_t pedido);
// Sus líneas con `borrado` 'N', en el orden de `codigo`. `id` queda en 0.
std::vector<FilaDetallePedido> LeerDetallePedido(BaseDatos& base, int32_t pedido);

// La fila del cliente actual que usa el documento (`quCliente`): lo que lee el
// cálculo de precios y los valores iniciales de un documento nuevo.
struct DatosCliente {
    FilaCliente precios;
    QString telefono;
    QString domicilio;
    QString localidad;
    QString transporte;
    QString condicion_venta;

    friend bool operator==(const DatosCliente&, const DatosCliente&) = default;
};

// La fila de `clientes` con ese `codigo`; vacío si no hay ninguna.
std::optional<DatosCliente> LeerDatosCliente(BaseDatos& base, const QString& codigo);
