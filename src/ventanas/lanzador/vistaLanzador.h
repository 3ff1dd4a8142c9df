#pragma once
#include <QDialog>
#include <cstdint>
#include <memory>

#include "logica/actualizacion/actualizador.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QTimer;

// Ventana del lanzador: muestra la corrida de actualización, que empieza medio
// segundo después de aparecer.
class TfmLanzador : public QDialog, private PantallaLanzador {
    Q_OBJECT
  public:
    explicit TfmLanzador(QWidget* padre = nullptr);
    ~TfmLanzador() override;

    // True cuando la corrida terminó bien; false tras un fallo o un reinicio.
    bool Ejecutar();
    void tiempoShowTimer();

  public slots:
    // Solo la corrida cierra la ventana: Escape no.
    void reject() override {}

  protected:
    void showEvent(QShowEvent* evento) override;

  private:
    void CrearComponentes();
    void FormCreate();
    void FormShow();

    void MostrarEstado(const QString& texto, bool soloDetalle) override;
    void MostrarBarra(int64_t maximo) override;
    void MoverBarra(int64_t posicion) override;
    void OcultarBarra() override;
    void MostrarRecibido(const QString& texto) override;
    void TerminarEspera() override;
    void MostrarTitulo(const QString& titulo) override;
    bool Preguntar() override;
    void ProcesarPendientes() override;

    QLabel* Image1;
    QLabel* laLanzador;
    QProgressBar* pbProgresoWeb;
    QProgressBar* pbLanzador;
    QLabel* laRecibiendo;
    QPlainTextEdit* meDetalles;
    QTimer* tiempoShow;

    std::unique_ptr<Actualizador> actualizador_;
    bool PrimeraVez = true;
    bool creado_ = false;
    int64_t escalaBarra_ = 1;  // la barra cuenta en int: los totales grandes se dividen
};
