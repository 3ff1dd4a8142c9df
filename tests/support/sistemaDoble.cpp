/*
 * A system double whose desktop and temp folders sit under base_, and which records the programs
 * it starts instead of launching them.
 */
#include "support/sistemaDoble.h"

#include <QCoreApplication>
#include <QDir>

QString SistemaDoble::CarpetaEscritorio() { return base_ + QStringLiteral("/Escritorio/"); }

QString SistemaDoble::CarpetaTemporal() {
    // The temp folder is created on demand; the desktop folder is not.
    QDir().mkpath(base_ + QStringLiteral("/tmp"));
    return base_ + QStringLiteral("/tmp/");
}

// Records the call and runs the test's hook before answering with iniciarBien.
bool SistemaDoble::Iniciar(const QString& programa, const QStringList& argumentos) {
    iniciados.emplace_back(programa, argumentos);
    if (alIniciar) alIniciar();
    return iniciarBien;
}

// nombreAplicacion_ is declared before sistema_, so the name is saved before the double is
// installed.
SistemaInstalado::SistemaInstalado(const QString& base)
    : nombreAplicacion_(QCoreApplication::applicationName()), sistema_(base) {}

// Runs before the member sistema_ is destroyed, so the name is restored before the earlier system
// returns.
SistemaInstalado::~SistemaInstalado() { QCoreApplication::setApplicationName(nombreAplicacion_); }
