/*
 * Builds sample orders and reads test output: Muestra fills a fixed header plus n identical lines,
 * PaginasPdf counts page objects in raw PDF bytes, and LeerArchivo returns a file's bytes.
 */
#include "dobles.h"

#include <QFile>
#include <QRegularExpression>

// Each line adds 24.2 to total_carro, so three lines add 72.6 (within floating-point rounding);
// zero or negative lineas adds no lines.
DocumentoPedido Muestra(TipoPedido tipo, int lineas) {
    DocumentoPedido documento;
    documento.cabecera.tipo_pedido = tipo;
    documento.cabecera.codigo_pedido = QStringLiteral("COMPRA-123456");
    documento.cabecera.fecha = QDateTime(QDate(2024, 3, 5), QTime(9, 15));
    documento.cabecera.persona_contacto = QStringLiteral("Ana");
    documento.cabecera.telefono_contacto = QStringLiteral("555");
    for (int i = 0; i < lineas; ++i) {
        LineaPedido linea;
        linea.codigo = QStringLiteral("A%1").arg(i + 1);
        linea.descripcion = QStringLiteral("Artículo %1").arg(i + 1);
        linea.peso = 1.5;
        linea.iva = 21;
        linea.precio_original = 10;
        linea.precio_con_iva = 12.1;
        linea.cantidad = 2;
        linea.sub_total = 20;
        linea.importe_iva = 4.2;
        linea.precio_final = 24.2;
        documento.cabecera.total_carro += linea.precio_final;
        documento.lineas.push_back(linea);
    }
    return documento;
}

int PaginasPdf(const QByteArray& pdf) {
    // The lookahead skips the /Pages tree node so only leaf page objects count; Latin-1 maps each
    // byte to one character.
    static const QRegularExpression pagina(QStringLiteral("/Type\\s*/Page(?!s)"));
    return static_cast<int>(QString::fromLatin1(pdf).count(pagina));
}

QByteArray LeerArchivo(const QString& archivo) {
    QFile entrada(archivo);
    // An unopenable file yields an empty array.
    if (!entrada.open(QIODevice::ReadOnly)) return {};
    return entrada.readAll();
}
