#pragma once
#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "marcoGrilla.h"

// Sin las filas de precios aquí: la ventana principal, que incluye este encabezado,
// tiene otra FilaCliente (la del selector de clientes).
struct FilaProducto;
struct RegistroCliente;
class ReglasDescuento;
class ModeloCatalogo;
class QAction;
class QLabel;
class QLineEdit;
class QMdiArea;
class QSplitter;
class QTimer;

// La lista de precios: a la izquierda el catálogo entero con los precios de la lista
// del cliente actual, la búsqueda por palabras y el filtro de ofertas; a la derecha,
// separado por un divisor, el encabezado del cliente y el documento que se arma.
// Carga el catálogo una vez, al mostrarse, y lo conserva mientras vive.
class TFormGrilla : public MarcoGrilla {
    Q_OBJECT
  public:
    explicit TFormGrilla(QWidget* padre = nullptr);
    ~TFormGrilla() override;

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

    // Lo que lee el documento: el catálogo con sus precios de lista (en el orden de la
    // carga), la fila enfocada, la fila del cliente y las dos tablas de reglas.
    const std::vector<FilaProducto>& Catalogo() const;
    const FilaProducto* ProductoActual() const;  // nullptr sin filas
    const std::optional<RegistroCliente>& Cliente() const;
    const ReglasDescuento& Descuentos() const;
    const ReglasDescuento& DescuentosAcumulados() const;

    // Abre un documento guardado: 2 modificar, 3 ver, 4 copiar como nuevo.
    void CargarPedido(int modo, int pedido);

    void FormShow();
    virtual void CargarCatalogo();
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
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    void CrearComponentes();
    QWidget* CrearBusqueda();
    QWidget* CrearLadoPedido();
    void CrearColumnas();
    void AgregarArticulo();

    struct Datos;  // cliente, reglas e índice de búsqueda del catálogo cargado

    ModeloCatalogo* mtGrilla;
    std::unique_ptr<Datos> datos_;
    bool mostrada_ = false;

    QDateTime HoraCambioFila;
    QString ArticuloFila;
    int ProximoId = 1;
    bool CargandoLinea = false;
    bool Recalculando = false;
    bool SinBusqueda = false;
    QString TextoBusqueda;
    QString FiltroOfertas;
    bool Editando = false;
};

// Muestra la lista de precios del área, o la crea si no hay ninguna.
TFormGrilla* MostrarFormGrilla(QMdiArea* area);
