#pragma once
#include <QDialog>
#include <functional>

#include "logica/sincro/motorSincro.h"

class QAction;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class AnimacionCopia;

// Ventana de sincronización: muestra la corrida de MotorSincro. La silenciosa (línea
// de órdenes) corre sin mostrarse; las otras se muestran modales y empiezan solas.
// La crea quien la usa (en la pila o con un padre) para una sola corrida.
class TfmSincronizador : public QDialog, private InformeSincro {
    Q_OBJECT
  public:
    explicit TfmSincronizador(TdmBase& modulo, QWidget* padre = nullptr);

    // La corrida del tipo dado; vuelve cuando la ventana se cerró. true si terminó bien.
    bool Sincronizar(TipoSincro tipo);
    // Lo que Sincronizar hace antes de correr (las pruebas lo usan sin modal, y luego
    // acAceptarExecute).
    void PrepararSincronizacion(TipoSincro tipo);
    // Si la última corrida terminó bien.
    bool Exito() const { return exito_; }
    MotorSincro& Motor() { return motor_; }

    void Registrar(const QString& texto) override;

    void FormShow();
    void tmShowTimer();
    void acAceptarExecute();
    void acSalirExecute();
    void acGuardarUpdate();
    void acGuardarExecute();

  protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    void reject() override;

  private:
    void CrearComponentes();
    void LimpiarRegistro() override;
    void MostrarTabla(const QString& texto) override;
    void MostrarPaso(const QString& texto) override;
    void ProgresoTablas(int posicion, int maximo) override;
    void ProgresoRegistros(int64_t posicion, int64_t maximo) override;
    void Ocupado(bool ocupado) override;
    void Atender() override;

    AnimacionCopia* anProgreso;
    QLabel* lbTabla;
    QProgressBar* pbTablas;
    QLabel* laRegistros;
    QProgressBar* pbRegistros;
    QPlainTextEdit* meDetalles;
    QPushButton* btGuardar;
    QFrame* Bevel1;
    QWidget* Panel1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QAction* acAceptar;
    QAction* acSalir;
    QAction* acGuardar;
    QTimer* tmShow;

    MotorSincro motor_;
    int lineasRegistro_ = 0;
    bool exito_ = false;
};
