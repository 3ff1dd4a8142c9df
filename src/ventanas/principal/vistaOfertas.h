#pragma once
#include <QDialog>
#include <QStringList>

#include "core/clienteHttp.h"

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

// Visor de los flyers del proveedor: la lista de direcciones que da el servidor,
// una imagen por vez con anterior y siguiente.
class TfmOfertas : public QDialog {
    Q_OBJECT
  public:
    explicit TfmOfertas(QWidget* padre = nullptr);

    void MostrarFlyers();
    // Lo que MostrarFlyers hace antes del modal: true cuando hay flyers que mostrar.
    bool PrepararFlyers();

    void ObtenerFlyers();
    void MostrarFlyer();
    void acSiguienteExecute();
    void acAnteriorExecute();
    void ActualizarAcciones();

    int Indice = 0;
    QStringList Urls;

  private:
    void CrearComponentes();
    void MostrarAviso(const QString& texto);

    QAction* acAnterior;
    QAction* acSiguiente;
    QAction* acCerrar;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
    QScrollArea* wbNavegador;
    QLabel* imagen_;
    QLineEdit* edUrl;
    ClienteHttp IdHTTP1;
};
