#pragma once
#include <QString>

// Certificado autofirmado para 127.0.0.1 con una clave EC nueva, escrito en dos
// archivos PEM. Lanza ErrorAplicacion si algo falla.
void CrearCertificado(const QString& archivoCertificado, const QString& archivoClave);
