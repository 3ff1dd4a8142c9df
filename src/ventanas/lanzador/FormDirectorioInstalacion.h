#pragma once
#include <QDialog>
#include <cstdint>

#include "logica/actualizacion/instalador.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

// Ventana de instalación: elige la carpeta destino, baja las bibliotecas, copia el
// programa allí e inicia la copia con "install".
class TfmDirectorioInstalacion : public QDialog {
    Q_OBJECT
  public:
    explicit TfmDirectorioInstalacion(QWidget* padre = nullptr);

    // Muestra la ventana modal; true cuando la instalación terminó.
    bool Mostrar();

    void acAceptarExecute();
    void acAceptarUpdate();
    void btMultimediaClick();

  protected:
    void showEvent(QShowEvent* evento) override;

  private:
    void CrearComponentes();
    void IdHTTP1WorkBegin(int64_t total);
    void IdHTTP1Work(int64_t cuenta);
    void IdHTTP1WorkEnd();

    QLabel* Label1;
    QFrame* Shape1;
    QLineEdit* edConfig;
    QToolButton* btMultimedia;
    QProgressBar* pbLanzador;
    QPushButton* bbAceptar;
    QAction* acAceptar;

    Instalador instalador_;
    bool instalando_ = false;
    int64_t escalaBarra_ = 1;
};
