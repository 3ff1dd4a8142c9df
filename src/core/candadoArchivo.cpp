#include "core/candadoArchivo.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSysInfo>
#include <cerrno>

#include "core/causasFallo.h"

namespace {

// Quien toma el candado crea el archivo antes de bloquearlo y escribirlo: uno vacío o
// ilegible recién hecho puede ser el de otro que está por escribirlo. Solo pasado este
// tiempo es lo que dejó una caída.
constexpr qint64 kSegundosHastaAbandonado = 5;

bool Abandonado(const QString& archivo) {
    const QDateTime modificado = QFileInfo(archivo).lastModified();
    return modificado.isValid() &&
           qAbs(modificado.secsTo(QDateTime::currentDateTime())) >= kSegundosHastaAbandonado;
}

}  // namespace

CandadoArchivo::CandadoArchivo(const QString& archivo) : candado_(archivo) {
    // Un proceso puede tenerlo días: vence cuando su proceso ya no existe, nunca por edad.
    candado_.setStaleLockTime(0);
}

CandadoArchivo::Estado CandadoArchivo::Tomar(std::chrono::milliseconds espera) {
    equipo_.clear();
    errnoSinArchivo_ = 0;
    errno = 0;
    if (candado_.tryLock(static_cast<int>(espera.count()))) return Estado::Tomado;
    if (candado_.error() != QLockFile::LockFailedError) {
        // QLockFile no dice la causa, pero la deja en errno: la creación que falló o, con
        // el disco lleno, la escritura (tras ella solo cierra y borra lo creado, que no
        // fallan). Volver a crearlo para preguntar no sirve: crear sí se puede.
        errnoSinArchivo_ = errno != 0 ? errno : ErrnoAlCrear(candado_.fileName());
        return Estado::SinArchivo;
    }
    qint64 proceso = 0;
    QString equipo, aplicacion;
    if (!candado_.getLockInfo(&proceso, &equipo, &aplicacion)) {
        // Vacío o ilegible. Quitarlo respeta el bloqueo del sistema que guarda su
        // dueño vivo mientras lo escribe, así que a ese no se le quita.
        if (!Abandonado(candado_.fileName())) return Estado::Ocupado;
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
