#pragma once
#include <QString>
#include <QStringView>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

#include "core/modoApertura.h"
#include "core/tipoPedido.h"

struct FilaProducto;
struct ResultadoComando;
class DocumentoEnCurso;
class GrillaDetalle;
class ModeloDetallePedido;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
enum class ComandoSalida;
class VentanaPrincipal;

// Un botón con el texto de la acción; también lo usa la búsqueda del catálogo.
QToolButton* BotonTexto(QAction* accion, const char* nombre);

// El documento de la lista de precios, bajo el encabezado del cliente: los tres comandos
// que lo empiezan, la leyenda, las pestañas "Articulos" (líneas y totales) y "Comprador"
// (cabecera) y los comandos de abajo. El documento es de la ventana, que lo crea antes
// que el panel y lo libera antes que sus controles.
class PanelDocumento : public QWidget {
    Q_OBJECT
  public:
    // La ventana es la que se cierra con el documento: su foco dice si hay un editor
    // abierto en las líneas.
    PanelDocumento(DocumentoEnCurso& documento, VentanaPrincipal& principal, QWidget& ventana);

    // Abre un documento guardado: 2 modificar, 3 ver, 4 copiar como nuevo.
    void CargarPedido(ModoApertura modo, int pedido);
    void NuevoPedido(TipoPedido tipoPedido);
    void EstadoPedido(bool editando, bool soloLectura);
    void ConfigurarDetalle();
    void ConfigurarEntrega();
    void ActualizarTotales();
    // Agrega el producto al documento abierto y deja lista su cantidad.
    void AgregarArticulo(const FilaProducto& producto);
    void MostrarArticulos();  // la pestaña "Articulos" al frente
    // Las líneas dejan de mirar el documento; antes de que la ventana lo libere.
    void SoltarDocumento();

    void acEliminarArticuloExecute();
    void acGuardarExecute();
    void acSincronizarExecute();
    void acImprimirPedidoExecute();
    void acEnviarPedidoExecute();
    void acExportalExcelExecute();
    void acCancelarExecute();
    void edTipoEntregaChange();

    // Un documento con líneas y cambios sin guardar no se pierde sin preguntar: "Sí" lo
    // guarda (si no se puede guardar, queda abierto), "No" lo descarta, "Cancelar" lo
    // deja abierto. true cuando el documento puede irse y la ventana cerrarse.
    bool PuedeCerrar();

  private:
    QAction* acFactura;
    QAction* acPresupuesto;
    QAction* acPresupuestoTerceros;
    QLabel* lbPresupuesto;
    QTabWidget* pcPedido;
    QWidget* tsArticulos;
    QWidget* tsComprador;
    QAction* acEliminarArticulo;
    GrillaDetalle* grillaDetail;
    ModeloDetallePedido* mtDetallePedido;
    QLineEdit* edPesoTotal;
    QLineEdit* edTotal;
    QLineEdit* edSolicito;
    QComboBox* edTipoEntrega;
    QLineEdit* edTransporte;
    QComboBox* cbMedioPago;
    QLineEdit* edDomicilio;
    QLineEdit* edLocalidad;
    QLineEdit* edCondicionVenta;
    QPlainTextEdit* meComentarios;
    QAction* acImprimirPedido;
    QAction* acEnviarPedido;
    QAction* acExportalExcel;
    QAction* acGuardar;
    QAction* acSincronizar;
    QAction* acCancelar;
    QToolButton* btGuardar;
    QToolButton* btSincronizar;

    QWidget* CrearArticulos();
    QWidget* CrearComprador();
    QWidget* CrearComandos();
    QAction* Accion(const char* nombre, const QString& texto, std::function<void()> manejador);
    void MostrarPedido();  // lleva el documento a los controles
    void PrimeraLineaActual();
    void MostrarCabecera();
    void ActualizarComandos();
    void Resultado(const ResultadoComando& resultado);
    void Salida(ComandoSalida comando);
    void FijarCabecera(QStringView campo, const QString& valor);

    DocumentoEnCurso& documento_;  // el de la ventana
    VentanaPrincipal& principal_;
    QWidget& ventana_;
    // Los seis campos de entrega en el orden de DocumentoEnCurso::Entrega().
    std::vector<std::pair<QLabel*, QWidget*>> entrega_;
    bool mostrandoCabecera_ = false;
};
