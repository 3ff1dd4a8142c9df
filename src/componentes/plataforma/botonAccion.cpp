/*
 * Keeps a button in step with an action and sizes buttons. VincularBoton copies the action's text,
 * icon, enabled state and visibility now and on each changed signal. A click triggers the action
 * only while it is enabled.
 */
#include "componentes/plataforma/botonAccion.h"

#include <QAbstractButton>
#include <QAction>
#include <QSize>
#include <algorithm>

namespace {
void Copiar(QAbstractButton* boton, QAction* accion) {
    boton->setText(accion->text());
    boton->setIcon(accion->icon());
    boton->setEnabled(accion->isEnabled());
    boton->setVisible(accion->isVisible());
}
}  // namespace

void VincularBoton(QAbstractButton* boton, QAction* accion) {
    Copiar(boton, accion);
    QObject::connect(accion, &QAction::changed, boton, [boton, accion] { Copiar(boton, accion); });
    QObject::connect(boton, &QAbstractButton::clicked, accion, [accion] {
        if (accion->isEnabled()) accion->trigger();
    });
}

void TamanioDisenoOMasAncho(QAbstractButton* boton, const QSize& diseno) {
    // Keeps the design height and widens only when needed: a 75x25 design with a hint width of 90
    // becomes 90x25.
    boton->setFixedSize(std::max(diseno.width(), boton->sizeHint().width()), diseno.height());
}
