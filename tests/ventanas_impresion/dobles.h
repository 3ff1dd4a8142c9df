#pragma once
#include <QByteArray>
#include <QString>

#include "logica/impreso/documentoPedido.h"
#include "support/dialogosFalsos.h"
#include "support/escritorioGrabado.h"
#include "support/impresorasFalsas.h"

// Los dobles del escritorio, las impresoras y los diálogos de archivos, instalados
// mientras vive.
class DoblesInstalados {
  public:
    EscritorioGrabado& escritorio() { return *escritorio_; }
    ImpresorasPdf& impresoras() { return *impresoras_; }
    DialogosFalsos& dialogos() { return *dialogos_; }

  private:
    EscritorioInstalado escritorio_;
    ImpresorasPdfInstaladas impresoras_;
    DialogosFalsosInstalados dialogos_;
};

// Un documento de muestra del tipo dado con n líneas.
DocumentoPedido Muestra(TipoPedido tipo, int lineas);
// Cuántas veces aparece una página en un PDF de Qt.
int PaginasPdf(const QByteArray& pdf);
QByteArray LeerArchivo(const QString& archivo);
