#pragma once
#include <QDialog>
#include <QPointer>

class Grilla;
class QAction;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "Selección de columnas": todas las columnas de una grilla, las ocultas también,
// con una marca por cada visible; cada marca se aplica a la grilla al instante.
// Se libera sola al cerrarse.
class TfmCamposGrilla : public QDialog {
    Q_OBJECT
  public:
    explicit TfmCamposGrilla(QWidget* padre = nullptr);

    void EditarColumnas(Grilla* grilla);  // modal
    void CargarColumnas();
    void TLCustomizeIsVisibleToggleClick(QTreeWidgetItem* item);
    void acAceptarExecute();

    QTreeWidget* TLCustomize;
    QWidget* Panel1;
    QPushButton* BitBtn1;
    QAction* acAceptar;

  private:
    void CrearComponentes();

    QPointer<Grilla> grilla_;
    bool cargando_ = false;
};
