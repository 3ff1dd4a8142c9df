#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <utility>

// Plazos del cliente. Los valores por omisión son los del programa; las pruebas
// los acortan. No hay plazo total: una descarga lenta pero viva no se corta.
struct PlazosHttp {
    long conexionSegundos = 30;
    long velocidadMinimaBytes = 1;  // por debajo de esto...
    long velocidadSegundos = 600;   // ...durante este tiempo, la petición falla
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

struct ParteMultipart {
    QString nombre;         // name="..."
    QByteArray contenido;   // el valor, o el contenido del archivo
    QString nombreArchivo;  // vacío: campo común; si no, filename="..."
    QString tipoContenido;  // Content-Type de la parte, vacío: ninguno
};

// Cliente HTTP/1.0 con los ajustes del programa: sigue redirecciones, agente
// "Mozilla/3.0 (compatible; Indy Library)", no verifica certificados ni usa
// proxy. Un estado >= 400 es un fallo cuyo mensaje es la línea de estado
// ("HTTP/1.1 404 Not Found"). Los fallos lanzan ErrorAplicacion.
class ClienteHttp {
  public:
    void FijarProgreso(ProgresoHttp progreso) { progreso_ = std::move(progreso); }

    // Un cuerpo de Get más largo que esto hace fallar la petición (0: sin límite).
    void FijarLimiteBytes(int64_t limite) { limiteBytes_ = limite; }

    QByteArray Get(const QString& url);
    // Descarga a un archivo temporal junto al destino y lo pone en su lugar solo
    // al completarse; si falla, el archivo anterior queda como estaba.
    void GetArchivo(const QString& url, const QString& archivo);
    QByteArray PostMultipart(const QString& url, const QList<ParteMultipart>& partes);

  private:
    ProgresoHttp progreso_;
    int64_t limiteBytes_ = 0;
};
