#pragma once
#include <QString>
#include <QStringList>
#include <memory>

#include "core/carpetaTemporal.h"

// Lo que el lanzador y el instalador piden al sistema. Las pruebas instalan un doble.
class SistemaLanzador {
  public:
    virtual ~SistemaLanzador() = default;
    // Carpeta del escritorio del usuario (XDG), terminada en "/".
    virtual QString CarpetaEscritorio() = 0;
    // Carpeta temporal propia del usuario, terminada en "/"; lanza ErrorAplicacion
    // si no se puede crear o no es segura.
    virtual QString CarpetaTemporal() = 0;
    // Ruta completa del ejecutable que corre.
    virtual QString EjecutableEnCurso() = 0;
    // Inicia un programa sin esperarlo; false si no se pudo iniciar.
    virtual bool Iniciar(const QString& programa, const QStringList& argumentos) = 0;
};

// Instala el sistema y devuelve el anterior; vacío vuelve al real.
std::shared_ptr<SistemaLanzador> InstalarSistemaLanzador(std::shared_ptr<SistemaLanzador> sistema);
SistemaLanzador& SistemaLanzadorActual();

// Agrega el permiso de ejecución al archivo; lanza ErrorAplicacion si no puede.
void DarPermisoEjecucion(const QString& archivo);
// Da al archivo los permisos de lectura, escritura y ejecución del modelo (si
// existe) y después el de ejecución; lanza ErrorAplicacion si no puede.
void DarPermisosDeEjecutable(const QString& archivo, const QString& modelo);
