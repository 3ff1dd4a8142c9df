/*
 * Routes exceptions that escape event handlers. Aplicacion::notify and Protegido catch
 * std::exception and pass it to ExcepcionAplicacion. ExcepcionAplicacion only logs the exception
 * while a main window exists; otherwise it shows an error message box. The constructor sets C
 * library numbers to use a dot and sets the program icon.
 */
#include "componentes/plataforma/aplicacion.h"

#include <QWidget>
#include <algorithm>

#include "componentes/plataforma/estiloVentanas.h"
#include "componentes/plataforma/ventanaPrincipal.h"
#include "core/errores.h"
#include "core/idiomaProceso.h"
#include "core/mensajes.h"
#include "core/registros.h"

namespace {

// La ventana principal es una ventana de primer nivel mientras existe.
bool HayVentanaPrincipal() {
    const QWidgetList ventanas = QApplication::topLevelWidgets();
    return std::any_of(ventanas.begin(), ventanas.end(), [](QWidget* ventana) {
        // Checks every top-level widget, hidden ones included, for a VentanaPrincipal.
        return dynamic_cast<VentanaPrincipal*>(ventana) != nullptr;
    });
}

}  // namespace

void ExcepcionAplicacion(const std::exception& e) {
    if (HayVentanaPrincipal()) {
        RegistrarError(e);
        return;
    }
    MostrarMensaje(TipoMensaje::Error, QApplication::applicationName(), TextoExcepcion(e));
}

void Protegido(const std::function<void()>& manejador) {
    try {
        manejador();
    } catch (const std::exception& e) {
        ExcepcionAplicacion(e);
    }
}

Aplicacion::Aplicacion(int& argc, char** argv) : QApplication(argc, argv) {
    NumerosConPuntoEnLaBibliotecaC();
    FijarIconoDelPrograma();
}

bool Aplicacion::notify(QObject* destino, QEvent* evento) {
    try {
        return QApplication::notify(destino, evento);
    } catch (const std::exception& e) {
        ExcepcionAplicacion(e);
    }
    // After a caught exception, the event is reported as not handled.
    return false;
}
