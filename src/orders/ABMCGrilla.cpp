#include "ABMCGrilla.h"

#include "ventanaUnica.h"

TFormGrilla::TFormGrilla(QWidget* padre) : QWidget(padre) {
    setObjectName(NombreVentana(staticMetaObject));
    setWindowTitle(QStringLiteral("Lista de Precios"));
}

void TFormGrilla::CargarPedido(int, int) {}

TFormGrilla* MostrarFormGrilla(QMdiArea* area) { return MostrarVentanaUnica<TFormGrilla>(area); }
