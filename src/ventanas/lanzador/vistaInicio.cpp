/*
 * Builds a frameless splash widget with the launcher image and a bold "starting" notice. The image
 * is loaded only when splash.jpg exists in the application folder, and a load failure is only
 * logged. Mostrar sizes, centers and paints the widget before returning.
 */
#include "ventanas/lanzador/vistaInicio.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "componentes/plataforma/cargarImagen.h"
#include "core/errores.h"
#include "core/funciones.h"
#include "core/registros.h"

TfmInicio::TfmInicio(QWidget* padre) : QWidget(padre, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("fmInicio"));
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("TfmInicio { background: white; }"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    laInicio = new QLabel(QStringLiteral("Iniciando el programa..."), this);
    laInicio->setObjectName(QStringLiteral("laInicio"));
    laInicio->setAlignment(Qt::AlignCenter);
    QFont negrita = laInicio->font();
    negrita.setBold(true);
    laInicio->setFont(negrita);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(Image1, 1);
    principal->addWidget(laInicio);
    // Sets the minimum width; the layout gives the image whatever space is left.
    setMinimumWidth(454);
    try {
        if (QFileInfo::exists(DirectorioAplicacion() + QStringLiteral("splash.jpg")))
            CargarImagen(Image1, QStringLiteral("splash.jpg"));
    } catch (const std::exception& e) {
        // Sin imagen el aviso alcanza.
        RegistrarError(e);
    }
}

void TfmInicio::Mostrar() {
    // The size is fixed before show and before centering, so the centering uses the final size.
    adjustSize();
    show();
    if (const QScreen* pantalla = screen())
        move(pantalla->availableGeometry().center() - rect().center());
    raise();
    // The pending show and paint are flushed so the notice is visible before the caller moves on
    // to blocking work.
    QCoreApplication::processEvents();
    repaint();
}
