#pragma once
#include <QDialog>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class EtiquetaEnlace;
class TdmBase;

// Diálogo de acceso: usuario, contraseña y si se entra como vendedor.
class TfmLogin : public QDialog {
    Q_OBJECT
  public:
    explicit TfmLogin(TdmBase& modulo, QWidget* padre = nullptr);

    // Muestra el diálogo modal; true cuando el servidor aceptó el acceso.
    bool Ingresar();
    // Lo que Ingresar hace antes de mostrarse (las pruebas lo usan sin modal).
    void PrepararIngreso();

    void acAceptarExecute();
    void acCancelarExecute();
    void acAceptarUpdate();

  protected:
    void reject() override;

  private:
    bool GuardarAcceso();
    void CrearComponentes();
    void FormCreate();

    QLabel* Image1;
    QLabel* Label1;
    QLineEdit* edUsuario;
    QLabel* Label2;
    QLineEdit* edClave;
    QCheckBox* cbEsVendedor;
    EtiquetaEnlace* lb_url;
    EtiquetaEnlace* lb_mail;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QAction* acAceptar;
    QAction* acCancelar;
    TdmBase& modulo_;
    bool validando_ = false;
    bool cancelado_ = false;
};
