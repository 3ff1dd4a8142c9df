#pragma once
#include <QString>
#include <memory>

// Los cuadros de mensaje del sistema pasan todos por aquí. La ventana de la
// aplicación instala el presentador real; las pruebas instalan uno que responde.
enum class TipoMensaje {
    Informacion,         // "Información", icono de información, botón Aceptar
    Pregunta,            // "Pregunta", Sí/No, icono de pregunta
    Confirmacion,        // "Confirmación", Sí/No, icono de pregunta
    PreguntaCancelable,  // "Pregunta", Sí/No/Cancelar, icono de pregunta
    Error,               // "Error", icono de error, botón Aceptar
    Simple,              // cuadro sin título propio (el título de la aplicación), botón Aceptar
};

enum class RespuestaMensaje { Aceptar, Si, No, Cancelar };

struct Mensaje {
    TipoMensaje tipo;
    QString titulo;  // el texto de la barra de título
    QString texto;   // con "\r" ya convertido en salto de línea
};

class PresentadorMensajes {
  public:
    virtual ~PresentadorMensajes() = default;
    virtual RespuestaMensaje Presentar(const Mensaje& mensaje) = 0;
};

// Instala el presentador y devuelve el anterior (las pruebas lo restauran).
std::shared_ptr<PresentadorMensajes> InstalarPresentadorMensajes(
    std::shared_ptr<PresentadorMensajes> presentador);

QString TituloMensaje(TipoMensaje tipo);
// Los tipos que se contestan con "Sí" o "No" (y "Cancelar" la cancelable).
bool EsPregunta(TipoMensaje tipo);

// Solo texto que se puede mostrar: los caracteres de control y los que no se pueden
// imprimir (también los bytes que no se pudieron decodificar) pasan a "?", el
// tabulador a un blanco, y los saltos de línea (CR LF, CR o LF) quedan como "\n".
// Todo cuadro pasa su texto por aquí, venga de donde venga.
QString TextoImprimible(const QString& texto);

// Muestra el mensaje con el título propio de su tipo. "\r" y "\r\n" se muestran como salto de
// línea.
RespuestaMensaje MostrarMensaje(TipoMensaje tipo, const QString& texto);
// Para los cuadros que llevan otro título (por ejemplo el de la aplicación).
RespuestaMensaje MostrarMensaje(TipoMensaje tipo, const QString& titulo, const QString& texto);

void MensajeInformacion(const QString& texto);
void MensajeError(const QString& texto);
bool MensajePregunta(const QString& texto);      // true con "Sí"
bool MensajeConfirmacion(const QString& texto);  // true con "Sí"
// Sí, No o Cancelar; la tecla Esc y la caja de cierre contestan "Cancelar".
RespuestaMensaje MensajePreguntaCancelable(const QString& texto);
