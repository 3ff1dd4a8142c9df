#pragma once
#include <QByteArray>
#include <QString>

#include "modeloGrilla.h"

// Catálogo chico: articulo "CODIGO", descripcion "DESCRIPCION", precio "PRECIO"
// (" ,0.00;- ,0.00"), stock "STOCK" (entero), oferta "OFERTA" y fecha "FECHA".
// Filas: A1 Tornillo 1234.5 10 S 05/03/2024, B2 Tuerca "hex" 2.25 0 N,
// C3 Arandela; plana -3 5 (vacía) sin fecha, D4 Clavo 0.5 nulo N.
ModeloMemoria* CrearCatalogo(QObject* padre = nullptr);

QByteArray LeerArchivo(const QString& archivo);
