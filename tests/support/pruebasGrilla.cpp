#include "support/pruebasGrilla.h"

#include <QFile>

#include "componentes/grilla/grilla.h"

ModeloMemoria* CrearCatalogo(QObject* padre) {
    auto* modelo = new ModeloMemoria(
        {{QStringLiteral("articulo"), QStringLiteral("CODIGO"), TipoCampo::Texto, {}},
         {QStringLiteral("descripcion"), QStringLiteral("DESCRIPCION"), TipoCampo::Texto, {}},
         {QStringLiteral("precio"), QStringLiteral("PRECIO"), TipoCampo::Real,
          QStringLiteral(" ,0.00;- ,0.00")},
         {QStringLiteral("stock"), QStringLiteral("STOCK"), TipoCampo::Entero, {}},
         {QStringLiteral("oferta"), QStringLiteral("OFERTA"), TipoCampo::Texto, {}},
         {QStringLiteral("fecha"), QStringLiteral("FECHA"), TipoCampo::FechaHora, {}}},
        padre);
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
    grilla->FijarModelo(modelo);
    grilla->AgregarColumna(QStringLiteral("articulo"), 100);
    grilla->AgregarColumna(QStringLiteral("descripcion"), 150);
    grilla->AgregarColumna(QStringLiteral("precio"), 90);
    grilla->AgregarColumna(QStringLiteral("stock"), 60);
    grilla->AgregarColumna(QStringLiteral("oferta"), 50, false);
    FormCreate();
}

QByteArray LeerArchivo(const QString& archivo) {
    QFile entrada(archivo);
    return entrada.open(QIODevice::ReadOnly) ? entrada.readAll() : QByteArray();
}
