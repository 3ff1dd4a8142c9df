#pragma once
#include <QDialog>
#include <QPrinter>
#include <QTimer>
#include <memory>

#include "componentes/grilla/informeGrilla.h"

class LienzoInforme;
class QAction;
class QLabel;
class QProgressBar;
class QSpinBox;

// La vista preliminar del informe de una grilla, "Vista Preliminar": las páginas una
// debajo de otra, dibujadas cuando se ven. Las filas se reparten en páginas por tramos
// cortos entre los eventos de la ventana, con el avance en la barra de estado; cada
// página se muestra apenas se conocen sus filas y su pie se completa con el total de
// páginas al terminar el reparto.
class VistaInforme : public QDialog {
    Q_OBJECT
  public:
    explicit VistaInforme(const InformeGrilla& informe, QWidget* padre = nullptr);
    ~VistaInforme() override;

    const MaquetaInforme& Maqueta() const { return *maqueta_; }
    bool Repartida() const { return maqueta_->Completa(); }
    int PaginaActual() const;      // desde 0
    int PaginasDibujadas() const;  // cuántas veces se dibujó una página desde que se abrió

  signals:
    void PaginaDibujada(int pagina);

  private:
    void CrearComponentes();
    void Comenzar();  // reparte de nuevo para la impresora como está configurada
    void RepartirTramo();
    void ActualizarEstado();
    void IrAPagina(int pagina);
    void acImprimirExecute();
    void acConfigurarPaginaExecute();

    const InformeGrilla& informe_;
    QPrinter impresora_{QPrinter::HighResolution};
    std::unique_ptr<MaquetaInforme> maqueta_;
    QTimer tramos_;
    LienzoInforme* lienzo_ = nullptr;
    QSpinBox* edPagina = nullptr;
    QLabel* lbPaginas = nullptr;
    QProgressBar* pbReparto = nullptr;
    QAction* acImprimir = nullptr;
    QAction* acConfigurarPagina = nullptr;
};
