#pragma once
#include <QTimer>
#include <QWidget>

// Animación de copia de archivos: una hoja que pasa de una carpeta a otra mientras
// está en marcha; detenida muestra su cuadro de parada.
class AnimacionCopia : public QWidget {
    Q_OBJECT
  public:
    explicit AnimacionCopia(QWidget* padre = nullptr);
    void Iniciar();
    void Detener();
    bool Activa() const { return reloj_.isActive(); }
    QSize sizeHint() const override { return QSize(272, 60); }

  protected:
    void paintEvent(QPaintEvent* evento) override;

  private:
    static constexpr int kCuadros = 32;
    static constexpr int kCuadroParada = 31;
    QTimer reloj_;
    int cuadro_ = kCuadroParada;
};
