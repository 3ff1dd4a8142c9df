#pragma once
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "componentes/grilla/marcoGrilla.h"
#include "componentes/plataforma/ventanasMdi.h"
#include "core/modoApertura.h"
#include "core/tipoPedido.h"

// Solo declaradas: quien incluye este encabezado (la ventana principal, las listas) no
// necesita las filas del catálogo ni del documento.
struct FilaProducto;
struct RegistroCliente;
struct ResultadoComando;
class DocumentoEnCurso;
class GrillaDetalle;
class ModeloDetallePedido;
class ReglasDescuento;
class ModeloCatalogo;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
enum class ComandoSalida;
class QMdiArea;
class QSplitter;
class QTimer;
class TdmBase;
class VentanaPrincipal;

// La lista de precios: a la izquierda el catálogo entero con los precios de la lista
// del cliente actual, la búsqueda por palabras y el filtro de ofertas; a la derecha,
// separado por un divisor, el encabezado del cliente y el documento que se arma.
// Carga el catálogo una vez, al mostrarse, y lo conserva mientras vive.
class TFormGrilla : public MarcoGrilla, public CierreConsultado {
    Q_OBJECT
  public:
    TFormGrilla(TdmBase& modulo, VentanaPrincipal& principal, QWidget* padre = nullptr);
    ~TFormGrilla() override;

    const DocumentoEnCurso& Documento() const { return *documento_; }

    // Lo que lee el documento: el catálogo con sus precios de lista (en el orden de la
    // carga), la fila enfocada, la fila del cliente y las dos tablas de reglas.
    const std::vector<FilaProducto>& Catalogo() const;
    const FilaProducto* ProductoActual() const;  // nullptr sin filas
    const std::optional<RegistroCliente>& Cliente() const;
    const ReglasDescuento& Descuentos() const;
    const ReglasDescuento& DescuentosAcumulados() const;

    // Abre un documento guardado: 2 modificar, 3 ver, 4 copiar como nuevo.
    void CargarPedido(ModoApertura modo, int pedido);
    void NuevoPedido(TipoPedido tipoPedido);
    void EstadoPedido(bool editando, bool soloLectura);
    void ConfigurarDetalle();
    void ConfigurarEntrega();
    void ActualizarTotales();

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
    bool PuedeCerrar() override;

    void FormShow();
    virtual void CargarCatalogo();
    // La ubicación guardada lleva también el reparto del divisor.
    void GuardarPosicion() override;
    void MostrarCliente();

    void AplicarBusqueda();
    void acBuscarExecute();
    void acOfertasExecute();
    void acQuitarFiltrosExecute();
    bool mtGrillaFilterRecord(int filaModelo) const;
    void grillaFilterChanged(const QString& filtro);
    void grillaChangeNode();
    void tmRegistroTimer();
    void grillaDblClick();

  protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    // Área de búsqueda.
    QLineEdit* edTexto;
    QAction* acBuscar;
    QAction* acQuitarFiltros;
    QAction* acOfertas;  // "Ofertas" está activo mientras la acción está marcada
    QTimer* tmRegistro;  // cada segundo, desde el final de FormShow

    // Lado del documento.
    QSplitter* spPedido;
    QLabel* lbLinea1;
    QLabel* lbLinea2;
    QLabel* lbLinea3;
    QWidget* pnDocumento;  // bajo el encabezado del cliente: botones y pestañas del documento

    // El documento: los tres comandos que lo empiezan, la leyenda, las pestañas
    // "Articulos" (líneas y totales) y "Comprador" (cabecera) y los comandos de abajo.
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

    void CrearComponentes();
    // El divisor como lo dejó el usuario la última vez; la primera vez, el catálogo con
    // lo necesario para ver hasta el precio y el documento con el resto. Después solo lo
    // mueve el usuario: ni un documento nuevo ni sus líneas lo corren.
    void RestaurarDivisor();
    int AnchoCatalogoHastaPrecio() const;
    QWidget* CrearBusqueda();
    QWidget* CrearLadoPedido();
    QWidget* CrearDocumento();
    QWidget* CrearArticulos();
    QWidget* CrearComprador();
    QWidget* CrearComandos();
    QAction* Accion(const char* nombre, const QString& texto, std::function<void()> manejador);
    DocumentoEnCurso& Doc();  // el documento, creado con el módulo de datos
    void CrearColumnas();
    void AgregarArticulo();
    void MostrarPedido();  // lleva el documento a los controles
    void PrimeraLineaActual();
    void MostrarCabecera();
    void ActualizarComandos();
    void Resultado(const ResultadoComando& resultado);
    void Salida(ComandoSalida comando);
    void FijarCabecera(QStringView campo, const QString& valor);

    struct Datos;  // cliente, reglas e índice de búsqueda del catálogo cargado

    TdmBase& modulo_;
    VentanaPrincipal& principal_;
    ModeloCatalogo* mtGrilla;
    std::unique_ptr<Datos> datos_;
    bool mostrada_ = false;

    std::unique_ptr<DocumentoEnCurso> documento_;  // numera las líneas mientras vive
    bool mostrandoCabecera_ = false;

    QDateTime HoraCambioFila;
    QString ArticuloFila;
    bool SinBusqueda = false;
    QString TextoBusqueda;
    QString FiltroOfertas;
};

// Muestra la lista de precios del área, o la crea si no hay ninguna.
TFormGrilla* MostrarFormGrilla(QMdiArea* area, TdmBase& modulo, VentanaPrincipal& principal);
