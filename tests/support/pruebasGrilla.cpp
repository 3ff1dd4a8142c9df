/*
 * Test helpers for grid windows. CrearCatalogo builds a four-row in-memory model whose rows mix
 * negative prices, zero and null stock, empty text and a missing date, covering the edge cases.
 * TfmPrueba puts that model in a MarcoGrilla with fixed columns. CeldaConTextoEntero draws one
 * cell twice through the grid's delegate to tell whether its text was cut off. LeerArchivo reads a
 * file whole for tests that compare exported output.
 */
#include "support/pruebasGrilla.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>

#include "componentes/grilla/grilla.h"

ModeloMemoria* CrearCatalogo(QObject* padre) {
    // Each field gives the model name, the header, the type and an optional format; only precio
    // has a format, and it is passed as is.
    auto* modelo = new ModeloMemoria(
        {{QStringLiteral("articulo"), QStringLiteral("CODIGO"), TipoCampo::Texto, {}},
         {QStringLiteral("descripcion"), QStringLiteral("DESCRIPCION"), TipoCampo::Texto, {}},
         {QStringLiteral("precio"), QStringLiteral("PRECIO"), TipoCampo::Real,
          QStringLiteral(" ,0.00;- ,0.00")},
         {QStringLiteral("stock"), QStringLiteral("STOCK"), TipoCampo::Entero, {}},
         {QStringLiteral("oferta"), QStringLiteral("OFERTA"), TipoCampo::Texto, {}},
         {QStringLiteral("fecha"), QStringLiteral("FECHA"), TipoCampo::FechaHora, {}}},
        padre);
    // Dates of the other rows are taken as offsets of one day from this one, so their order is B2
    // after A1 after D4.
    const QDateTime marzo(QDate(2024, 3, 5), QTime(0, 0));
    modelo->FijarFilas({
        {QStringLiteral("A1"), QStringLiteral("Tornillo"), 1234.5, 10, QStringLiteral("S"), marzo},
        {QStringLiteral("B2"), QStringLiteral("Tuerca \"hex\""), 2.25, 0, QStringLiteral("N"),
         marzo.addDays(1)},
        {QStringLiteral("C3"), QStringLiteral("Arandela; plana"), -3.0, 5, QString(), QVariant()},
        {QStringLiteral("D4"), QStringLiteral("Clavo"), 0.5, QVariant(), QStringLiteral("N"),
         marzo.addDays(-1)},
    });
    return modelo;
}

TfmPrueba::TfmPrueba(const QString& titulo, const OpcionesMarco& opciones)
    : MarcoGrilla(opciones), modelo(CrearCatalogo(this)) {
    setObjectName(QStringLiteral("fmPrueba"));
    setWindowTitle(titulo);
    // The model is set before the columns are added, so each AgregarColumna names a field that
    // already exists.
    grilla->FijarModelo(modelo);
    grilla->AgregarColumna(QStringLiteral("articulo"), 100);
    grilla->AgregarColumna(QStringLiteral("descripcion"), 150);
    grilla->AgregarColumna(QStringLiteral("precio"), 90);
    grilla->AgregarColumna(QStringLiteral("stock"), 60);
    // The third argument false sets this column apart from the other four, as the one the header
    // describes as hidden.
    grilla->AgregarColumna(QStringLiteral("oferta"), 50, false);
    // Runs after all the columns are defined.
    FormCreate();
}

QByteArray LeerArchivo(const QString& archivo) {
    QFile entrada(archivo);
    // A missing file and an empty file both give an empty QByteArray.
    return entrada.open(QIODevice::ReadOnly) ? entrada.readAll() : QByteArray();
}

namespace {
QImage DibujoCelda(const Grilla& grilla, const QModelIndex& indice, QSize tamanio) {
    QImage imagen(tamanio, QImage::Format_ARGB32);
    // A white background makes the two drawings comparable pixel for pixel.
    imagen.fill(Qt::white);
    QStyleOptionViewItem opcion;
    opcion.initFrom(&grilla);
    // Focus and hover are cleared so that the drawing depends only on the cell's content and row
    // style.
    opcion.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    opcion.rect = QRect(QPoint(0, 0), tamanio);
    opcion.font = grilla.font();
    opcion.fontMetrics = QFontMetrics(opcion.font);
    // The grid's elide mode is copied so that the delegate cuts the text the same way the grid
    // does.
    opcion.textElideMode = grilla.textElideMode();
    QPainter pintor(&imagen);
    grilla.itemDelegate()->paint(&pintor, opcion, indice);
    return imagen;
}
}  // namespace

// Se dibuja la celda con su ancho y con mucho más: con el texto entero, lo que entra en
// su ancho es igual en los dos dibujos; recortado, el angosto lleva "…" al final.
bool CeldaConTextoEntero(const Grilla& grilla, int fila, int columna) {
    const QModelIndex indice = grilla.Proxy()->index(fila, columna);
    // Example: for a 90×20 cell, the second drawing is 490×20, and its left 90×20 is compared with
    // the first.
    const QSize celda = grilla.visualRect(indice).size();  // sin la línea de la cuadrícula
    const QImage angosta = DibujoCelda(grilla, indice, celda);
    const QImage ancha = DibujoCelda(grilla, indice, celda + QSize(400, 0));
    return angosta == ancha.copy(QRect(QPoint(0, 0), celda));
}
