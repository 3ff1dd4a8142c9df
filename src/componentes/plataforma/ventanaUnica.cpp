/*
 * Keeps one MDI child per name. A child is found by its widget's object name and brought back, or
 * else created, named, and added so that closing it frees it.
 */
#include "componentes/plataforma/ventanaUnica.h"

#include <QMdiSubWindow>

#include "componentes/plataforma/ventanasMdi.h"

namespace {
QMdiSubWindow* Buscar(QMdiArea* area, const QString& nombre) {
    for (QMdiSubWindow* marco : area->subWindowList()) {
        // Frames without a widget are skipped, and the first match wins.
        if (marco->widget() && marco->widget()->objectName() == nombre) return marco;
    }
    return nullptr;
}

void Restaurar(QMdiArea* area, QMdiSubWindow* marco) {
    // Only a minimized frame returns to normal; a maximized one stays maximized.
    if (marco->isMinimized()) marco->showNormal();
    marco->show();
    marco->widget()->show();
    area->setActiveSubWindow(marco);
    marco->raise();
    marco->update();
}
}  // namespace

QString NombreVentana(const QMetaObject& clase) {
    return QString::fromLatin1(clase.className()).mid(1);
}

QWidget* MostrarVentanaUnica(QMdiArea* area, const QString& nombre,
                             const std::function<QWidget*()>& crear) {
    ComportamientoWindows(area);
    if (QMdiSubWindow* marco = Buscar(area, nombre)) {
        Restaurar(area, marco);
        return marco->widget();
    }
    QWidget* ventana = crear();
    ventana->setObjectName(nombre);
    QMdiSubWindow* marco = area->addSubWindow(ventana);
    // Closing frees the frame, so the next call for this name creates a new window.
    marco->setAttribute(Qt::WA_DeleteOnClose);
    ventana->show();
    area->setActiveSubWindow(marco);
    return ventana;
}
