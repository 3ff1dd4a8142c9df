#pragma once
#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include "componentes/grilla/informeGrilla.h"
#include "componentes/grilla/marcoGrilla.h"
#include "componentes/grilla/modeloGrilla.h"
#include "support/dialogosFalsos.h"
#include "support/escritorioGrabado.h"
#include "support/instalado.h"

// Catálogo chico: articulo "CODIGO", descripcion "DESCRIPCION", precio "PRECIO"
// (" ,0.00;- ,0.00"), stock "STOCK" (entero), oferta "OFERTA" y fecha "FECHA".
// Filas: A1 Tornillo 1234.5 10 S 05/03/2024, B2 Tuerca "hex" 2.25 0 N,
// C3 Arandela; plana -3 5 (vacía) sin fecha, D4 Clavo 0.5 nulo N.
ModeloMemoria* CrearCatalogo(QObject* padre = nullptr);

// Ventana de lista de prueba sobre el catálogo, con columnas articulo (100),
// descripcion (150), precio (90), stock (60) y oferta (50, oculta).
class TfmPrueba : public MarcoGrilla {
    Q_OBJECT
  public:
    explicit TfmPrueba(const QString& titulo = QStringLiteral("Facturas"),
                       const OpcionesMarco& opciones = {});
    ModeloMemoria* modelo;
};

// Presentador de informes que anota lo que se le pide.
class PresentadorGrabador : public PresentadorInforme {
  public:
    void Previsualizar(const InformeGrilla& informe, QWidget*) override {
        llamadas << QStringLiteral("Previsualizar ") + informe.Titulo();
    }
    void Imprimir(const InformeGrilla& informe, QWidget*) override {
        llamadas << QStringLiteral("Imprimir ") + informe.Titulo();
    }
    QStringList llamadas;
};

using PresentadorInstalado =
    Instalado<PresentadorGrabador, PresentadorInforme, &InstalarPresentadorInforme>;

QByteArray LeerArchivo(const QString& archivo);

class Grilla;
// La celda se dibuja con su texto entero, sin recortarlo con "…", con su ancho y el
// estilo de su fila (negrita o no).
bool CeldaConTextoEntero(const Grilla& grilla, int fila, int columna);
