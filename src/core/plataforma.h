#pragma once
#include <QString>
#include <memory>

// Lo que el escritorio hace por el programa: abrir un archivo o una dirección con
// el programa asociado y preparar un correo. Las pruebas instalan un doble.
class Escritorio {
  public:
    virtual ~Escritorio() = default;
    // Abre un archivo local o una URL; false cuando no se pudo lanzar.
    virtual bool Abrir(const QString& archivoOUrl) = 0;
    // Abre el editor de correo con asunto, cuerpo y un adjunto (vacío: ninguno).
    virtual bool ComponerCorreo(const QString& asunto, const QString& cuerpo,
                                const QString& adjunto) = 0;
};

// Instala el escritorio y devuelve el anterior; vacío vuelve al real (xdg-open, xdg-email).
std::shared_ptr<Escritorio> InstalarEscritorio(std::shared_ptr<Escritorio> escritorio);
Escritorio& EscritorioActual();
