#include "core/plataforma.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStringList>
#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "core/errores.h"
#include "core/registros.h"

namespace {

class EscritorioXdg : public Escritorio {
  public:
    bool Abrir(const QString& archivoOUrl) override {
        return QProcess::startDetached(QStringLiteral("xdg-open"), {archivoOUrl});
    }

    // xdg-email vuelve cuando el editor tomó el correo, o tarda lo que el editor si es
    // el primero que se abre: se espera sin detener la ventana y su fallo se dice al final.
    void ComponerCorreo(const QString& asunto, const QString& cuerpo,
                        const QString& adjunto) override {
        QStringList argumentos{QStringLiteral("--utf8"), QStringLiteral("--subject"), asunto};
        if (!cuerpo.isEmpty()) argumentos << QStringLiteral("--body") << cuerpo;
        if (!adjunto.isEmpty()) argumentos << QStringLiteral("--attach") << adjunto;
        auto* proceso = new QProcess(QCoreApplication::instance());
        proceso->setObjectName(QStringLiteral("xdg-email"));
        // Sin tuberías propias: el editor que xdg-email deja abierto las heredaría y
        // podría escribir en ellas cuando ya no hay quien las lea.
        proceso->setStandardInputFile(QProcess::nullDevice());
        proceso->setStandardOutputFile(QProcess::nullDevice());
        proceso->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(
            proceso, &QProcess::finished, proceso,
            [proceso, adjunto](int codigo, QProcess::ExitStatus estado) {
                proceso->deleteLater();
                // Al cerrarse el programa se corta el editor que xdg-email esperaba:
                // no es un fallo que mostrar, y ya no habría dónde.
                if (QCoreApplication::closingDown()) return;
                const QString frase = estado == QProcess::NormalExit
                                          ? FraseSalidaCorreo(codigo, adjunto)
                                          : QStringLiteral(
                                                "El programa de correo se cerró por un "
                                                "error.");
                if (!frase.isEmpty())
                    InformarError(frase,
                                  QStringLiteral("xdg-email terminó con el código %1").arg(codigo));
            });
        proceso->start(QStringLiteral("xdg-email"), argumentos);
        if (proceso->waitForStarted()) return;
        const QString detalle = QStringLiteral("xdg-email: ") + proceso->errorString();
        delete proceso;
        throw ErrorAplicacion(FraseSalidaCorreo(kCorreoSinPrograma, adjunto), detalle);
    }
};

std::shared_ptr<Escritorio>& Actual() {
    static std::shared_ptr<Escritorio> actual = std::make_shared<EscritorioXdg>();
    return actual;
}

}  // namespace

std::shared_ptr<Escritorio> InstalarEscritorio(std::shared_ptr<Escritorio> escritorio) {
    auto anterior = Actual();
    Actual() = escritorio ? std::move(escritorio) : std::make_shared<EscritorioXdg>();
    return anterior;
}

Escritorio& EscritorioActual() { return *Actual(); }

QString FraseSalidaCorreo(int codigo, const QString& adjunto) {
    switch (codigo) {
        case 0:
            return QString();
        case 2:
            return QStringLiteral("El programa de correo no encontró el archivo a adjuntar.");
        case kCorreoSinPrograma: {
            QString frase = QStringLiteral(
                "No se encontró un programa de correo. Configure uno en el escritorio e intente "
                "nuevamente.");
            if (!adjunto.isEmpty())
                frase += QStringLiteral(" El archivo quedó en %1")
                             .arg(QDir::toNativeSeparators(adjunto));
            return frase;
        }
        case 5:
            return QStringLiteral("El programa de correo no puede leer el archivo a adjuntar.");
        default:
            return QStringLiteral("El programa de correo no pudo preparar el correo.");
    }
}

void DevolverMemoriaLibre() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void CompartirMontonEntreHilos() {
#ifdef __GLIBC__
    mallopt(M_ARENA_MAX, 1);
#endif
}
