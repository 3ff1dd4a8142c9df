/*
 * Tests the text helpers used by printed orders. They cover rounding numbers and amounts to
 * hundredths with ties going down and the locale's decimal separator, dates as day, month and year
 * with the locale's separator, turning an order code into a file name, and the per-user temporary
 * folder. IdiomaFijado sets the default locale for a scope and restores it on exit, so one test's
 * locale cannot leak into another.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include "logica/impreso/documentoPedido.h"

namespace {

// Deja el idioma por omisión como estaba al terminar.
struct IdiomaFijado {
    explicit IdiomaFijado(const QLocale& idioma) { QLocale::setDefault(idioma); }
    ~IdiomaFijado() { QLocale::setDefault(anterior); }
    // The member is built before the constructor body runs, so it captures the default locale from
    // before setDefault changes it.
    QLocale anterior;
};

struct CasoNumero {
    double valor;
    const char* texto;
};

TEST(TextoNumero, RedondeaACentesimosConLosEmpatesHaciaAbajo) {
    IdiomaFijado idioma(QLocale::c());
    // Ties round down: 0.375 → 0.37, 2.675 → 2.67, 1.135 → 1.13, 0.005 → 0, while 0.0051 → 0.01. A
    // tiny negative prints as "0", not "-0", and trailing zeros are dropped: 3.0 → "3".
    const CasoNumero casos[] = {
        {2.5, "2.5"},
        {1.234, "1.23"},
        {0.375, "0.37"},
        {2.675, "2.67"},
        {1.135, "1.13"},
        {3.0, "3"},
        {12.5, "12.5"},
        {0.0, "0"},
        {-0.001, "0"},
        {-7.256, "-7.26"},
        {33.3333333, "33.33"},
        {40.3333333, "40.33"},
        {1234567.891, "1234567.89"},
        {0.005, "0"},
        {0.0051, "0.01"},
    };
    for (const CasoNumero& caso : casos) {
        EXPECT_EQ(TextoNumero(caso.valor), QString::fromLatin1(caso.texto)) << caso.valor;
        // TextoImporte is the same text with one leading space.
        EXPECT_EQ(TextoImporte(caso.valor), QLatin1Char(' ') + QString::fromLatin1(caso.texto));
    }
}

TEST(TextoNumero, UsaElSeparadorDecimalDelIdioma) {
    IdiomaFijado idioma(QLocale(QLocale::Spanish, QLocale::Argentina));
    EXPECT_EQ(TextoNumero(12.5), QStringLiteral("12,5"));
    EXPECT_EQ(TextoImporte(1234.567), QStringLiteral(" 1234,57"));
}

TEST(TextoFecha, DiaMesAnioConElSeparadorDelIdioma) {
    {
        IdiomaFijado idioma(QLocale(QLocale::Spanish, QLocale::Argentina));
        EXPECT_EQ(TextoFecha(QDate(2024, 3, 5)), QStringLiteral("05/03/2024"));
    }
    {
        IdiomaFijado idioma(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_EQ(TextoFecha(QDate(2024, 12, 25)), QStringLiteral("25.12.2024"));
    }
    // An invalid date gives an empty string, not a formatted placeholder.
    EXPECT_EQ(TextoFecha(QDate()), QString());
}

TEST(NombreArchivoPedido, QuitaBarrasYNulos) {
    // Slashes, backslashes and NUL characters are removed; if nothing is left, the name falls back
    // to "pedido".
    const std::pair<QString, QString> casos[] = {
        {QStringLiteral("COMPRA-123456"), QStringLiteral("COMPRA-123456")},
        {QStringLiteral("../a/b\\c"), QStringLiteral("..abc")},
        {QStringLiteral("x") + QChar(u'\0') + QStringLiteral("y"), QStringLiteral("xy")},
        {QStringLiteral("/\\/"), QStringLiteral("pedido")},
        {QString(), QStringLiteral("pedido")},
    };
    for (const auto& [codigo, nombre] : casos) EXPECT_EQ(NombreArchivoPedido(codigo), nombre);
}

TEST(CarpetaTemporalSistema, PropiaDelUsuarioYCerrada) {
    const QString carpeta = CarpetaTemporalSistema();
    ASSERT_TRUE(carpeta.endsWith(QLatin1Char('/')));
    const QFileInfo info(carpeta);
    EXPECT_TRUE(info.isDir());
    // The folder is created under the system temp path with a tarvinex- prefix and ends with a
    // slash, so file names can be appended directly.
    EXPECT_TRUE(carpeta.startsWith(QDir::tempPath() + QStringLiteral("/tarvinex-")));
    struct stat estado {};
    ASSERT_EQ(stat(carpeta.toLocal8Bit().constData(), &estado), 0);
    // Only the owner may read, write or enter it, and the owner must be the current user.
    EXPECT_EQ(estado.st_mode & 0777, 0700u);
    EXPECT_EQ(estado.st_uid, getuid());
}

}  // namespace
