#pragma once
#include <QString>
#include <QTemporaryDir>

// Una carpeta sobre un disco propio y chico (un tmpfs de 256 KiB) que la prueba llena:
// desde entonces toda escritura en ella falla con ENOSPC, como en un disco lleno de
// verdad. Montar pide privilegios: si no se puede, `Montado()` es falso y `Motivo()` dice
// por qué, para que la prueba lo anuncie al saltearse.
class DiscoLleno {
  public:
    DiscoLleno();
    ~DiscoLleno();
    DiscoLleno(const DiscoLleno&) = delete;
    DiscoLleno& operator=(const DiscoLleno&) = delete;

    bool Montado() const { return montado_; }
    QString Motivo() const { return motivo_; }
    QString Ruta(const QString& nombre) const;
    QString Carpeta() const { return carpeta_.path() + QLatin1Char('/'); }  // con "/" final
    // Ocupa todo el espacio libre que queda. Lo escrito antes en la carpeta sigue ahí.
    bool Llenar();

  private:
    QTemporaryDir carpeta_;
    bool montado_ = false;
    QString motivo_;
};
