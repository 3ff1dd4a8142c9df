#include "core/registros.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "core/configuracionCompilacion.h"
#include "core/errores.h"
#include "core/funciones.h"
#include "core/generalIni.h"
#include "core/mensajes.h"
#include "core/reloj.h"

namespace {
// Pasado este tamaño "Errores.log" empieza de nuevo.
constexpr qint64 kLimiteErrores = 100000;

// Una entrada es un renglón: los saltos del mensaje (un error fatal de PHP con su pila,
// una frase y su detalle) se escriben " | ", así cada renglón del archivo empieza con la
// versión y la fecha de su entrada.
QString EnUnRenglon(const QString& mensaje) {
    static const QRegularExpression saltos(QStringLiteral("\\s*(\r\n|\r|\n)+\\s*"));
    static const QRegularExpression saltosEnLosBordes(QStringLiteral("^[\r\n]+|[\r\n]+$"));
    QString renglon = mensaje;
    renglon.remove(saltosEnLosBordes);
    renglon.replace(saltos, QStringLiteral(" | "));
    return renglon;
}

QString EtiquetaBusqueda(int tipo) {
    switch (tipo) {
        case 1:
            return QStringLiteral("Búsqueda General");
        case 2:
            return QStringLiteral("Búsqueda de Columna");
        case 3:
            return QStringLiteral("Búsqueda de Registro");
        default:
            return QString();
    }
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
                                QStringLiteral(" - ") + EnUnRenglon(mensaje);
        EscribirLineas(archivo, QStringList{entrada} + anteriores);
    } catch (...) {
        // El registro de errores no puede agregar un error a quien lo llama.
    }
}

void RegistrarError(const std::exception& e) { RegistrarError(TextoRegistro(e)); }

void RegistrarError(const QString& que, const std::exception& e) {
    RegistrarError(que + TextoRegistro(e));
}

void InformarError(const QString& que, const std::exception& e, TipoMensaje tipo) {
    RegistrarError(que, e);
    MostrarMensaje(tipo, que + TextoExcepcion(e));
}

void InformarError(const std::exception& e, TipoMensaje tipo) { InformarError(QString(), e, tipo); }

void InformarError(const QString& texto, const QString& detalle, TipoMensaje tipo) {
    RegistrarError(detalle.isEmpty() ? texto
                                     : texto + QStringLiteral(" (") + detalle + QLatin1Char(')'));
    MostrarMensaje(tipo, texto);
}

QString VersionEjecutable() { return QStringLiteral(TARVINEX_VERSION); }

void RegistrarBusqueda(int tipo, const QString& texto) {
    try {
        const QString archivo = DirectorioAplicacion() + QStringLiteral("search.db");
        QStringList lineas;
        if (QFileInfo::exists(archivo)) lineas = LeerLineas(archivo);
        QString usuario, clave;
        LeerLogin(usuario, clave);
        const QString momento = AhoraLocal().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        lineas.append(QStringLiteral("\"%1\",\"%2\",\"%3\",\"%4\"|")
                          .arg(usuario, momento, EtiquetaBusqueda(tipo), LimpiarTexto(texto)));
        // Las búsquedas llevan el usuario: solo su dueño las lee.
        EscribirLineas(archivo, lineas, PermisosArchivo::SoloPropietario);
    } catch (const std::exception& e) {
        // Una búsqueda no registrada no interrumpe la lista de precios: queda el porqué.
        RegistrarError(QStringLiteral("No se pudo registrar la búsqueda: "), e);
    }
}

QString LimpiarTexto(const QString& texto) {
    QString limpio = texto;
    for (const char c : {',', '"', '|', '\''}) limpio.replace(QLatin1Char(c), QLatin1Char(' '));
    limpio.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    limpio.replace(QLatin1Char('\r'), QLatin1Char(' '));
    limpio.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Un "\" justo antes de las comillas que cierran el valor las escaparía para el
    // lector del servidor (fgetcsv de PHP).
    if (limpio.endsWith(QLatin1Char('\\'))) limpio += QLatin1Char(' ');
    return limpio;
}
