#pragma once
#include <QString>
#include <QStringList>

#include "support/carpetaPrograma.h"

// Copia a la carpeta del programa los dibujos que el programa busca en ella: los
// iconos de la barra principal, "banner.jpg" y "splash.jpg".
void CopiarDibujos(const CarpetaPrograma& carpeta);
QString DibujoGenerado(const QString& nombre);  // ruta del dibujo en la carpeta de la compilación

// "Errores.log" de la carpeta del programa; vacío si no existe.
QString RegistroErrores(const CarpetaPrograma& carpeta);
