#pragma once
#include <QLockFile>
#include <QString>
#include <chrono>

// Un candado entre procesos sobre un archivo (QLockFile, sin vencimiento por
// antigüedad) que no sobrevive a una caída: el que dejó un proceso de este equipo que
// ya no existe, y el archivo vacío o ilegible de hace más de unos segundos (la máquina
// se apagó apenas creado), se toman. El de un proceso vivo de este equipo nunca se toma. El que
// figura a nombre de otro equipo no se puede comprobar desde aquí: se informa con su nombre y solo
// quien llama decide tomarlo.
class CandadoArchivo {
  public:
    enum class Estado {
        Tomado,
        Ocupado,              // lo tiene un proceso vivo de este equipo
        OcupadoEnOtroEquipo,  // a nombre de otro equipo: ver Equipo()
        SinArchivo,           // no se pudo crear ni escribir: ver ErrnoSinArchivo()
    };

    explicit CandadoArchivo(const QString& archivo);

    // Intenta tomarlo, esperando hasta `espera` a que se suelte.
    Estado Tomar(std::chrono::milliseconds espera = std::chrono::milliseconds(0));
    // El equipo que figura en el candado tras OcupadoEnOtroEquipo.
    QString Equipo() const { return equipo_; }
    // El errno con que falló crearlo o escribirlo tras SinArchivo (0 si no se supo).
    int ErrnoSinArchivo() const { return errnoSinArchivo_; }
    // Quita el candado de otro equipo y lo toma; false si no se pudo.
    bool TomarDeOtroEquipo();
    void Soltar() { candado_.unlock(); }

  private:
    QLockFile candado_;
    QString equipo_;
    int errnoSinArchivo_ = 0;
};
