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

    // Una descarga que falló; la ventana la muestra en un cuadro sin título.
    class ErrorDescarga : public ErrorAplicacion {
      public:
        using ErrorAplicacion::ErrorAplicacion;
    };

    // Baja un archivo: si la descarga falla lanza ErrorDescarga; si falla guardarlo,
    // ErrorAplicacion con la causa. El archivo anterior queda intacto y no queda ninguno
    // a medias.
    void DescargarArchivo(const QString& url, const QString& archivo);
    // La primera descarga que falla detiene todo lo demás; una copia que falla lanza
    // ErrorAplicacion.
    void Instalar(const QString& destino);
    // Copia el archivo (reemplaza el destino y crea su carpeta); lanza si falla.
    static void CopiarArchivo(const QString& origen, const QString& destino);

  private:
    ClienteHttp cliente_;
};
