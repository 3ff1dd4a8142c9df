#pragma once
#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>

#include "componentes/grilla/exportacionesGrilla.h"
#include "componentes/grilla/informeGrilla.h"
#include "componentes/plataforma/trabajoFondo.h"

class Grilla;
class QAction;
class QActionGroup;
class QLabel;
class QStatusBar;
class QToolBar;
class QVBoxLayout;

// Lo que distingue a las ventanas que usan el marco.
struct OpcionesMarco {
    bool tituloInformeConCaption = true;  // "<título> - <aplicación>"; si no, la aplicación
    bool emailVisible = true;
    QString textoPanel0;  // panel 0 de la barra de estado
    int anchoPanel0 = 300;
    int anchoBotones = 59;
};

// Marco de las ventanas de grilla (la lista de precios y las listas): la grilla, la
// barra de herramientas con las acciones del marco, la barra de estado, los archivos
// "Config/<título>Form.ini" (ubicación) y "Config/<título>Grillas.ini" (diseño de la
// grilla), el informe, las exportaciones, el correo y la selección de columnas.
// La derivada crea sus columnas y acciones, fija título y nombre de objeto, y llama a
// FormCreate. Los manejadores son virtuales para que la derivada los reemplace.
class MarcoGrilla : public QWidget {
    Q_OBJECT
  public:
    // El filtro del diálogo de exportación: la entrada elegida decide el exportador.
    static const QString kFiltroExportar;

    explicit MarcoGrilla(const OpcionesMarco& opciones, QWidget* padre = nullptr);
    ~MarcoGrilla() override;

    QString ArchivoForm() const;     // "Config/<título>Form.ini" en la carpeta del programa
    QString ArchivoGrillas() const;  // "Config/<título>Grillas.ini"
    QString ArchivoEmail() const;    // "<temporal>/<título>.xlsx"; lanza sin carpeta temporal
    QString TituloInforme() const;
    const InformeGrilla* Informe() const { return impresion_.get(); }

    QString TextoPanel(int panel) const;
    void FijarTextoPanel(int panel, const QString& texto);

    // Agrega a la barra y a la lista de acciones una acción de la derivada, antes de
    // otra (nullptr: al final), con el tamaño de botón del marco.
    void AgregarBoton(QAction* accion, QAction* antes = nullptr);
    QAction* AgregarSeparador(QAction* antes = nullptr);

    virtual void FormCreate();
    void FormClose();
    virtual void acVistaPrelimExecute();
    virtual void acImprimirExecute();
    virtual void acExportExecute();
    virtual void acExportarEmailExecute();
    virtual void acCamposVisiblesExecute();
    virtual void acCerrarExecute();
    virtual void acImprimirUpdate();
    virtual void acCamposVisiblesUpdate();
    // Corre los manejadores de habilitación; la grilla lo llama cuando cambian sus
    // filas, su fila actual o sus columnas.
    virtual void ActualizarAcciones();
    // "%s, %d de %d" o "... filtrado." en el panel 1.
    virtual void ActualizarEstado();
    void ConfigurarBarra();  // dibujos de la barra según "ImagenesBarraOcultas"

    // La exportación del formato dado al archivo.
    void Exportar(const QString& archivo, FormatoExportacion formato);

    // La ubicación de la ventana en "<título>Form.ini", sección el nombre de la clase; la
    // derivada puede agregar lo suyo a la misma sección.
    virtual void GuardarPosicion();
    void RestaurarPosicion();
    QString SeccionPosicion() const;

  protected:
    Grilla* grilla;
    QStatusBar* sbGrilla;
    QToolBar* cbGrilla;
    QActionGroup* alGrilla;
    QAction* acVistaPrelim;
    QAction* acImprimir;
    QAction* acExport;
    QAction* acExportarEmail;
    QAction* acCamposVisibles;
    QAction* acCerrar;

    bool event(QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    QWidget* VentanaExterior();  // la subventana MDI que la contiene, o ella misma
    QVBoxLayout* Diseno() const { return diseno_; }
    // Corre un trabajo largo en otro hilo (CorrerEnSegundoPlano) con el cursor de espera;
    // mientras tanto el panel 1 muestra `textoAvance` de lo hecho y después vuelve a su
    // texto, también si el trabajo falla.
    void CorrerConAvance(const std::function<void(Avance&)>& trabajo,
                         const std::function<QString(qint64 hecho)>& textoAvance);

  private:
    void CrearComponentes();
    // Sigue el rectángulo normal de la ventana exterior desde que la tiene.
    void VigilarExterior();
    QAction* CrearAccion(const char* nombre, const QString& texto, const QString& ayuda,
                         int dibujo);

    OpcionesMarco opciones_;
    QLabel* panel0_;
    QLabel* panel1_;
    QVBoxLayout* diseno_;
    std::unique_ptr<InformeGrilla> impresion_;
    QRect geometriaNormal_;
    bool mostrada_ = false;
    bool cerrada_ = false;
};
