#pragma once
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/funciones.h"
#include "demo/configXml.h"
#include "logica/actualizacion/actualizador.h"
#include "logica/actualizacion/sistemaLanzador.h"
#include "support/carpetaPrograma.h"
#include "support/grabadorMensajes.h"
#include "support/servidorFalso.h"

// El sistema de las pruebas: escritorio y temporal en una carpeta propia, el
// ejecutable en curso que la prueba diga y los programas iniciados anotados.
class SistemaDoble : public SistemaLanzador {
  public:
    explicit SistemaDoble(const QString& base) : base_(base) {}
    QString CarpetaEscritorio() override { return base_ + QStringLiteral("/Escritorio/"); }
    QString CarpetaTemporal() override {
        QDir().mkpath(base_ + QStringLiteral("/tmp"));
        return base_ + QStringLiteral("/tmp/");
    }
    QString EjecutableEnCurso() override { return enCurso; }
    bool Iniciar(const QString& programa, const QStringList& argumentos) override {
        iniciados.emplace_back(programa, argumentos);
        if (alIniciar) alIniciar();
        return iniciarBien;
    }

    QString enCurso;
    bool iniciarBien = true;
    std::function<void()> alIniciar;
    std::vector<std::pair<QString, QStringList>> iniciados;

  private:
    QString base_;
};

// Lo que la corrida mostró.
class PantallaGrabada : public PantallaLanzador {
  public:
    void MostrarEstado(const QString& texto, bool soloDetalle) override {
        if (!soloDetalle) estados << texto;
    }
    void MostrarBarra(int64_t maximo) override { maximos.push_back(maximo); }
    void MoverBarra(int64_t) override {}
    void OcultarBarra() override {}
    void MostrarRecibido(const QString& texto) override { recibidos << texto; }
    void TerminarEspera() override { esperaTerminada = true; }
    void MostrarTitulo(const QString& titulo) override { titulos << titulo; }
    bool Preguntar() override {
        ++preguntas;
        return false;
    }
    void ProcesarPendientes() override { ++pendientesProcesados; }

    QStringList estados;
    QStringList recibidos;
    QStringList titulos;
    std::vector<int64_t> maximos;
    bool esperaTerminada = false;
    int preguntas = 0;
    int pendientesProcesados = 0;
};

// Carpeta de programa, servidor falso, sistema doble y grabador de mensajes.
class ConLanzador : public ::testing::Test {
  protected:
    ConLanzador()
        : sistema(std::make_shared<SistemaDoble>(afuera.path())),
          nombreAnterior_(QCoreApplication::applicationName()) {
        carpeta.FijarServidor(servidor.Origen());
        anterior_ = InstalarSistemaLanzador(sistema);
        sistema->enCurso = carpeta.Ruta(QStringLiteral("Tarvinex_CD"));
    }
    // El lanzador cambia el nombre de la aplicación, del que dependen las carpetas
    // temporales de las pruebas que siguen.
    ~ConLanzador() override {
        InstalarSistemaLanzador(anterior_);
        QCoreApplication::setApplicationName(nombreAnterior_);
    }

    QString Url(const QString& ruta) const { return servidor.Origen() + ruta; }
    void ServirConfig(const QByteArray& config) {
        servidor.Manejar("GET", "/sync_cd/lanzador.php", Respuesta::Texto(config));
    }
    void Servir(const QByteArray& ruta, const QByteArray& contenido) {
        servidor.Manejar("GET", ruta, Respuesta::Texto(contenido));
    }
    void Escribir(const QString& nombre, const QByteArray& contenido) {
        QDir().mkpath(QFileInfo(carpeta.Ruta(nombre)).absolutePath());
        QFile archivo(carpeta.Ruta(nombre));
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
        ASSERT_EQ(archivo.write(contenido), contenido.size());
    }
    QByteArray Leer(const QString& ruta) const {
        QFile archivo(ruta);
        return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
    }
    QByteArray LeerPrograma(const QString& nombre) const { return Leer(carpeta.Ruta(nombre)); }
    // Los objetivos pedidos al servidor, menos el de config.xml.
    std::vector<QByteArray> Descargas() const {
        std::vector<QByteArray> objetivos;
        for (const auto& p : servidor.Peticiones())
            if (p.ruta != "/sync_cd/lanzador.php") objetivos.push_back(p.objetivo);
        return objetivos;
    }
    // Las líneas de "Errores.log" (vacío si no existe).
    QStringList Errores() const {
        QFile archivo(carpeta.Ruta(QStringLiteral("Errores.log")));
        return archivo.exists() ? LeerLineas(archivo.fileName()) : QStringList();
    }
    // Corre la creación y la actualización como lo hace la ventana.
    FinLanzador Correr(PantallaGrabada& pantalla) {
        Actualizador actualizador(pantalla);
        if (!actualizador.Crear()) return FinLanzador::Fallo;
        return actualizador.ActualizarArchivos();
    }
    FinLanzador Correr() {
        PantallaGrabada pantalla;
        return Correr(pantalla);
    }

    QTemporaryDir afuera;  // fuera de la carpeta del programa
    ServidorFalso servidor;
    CarpetaPrograma carpeta;
    GrabadorInstalado mensajes;
    std::shared_ptr<SistemaDoble> sistema;

  private:
    std::shared_ptr<SistemaLanzador> anterior_;
    QString nombreAnterior_;
};
