#pragma once
#include <QDialog>

class QAction;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// La pregunta tras una descarga fallida. Solo se cierra con "Aceptar".
class TfmPreguntaLanzador : public QDialog {
    Q_OBJECT
  public:
    explicit TfmPreguntaLanzador(QWidget* padre = nullptr);

    // Muestra la pregunta modal; true cuando se eligió cambiar la configuración.
    bool Preguntar();
    void acAceptarExecute();

    bool PuedeCerrar = true;

  protected:
    void closeEvent(QCloseEvent* evento) override;  // FormCloseQuery
    void showEvent(QShowEvent* evento) override;

  public slots:
    void reject() override;

  private:
    void CrearComponentes();
    int ItemIndex() const;

    QLabel* Label1;
    QGroupBox* rgAccion;
    QRadioButton* rbContinuar;
    QRadioButton* rbCambiar;
    QPushButton* bbAceptar;
    QAction* acAceptar;
};
