/*
 * Keeps two process-wide replaceable sources, the clock and uniform random numbers, each a
 * function-local static std::function that stays empty until installed; while it is empty, the
 * system clock or an internal generator answers.
 */
#include "core/reloj.h"

#include <random>
#include <utility>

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

std::function<QDateTime()> InstalarReloj(std::function<QDateTime()> reloj) {
    return std::exchange(Reloj(), std::move(reloj));
}

double AleatorioUniforme() {
    if (Azar()) return Azar()();
    // Seeded from std::random_device once, on the first call that no installed source answers.
    static std::mt19937_64 generador{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(generador);
}

std::function<double()> InstalarAzar(std::function<double()> azar) {
    return std::exchange(Azar(), std::move(azar));
}
