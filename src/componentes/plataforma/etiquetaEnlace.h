#pragma once
#include <QLabel>

// Etiqueta de enlace: muestra su texto azul, en negrita y subrayado, y al hacer
// clic abre su destino con el escritorio (una dirección web o "mailto:").
class EtiquetaEnlace : public QLabel {
    Q_OBJECT
  public:
    explicit EtiquetaEnlace(QWidget* padre = nullptr);
    void FijarEnlace(const QString& texto, const QString& destino);
    QString Destino() const { return destino_; }

  protected:
    void mouseReleaseEvent(QMouseEvent* evento) override;

  private:
    QString destino_;
};
