/*
 * Table-driven checks of FormatoNumero, which renders a value through a format pattern and a
 * locale, and of TextoNumero, which gives plain locale text. Each CasoFormato pairs a value, a
 * pattern and a language with the exact expected text. The cases show that ';' splits the pattern
 * into positive, negative and optional zero sections, and that ',' turns on thousands grouping.
 * They also show that '#' marks optional decimals and leading '0's pad the integer part.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "componentes/grilla/formatoNumero.h"

namespace {
struct CasoFormato {
    double valor;
    const char* formato;
    QLocale::Language idioma;
    const char* esperado;
};

class FormatoNumeroCasos : public ::testing::TestWithParam<CasoFormato> {};

TEST_P(FormatoNumeroCasos, TextoComoLaGrilla) {
    const CasoFormato& caso = GetParam();
    // Spanish maps to Argentina and any other language to UnitedStates, so the English case groups
    // with ',' and uses '.' for decimals.
    const QLocale idioma(
        caso.idioma, caso.idioma == QLocale::Spanish ? QLocale::Argentina : QLocale::UnitedStates);
    EXPECT_EQ(FormatoNumero(caso.valor, QString::fromUtf8(caso.formato), idioma),
              QString::fromUtf8(caso.esperado));
}

INSTANTIATE_TEST_SUITE_P(
    Formatos, FormatoNumeroCasos,
    ::testing::Values(CasoFormato{1234.5, " ,0.00;- ,0.00", QLocale::Spanish, " 1.234,50"},
                      CasoFormato{-1234.5, " ,0.00;- ,0.00", QLocale::Spanish, "- 1.234,50"},
                      CasoFormato{-1234.5, " ,0.00;-,0.00", QLocale::Spanish, "-1.234,50"},
                      CasoFormato{0.0, " ,0.00;- ,0.00", QLocale::Spanish, " 0,00"},
                      // Un negativo que redondea a cero no lleva el signo.
                      CasoFormato{-0.001, " ,0.00;- ,0.00", QLocale::Spanish, " 0,00"},
                      CasoFormato{0.005, " ,0.00", QLocale::Spanish, " 0,01"},
                      CasoFormato{1234567.891, " ,0.00", QLocale::English, " 1,234,567.89"},
                      CasoFormato{999.999, " ,0.00", QLocale::Spanish, " 1.000,00"},
                      CasoFormato{-7, "0.00", QLocale::Spanish, "-7,00"},
                      CasoFormato{2.5, "0.##", QLocale::Spanish, "2,5"},
                      CasoFormato{3, "0.##", QLocale::Spanish, "3"},
                      CasoFormato{42, "0000", QLocale::Spanish, "0042"},
                      CasoFormato{5, "0.00;(0.00);cero", QLocale::Spanish, "5,00"},
                      CasoFormato{-5, "0.00;(0.00);cero", QLocale::Spanish, "(5,00)"},
                      CasoFormato{0, "0.00;(0.00);cero", QLocale::Spanish, "cero"}));

// 0.1 + 0.2 is not exactly 0.3 in binary doubles, yet the text must come out as "0,3"; 1234567
// also must print without the thousands separator.
TEST(TextoNumero, QuinceCifrasSinSeparadorDeMiles) {
    const QLocale espanol(QLocale::Spanish, QLocale::Argentina);
    EXPECT_EQ(TextoNumero(2.5, espanol), QStringLiteral("2,5"));
    EXPECT_EQ(TextoNumero(1234567.0, espanol), QStringLiteral("1234567"));
    EXPECT_EQ(TextoNumero(0.1 + 0.2, espanol), QStringLiteral("0,3"));
}
}  // namespace
