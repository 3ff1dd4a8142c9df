#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

#include "logica/actualizacion/sistemaLanzador.h"
#include "support/instalado.h"

// El sistema de las pruebas: escritorio y temporal en una carpeta propia, el
// ejecutable en curso que la prueba diga y los programas iniciados anotados.
class SistemaDoble : public SistemaLanzador {
  public:
    explicit SistemaDoble(const QString& base) : base_(base) {}
    QString CarpetaEscritorio() override;
    QString CarpetaTemporal() override;
    QString EjecutableEnCurso() override { return enCurso; }
    bool Iniciar(const QString& programa, const QStringList& argumentos) override;

    QString enCurso;
    bool iniciarBien = true;
    std::function<void()> alIniciar;
    std::vector<std::pair<QString, QStringList>> iniciados;

  private:
    QString base_;
};

// Un sistema doble sobre la carpeta `base` instalado mientras vive; al final vuelven
// el sistema anterior y el nombre de la aplicación, que el lanzador cambia.
class SistemaInstalado {
  public:
    explicit SistemaInstalado(const QString& base);
    ~SistemaInstalado();
    SistemaInstalado(const SistemaInstalado&) = delete;
    SistemaInstalado& operator=(const SistemaInstalado&) = delete;

    SistemaDoble& operator*() const { return *sistema_; }
    SistemaDoble* operator->() const { return sistema_.operator->(); }

  private:
    QString nombreAplicacion_;
    Instalado<SistemaDoble, SistemaLanzador, &InstalarSistemaLanzador> sistema_;
};
