#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <utility>

// Plazos del cliente, todos aquí. Los valores por omisión son los del programa;
// las pruebas los acortan. Solo las peticiones que lo piden tienen plazo total:
// una descarga lenta pero viva no se corta.
struct PlazosHttp {
    long conexionSegundos = 30;
    long velocidadMinimaBytes = 1;  // por debajo de esto...
    long velocidadSegundos = 60;    // ...durante este tiempo, la petición falla
    long arranqueSegundos = 15;     // total de una petición con PlazoTotal::Arranque
};
PlazosHttp& PlazosHttpActuales();

// Progreso de la respuesta de una petición: inicio (total anunciado, 0 si no se
// conoce) cuando empieza a llegar el cuerpo, avance (bytes hasta ahora) y fin.
// Sin cuerpo, inicio(0) y fin llegan al terminar; si la petición falla después
// de inicio, fin llega igual.
struct ProgresoHttp {
    std::function<void(int64_t total)> inicio;
    std::function<void(int64_t cuenta)> avance;
    std::function<void()> fin;
};

// Las consultas del arranque que tienen con qué seguir si fallan (la fecha y el
// indicador del servidor) no pueden retener la pantalla en blanco: llevan plazo total.
enum class PlazoTotal { Ninguno, Arranque };

// La dirección como se pide: cada byte que una URL no puede llevar tal como está
// (espacios, controles, bytes que no son ASCII y los demás fuera de su juego de
// caracteres) pasa a "%XX". Los reservados, que dan forma a la dirección
// ("/?#[]@:!$&'()*+,;="), quedan, y un "%" que ya empieza un "%XX" también: una
// dirección ya codificada no se codifica dos veces.
QByteArray UrlParaPedir(const QByteArray& url);

struct ParteMultipart {
    QString nombre;         // name="..."
    QByteArray contenido;   // el valor, o el contenido del archivo
    QString nombreArchivo;  // vacío: campo común; si no, filename="..."
    QString tipoContenido;  // Content-Type de la parte, vacío: ninguno
};

// Cliente HTTP/1.0 con los ajustes del programa: sigue redirecciones, agente
// "Mozilla/3.0 (compatible; Indy Library)", no verifica certificados ni usa
// proxy. Un estado >= 400 es un fallo cuyo mensaje es la línea de estado
// ("HTTP/1.1 404 Not Found"). Los fallos lanzan ErrorAplicacion; los de la red
// llevan una frase en castellano según su clase y, como detalle para
// "Errores.log", el texto de libcurl.
class ClienteHttp {
  public:
    void FijarProgreso(ProgresoHttp progreso) { progreso_ = std::move(progreso); }

    // Un cuerpo de Get más largo que esto hace fallar la petición (0: sin límite).
    void FijarLimiteBytes(int64_t limite) { limiteBytes_ = limite; }

    QByteArray Get(const QString& url, PlazoTotal plazo = PlazoTotal::Ninguno);
    // Descarga a un archivo temporal junto al destino y lo pone en su lugar solo
    // al completarse; si falla, el archivo anterior queda como estaba.
    void GetArchivo(const QString& url, const QString& archivo);
    // Una redirección repite el mismo POST con sus partes en la nueva dirección (también
    // en 301, 302 y 303): la respuesta que cuenta es la de una petición que las llevó.
    QByteArray PostMultipart(const QString& url, const QList<ParteMultipart>& partes);

  private:
    ProgresoHttp progreso_;
    int64_t limiteBytes_ = 0;
};
