#pragma once
#include <QWidget>

class QLabel;

// Lo que se ve desde el primer instante de un arranque, mientras el módulo de datos
// consulta al servidor: la imagen del lanzador ("splash.jpg", si está) y un aviso.
// Las peticiones atienden los eventos, así que sigue pintada mientras esperan.
class TfmInicio : public QWidget {
    Q_OBJECT
  public:
    explicit TfmInicio(QWidget* padre = nullptr);

    // La muestra centrada y la pinta antes de volver.
    void Mostrar();

  private:
    QLabel* Image1;
    QLabel* laInicio;
};
