#include "support/escritorioGrabado.h"

bool EscritorioGrabado::Abrir(const QString& archivoOUrl) {
    abiertos << archivoOUrl;
    return true;
}

bool EscritorioGrabado::ComponerCorreo(const QString& asunto, const QString& cuerpo,
                                       const QString& adjunto) {
    correos.append({asunto, cuerpo, adjunto});
    return hayCorreo;
}

void PrintTo(const EscritorioGrabado::Correo& correo, std::ostream* salida) {
    *salida << '{' << correo.asunto.toStdString() << " | " << correo.cuerpo.toStdString() << " | "
            << correo.adjunto.toStdString() << '}';
}
