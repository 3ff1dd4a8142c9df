#include "core/reloj.h"

#include <random>

namespace {
std::function<QDateTime()>& Reloj() {
    static std::function<QDateTime()> reloj;
    return reloj;
}
std::function<double()>& Azar() {
    static std::function<double()> azar;
    return azar;
}
}  // namespace

QDateTime AhoraLocal() { return Reloj() ? Reloj()() : QDateTime::currentDateTime(); }

void InstalarReloj(std::function<QDateTime()> reloj) { Reloj() = std::move(reloj); }

double AleatorioUniforme() {
    if (Azar()) return Azar()();
    static std::mt19937_64 generador{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(generador);
}

void InstalarAzar(std::function<double()> azar) { Azar() = std::move(azar); }
