#pragma once
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/modoApertura.h"
#include "logica/documentos/disenoPedido.h"
#include "logica/documentos/filasPedido.h"

class ReglasDescuento;
class TdmBase;

// Lo que la ventana debe hacer después de "Guardar" o "Enviar".
struct ResultadoComando {
    bool guardado = false;          // quedó guardado y el panel está inactivo
    bool mostrarComprador = false;  // falta "Responsable": mostrar la pestaña "Comprador"
    bool enviarPedidos = false;     // ejecutar "Enviar Pedidos" de la ventana principal
                                    // cuando el manejador ya haya vuelto
};

// "Imprimir", "E-mail" y "Excel".
enum class ComandoSalida { Imprimir, Email, Excel };

// Lo que recibe ImprimirPedido: el documento en memoria y los dos indicadores.
struct SalidaPedido {
    FilaPedido cabecera;
    std::vector<FilaDetallePedido> lineas;
    bool email = false;
    bool archivoTexto = false;
};

// Las opciones de las dos listas desplegables de la pestaña "Comprador".
QStringList OpcionesTipoEntrega();  // "Despacha", "Retira"
QStringList OpcionesMedioPago();    // "Efectivo", "Credito"

// El documento del panel de la lista de precios: a lo sumo uno, solo en memoria
// hasta que se guarda. Vive tanto como la ventana; la numeración `id` de las
// líneas empieza en 1 al crearlo y sigue de un documento a otro.
class DocumentoEnCurso {
  public:
    explicit DocumentoEnCurso(TdmBase& modulo);

    // La fila del cliente actual (vacío si no tiene) y las reglas que leyó la
    // ventana al mostrarse; las reglas deben vivir mientras se usen.
    void FijarCliente(std::optional<DatosCliente> cliente);
    void FijarReglas(const ReglasDescuento* descuentos, const ReglasDescuento* acumulados);

    // Estados y aperturas.
    void EstadoPedido(bool editando, bool soloLectura);  // vacía cabecera y líneas
    void NuevoPedido(TipoPedido tipoPedido);
    void InicializarPedido(TipoPedido tipoPedido);
    // Modo 2 modificar, 3 consultar, 4 copiar. Deja primero el documento abierto; si
    // el pedido ya no está guardado lo avisa, deja el panel inactivo y da false. Un
    // valor guardado que no se puede leer (CopiarCampos) lanza y deja el panel inactivo.
    bool CargarPedido(ModoApertura modo, int32_t pedido);
    void Cancelar();  // "Cancelar": EstadoPedido(false, true)

    bool Editando() const { return editando_; }
    // Un documento que se puede editar, con líneas y cambiado desde que se empezó o se
    // abrió: cerrarlo sin guardarlo pierde trabajo.
    bool CambiosSinGuardar() const { return Editable() && !lineas_.empty() && cambiado_; }
    bool SoloLectura() const { return soloLectura_; }
    EstadoPanel Estado() const { return estado_; }
    Habilitacion Comandos() const;
    std::array<ColumnaDetalle, kColumnasDetalle> Columnas() const;  // ConfigurarDetalle
    std::array<CampoEntrega, kCamposEntrega> Entrega() const;       // ConfigurarEntrega
    QString Leyenda() const;

    const FilaPedido& Cabecera() const { return cabecera_; }
    const std::vector<FilaDetallePedido>& Lineas() const { return lineas_; }

    // Un dato de la pestaña "Comprador" (`persona_contacto`, `comentarios` y los seis
    // de entrega). false si el documento no se puede editar, el campo no es uno de
    // esos, está en solo lectura o el valor no es una opción de su lista.
    bool FijarCabecera(QStringView campo, const QString& valor);

    // Agrega el artículo como una línea con el precio del tipo. Sin documento
    // editable avisa y no hace nada; si el cliente no permite calcular el precio
    // muestra el error y no agrega nada. Devuelve la posición de la línea nueva.
    std::optional<int> AgregarArticulo(const FilaProducto& articulo);
    // Cambia una celda editable de la línea dentro del rango de su editor y
    // recalcula la línea; false (y nada cambia) si no se puede.
    bool EditarLinea(int fila, QStringView campo, const QVariant& valor);
    bool QuitarArticulo(int fila);  // "Quitar Artículo"

    double TotalImporte() const;
    double TotalPeso() const;
    void CerrarTotales();  // `total_carro` := TotalImporte

    // ValidarPedido: true si se puede guardar; si no, ya mostró los datos que faltan.
    struct Validacion {
        bool valido = false;
        bool mostrarComprador = false;
    };
    Validacion ValidarPedido() const;

    // GuardarPedido: valida y guarda todo o nada. Si la base falla, el documento
    // sigue abierto sin cambios, se muestra la causa y queda en Errores.log.
    ResultadoComando GuardarPedido();
    ResultadoComando Guardar();  // "Guardar": con el aviso de guardado
    // "Enviar": guarda y pide "Enviar Pedidos"; un documento consultado sin enviar
    // se envía sin guardarlo otra vez. Nada si "Enviar" no está habilitado.
    ResultadoComando Enviar();

    // CerrarTotales y el documento para ImprimirPedido; vacío sin líneas.
    std::optional<SalidaPedido> PrepararSalida(ComandoSalida comando);

  private:
    bool Editable() const { return editando_ && !soloLectura_; }
    bool FilaValida(int fila) const { return fila >= 0 && fila < int(lineas_.size()); }

    TdmBase& modulo_;
    std::optional<DatosCliente> cliente_;
    const ReglasDescuento* descuentos_ = nullptr;
    const ReglasDescuento* acumulados_ = nullptr;

    bool editando_ = false;
    bool soloLectura_ = true;
    EstadoPanel estado_ = EstadoPanel::Inactivo;
    FilaPedido cabecera_;
    std::vector<FilaDetallePedido> lineas_;
    std::vector<int32_t> lineasGuardadas_;  // claves leídas al abrir el documento
    bool cambiado_ = false;
    int32_t proximoId_ = 1;
};
