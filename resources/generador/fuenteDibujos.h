#pragma once
#include <QFont>
#include <QString>

// La letra de los textos de los dibujos. Tiene que estar instalada (paquete
// fonts-dejavu-core): con otra en su lugar los textos no entran donde se los pensó.
inline const QString kFamiliaDibujos = QStringLiteral("DejaVu Sans");

QFont FuenteDibujos(int pixeles, bool negrita);

// Verdadero si la familia está instalada, es decir, si Qt la usa tal cual y no la
// reemplaza por la que tenga más parecida.
bool FuenteInstalada(const QString& familia);
