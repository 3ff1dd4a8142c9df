#pragma once
#include <QDialog>

class QAction;
class QLabel;
class QPushButton;
class EtiquetaEnlace;

// "Acerca de...": la versión del ejecutable y los datos de contacto.
class TfmAcercade : public QDialog {
    Q_OBJECT
  public:
    explicit TfmAcercade(QWidget* padre = nullptr);

    void acAceptarExecute();

  protected:
    void showEvent(QShowEvent* evento) override;

  private:
    void CrearComponentes();
    void FormShow();

    QLabel* ProgramIcon;
    QLabel* lbNombre;
    QLabel* lbContacto;
    EtiquetaEnlace* lb_mail;
    QLabel* lbversion;
    QPushButton* bbAceptar;
    QAction* acAceptar;
};
