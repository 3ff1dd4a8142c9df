/*
 * Replaces the desktop for tests: it records each request to open something and each mail
 * composition, and reports that opening worked. When hayCorreo is false, it fails mail composition
 * the same way as a desktop with no mail program.
 */
#include "support/escritorioGrabado.h"

#include "core/errores.h"

bool EscritorioGrabado::Abrir(const QString& archivoOUrl) {
    abiertos << archivoOUrl;
    return true;
}

void EscritorioGrabado::ComponerCorreo(const QString& asunto, const QString& cuerpo,
                                       const QString& adjunto) {
    // The mail is stored before the possible throw, so a test can check what was attempted even
    // when the composition fails.
    correos.append({asunto, cuerpo, adjunto});
    if (!hayCorreo)
        throw ErrorAplicacion(FraseSalidaCorreo(kCorreoSinPrograma, adjunto),
                              QStringLiteral("xdg-email: sin programa de correo"));
}

void PrintTo(const EscritorioGrabado::Correo& correo, std::ostream* salida) {
    *salida << '{' << correo.asunto.toStdString() << " | " << correo.cuerpo.toStdString() << " | "
            << correo.adjunto.toStdString() << '}';
}
