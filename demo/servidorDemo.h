#pragma once
#include <QString>
#include <functional>
#include <memory>

#include "demo/estadoDemo.h"
#include "demo/generadorDatos.h"

struct OpcionesDemo {
    ParametrosDemo datos;
    // Los dibujos de la carpeta del programa ("iconos/*.bmp", "banner.jpg", ...,
    // "membrete_demo.jpg"); vacía: config.xml no los lista.
    QString carpetaDibujos;
    // El ejecutable del programa; vacío: config.xml no lo lista.
    QString ejecutable;
    int puerto = 0;  // 0: lo elige el sistema
    // Recibe una línea por petición atendida ("GET /ruta 200"); puede quedar vacío.
    std::function<void(const QString&)> registro;
};

// El servidor del proveedor para la demo: HTTPS en 127.0.0.1 con un certificado
// hecho al arrancar, en su propio hilo, con los datos de muestra. Atiende el
// ingreso, la fecha y la marca del servidor, la sincronización (inicio, subida,
// bajada de cada tabla), los flyers, el config.xml del lanzador con los archivos
// que lista, las bibliotecas del instalador y la página de cada artículo. Guarda lo
// que recibe mientras vive. Se detiene al destruirse.
class ServidorDemo {
  public:
    explicit ServidorDemo(OpcionesDemo opciones);
    ~ServidorDemo();
    ServidorDemo(const ServidorDemo&) = delete;
    ServidorDemo& operator=(const ServidorDemo&) = delete;

    QString Origen() const;  // "https://127.0.0.1:PUERTO"
    int Puerto() const;
    EstadoDemo& Estado();

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};
