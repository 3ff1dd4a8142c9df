#include "registros.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "configuracionCompilacion.h"
#include "funciones.h"
#include "reloj.h"

namespace {
// Pasado este tamaño "Errores.log" empieza de nuevo.
constexpr qint64 kLimiteErrores = 100000;

QStringList LineasDelMensaje(const QString& mensaje) {
    static const QRegularExpression saltos(QStringLiteral("\r\n|\r|\n"));
    return mensaje.split(saltos);
}
}  // namespace

void RegistrarError(const QString& mensaje) {
    try {
        const QString archivo = DirectorioAplicacion() + QStringLiteral("Errores.log");
        const QFileInfo info(archivo);
        QStringList anteriores;
        if (info.exists() && info.size() <= kLimiteErrores) anteriores = LeerLineas(archivo);
        const QString entrada = QStringLiteral("Versión ") + VersionEjecutable() +
                                QStringLiteral(" - ") +
                                AhoraLocal().toString(QStringLiteral("MM-dd-yyyy hh:mm:ss")) +
                                QStringLiteral(" - ") + mensaje;
        EscribirLineas(archivo, LineasDelMensaje(entrada) + anteriores);
    } catch (...) {
        // El registro de errores no puede agregar un error a quien lo llama.
    }
}

QString VersionEjecutable() { return QStringLiteral(TARVINEX_VERSION); }

QString LimpiarTexto(const QString& texto) {
    QString limpio = texto;
    for (const char c : {',', '"', '|', '\''}) limpio.replace(QLatin1Char(c), QLatin1Char(' '));
    limpio.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    limpio.replace(QLatin1Char('\r'), QLatin1Char(' '));
    limpio.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return limpio;
}
