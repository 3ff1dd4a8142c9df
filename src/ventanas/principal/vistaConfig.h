#pragma once
#include <QDialog>

class QAction;
class QLabel;
class QPushButton;

// Diálogo "Elegir Membrete": la imagen propia que llevan los presupuestos impresos.
class TfmConfig : public QDialog {
    Q_OBJECT
  public:
    explicit TfmConfig(QWidget* padre = nullptr);

    void ElegirMembrete();
    // Las dos mitades de ElegirMembrete, alrededor del diálogo modal (las pruebas
    // las llaman sin modal).
    void PrepararEleccion();
    void TerminarEleccion();

    void acSeleccionarExecute();
    void acQuitarMembreteExecute();
    void acQuitarMembreteUpdate();

    QString ArchivoElegido;
    bool HayMembrete = false;

  private:
    void CrearComponentes();
    void MostrarImagen(const QString& archivo);
    void GuardarElegido();
    void BorrarGuardado();

    QLabel* imMembrete;
    QAction* acSeleccionar;
    QAction* acQuitarMembrete;
    QAction* acAceptar;
    QAction* acCancelar;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
    QPushButton* BitBtn4;
};
