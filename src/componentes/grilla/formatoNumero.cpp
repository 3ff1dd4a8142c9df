/*
 * Formats a double by splitting the pattern on ";", reading each section into prefix, suffix,
 * digit counts and a thousands flag, then rendering the absolute value with those counts and the
 * locale's separators. The zero test rounds with the first section's maximum decimals and runs
 * before the sign check, so a tiny negative value uses the zero section, or the first one, without
 * a minus. Negative values use the second section or a "-" followed by the first. An empty pattern
 * and non-finite values fall back to TextoNumero.
 */
#include "componentes/grilla/formatoNumero.h"

#include <QStringList>
#include <cmath>

namespace {
struct Seccion {
    QString prefijo;
    QString sufijo;
    int enterosMinimos = 0;
    int decimalesMinimos = 0;
    int decimalesMaximos = 0;
    bool miles = false;
};

bool EsDelNumero(QChar c) {
    return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char(',') ||
           c == QLatin1Char('.');
}

// The prefix is everything before the first pattern character and the suffix everything after the
// last; " ,0.00" gives prefix " ", thousands on, one mandatory integer digit and two decimals,
// both minimum and maximum.
Seccion LeerSeccion(const QString& texto) {
    Seccion seccion;
    qsizetype inicio = 0;
    while (inicio < texto.size() && !EsDelNumero(texto[inicio])) ++inicio;
    qsizetype fin = texto.size();
    while (fin > inicio && !EsDelNumero(texto[fin - 1])) --fin;
    seccion.prefijo = texto.left(inicio);
    seccion.sufijo = texto.mid(fin);
    bool decimales = false;
    for (qsizetype i = inicio; i < fin; ++i) {
        const QChar c = texto[i];
        if (c == QLatin1Char('.')) {
            decimales = true;
        } else if (c == QLatin1Char(',')) {
            seccion.miles = true;
        } else if (decimales) {
            // The minimum tracks the place of the last '0' after the point, so ".0#" gives maximum
            // 2 and minimum 1, and ".#0" gives 2 and 2.
            ++seccion.decimalesMaximos;
            if (c == QLatin1Char('0')) seccion.decimalesMinimos = seccion.decimalesMaximos;
        } else if (c == QLatin1Char('0')) {
            ++seccion.enterosMinimos;
        }
    }
    return seccion;
}

QString Agrupar(const QString& enteros, const QString& separador) {
    QString resultado;
    const qsizetype largo = enteros.size();
    for (qsizetype i = 0; i < largo; ++i) {
        // A separator goes before each digit whose count of remaining digits is a multiple of
        // three: "1234567" becomes "1,234,567".
        if (i > 0 && (largo - i) % 3 == 0) resultado += separador;
        resultado += enteros[i];
    }
    return resultado;
}

QString Aplicar(double absoluto, const Seccion& seccion, const QLocale& idioma) {
    // The 'f' conversion rounds to the maximum decimals, and trailing zeros are then cut down to
    // the minimum: 2.5 with "0.0#" gives "2.50" and then "2.5".
    QString cifras = QString::number(absoluto, 'f', seccion.decimalesMaximos);
    QString enteros = cifras.section(QLatin1Char('.'), 0, 0);
    QString decimales = cifras.section(QLatin1Char('.'), 1, 1);
    while (decimales.size() > seccion.decimalesMinimos && decimales.endsWith(QLatin1Char('0')))
        decimales.chop(1);
    // With no mandatory integer digit a zero integer part disappears, so 0.5 with "#.00" prints
    // ".50".
    if (enteros == QLatin1String("0") && seccion.enterosMinimos == 0) enteros.clear();
    while (enteros.size() < seccion.enterosMinimos) enteros.prepend(QLatin1Char('0'));
    if (seccion.miles) enteros = Agrupar(enteros, idioma.groupSeparator());
    QString numero = enteros;
    if (!decimales.isEmpty()) numero += idioma.decimalPoint() + decimales;
    return seccion.prefijo + numero + seccion.sufijo;
}
}  // namespace

QString FormatoNumero(double valor, const QString& formato, const QLocale& idioma) {
    if (formato.isEmpty() || !std::isfinite(valor)) return TextoNumero(valor, idioma);
    const QStringList secciones = formato.split(QLatin1Char(';'));
    const Seccion primera = LeerSeccion(secciones[0]);
    const double escala = std::pow(10.0, primera.decimalesMaximos);
    // With "0.00", -0.004 rounds to zero and is shown through the zero section, with no sign.
    const bool cero = std::round(std::fabs(valor) * escala) == 0.0;
    if (cero) {
        const bool hayCero = secciones.size() > 2 && !secciones[2].isEmpty();
        return Aplicar(0.0, hayCero ? LeerSeccion(secciones[2]) : primera, idioma);
    }
    if (valor < 0) {
        if (secciones.size() > 1 && !secciones[1].isEmpty())
            return Aplicar(-valor, LeerSeccion(secciones[1]), idioma);
        // Without its own negative section the value keeps the first section's prefix, and the
        // minus goes in front of that prefix.
        return QLatin1Char('-') + Aplicar(-valor, primera, idioma);
    }
    return Aplicar(valor, primera, idioma);
}

QString TextoNumero(double valor, const QLocale& idioma) {
    QLocale sinMiles(idioma);
    sinMiles.setNumberOptions(QLocale::OmitGroupSeparator);
    return sinMiles.toString(valor, 'g', 15);
}
