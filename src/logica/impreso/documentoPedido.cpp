/*
 * Loads a saved order from the database and turns its numbers, dates and order code into text for
 * the printed document. CargarDocumentoPedido reads the header first, so a missing or deleted
 * order throws before any lines are read, and then reads the detail lines. TextoNumero rounds
 * through RedondearCentesimos before printing. TextoNumero and TextoFecha take their separators
 * from the default locale on every call.
 */
#include "logica/impreso/documentoPedido.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <charconv>
#include <cmath>

#include "core/baseDatos.h"
#include "core/errores.h"

namespace {

CabeceraPedido LeerCabecera(BaseDatos& base, int pedido) {
    Sentencia consulta(
        base, QStringLiteral("select * from cd_pedidos where pedido = ? and borrado = 'N'"));
    consulta.Enlazar(1, pedido);
    // Only the first matching row is stepped to and copied.
    if (!consulta.Paso())
        throw ErrorAplicacion(QStringLiteral("No existe el pedido %1").arg(pedido));
    CabeceraPedido cabecera;
    CopiarCampos(consulta, cabecera);
    return cabecera;
}

std::vector<LineaPedido> LeerLineas(BaseDatos& base, int pedido) {
    Sentencia consulta(base, QStringLiteral("select * from cd_detalle_pedidos "
                                            "where pedido = ? and borrado = 'N' order by rowid"));
    consulta.Enlazar(1, pedido);
    std::vector<LineaPedido> lineas;
    while (consulta.Paso()) {
        LineaPedido linea;
        CopiarCampos(consulta, linea);
        lineas.push_back(std::move(linea));
    }
    return lineas;
}

// Redondeo a centésimos como lo hace el cálculo original: el cociente por la constante
// 0.01 (algo mayor que un centésimo) en precisión extendida, al entero más cercano (los
// empates al par) y de vuelta por la misma constante.
double RedondearCentesimos(double x) {
    const long double constante = 0.01;
    const long double cociente = std::nearbyint(static_cast<long double>(x) / constante);
    const double resultado = static_cast<double>(cociente * constante);
    return resultado == 0 ? 0.0 : resultado;  // sin "-0"
}

QChar SeparadorFecha() {
    // Takes the first character of the short date pattern that is not a letter, a quote or a
    // blank: "dd/MM/yyyy" gives '/', and "dd.MM.yy" gives '.'. A pattern with no such character
    // falls back to '/'.
    for (const QChar c : QLocale().dateFormat(QLocale::ShortFormat))
        if (!c.isLetter() && c != QLatin1Char('\'') && !c.isSpace()) return c;
    return QLatin1Char('/');
}

}  // namespace

DocumentoPedido CargarDocumentoPedido(BaseDatos& base, int pedido) {
    DocumentoPedido documento;
    documento.cabecera = LeerCabecera(base, pedido);
    documento.lineas = LeerLineas(base, pedido);
    return documento;
}

QString TextoNumero(double x) {
    const double redondeado = RedondearCentesimos(x);
    char texto[64];
    const auto fin =
        std::to_chars(texto, texto + sizeof texto, redondeado, std::chars_format::general, 15);
    QString numero = QString::fromLatin1(texto, fin.ptr - texto);
    // Only the '.' is swapped, so "1234.5" becomes "1234,5" under a comma locale; no thousands
    // separator is added.
    numero.replace(QLatin1Char('.'), QLocale().decimalPoint());
    return numero;
}

QString TextoImporte(double x) { return QLatin1Char(' ') + TextoNumero(x); }

QString TextoFecha(const QDate& fecha) {
    if (!fecha.isValid()) return {};
    const QChar separador = SeparadorFecha();
    // Day and month are padded to two digits and the year to four, so day 5 gives "05" and year
    // 987 gives "0987".
    const auto dosCifras = [](int n) {
        return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    };
    return dosCifras(fecha.day()) + separador + dosCifras(fecha.month()) + separador +
           QStringLiteral("%1").arg(fecha.year(), 4, 10, QLatin1Char('0'));
}

QString NombreArchivoPedido(const QString& codigoPedido) {
    QString nombre = codigoPedido;
    // Removing the path separators and NUL keeps the code from naming another folder, so "A/12"
    // gives "A12". A code made only of those characters ends up empty and becomes "pedido".
    nombre.remove(QLatin1Char('/'));
    nombre.remove(QLatin1Char('\\'));
    nombre.remove(QChar(u'\0'));
    return nombre.isEmpty() ? QStringLiteral("pedido") : nombre;
}
