#pragma once
#include <QString>
#include <QStringList>
#include <memory>

#include "core/plataforma.h"
#include "support/carpetaPrograma.h"

// Copia a la carpeta del programa los dibujos que el programa busca en ella: los
// iconos de la barra principal, "banner.jpg" y "splash.jpg".
void CopiarDibujos(const CarpetaPrograma& carpeta);
QString DibujoGenerado(const QString& nombre);  // ruta del dibujo en la carpeta de la compilación

// "Errores.log" de la carpeta del programa; vacío si no existe.
QString RegistroErrores(const CarpetaPrograma& carpeta);

// Anota lo que el programa pidió abrir al escritorio.
class EscritorioGrabado : public Escritorio {
  public:
    bool Abrir(const QString& archivoOUrl) override {
        abiertos << archivoOUrl;
        return true;
    }
    bool ComponerCorreo(const QString&, const QString&, const QString&) override { return true; }
    QStringList abiertos;
};

// Instala un escritorio grabado mientras vive.
class EscritorioInstalado {
  public:
    EscritorioInstalado();
    ~EscritorioInstalado();
    EscritorioGrabado* operator->() { return grabado_.get(); }

  private:
    std::shared_ptr<EscritorioGrabado> grabado_;
    std::shared_ptr<Escritorio> anterior_;
};
