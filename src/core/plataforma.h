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
    // Abre el editor de correo con asunto, cuerpo y un adjunto (vacío: ninguno). Lanza
    // ErrorAplicacion cuando no hay programa que prepare el correo. El programa de correo
    // sigue solo: si al terminar informa un fallo, se muestra y se registra entonces. Un
    // correo que el usuario descarta no es un fallo.
    virtual void ComponerCorreo(const QString& asunto, const QString& cuerpo,
                                const QString& adjunto) = 0;
};

// Instala el escritorio y devuelve el anterior; vacío vuelve al real (xdg-open, xdg-email).
std::shared_ptr<Escritorio> InstalarEscritorio(std::shared_ptr<Escritorio> escritorio);
Escritorio& EscritorioActual();

// Lo que le dice al usuario el código con que terminó xdg-email; vacío con 0 (el editor
// se abrió, aunque después el usuario descarte el correo). Sin programa de correo dice
// también dónde quedó el adjunto, para mandarlo a mano.
QString FraseSalidaCorreo(int codigo, const QString& adjunto = {});
// El código de xdg-email para "no se encontró un programa que lo haga".
constexpr int kCorreoSinPrograma = 3;

// Devuelve al sistema la memoria libre que el reparto de memoria guarda para reusar
// (la que dejan muchos bloques chicos liberados, como las filas de una lista grande).
void DevolverMemoriaLibre();
// Que todos los hilos tomen memoria del mismo montón: lo que un hilo de fondo lee (el
// catálogo) y después se libera puede volver al sistema; un montón propio de cada hilo
// la retiene. Se llama al arrancar, antes de crear hilos.
void CompartirMontonEntreHilos();
