#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <ostream>

#include "core/plataforma.h"
#include "support/instalado.h"

// Escritorio que anota lo que el programa le pide abrir y los correos que le pide
// preparar; contesta que abrió y, sin `hayCorreo`, falla como el escritorio sin
// programa de correo.
class EscritorioGrabado : public Escritorio {
  public:
    struct Correo {
        QString asunto, cuerpo, adjunto;
        bool operator==(const Correo&) const = default;
    };

    bool Abrir(const QString& archivoOUrl) override;
    void ComponerCorreo(const QString& asunto, const QString& cuerpo,
                        const QString& adjunto) override;

    QStringList abiertos;
    QList<Correo> correos;
    bool hayCorreo = true;
};

void PrintTo(const EscritorioGrabado::Correo& correo, std::ostream* salida);

using EscritorioInstalado = Instalado<EscritorioGrabado, Escritorio, &InstalarEscritorio>;
