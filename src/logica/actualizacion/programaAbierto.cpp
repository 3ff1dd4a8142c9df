#include "logica/actualizacion/programaAbierto.h"

#include <QLockFile>
#include <memory>

#include "core/funciones.h"

const QString kArchivoProgramaAbierto = QStringLiteral("programa.lock");

namespace {

std::unique_ptr<QLockFile>& Candado() {
    static std::unique_ptr<QLockFile> candado;
    return candado;
}

}  // namespace

bool TomarProgramaAbierto() {
    if (Candado()) return true;
    auto candado = std::make_unique<QLockFile>(DirectorioAplicacion() + kArchivoProgramaAbierto);
    // El programa puede quedar abierto días: el candado vence solo cuando su
    // proceso ya no existe, nunca por su edad.
    candado->setStaleLockTime(0);
    if (candado->tryLock(0)) {
        Candado() = std::move(candado);
        return true;
    }
    return candado->error() != QLockFile::LockFailedError;
}

void SoltarProgramaAbierto() { Candado().reset(); }
