#pragma once
#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "componentes/grilla/marcoGrilla.h"
#include "componentes/plataforma/ventanasMdi.h"
#include "core/modoApertura.h"

// Solo declaradas: quien incluye este encabezado (la ventana principal, las listas) no
// necesita las filas del catálogo ni del documento.
struct FilaProducto;
struct RegistroCliente;
class DocumentoEnCurso;
class ReglasDescuento;
class ModeloCatalogo;
class PanelDocumento;
class QAction;
class QLabel;
class QLineEdit;
class QMdiArea;
class QSplitter;
class QTimer;
class TdmBase;
class VentanaPrincipal;

// La lista de precios: a la izquierda el catálogo entero con los precios de la lista
// del cliente actual, la búsqueda por palabras y el filtro de ofertas; a la derecha,
// separado por un divisor, el encabezado del cliente y el documento que se arma
// (PanelDocumento).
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

    // La pregunta por el documento con cambios sin guardar; la hace el panel.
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
    PanelDocumento* pnDocumento;  // bajo el encabezado del cliente

    void CrearComponentes();
    // El divisor como lo dejó el usuario la última vez; la primera vez, el catálogo con
    // lo necesario para ver hasta el precio y el documento con el resto. Después solo lo
    // mueve el usuario: ni un documento nuevo ni sus líneas lo corren.
    void RestaurarDivisor();
    int AnchoCatalogoHastaPrecio() const;
    QWidget* CrearBusqueda();
    QWidget* CrearLadoPedido();
    void CrearColumnas();

    struct Datos;  // cliente, reglas e índice de búsqueda del catálogo cargado

    TdmBase& modulo_;
    VentanaPrincipal& principal_;
    ModeloCatalogo* mtGrilla;
    std::unique_ptr<Datos> datos_;
    bool mostrada_ = false;

    // Numera las líneas mientras vive; creado con el módulo de datos, antes que el panel.
    std::unique_ptr<DocumentoEnCurso> documento_;

    QDateTime HoraCambioFila;
    QString ArticuloFila;
    bool SinBusqueda = false;
    QString TextoBusqueda;
    QString FiltroOfertas;
};

// Muestra la lista de precios del área, o la crea si no hay ninguna.
TFormGrilla* MostrarFormGrilla(QMdiArea* area, TdmBase& modulo, VentanaPrincipal& principal);
