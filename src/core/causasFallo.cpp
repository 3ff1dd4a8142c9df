/*
 * Maps errno values and SQLite codes, or SQLite's own message text, to a few causes, each with a
 * sentence telling the user what to do. The cause sentence is appended to what failed to build an
 * ErrorAplicacion, with the system or library text kept as its detail. ErrnoAlCrear recovers an
 * errno by trying the creation again when the failing call does not report one.
 */
#include "core/causasFallo.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>

CausaFallo CausaDeErrno(int numero) {
    switch (numero) {
        case ENOSPC:
        case EDQUOT:
            return CausaFallo::DiscoLleno;
        case EACCES:
        case EPERM:
            return CausaFallo::SinPermiso;
        case EROFS:
            return CausaFallo::SoloLectura;
        case ENOENT:
        case ENOTDIR:
            return CausaFallo::NoEncontrado;
        default:
            return CausaFallo::Otra;
    }
}

CausaFallo CausaDeSqlite(int codigo, int numeroSistema) {
    // The low byte is the primary code: SQLITE_IOERR_WRITE (778 = 10 + 3·256) becomes 10,
    // SQLITE_IOERR.
    switch (codigo & 0xff) {
        case SQLITE_FULL:
            return CausaFallo::DiscoLleno;
        case SQLITE_READONLY:
            return CausaFallo::SoloLectura;
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return CausaFallo::SinPermiso;
        case SQLITE_CANTOPEN:
        case SQLITE_IOERR: {
            // SQLite no distingue entre "no existe" y "no se puede"; el sistema sí.
            const CausaFallo delSistema = CausaDeErrno(numeroSistema);
            if (delSistema != CausaFallo::Otra) return delSistema;
            // When errno gives nothing useful, an open that failed counts as not found, while an
            // I/O error stays Otra.
            return (codigo & 0xff) == SQLITE_CANTOPEN ? CausaFallo::NoEncontrado : CausaFallo::Otra;
        }
        default:
            return CausaFallo::Otra;
    }
}

// Codes are tried in this order and the first whose library message appears in the text wins;
// errno is unknown here, so a match on CANTOPEN always yields NoEncontrado.
CausaFallo CausaDeTextoSqlite(const QString& texto) {
    for (const int codigo :
         {SQLITE_FULL, SQLITE_READONLY, SQLITE_PERM, SQLITE_AUTH, SQLITE_CANTOPEN}) {
        if (texto.contains(QLatin1String(sqlite3_errstr(codigo)), Qt::CaseInsensitive))
            return CausaDeSqlite(codigo);
    }
    return CausaFallo::Otra;
}

QString FraseDeCausa(CausaFallo causa) {
    switch (causa) {
        case CausaFallo::DiscoLleno:
            return QStringLiteral("El disco está lleno: libere espacio y vuelva a intentarlo.");
        case CausaFallo::SinPermiso:
            return QStringLiteral(
                "No tiene permiso para usar ese archivo o carpeta: pida permiso de lectura y "
                "escritura sobre la carpeta del programa y vuelva a intentarlo.");
        case CausaFallo::SoloLectura:
            return QStringLiteral(
                "El archivo o la carpeta es de solo lectura: quite esa protección o instale el "
                "programa en una carpeta donde se pueda escribir, y vuelva a intentarlo.");
        case CausaFallo::NoEncontrado:
            return QStringLiteral(
                "No se encontró el archivo o el programa necesario: verifique que esté "
                "instalado y en su lugar, y vuelva a intentarlo.");
        // Otra falls out of the switch to the generic sentence at the end.
        case CausaFallo::Otra:
            break;
    }
    return QStringLiteral("Vuelva a intentarlo y, si vuelve a fallar, avise a soporte técnico.");
}

ErrorAplicacion ErrorPorCausa(const QString& que, CausaFallo causa, const QString& tecnico) {
    // For example "No se pudo escribir X" becomes "No se pudo escribir X. El disco está lleno:
    // ...".
    return ErrorAplicacion(que + QStringLiteral(". ") + FraseDeCausa(causa), tecnico);
}

ErrorAplicacion ErrorDeSistema(const QString& que, int numero) {
    return ErrorPorCausa(que, CausaDeErrno(numero),
                         numero == 0 ? QStringLiteral("el sistema no informó la causa")
                                     : QString::fromLocal8Bit(std::strerror(numero)));
}

int ErrnoAlCrear(const QString& ruta) {
    const QByteArray nombre = QFile::encodeName(ruta);
    // O_EXCL makes an existing file fail with EEXIST instead of being opened; a file created by
    // this probe is removed at once, so a successful check leaves nothing behind.
    int descriptor = open(nombre.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor >= 0) {
        close(descriptor);
        unlink(nombre.constData());
        return 0;
    }
    if (errno != EEXIST) return errno;
    // Ya existe: lo que falla es escribirlo.
    descriptor = open(nombre.constData(), O_WRONLY | O_CLOEXEC);
    if (descriptor < 0) return errno;
    close(descriptor);
    return 0;
}
