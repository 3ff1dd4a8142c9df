#pragma once
#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>

#include "core/errores.h"

// Plazos del cliente, todos aquí. Los valores por omisión son los del programa;
// las pruebas los acortan. Solo las peticiones que lo piden tienen plazo total:
// una descarga lenta pero viva no se corta.
struct PlazosHttp {
    long conexionSegundos = 30;
    long velocidadMinimaBytes = 1;  // por debajo de esto...
    long velocidadSegundos = 20;    // ...durante este tiempo, la petición falla: un servidor
                                    // que deja de enviar a medio contestar se informa antes
                                    // de medio minuto
    // Lo que puede tardar una consulta que inicia algo: cada petición con
    // PlazoTotal::ConsultaDeInicio (la de inicio de una sincronización) y, juntas, las dos
    // consultas del arranque del programa (fecha e indicador, ver PlazoCompartido).
    long consultaDeInicioSegundos = 15;
};
PlazosHttp& PlazosHttpActuales();

// Un plazo total que varias peticiones comparten: cada una tiene lo que queda.
class PlazoCompartido {
  public:
    explicit PlazoCompartido(std::chrono::milliseconds total);
    std::chrono::milliseconds Restante() const;  // nunca negativo
    bool Agotado() const { return Restante().count() == 0; }

  private:
    QElapsedTimer reloj_;
    std::chrono::milliseconds total_;
};

// Progreso de la respuesta de una petición: inicio (total anunciado, 0 si no se
// conoce) cuando empieza a llegar el cuerpo, avance (bytes hasta ahora) y fin.
// Sin cuerpo, inicio(0) y fin llegan al terminar; si la petición falla después
// de inicio, fin llega igual.
struct ProgresoHttp {
    std::function<void(int64_t total)> inicio;
    std::function<void(int64_t cuenta)> avance;
    std::function<void()> fin;
};

// Las consultas cortas que inician algo (las del arranque, que tienen con qué seguir
// si fallan, y la de inicio de una sincronización) no pueden retener la pantalla
// mucho tiempo: llevan plazo total.
enum class PlazoTotal { Ninguno, ConsultaDeInicio };

// Fallo de una petición a la que el servidor no contestó nada (sin conexión, sin
// respuesta dentro del plazo): quien tiene con qué seguir da al servidor por
// inalcanzable.
class ErrorSinRespuesta : public ErrorAplicacion {
  public:
    using ErrorAplicacion::ErrorAplicacion;
};

// Una petición abandonada con ClienteHttp::Cancelar.
class PeticionCancelada : public ErrorAplicacion {
  public:
    PeticionCancelada() : ErrorAplicacion(QStringLiteral("Se canceló la petición.")) {}
};

// La dirección como se pide: cada byte que una URL no puede llevar tal como está
// (espacios, controles, bytes que no son ASCII y los demás fuera de su juego de
// caracteres) pasa a "%XX". Los reservados, que dan forma a la dirección
// ("/?#[]@:!$&'()*+,;="), quedan, y un "%" que ya empieza un "%XX" también: una
// dirección ya codificada no se codifica dos veces.
QByteArray UrlParaPedir(const QByteArray& url);

// Si un envío redirigido de `desde` se puede repetir en `hacia`: el mismo esquema,
// host y puerto, o de http a https en el mismo host con el puerto de 80 a 443 (dichos
// o implícitos) o el mismo puerto escrito en las dos.
bool RedireccionDelEnvioPermitida(const QString& desde, const QString& hacia);

struct ParteMultipart {
    QString nombre;         // name="..."
    QByteArray contenido;   // el valor, o el contenido del archivo
    QString nombreArchivo;  // vacío: campo común; si no, filename="..."
    QString tipoContenido;  // Content-Type de la parte, vacío: ninguno
};

// Cliente HTTP/1.0 con los ajustes del programa: sigue redirecciones, agente
// "Mozilla/3.0 (compatible; Indy Library)", no verifica certificados ni usa
// proxy. Un estado >= 400 es un fallo cuyo mensaje es "El servidor respondió con un
// error (404)..." y su detalle, para "Errores.log", la línea de estado ("HTTP/1.1 404
// Not Found"). Los fallos lanzan ErrorAplicacion; los de la red llevan una frase en
// castellano según su clase y, como detalle para "Errores.log", el texto de libcurl.
class ClienteHttp {
  public:
    // Abandona la petición en curso (se llama desde un manejador de las ventanas
    // mientras la petición espera): la petición lanza PeticionCancelada.
    void Cancelar() { cancelada_ = true; }

    void FijarProgreso(ProgresoHttp progreso) { progreso_ = std::move(progreso); }

    // Un cuerpo de Get más largo que esto hace fallar la petición (0: sin límite).
    void FijarLimiteBytes(int64_t limite) { limiteBytes_ = limite; }

    QByteArray Get(const QString& url, PlazoTotal plazo = PlazoTotal::Ninguno);
    // Con lo que queda del plazo; agotado, la petición no se envía.
    QByteArray Get(const QString& url, const PlazoCompartido& plazo);
    // Descarga a un archivo temporal junto al destino y lo pone en su lugar solo
    // al completarse; si falla, el archivo anterior queda como estaba.
    void GetArchivo(const QString& url, const QString& archivo);
    // Una redirección repite el mismo POST con sus partes en la nueva dirección (también
    // en 301, 302 y 303): la respuesta que cuenta es la de una petición que las llevó.
    // Solo adonde lo permite RedireccionDelEnvioPermitida; cualquier otra redirección
    // hace fallar el envío.
    QByteArray PostMultipart(const QString& url, const QList<ParteMultipart>& partes);

  private:
    QByteArray Pedir(const QString& url, long plazoMs);

    ProgresoHttp progreso_;
    int64_t limiteBytes_ = 0;
    bool cancelada_ = false;
};
