#include "componentes/plataforma/aplicacion.h"

#include "componentes/plataforma/aspectoVentanas.h"
#include "componentes/plataforma/ventanaPrincipal.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/registros.h"

void ExcepcionAplicacion(const std::exception& e) {
    const QString texto = TextoExcepcion(e);
    if (fmMain) {
        RegistrarError(texto);
        return;
    }
    MostrarMensaje(TipoMensaje::Error, QApplication::applicationName(), texto);
}

void Protegido(const std::function<void()>& manejador) {
    try {
        manejador();
    } catch (const std::exception& e) {
        ExcepcionAplicacion(e);
    }
}

Aplicacion::Aplicacion(int& argc, char** argv) : QApplication(argc, argv) {
    FijarIconoDelPrograma();
}

bool Aplicacion::notify(QObject* destino, QEvent* evento) {
    try {
        return QApplication::notify(destino, evento);
    } catch (const std::exception& e) {
        ExcepcionAplicacion(e);
    }
    return false;
}
