#pragma once
#include <QDate>
#include <QDialog>

class QAction;
class QLabel;
class QPushButton;
class EtiquetaEnlace;

// La fecha de la lista de precios guardada en General.ini (día, mes y año como textos).
// Un texto que no es un número o una fecha que no existe lanzan ErrorAplicacion.
QDate FechaDeLista(const QString& dia, const QString& mes, const QString& anio);

// Al arrancar con una lista guardada: abrir esa lista o actualizar los precios antes.
class TfmTipoInicio : public QDialog {
    Q_OBJECT
  public:
    explicit TfmTipoInicio(QWidget* padre = nullptr);

    // true cuando el usuario eligió "Actualizar Precios".
    bool ElegirLista();
    // Lo que ElegirLista hace antes de mostrarse (las pruebas lo usan sin modal).
    void PrepararEleccion();

    void acListaViejaExecute();
    void acDescuentosNuevosExecute();

  private:
    void CrearComponentes();
    void FormCreate();

    QLabel* Image1;
    QLabel* Label1;
    QLabel* Shape1;
    QPushButton* btVieja;
    QPushButton* btDescuentos;
    QLabel* lbFechaLista;
    EtiquetaEnlace* lb_url;
    EtiquetaEnlace* lb_mail;
    QAction* acListaVieja;
    QAction* acDescuentosNuevos;
};
