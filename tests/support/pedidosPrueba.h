/*
 * Builders for purchase-order rows and headers used to assemble documents in tests. Linea copies
 * its arguments field by field, turning C strings into QString as UTF-8. Nothing is computed, so
 * the totals, VAT amount and final price given must already agree with each other for any test
 * that checks them. Cabecera fixes the order code, date and contact, so only the type, comments
 * and total vary.
 */
#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include "logica/impreso/documentoPedido.h"

// Filas de pedido para armar documentos en las pruebas.
inline LineaPedido Linea(const char* codigo, const char* descripcion, double peso, double iva,
                         double precio, double conIva, int cantidad, double subTotal,
                         double importeIva, double precioFinal) {
    // Each value is stored exactly as passed; for example, cantidad 3 with precio 2.0 does not
    // derive a sub_total of 6.
    LineaPedido linea;
    linea.codigo = QString::fromUtf8(codigo);
    linea.descripcion = QString::fromUtf8(descripcion);
    linea.peso = peso;
    linea.iva = iva;
    linea.precio_original = precio;
    linea.precio_con_iva = conIva;
    linea.cantidad = cantidad;
    linea.sub_total = subTotal;
    linea.importe_iva = importeIva;
    linea.precio_final = precioFinal;
    return linea;
}

inline CabeceraPedido Cabecera(TipoPedido tipo, const char* comentarios, double total) {
    CabeceraPedido cabecera;
    cabecera.tipo_pedido = tipo;
    // Fixed values, so every document built here has the same code, date and contact in its
    // output.
    cabecera.codigo_pedido = QStringLiteral("COMPRA-123456");
    cabecera.fecha = QDateTime(QDate(2024, 3, 5), QTime(9, 15));
    cabecera.persona_contacto = QStringLiteral("José");
    cabecera.telefono_contacto = QStringLiteral("555-1234");
    cabecera.comentarios = QString::fromUtf8(comentarios);
    cabecera.total_carro = total;
    return cabecera;
}
