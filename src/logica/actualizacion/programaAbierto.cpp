/*
 * Keeps one file lock per process in module state. TomarProgramaAbierto creates it and records
 * whether it is held. EquipoDelProgramaAbierto and TomarProgramaDeOtroEquipo then act on that same
 * lock, and SoltarProgramaAbierto destroys it.
 */
#include "logica/actualizacion/programaAbierto.h"

#include <memory>

#include "core/candadoArchivo.h"
#include "core/funciones.h"

const QString kArchivoProgramaAbierto = QStringLiteral("programa.lock");

namespace {

std::unique_ptr<CandadoArchivo>& Candado() {
    static std::unique_ptr<CandadoArchivo> candado;
    return candado;
}

bool tomado = false;

}  // namespace

ProgramaAbierto TomarProgramaAbierto() {
    // Once the lock is held, later calls return Tomado without creating a new one.
    if (tomado) return ProgramaAbierto::Tomado;
    // Replacing an earlier lock object destroys it first, so a failed attempt does not pile up
    // objects.
    Candado() = std::make_unique<CandadoArchivo>(DirectorioAplicacion() + kArchivoProgramaAbierto);
    switch (Candado()->Tomar()) {
        case CandadoArchivo::Estado::Tomado:
            tomado = true;
            return ProgramaAbierto::Tomado;
        case CandadoArchivo::Estado::SinArchivo:
            // Startup goes on without a lock, but tomado stays false, so a later call tries again.
            return ProgramaAbierto::Tomado;
        case CandadoArchivo::Estado::OcupadoEnOtroEquipo:
            return ProgramaAbierto::AbiertoEnOtroEquipo;
        case CandadoArchivo::Estado::Ocupado:
            break;
    }
    return ProgramaAbierto::AbiertoAqui;
}

QString EquipoDelProgramaAbierto() { return Candado() ? Candado()->Equipo() : QString(); }

bool TomarProgramaDeOtroEquipo() {
    if (!Candado()) return false;
    tomado = Candado()->TomarDeOtroEquipo();
    return tomado;
}

void SoltarProgramaAbierto() {
    Candado().reset();
    tomado = false;
}
