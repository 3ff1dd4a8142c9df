#pragma once
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

// El servidor web de PHP (`php -S`) en 127.0.0.1, en un puerto libre, con un
// guion de tests/support/php como único destino de todas las peticiones. Lo inicia
// la prueba que lo usa y se detiene al destruirse.
class ServidorPhp {
  public:
    ServidorPhp() = default;
    ~ServidorPhp();
    ServidorPhp(const ServidorPhp&) = delete;
    ServidorPhp& operator=(const ServidorPhp&) = delete;

    // Inicia `php -S` con el guion (su nombre dentro de tests/support/php) y espera
    // a que escuche. Devuelve el motivo si no pudo: vacío si quedó escuchando.
    QString Iniciar(const QString& guion, const QProcessEnvironment& entorno);
    QString Origen() const;  // "http://127.0.0.1:PUERTO"

  private:
    QString Escuchar(const QString& php, const QString& guion, const QProcessEnvironment& entorno);

    QProcess proceso_;
    int puerto_ = 0;
};
