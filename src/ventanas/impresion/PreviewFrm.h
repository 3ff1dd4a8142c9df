#pragma once
#include <QDialog>
#include <memory>

#include "logica/impreso/documento.h"

class QAction;
class QComboBox;
class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class PaginasDocumento;

// "Vista Preliminar": las páginas del documento con el membrete como encabezado, con
// zoom, configuración de página, impresión y guardado como RTF o HTML. Usa los
// documentos de quien la llama sin copiarlos: deben vivir mientras está abierta.
class TfrmPreview : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmPreview(QWidget* padre = nullptr);
    ~TfrmPreview() override;

    // Prepara las páginas y muestra la ventana modal si hay al menos una. Sin impresora
    // predeterminada, o si las páginas no se pueden preparar, ofrece abrir el documento
    // como "reporte_rii.rtf" y no muestra la ventana.
    void MostrarVistaPrevia(const QString& nombre, const Documento& documento,
                            const Documento* membrete);
    // Lo que MostrarVistaPrevia hace antes de mostrar; true si la ventana se mostraría.
    bool Preparar(const QString& nombre, const Documento& documento, const Documento* membrete);

    void AplicarZoom();
    void GuardarHTML(const Documento& documento, const Documento* membrete, const QString& archivo);

    int PaginaActual() const { return pagina_; }
    int CantidadPaginas() const;

  public slots:
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void cmbExit();
    void rvppZoomChanged();
    void acGuardarExecute();
    void acimprimirExecute();
    void acCerrarExecute();
    void rvActionPageSetup1Change();

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    void CrearComponentes();
    void IrAPagina(int pagina);
    void OfrecerReporte();
    void PintarVista(QPrinter* impresora);

    std::unique_ptr<QPrinter> impresora_;
    std::unique_ptr<PaginasDocumento> paginas_;
    QString nombre_;
    Documento vacio_;
    const Documento* rvImprimir = &vacio_;
    const Documento* membrete_ = nullptr;
    int pagina_ = 0;
    bool preparando_ = false;

    QComboBox* cmb = nullptr;
    QLabel* Label1 = nullptr;
    QPrintPreviewWidget* rvpp = nullptr;
    QAction* acimprimir = nullptr;
    QAction* acCerrar = nullptr;
    QAction* acGuardar = nullptr;
    QAction* rvActionPageSetup1 = nullptr;
};
