#pragma once
#include <memory>
#include <utility>

// Instala un doble en una costura mientras vive y deja el anterior al final. `Instalar`
// es la función de la costura: recibe el doble y devuelve el que estaba instalado.
template <typename Doble, typename Base, auto Instalar>
class Instalado {
  public:
    template <typename... Argumentos>
    explicit Instalado(Argumentos&&... argumentos)
        : doble_(std::make_shared<Doble>(std::forward<Argumentos>(argumentos)...)),
          anterior_(Instalar(doble_)) {}
    ~Instalado() { Instalar(anterior_); }
    Instalado(const Instalado&) = delete;
    Instalado& operator=(const Instalado&) = delete;

    Doble& operator*() const { return *doble_; }
    Doble* operator->() const { return doble_.get(); }

  private:
    std::shared_ptr<Doble> doble_;
    std::shared_ptr<Base> anterior_;
};

// Lo mismo para las costuras que son una función (el reloj, el azar).
template <typename Funcion, auto Instalar>
class FuncionInstalada {
  public:
    explicit FuncionInstalada(Funcion funcion) : anterior_(Instalar(std::move(funcion))) {}
    ~FuncionInstalada() { Instalar(std::move(anterior_)); }
    FuncionInstalada(const FuncionInstalada&) = delete;
    FuncionInstalada& operator=(const FuncionInstalada&) = delete;

  private:
    Funcion anterior_;
};
