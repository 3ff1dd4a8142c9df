#pragma once
#include <gtest/gtest.h>

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>

#include "core/ModuloBase.h"
#include "core/mensajes.h"
#include "logica/sincro/motorSincro.h"
#include "support/carpetaPrograma.h"
#include "support/instalado.h"
#include "support/servidorFalso.h"

// Para que gtest muestre los textos al fallar.
inline void PrintTo(const QString& texto, std::ostream* salida) {
    *salida << '"' << texto.toStdString() << '"';
}

// gzip de los bytes, con el nombre guardado en la cabecera (vacío: sin nombre).
QByteArray Comprimir(const QByteArray& datos, const QByteArray& nombre = {});
QByteArray Descomprimir(const QByteArray& gzip);

// Lo que pasó, en orden, entre el registro de la corrida y los cuadros de mensaje.
// Cada evento dice si "Errores.log" ya existía en ese momento.
struct Suceso {
    QString tipo;  // "registro" o "caja"
    QString texto;
    bool habiaErrores;
};

class Sucesos {
  public:
    void Anotar(const QString& tipo, const QString& texto);
    // Los sucesos cuyo texto contiene `parte`, como "registro", "caja+E" (con
    // "Errores.log" ya escrito).
    QStringList Orden(const QString& parte) const;
    QStringList Cajas() const;
    QStringList Registro() const;
    void Limpiar() { sucesos_.clear(); }

  private:
    QList<Suceso> sucesos_;
};

// Anota el registro y los pasos de la corrida.
class InformeGrabado : public InformeSincro {
  public:
    explicit InformeGrabado(Sucesos& sucesos) : sucesos_(sucesos) {}
    void LimpiarRegistro() override { ++limpiezas; }
    void Registrar(const QString& texto) override {
        sucesos_.Anotar(QStringLiteral("registro"), texto);
    }
    void MostrarTabla(const QString& texto) override { tablas.append(texto); }
    void MostrarPaso(const QString& texto) override {
        pasos.append(texto);
        if (alMostrarPaso) alMostrarPaso(texto);
    }
    void ProgresoTablas(int, int) override {}
    void ProgresoRegistros(int64_t, int64_t) override {}
    void Ocupado(bool ocupado) override { ocupaciones.append(ocupado); }
    void Atender() override {}

    int limpiezas = 0;
    QStringList tablas, pasos;
    QList<bool> ocupaciones;
    // Lo que la prueba hace cuando la corrida muestra un paso.
    std::function<void(const QString&)> alMostrarPaso;

  private:
    Sucesos& sucesos_;
};

// Anota los cuadros de mensaje en los mismos sucesos y los acepta.
class PresentadorAnotador : public PresentadorMensajes {
  public:
    explicit PresentadorAnotador(Sucesos& sucesos) : sucesos_(sucesos) {}
    RespuestaMensaje Presentar(const Mensaje& mensaje) override;

  private:
    Sucesos& sucesos_;
};

// El servidor de sincronización falso: contesta el inicio, la subida y la bajada de
// cada tabla según lo que la prueba fijó (por omisión: inicio aceptado, subida
// aceptada, bajada vacía).
class ServidorSincro {
  public:
    ServidorSincro();
    QString Origen() const { return servidor.Origen(); }
    void Inicio(Respuesta respuesta) { Fijar(inicio_, std::move(respuesta)); }
    void Bajada(const QString& tabla, Respuesta respuesta);
    void Subida(const QString& tabla, Respuesta respuesta);
    // Lo que hace el servidor con cada subida recibida antes de contestarla
    // (en el hilo del servidor, mientras el programa espera la respuesta).
    void AlSubir(std::function<void()> accion);
    std::vector<PeticionRegistrada> Peticiones() const { return servidor.Peticiones(); }
    QList<QByteArray> Objetivos() const;  // "GET /sync_cd/..."

    ServidorFalso servidor;

  private:
    void Fijar(Respuesta& destino, Respuesta respuesta);
    Respuesta Contestar(const PeticionRegistrada& peticion);

    mutable std::mutex mutex_;
    Respuesta inicio_;
    QMap<QString, Respuesta> bajadas_, subidas_;
    std::function<void()> alSubir_;
};

// Carpeta de programa con la base de pruebas abierta en un módulo de datos, el
// servidor falso y un motor de sincronización listo para usar.
class PruebaSincro : public ::testing::Test {
  protected:
    PruebaSincro();
    ~PruebaSincro() override;

    void Sql(const QString& sql);
    // Filas de la consulta: los valores separados por "|", NULL como "NULL".
    QStringList Filas(const QString& sql);
    QByteArray Leer(const QString& nombre) const;  // relativo a la carpeta del programa
    void Escribir(const QString& nombre, const QByteArray& contenido) const;
    QStringList ArchivosTemporales() const;  // todo lo que quedó debajo de "Temp/"
    QString Ini(const QString& clave) const;
    QString Errores() const;  // "Errores.log" entero (vacío si no existe)

    ServidorSincro servidor;
    CarpetaPrograma carpeta;
    TdmBase modulo;
    Sucesos sucesos;
    InformeGrabado informe{sucesos};
    MotorSincro motor{informe, modulo};
    Instalado<PresentadorAnotador, PresentadorMensajes, &InstalarPresentadorMensajes> presentador{
        sucesos};
};
