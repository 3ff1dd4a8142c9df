#pragma once
#include <sys/resource.h>

#include <csignal>

// Mientras vive, ningún archivo de este proceso puede crecer más allá de
// `bytes`: la escritura que lo intente falla con EFBIG (la señal SIGXFSZ se
// ignora). Es un fallo de escritura real, como el de un disco lleno.
class LimiteTamanioArchivo {
  public:
    explicit LimiteTamanioArchivo(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &anterior_);
        senialAnterior_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limite = anterior_;
        limite.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limite);
    }
    ~LimiteTamanioArchivo() {
        setrlimit(RLIMIT_FSIZE, &anterior_);
        std::signal(SIGXFSZ, senialAnterior_);
    }
    LimiteTamanioArchivo(const LimiteTamanioArchivo&) = delete;
    LimiteTamanioArchivo& operator=(const LimiteTamanioArchivo&) = delete;

  private:
    rlimit anterior_{};
    void (*senialAnterior_)(int) = nullptr;
};

// Mientras vive, este proceso no tiene más de `descriptores` archivos abiertos a la vez:
// abrir uno más falla con EMFILE, como con un "ulimit -n" bajo.
class LimiteDescriptores {
  public:
    explicit LimiteDescriptores(rlim_t descriptores) {
        getrlimit(RLIMIT_NOFILE, &anterior_);
        rlimit limite = anterior_;
        limite.rlim_cur = descriptores;
        setrlimit(RLIMIT_NOFILE, &limite);
    }
    ~LimiteDescriptores() { setrlimit(RLIMIT_NOFILE, &anterior_); }
    LimiteDescriptores(const LimiteDescriptores&) = delete;
    LimiteDescriptores& operator=(const LimiteDescriptores&) = delete;

  private:
    rlimit anterior_{};
};
