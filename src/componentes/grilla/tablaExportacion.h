#pragma once
#include <QList>
#include <QString>
#include <vector>

#include "componentes/grilla/modeloGrilla.h"

class Grilla;

// Una columna visible de la grilla tal como se exporta.
struct ColumnaExportada {
    int columna;  // en la grilla
    int campo;    // en el modelo
    TipoCampo tipo;
    QString nombreCampo;
    QString titulo;
    int ancho;
    bool ultima;  // la última de la grilla por posición, visible o no
};

// Lo que se exporta de una grilla, tomado en el hilo de la ventana: las columnas
// visibles por posición y las filas del modelo en el orden de la grilla. Las celdas se
// leen después del modelo, que no cambia mientras se exporta, con el texto que muestra
// la grilla; cada escritor pide cada texto una sola vez.
class TablaExportacion {
  public:
    // Todas las filas que se ven, en su orden.
    explicit TablaExportacion(const Grilla& grilla);
    // Esas filas de la grilla, en ese orden.
    TablaExportacion(const Grilla& grilla, const QList<int>& filas);

    const ModeloGrilla& Modelo() const { return *modelo_; }
    const std::vector<ColumnaExportada>& Columnas() const { return columnas_; }
    int CantidadFilas() const { return static_cast<int>(filas_.size()); }
    int FilaModelo(int fila) const { return filas_[static_cast<size_t>(fila)]; }

    // El texto de la celda como lo muestra la grilla.
    QString Texto(int fila, const ColumnaExportada& columna) const {
        return modelo_->TextoVisible(FilaModelo(fila), columna.campo);
    }
    // Los textos de la fila, uno por columna.
    void Textos(int fila, std::vector<QString>& textos) const;

  private:
    const ModeloGrilla* modelo_;
    std::vector<ColumnaExportada> columnas_;
    std::vector<int> filas_;
};
