#pragma once
#include <QString>

// "<base>/tarvinex-<usuario>/", modo 0700: una carpeta compartida como /tmp no
// deja que otro usuario vea ni adelante los archivos del programa. Lanza
// ErrorAplicacion cuando la carpeta no se puede usar.
QString CarpetaTemporalPropia(const QString& base);

// La carpeta temporal del programa dentro de la del sistema (adjuntos de correo,
// copias de paso), terminada en "/".
QString CarpetaTemporalSistema();
