/*
 * Builds five list windows that carry only an object name and a title. Each constructor hands its
 * own staticMetaObject to Preparar, so the name comes from that class through NombreVentana, while
 * the title literal is read as UTF-8.
 */
#include "ABMCGRILLA2.h"

namespace {
void Preparar(QWidget* ventana, const QMetaObject& clase, const char* titulo) {
    ventana->setObjectName(NombreVentana(clase));
    ventana->setWindowTitle(QString::fromUtf8(titulo));
}
}  // namespace

TfmGRCompras::TfmGRCompras(QWidget* padre) : QWidget(padre) {
    Preparar(this, staticMetaObject, "Facturas");
}

TfmGRPresupuestosPropios::TfmGRPresupuestosPropios(QWidget* padre) : QWidget(padre) {
    Preparar(this, staticMetaObject, "Pedidos");
}

TfmGRPresupuestosTerceros::TfmGRPresupuestosTerceros(QWidget* padre) : QWidget(padre) {
    Preparar(this, staticMetaObject, "Presupuestos a Terceros");
}

TfmGRClientesCC::TfmGRClientesCC(QWidget* padre) : QWidget(padre) {
    Preparar(this, staticMetaObject, "Cuenta Corriente");
}

TfmGRAcopios::TfmGRAcopios(QWidget* padre) : QWidget(padre) {
    Preparar(this, staticMetaObject, "Acopios");
}
