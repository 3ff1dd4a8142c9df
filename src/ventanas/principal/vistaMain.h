#pragma once
#include <QList>
#include <QMainWindow>
#include <QPixmap>
#include <functional>
#include <optional>

#include "componentes/plataforma/ventanaPrincipal.h"
#include "core/tipoSincro.h"

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;
class QToolButton;
class TdmBase;

// Ventana principal: banner, barra de botones, menús, barra de estado y el área de las
// ventanas hijas (una por clase).
class TfmMain : public QMainWindow, public VentanaPrincipal {
    Q_OBJECT
  public:
    explicit TfmMain(TdmBase& modulo, QWidget* padre = nullptr);
    ~TfmMain() override;

    // Los diálogos que la ventana abre y el intercambio con el servidor. Cada uno crea su
    // ventana nueva y la libera al terminar; las pruebas los reemplazan antes de mostrarla.
    struct Dialogos {
        std::function<bool()> ElegirLista;  // true: actualizar los precios
        std::function<bool()> Seleccionar;  // true: el cliente quedó en el módulo de datos
        std::function<void(TipoSincro)> Sincronizar;
    };
    Dialogos dialogos;

    void EjecutarSincronizar() override;
    void AbrirPedido(ModoApertura modo, int pedido) override;
    QMdiArea* AreaMdi() override { return mdi_; }

    // Pide cerrarse a cada ventana hija presente al empezar; si una no puede (un documento
    // sin guardar que el usuario quiere conservar), no cierra ninguna y da false.
    bool CerrarVentanas();

    void acClientesExecute();
    void acSincronizarExecute();
    void acWebExecute();
    void acManualExecute();
    void acOcultarIconosBarrasExecute();
    void acDesloguearExecute();
    void acMembreteExecute();
    void acFlyersExecute();
    void acDesarrolladoresExecute();

  protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    void changeEvent(QEvent* evento) override;

  private:
    struct BotonBarra {
        QToolButton* boton;
        int imagen;
    };

    QAction* CrearAccion(const char* nombre, const QString& texto, int imagen);
    void CrearAcciones();
    void CrearComponentes();
    void CrearBarra();
    void AgregarBoton(QAction* accion, int imagen, std::optional<Qt::Key> numero);
    void CrearMenus();
    void CrearBarraEstado();
    void ConectarAcciones();
    // Las acciones que piden un cliente actual: sin él, primero el selector y luego otra vez.
    void ConCliente(QAction* accion, const std::function<void()>& mostrar);

    void FormCreate();
    void CargarIconos();
    QPixmap CargarIcono(const QString& archivo);
    void CargarBanner();
    void FormShow();
    bool FormCloseQuery();
    void FormClose();
    void AplicarImagenesBarra();

    QWidget* pnBanner;
    QLabel* ImageBanner;
    QToolBar* ToolBar1;
    QMdiArea* mdi_;
    QLabel* paneles_[3];
    QMenu* mnSistema;
    QMenu* mnAyuda;
    TdmBase& modulo_;
    QList<QPixmap> ilmain;
    QList<BotonBarra> botones_;
    QList<QAction*> acciones_;
    bool mostrada_ = false;

    QAction* acClientes;
    QAction* acListaPrecios;
    QAction* acFlyers;
    QAction* acCompras;
    QAction* acPresupuestosPropios;
    QAction* acPresupuestosTerceros;
    QAction* acCuentaCorriente;
    QAction* acSincronizar;
    QAction* acWeb;
    QAction* acSalir;
    QAction* acAcopios;
    QAction* acMembrete;
    QAction* acOcultarIconosBarras;
    QAction* acDesloguear;
    QAction* acManual;
    QAction* acDesarrolladores;
};
