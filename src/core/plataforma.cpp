#include "core/plataforma.h"

#include <QProcess>
#include <QStringList>

namespace {

class EscritorioXdg : public Escritorio {
  public:
    bool Abrir(const QString& archivoOUrl) override {
        return QProcess::startDetached(QStringLiteral("xdg-open"), {archivoOUrl});
    }
    bool ComponerCorreo(const QString& asunto, const QString& cuerpo,
                        const QString& adjunto) override {
        QStringList argumentos{QStringLiteral("--utf8"), QStringLiteral("--subject"), asunto};
        if (!cuerpo.isEmpty()) argumentos << QStringLiteral("--body") << cuerpo;
        if (!adjunto.isEmpty()) argumentos << QStringLiteral("--attach") << adjunto;
        return QProcess::startDetached(QStringLiteral("xdg-email"), argumentos);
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
