/*
 * Holds the one in-memory document of the price-list panel and moves it through the inactive, new,
 * modify, consult and copy states. EstadoPedido clears the header, the lines, the saved keys and
 * the change flag, and every opening, cancel and successful save passes through it. Edits act only
 * while Editable() holds, and each one sets cambiado_. Columns, delivery fields and commands are
 * recomputed from the header on every call. GuardarPedido validates and writes a copy of the
 * header with its lines, and Guardar and Enviar wrap it for the window.
 */
#include "logica/documentos/documentoEnCurso.h"

#include <algorithm>
#include <cmath>

#include "core/ModuloBase.h"
#include "core/errores.h"
#include "core/funciones.h"
#include "core/mensajes.h"
#include "core/registros.h"
#include "core/reloj.h"
#include "core/tablas.h"
#include "logica/documentos/documentosPendientes.h"
#include "logica/documentos/guardarPedido.h"
#include "logica/documentos/lineasPedido.h"

namespace {

const QString kSinDocumento =
    QStringLiteral("Debe seleccionar la opción de Compra o Presupuesto antes de cargar artículos.");
const QString kNoExiste = QStringLiteral("El pedido no existe o fue eliminado.");
const QString kNoGuardado =
    QStringLiteral("No se pudo guardar el pedido por la siguiente causa:\r");
const QString kGuardado = QStringLiteral(
    "El pedido fue guardado.\rPara ser enviado debe presionar el botón \"Enviar Pedidos\"");

// Los datos de la pestaña "Comprador" que no son de entrega.
bool DatoComprador(QStringView campo) {
    return campo == u"persona_contacto" || campo == u"comentarios";
}

// El momento actual a segundos: así queda igual en memoria que guardado.
QDateTime AhoraSinMilisegundos() {
    QDateTime ahora = AhoraLocal();
    // Rebuilding the time from hour, minute and second drops the milliseconds, so 10:15:30.742
    // becomes 10:15:30.
    ahora.setTime(QTime(ahora.time().hour(), ahora.time().minute(), ahora.time().second()));
    return ahora;
}

}  // namespace

// FijarCabecera accepts tipo_entrega and medio_pago only when they match one of these exactly,
// with case counting.
QStringList OpcionesTipoEntrega() { return {kDespacha.toString(), QStringLiteral("Retira")}; }
QStringList OpcionesMedioPago() { return {QStringLiteral("Efectivo"), QStringLiteral("Credito")}; }

// Starts inactive and read-only, so every edit is refused until NuevoPedido or CargarPedido.
DocumentoEnCurso::DocumentoEnCurso(TdmBase& modulo) : modulo_(modulo) { EstadoPedido(false, true); }

void DocumentoEnCurso::FijarCliente(std::optional<DatosCliente> cliente) {
    cliente_ = std::move(cliente);
}

void DocumentoEnCurso::FijarReglas(const ReglasDescuento* descuentos,
                                   const ReglasDescuento* acumulados) {
    descuentos_ = descuentos;
    acumulados_ = acumulados;
}

void DocumentoEnCurso::EstadoPedido(bool editando, bool soloLectura) {
    editando_ = editando;
    soloLectura_ = soloLectura;
    // Not editing gives Inactivo, and editing read-only gives Consultar. Any other editing gives
    // Nuevo, which CargarPedido then overrides for Modificar and Copiar.
    estado_ = !editando     ? EstadoPanel::Inactivo
              : soloLectura ? EstadoPanel::Consultar
                            : EstadoPanel::Nuevo;
    cabecera_ = FilaPedido{};
    // Clearing lineasGuardadas_ keeps the keys of a previous document out of the next
    // EscribirPedido.
    lineas_.clear();
    lineasGuardadas_.clear();
    cambiado_ = false;
}

void DocumentoEnCurso::NuevoPedido(TipoPedido tipoPedido) {
    // Must run first, since it resets cabecera_ and would wipe anything set before it.
    EstadoPedido(true, false);
    InicializarPedido(tipoPedido);
    cabecera_.tipo_pedido = tipoPedido;
    // Cut to 250 characters, the width of usuario_cd in CamposPedido.
    cabecera_.usuario_cd = modulo_.CodigoCliente.left(250);
    cabecera_.total_carro = 0;
}

void DocumentoEnCurso::InicializarPedido(TipoPedido tipoPedido) {
    // With an unknown type, codigo_pedido keeps its current value: empty for a new document, or
    // the source's code when copying.
    if (const TipoDocumento* tipo = BuscarTipoDocumento(tipoPedido))
        cabecera_.codigo_pedido = tipo->prefijo.toString() + NumeroAleatorio(6);
    cabecera_.pedido = 0;
    cabecera_.fecha = AhoraSinMilisegundos();
    // With no client, the contact and delivery fields become empty texts.
    const DatosCliente cliente = cliente_.value_or(DatosCliente{});
    cabecera_.telefono_contacto = cliente.telefono;
    cabecera_.transporte = cliente.transporte;
    cabecera_.domicilio = cliente.domicilio;
    cabecera_.localidad = cliente.localidad;
    cabecera_.condicion_venta = cliente.condicion_venta;
    cabecera_.borrado = MarcaNo;
    // A new or copied header starts marked to be sent.
    cabecera_.dirty = MarcaSi;
}

bool DocumentoEnCurso::CargarPedido(ModoApertura modo, int32_t pedido) {
    // Any other mode throws before the open document is touched.
    if (modo != ModoApertura::Modificar && modo != ModoApertura::Consultar &&
        modo != ModoApertura::Copiar)
        throw ErrorAplicacion(
            QStringLiteral("Modo de apertura desconocido: %1").arg(static_cast<int>(modo)));
    // The open document is dropped even if the read fails, which leaves the panel inactive.
    Cancelar();
    std::optional<FilaPedido> cabecera = LeerPedido(modulo_.zcBase, pedido);
    if (!cabecera) {
        MensajeInformacion(kNoExiste);
        return false;
    }
    // Both reads happen before EstadoPedido, so an error thrown by CopiarCampos leaves the panel
    // as Cancelar left it.
    std::vector<FilaDetallePedido> lineas = LeerDetallePedido(modulo_.zcBase, pedido);
    const bool copia = modo == ModoApertura::Copiar;
    EstadoPedido(true, modo == ModoApertura::Consultar);
    if (modo == ModoApertura::Modificar) estado_ = EstadoPanel::Modificar;
    if (copia) estado_ = EstadoPanel::Copiar;
    cabecera_ = *cabecera;
    // Una cabecera ya enviada con alguna línea sin enviar es un documento pendiente:
    // "Enviar" lo ofrece igual que a uno que no se envió.
    if (DocumentoPendiente(modulo_.zcBase, pedido)) cabecera_.dirty = MarcaSi;
    // Copying replaces the key, code, date, client data and marks, but keeps the contact,
    // comments, delivery type, payment and usuario_cd of the source.
    if (copia) InicializarPedido(cabecera_.tipo_pedido);
    for (FilaDetallePedido& linea : lineas) {
        // Ids keep counting across documents. If a first document used ids 1 and 2, the next three
        // lines get 3, 4 and 5.
        linea.id = proximoId_++;
        if (copia) {
            // A copy's lines lose their keys and record none in lineasGuardadas_, so they save as
            // new rows.
            linea.pedido = linea.detalle_pedido = 0;
        } else {
            // The keys read here go to EscribirPedido together with the final lines on each save.
            lineasGuardadas_.push_back(linea.detalle_pedido);
        }
    }
    lineas_ = std::move(lineas);
    return true;
}

void DocumentoEnCurso::Cancelar() { EstadoPedido(false, true); }

Habilitacion DocumentoEnCurso::Comandos() const {
    return CalcularHabilitacion(estado_, cabecera_.tipo_pedido, int(lineas_.size()),
                                cabecera_.dirty);
}

std::array<ColumnaDetalle, kColumnasDetalle> DocumentoEnCurso::Columnas() const {
    return ConfigurarDetalle(cabecera_.tipo_pedido);
}

std::array<CampoEntrega, kCamposEntrega> DocumentoEnCurso::Entrega() const {
    return ConfigurarEntrega(cabecera_.tipo_pedido, cabecera_.tipo_entrega);
}

QString DocumentoEnCurso::Leyenda() const { return LeyendaPedido(cabecera_.tipo_pedido); }

bool DocumentoEnCurso::FijarCabecera(QStringView campo, const QString& valor) {
    if (!Editable()) return false;
    // persona_contacto and comentarios skip the delivery checks. Any other field must be in
    // Entrega() for the current type and tipo_entrega, and it must be editable.
    if (!DatoComprador(campo)) {
        const auto entrega = Entrega();
        const auto it = std::ranges::find(entrega, campo, &CampoEntrega::campo);
        if (it == entrega.end() || !it->editable) return false;
        if (campo == u"tipo_entrega" && !OpcionesTipoEntrega().contains(valor)) return false;
        if (campo == u"medio_pago" && !OpcionesMedioPago().contains(valor)) return false;
    }
    // FijarCampo cuts the text to the field width, for example 50 characters for tipo_entrega.
    FijarCampo(cabecera_, *BuscarCampo(CamposPedido(), campo), valor);
    cambiado_ = true;
    return true;
}

std::optional<int> DocumentoEnCurso::AgregarArticulo(const FilaProducto& articulo) {
    if (!Editable()) {
        MensajeInformacion(kSinDocumento);
        return std::nullopt;
    }
    // Uses the client's price data when there is a client, the two rule sets and today's date.
    const ContextoPrecios precios{cliente_ ? &cliente_->precios : nullptr, descuentos_, acumulados_,
                                  AhoraLocal().date()};
    FilaDetallePedido linea;
    try {
        linea = LineaDeArticulo(cabecera_.tipo_pedido, articulo, precios, modulo_.CodigoCliente,
                                modulo_.PercepcionIngresosBrutos);
    } catch (const ErrorAplicacion& e) {
        MensajeError(e.Mensaje());
        return std::nullopt;
    }
    // The id is taken only after LineaDeArticulo succeeds, so a failed add uses no number.
    linea.id = proximoId_++;
    lineas_.push_back(linea);
    cambiado_ = true;
    return int(lineas_.size()) - 1;
}

bool DocumentoEnCurso::EditarLinea(int fila, QStringView campo, const QVariant& valor) {
    if (!Editable() || !FilaValida(fila)) return false;
    const auto columnas = Columnas();
    const ColumnaDetalle* columna = ColumnaEditable(columnas, campo);
    bool numero = false;
    const double v = valor.toDouble(&numero);
    // The value must convert to a finite number and belong to a visible, editable column of the
    // current type.
    if (columna == nullptr || !numero || !std::isfinite(v)) return false;
    if (v < columna->minimo || v > columna->maximo) return false;
    // Quantities must be whole, so 2.5 is rejected while 2.0 is accepted.
    if (campo == u"cantidad" && v != std::floor(v)) return false;
    FilaDetallePedido& linea = lineas_[size_t(fila)];
    FijarCampo(linea, *BuscarCampo(CamposDetallePedido(), campo), QVariant(v));
    // The line is recalculated after every accepted change.
    CalcularLinea(linea, cabecera_.tipo_pedido, modulo_.PercepcionIngresosBrutos);
    cambiado_ = true;
    return true;
}

bool DocumentoEnCurso::QuitarArticulo(int fila) {
    if (!Editable() || !FilaValida(fila)) return false;
    // lineasGuardadas_ is not touched, so the next save still receives the key of a removed saved
    // line.
    lineas_.erase(lineas_.begin() + fila);
    cambiado_ = true;
    return true;
}

double DocumentoEnCurso::TotalImporte() const { return ::TotalImporte(lineas_); }
double DocumentoEnCurso::TotalPeso() const { return ::TotalPeso(lineas_); }

void DocumentoEnCurso::CerrarTotales() {
    // While not editing, total_carro is left as it is.
    if (editando_) cabecera_.total_carro = TotalImporte();
}

DocumentoEnCurso::Validacion DocumentoEnCurso::ValidarPedido() const {
    const QStringList faltantes = FaltantesPedido(cabecera_);
    if (faltantes.isEmpty()) return {true, false};
    MensajeError(MensajeFaltantes(faltantes));
    // Only a missing "Responsable" asks the window to show the "Comprador" tab.
    return {false, faltantes.contains(QStringLiteral("Responsable"))};
}

ResultadoComando DocumentoEnCurso::GuardarPedido() {
    if (!Editable()) return {};
    const Validacion validacion = ValidarPedido();
    if (!validacion.valido) return {.mostrarComprador = validacion.mostrarComprador};
    // The total goes on a copy, so after a failed write cabecera_ and lineas_ are exactly as
    // before.
    FilaPedido cabecera = cabecera_;
    cabecera.total_carro = TotalImporte();
    try {
        EscribirPedido(modulo_.zcBase, cabecera, lineas_, lineasGuardadas_);
    } catch (const std::exception& e) {
        InformarError(kNoGuardado, e);
        return {};
    }
    // After a successful save the header and lines are cleared and the panel becomes inactive.
    EstadoPedido(false, true);
    return {.guardado = true};
}

ResultadoComando DocumentoEnCurso::Guardar() {
    const ResultadoComando resultado = GuardarPedido();
    if (resultado.guardado) MensajeInformacion(kGuardado);
    return resultado;
}

ResultadoComando DocumentoEnCurso::Enviar() {
    // Uses the same Habilitacion the window uses to enable the button.
    if (!Comandos().enviar) return {};
    // Un documento consultado no pudo cambiar: ya está guardado tal como se ve.
    if (estado_ == EstadoPanel::Consultar) return {.enviarPedidos = true};
    ResultadoComando resultado = GuardarPedido();
    // Send only after a successful save; a failed validation still passes mostrarComprador back.
    resultado.enviarPedidos = resultado.guardado;
    return resultado;
}

std::optional<SalidaPedido> DocumentoEnCurso::PrepararSalida(ComandoSalida comando) {
    if (lineas_.empty()) return std::nullopt;
    // Changes total_carro of the document itself, not only of the copy that is returned.
    CerrarTotales();
    return SalidaPedido{cabecera_, lineas_, comando == ComandoSalida::Email,
                        comando == ComandoSalida::Excel};
}
