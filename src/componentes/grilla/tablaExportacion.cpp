/*
 * Captures what an export needs from a grid: its visible columns and the chosen grid rows,
 * translated to model rows when constructed. Later reads of cell text go straight to the model, so
 * they no longer depend on the proxy's order or filters.
 */
#include "componentes/grilla/tablaExportacion.h"

#include "componentes/grilla/grilla.h"

TablaExportacion::TablaExportacion(const Grilla& grilla, const QList<int>& filas)
    : modelo_(grilla.Modelo()) {
    for (const int c : grilla.ColumnasVisibles()) {
        const int campo = grilla.Proxy()->CampoColumna(c);
        // ultima compares the column's position with the total count, so a hidden column in the
        // last position makes no visible column last.
        columnas_.push_back({c, campo, modelo_->Campos()[campo].tipo, grilla.CampoColumna(c),
                             grilla.TituloColumna(c), grilla.AnchoColumna(c),
                             grilla.PosicionColumna(c) + 1 == grilla.CantidadColumnas()});
    }
    filas_.reserve(static_cast<size_t>(filas.size()));
    // Translated now, so a later re-sort or filter in the grid does not change what gets exported.
    for (const int fila : filas) filas_.push_back(grilla.Proxy()->FilaModelo(fila));
}

namespace {
QList<int> TodasLasFilas(const Grilla& grilla) {
    QList<int> filas;
    filas.reserve(grilla.CantidadFilas());
    for (int f = 0; f < grilla.CantidadFilas(); ++f) filas << f;
    return filas;
}
}  // namespace

TablaExportacion::TablaExportacion(const Grilla& grilla)
    : TablaExportacion(grilla, TodasLasFilas(grilla)) {}

// Resizes the caller's vector to the column count so it can be reused from row to row.
void TablaExportacion::Textos(int fila, std::vector<QString>& textos) const {
    textos.resize(columnas_.size());
    const int filaModelo = FilaModelo(fila);
    for (size_t i = 0; i < columnas_.size(); ++i)
        textos[i] = modelo_->TextoVisible(filaModelo, columnas_[i].campo);
}
