#include "core/candadoArchivo.h"

#include <QSysInfo>

CandadoArchivo::CandadoArchivo(const QString& archivo) : candado_(archivo) {
    // Un proceso puede tenerlo días: vence cuando su proceso ya no existe, nunca por edad.
    candado_.setStaleLockTime(0);
}

CandadoArchivo::Estado CandadoArchivo::Tomar(std::chrono::milliseconds espera) {
    equipo_.clear();
    if (candado_.tryLock(static_cast<int>(espera.count()))) return Estado::Tomado;
    if (candado_.error() != QLockFile::LockFailedError) return Estado::SinArchivo;
    qint64 proceso = 0;
    QString equipo, aplicacion;
    if (!candado_.getLockInfo(&proceso, &equipo, &aplicacion)) {
        // Vacío o ilegible. Quitarlo respeta el bloqueo del sistema que guarda su
        // dueño vivo mientras lo escribe, así que a ese no se le quita.
        candado_.removeStaleLockFile();
        return candado_.tryLock(0) ? Estado::Tomado : Estado::Ocupado;
    }
    if (!equipo.isEmpty() && equipo != QSysInfo::machineHostName()) {
        equipo_ = equipo;
        return Estado::OcupadoEnOtroEquipo;
    }
    return Estado::Ocupado;
}

bool CandadoArchivo::TomarDeOtroEquipo() {
    candado_.removeStaleLockFile();
    return candado_.tryLock(0);
}
