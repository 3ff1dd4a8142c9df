#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

// Plazos del cliente. Los valores por omisión son los del programa; las pruebas
// los acortan.
struct PlazosHttp {
    long conexionSegundos = 30;
    long velocidadMinimaBytes = 1;   // por debajo de esto...
    long velocidadSegundos = 600;    // ...durante este tiempo, la petición falla
};
PlazosHttp& PlazosHttpActuales();

// Progreso de una petición: inicio (total esperado, 0 si no se conoce), avance
// (bytes hasta ahora) y fin. Sirve también para mantener pintadas las ventanas.
struct ProgresoHttp {
    std::function<void(int64_t total)> inicio;
    std::function<void(int64_t cuenta)> avance;
    std::function<void()> fin;
};

struct ParteMultipart {
    QString nombre;          // name="..."
    QByteArray contenido;    // el valor, o el contenido del archivo
    QString nombreArchivo;   // vacío: campo común; si no, filename="..."
    QString tipoContenido;   // Content-Type de la parte, vacío: ninguno
};

// Cliente HTTP/1.0 con los ajustes del programa: sigue redirecciones, agente
// "Mozilla/3.0 (compatible; Indy Library)", no verifica certificados. Un estado
// >= 400 es un fallo cuyo mensaje es la línea de estado ("HTTP/1.1 404 Not Found").
// Los fallos lanzan ErrorAplicacion.
class ClienteHttp {
public:
    void FijarProgreso(ProgresoHttp progreso) { progreso_ = std::move(progreso); }

    QByteArray Get(const QString& url);
    // Descarga a un archivo temporal y lo pone en su lugar solo al completarse.
    void GetArchivo(const QString& url, const QString& archivo);
    QByteArray PostMultipart(const QString& url, const QList<ParteMultipart>& partes);

private:
    ProgresoHttp progreso_;
};
