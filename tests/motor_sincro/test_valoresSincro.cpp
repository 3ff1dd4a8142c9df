/*
 * Unit tests for the value helpers of valoresSincro. ClaseDeclarada maps a declared column type to
 * a ClaseColumna. AgregarTextoLimpio appends a text made fit for the upload file. SepararLinea
 * splits a downloaded line, and ConvertirValorBajada turns one downloaded field into null,
 * integer, real or text according to the column class. Every test is table driven and compares
 * exact outputs, so a changed rule shows up as the failing case.
 */
#include <gtest/gtest.h>

#include <QList>

#include "core/cp1252.h"
#include "core/errores.h"
#include "core/registros.h"
#include "logica/sincro/valoresSincro.h"

namespace {

TEST(ValoresSincro, LaClaseSaleDelNombreDelTipoDeclarado) {
    // The type name is matched without regard to case. An empty type gives SinTipo, apart from the
    // Otra of BOOLEAN and BLOB. DATEINT counts as a date and CHARINT as an integer, so these
    // precedences must hold if the matching changes.
    const struct {
        const char* tipo;
        ClaseColumna clase;
    } casos[] = {
        {"DATETIME", ClaseColumna::FechaHora},
        {"date", ClaseColumna::FechaHora},
        {"TIMESTAMP", ClaseColumna::FechaHora},
        {"INTEGER", ClaseColumna::Entero},
        {"BIGINT", ClaseColumna::Entero},
        {"smallint", ClaseColumna::Entero},
        {"VARCHAR(50)", ClaseColumna::Texto},
        {"NCHAR(10)", ClaseColumna::Texto},
        {"TEXT", ClaseColumna::Texto},
        {"CLOB", ClaseColumna::Texto},
        {"DOUBLE", ClaseColumna::Real},
        {"double precision", ClaseColumna::Real},
        {"FLOAT", ClaseColumna::Real},
        {"REAL", ClaseColumna::Real},
        {"NUMERIC(10,2)", ClaseColumna::Real},
        {"DECIMAL", ClaseColumna::Real},
        {"BOOLEAN", ClaseColumna::Otra},
        {"BLOB", ClaseColumna::Otra},
        {"", ClaseColumna::SinTipo},
        {"DATEINT", ClaseColumna::FechaHora},
        {"CHARINT", ClaseColumna::Entero},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(ClaseDeclarada(QString::fromLatin1(caso.tipo)), caso.clase) << caso.tipo;
}

TEST(ValoresSincro, ElTextoLimpioEsElDeLimpiarTextoYSinSaltosSueltos) {
    QList<QByteArray> textos = {"a\r\nb", "a\r\r\nb", "a\n\rb", "\r", "\n", "x,\"|'y"};
    // Besides the mixes of line breaks, every byte value is tried between two letters and right
    // after a final backslash.
    for (int b = 0; b < 256; ++b) {
        textos.append(QByteArray("a") + char(b) + "b");
        textos.append(QByteArray("a\\") + char(b));
    }
    for (const QByteArray& texto : textos) {
        QByteArray limpio;
        AgregarTextoLimpio(limpio, texto);
        // The result must equal LimpiarTexto after the round trip through cp1252, and hold no CR,
        // LF, comma or trailing backslash.
        EXPECT_EQ(limpio, ACp1252(LimpiarTexto(DesdeCp1252(texto)))) << texto.toHex().constData();
        EXPECT_FALSE(limpio.contains('\r') || limpio.contains('\n') || limpio.contains(','));
        EXPECT_FALSE(limpio.endsWith('\\')) << texto.toHex().constData();
    }
}

// Un "\" final escaparía las comillas que cierran el valor para el lector del
// servidor: le sigue un blanco. En otro lugar queda como está.
TEST(ValoresSincro, UnTextoQueTerminaEnBarraInvertidaLlevaUnBlancoDetras) {
    const struct {
        QByteArray texto, limpio;
    } casos[] = {
        {"Juan Perez\\", "Juan Perez\\ "},
        {"C:\\dir\\\\", "C:\\dir\\\\ "},
        {"\\", "\\ "},
        {"a\\b", "a\\b"},
        {"a\\,", "a\\ "},
        {"a\\\"", "a\\ "},
        {"a\\\r\n", "a\\ "},
        {"\\a", "\\a"},
    };
    for (const auto& caso : casos) {
        // Starting from x checks that the text is appended and the existing content is kept.
        QByteArray limpio = "x";
        AgregarTextoLimpio(limpio, caso.texto);
        EXPECT_EQ(limpio, "x" + caso.limpio) << caso.texto.constData();
    }
}

TEST(ValoresSincro, UnaLineaSeCortaEnLasComasFueraDeComillas) {
    // Quotes only group text. A doubled quote inside quotes is dropped, a stray quote in an
    // unquoted value is dropped, and text after a closing quote joins the value. An unclosed quote
    // still splits at the comma, and \N stays literal with or without quotes.
    const struct {
        const char* linea;
        QList<QByteArray> valores;
    } casos[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"a,,c", {"a", "", "c"}},
        {",a", {"", "a"}},
        {"a,", {"a", ""}},
        {"\"x,1\",2", {"x,1", "2"}},
        {"\"dijo \"\"hola\"\"\",3", {"dijo hola", "3"}},
        {"\"a \"\",b\",4", {"a ,b", "4"}},
        {"Tubo 1/2\",5", {"Tubo 1/2", "5"}},
        {"\"Tubo 1/2\" x\",5", {"Tubo 1/2 x", "5"}},
        {"\"abc\"def,1", {"abcdef", "1"}},
        {"\"\",x", {"", "x"}},
        {"\\N,\"\\N\"", {"\\N", "\\N"}},
        {"\"sin cierre,1", {"sin cierre", "1"}},
    };
    // valores starts with a leftover entry and is reused across cases. Only the first n entries
    // SepararLinea reports are compared, so entries past n never matter.
    std::vector<QByteArray> valores(1, "resto de una línea anterior");
    for (const auto& caso : casos) {
        const qsizetype n = SepararLinea(caso.linea, valores);
        EXPECT_EQ(QList<QByteArray>(valores.begin(), valores.begin() + n), caso.valores)
            << caso.linea;
    }
}

// "NULL", "i:<entero>", "r:<real>", "t:<texto>" o "error".
QString Convertido(ClaseColumna clase, const QByteArray& valor) {
    // memoria is passed as the buffer argument and stays alive until toByteArray has copied the
    // text out.
    QByteArray memoria;
    try {
        const ValorBajado convertido = ConvertirValorBajada(valor, clase, memoria);
        switch (convertido.tipo) {
            case ValorBajado::Tipo::Nulo:
                return QStringLiteral("NULL");
            case ValorBajado::Tipo::Entero:
                return QStringLiteral("i:") + QString::number(convertido.entero);
            case ValorBajado::Tipo::Real:
                // 17 significant digits, so any difference in the double shows in the string.
                return QStringLiteral("r:") + QString::number(convertido.real, 'g', 17);
            case ValorBajado::Tipo::Texto:
                return QStringLiteral("t:") + QString::fromLatin1(convertido.texto.toByteArray());
        }
    } catch (const ErrorAplicacion&) {
        return QStringLiteral("error");
    }
    // Reached only when tipo is none of the four listed kinds.
    return {};
}

TEST(ValoresSincro, LosValoresBajadosSeLeenSegunLaClase) {
    using C = ClaseColumna;
    // Integers accept blanks and a sign but no fraction, and 9999999999, past 32 bits, comes back
    // whole. Reals accept a decimal comma but not grouping or inf. Date-times are zero-padded to
    // YYYY-MM-DD HH:MM:SS, a bare date gets midnight, and 0000-00-00 is NULL. Impossible days,
    // hour 24, missing seconds and fractions fail. Empty and \N give NULL where tried, SinTipo
    // keeps text, and the Otra case gives NULL.
    const struct {
        ClaseColumna clase;
        const char* valor;
        const char* esperado;
    } casos[] = {
        {C::Entero, "123", "i:123"},
        {C::Entero, " 42 ", "i:42"},
        {C::Entero, "+7", "i:7"},
        {C::Entero, "-5", "i:-5"},
        {C::Entero, "9999999999", "i:9999999999"},
        {C::Entero, "1.5", "error"},
        {C::Entero, "abc", "error"},
        {C::Entero, "", "NULL"},
        {C::Entero, "\\N", "NULL"},
        {C::Real, "1.5", "r:1.5"},
        {C::Real, "1,5", "r:1.5"},
        {C::Real, "-2", "r:-2"},
        {C::Real, "1e3", "r:1000"},
        {C::Real, "1.234,5", "error"},
        {C::Real, "inf", "error"},
        {C::Real, "x", "error"},
        {C::FechaHora, "2024-03-05 10:20:30", "t:2024-03-05 10:20:30"},
        {C::FechaHora, "2024-3-5 1:2:3", "t:2024-03-05 01:02:03"},
        {C::FechaHora, " 2024-03-05   10:20:30 ", "t:2024-03-05 10:20:30"},
        {C::FechaHora, "0000-00-00 00:00:00", "NULL"},
        {C::FechaHora, "2024-02-01", "t:2024-02-01 00:00:00"},
        {C::FechaHora, " 2024-2-1 ", "t:2024-02-01 00:00:00"},
        {C::FechaHora, "0000-00-00", "NULL"},
        {C::FechaHora, "2024-02-30", "error"},
        {C::FechaHora, "2024-02", "error"},
        {C::FechaHora, "2024-03-05 10:20", "error"},
        {C::FechaHora, "2024-02-30 00:00:00", "error"},
        {C::FechaHora, "2024-03-05 24:00:00", "error"},
        {C::FechaHora, "2024-03-05 10:20:30.5", "error"},
        {C::Texto, "abc", "t:abc"},
        {C::Texto, "\\N", "NULL"},
        {C::SinTipo, "12", "t:12"},
        {C::Otra, "x", "NULL"},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(Convertido(caso.clase, caso.valor), QString::fromUtf8(caso.esperado))
            << caso.valor;
}

}  // namespace
