#pragma once
#include <QObject>
#include <stdexcept>
#include <string>

// El hijo de `padre` con ese objectName y esa clase. Las ventanas guardan sus controles
// para sí: las pruebas los buscan por nombre. Sin él la prueba falla en ese punto.
template <class T>
T* Hijo(const QObject* padre, const char* nombre) {
    T* hijo = padre->findChild<T*>(QLatin1String(nombre));
    if (hijo == nullptr)
        throw std::runtime_error("No hay un hijo \"" + std::string(nombre) + "\" de esa clase");
    return hijo;
}
