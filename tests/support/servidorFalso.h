#pragma once
#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

using CabecerasHttp = std::vector<std::pair<QByteArray, QByteArray>>;

// Una parte de un cuerpo multipart/form-data, como la leyó el servidor.
struct ParteRecibida {
    QByteArray nombre;
    QByteArray nombreArchivo;  // vacío si la parte no trae filename
    QByteArray tipoContenido;  // vacío si la parte no trae Content-Type
    QByteArray contenido;
};

// Una petición tal como llegó al servidor falso.
struct PeticionRegistrada {
    QByteArray metodo;
    QByteArray objetivo;  // ruta y consulta exactamente como se enviaron, sin decodificar
    QByteArray ruta;      // la ruta decodificada, sin la consulta
    QByteArray version;   // "HTTP/1.0"
    CabecerasHttp cabeceras;
    QByteArray cuerpo;                  // vacío en las multipart: ver `partes`
    std::vector<ParteRecibida> partes;  // en el orden en que llegaron

    // Valor de la cabecera (el nombre sin distinguir mayúsculas); vacío si no vino.
    QByteArray Cabecera(const QByteArray& nombre) const;
};

struct Respuesta {
    int estado = 200;
    QByteArray cuerpo;
    QByteArray tipoContenido = "text/html";
    CabecerasHttp cabeceras;
    // Si hay trozos, el cuerpo va por partes (chunked), sin largo anunciado, con
    // una pausa antes de cada trozo; `cortar` cierra la conexión tras el último
    // sin terminar el cuerpo.
    std::vector<QByteArray> trozos;
    std::chrono::milliseconds pausaEntreTrozos{0};
    bool cortar = false;
    // Espera antes de contestar; se interrumpe al detener el servidor.
    std::chrono::milliseconds esperaAntes{0};

    static Respuesta Texto(QByteArray cuerpo, int estado = 200);
    static Respuesta Redireccion(QByteArray destino, int estado = 302);
    static Respuesta EnTrozos(std::vector<QByteArray> trozos, std::chrono::milliseconds pausa = {});
    // No contesta hasta que pase el plazo o se detenga el servidor.
    static Respuesta SinContestar(std::chrono::milliseconds plazo = std::chrono::hours(24));
};

// Servidor HTTPS del proveedor para las pruebas: en 127.0.0.1, puerto elegido por
// el sistema, certificado autofirmado hecho al arrancar, en su propio hilo. Lo
// que no tiene manejador recibe 404. Se detiene al destruirse.
class ServidorFalso {
  public:
    using Manejador = std::function<Respuesta(const PeticionRegistrada&)>;
    // Http: el mismo servidor sin cifrado, para las pruebas de una conexión segura fallida.
    enum class Protocolo { Https, Http };

    explicit ServidorFalso(Protocolo protocolo = Protocolo::Https);
    ~ServidorFalso();
    ServidorFalso(const ServidorFalso&) = delete;
    ServidorFalso& operator=(const ServidorFalso&) = delete;

    // metodo "GET" o "POST"; ruta decodificada y sin consulta ("/sync_cd/sync.server.php").
    void Manejar(const QByteArray& metodo, const QByteArray& ruta, Manejador manejador);
    void Manejar(const QByteArray& metodo, const QByteArray& ruta, Respuesta respuesta);

    QString Origen() const;  // "https://127.0.0.1:PUERTO" ("http://" sin cifrado)
    int Puerto() const;
    std::vector<PeticionRegistrada> Peticiones() const;

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};
