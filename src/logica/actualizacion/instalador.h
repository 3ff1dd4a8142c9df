#pragma once
#include <QString>
#include <QStringList>

#include "core/clienteHttp.h"

// Las bibliotecas que el instalador baja, en su orden.
extern const QStringList kBibliotecasInstalacion;

// La instalación sin ventanas: bajar las bibliotecas a la carpeta del programa,
// copiarlas con el ejecutable a la carpeta elegida e iniciar esa copia.
class Instalador {
  public:
    void FijarProgreso(ProgresoHttp progreso) { cliente_.FijarProgreso(std::move(progreso)); }

    // Baja un archivo; si falla muestra el texto del error y devuelve false. El
    // archivo anterior queda intacto y no queda ninguno a medias.
    bool DescargarArchivo(const QString& url, const QString& archivo);
    // False cuando una descarga falló (su mensaje ya se mostró): lo demás no se
    // hace. Una copia que falla lanza ErrorAplicacion.
    bool Instalar(const QString& destino);
    // Copia el archivo (reemplaza el destino y crea su carpeta); lanza si falla.
    static void CopiarArchivo(const QString& origen, const QString& destino);

  private:
    ClienteHttp cliente_;
};
