/*
 * These tests cover the core text and number helpers: URL percent-encoding of CP1252 bytes,
 * locale-aware parsing of numbers, integers and dates, splitting and word extraction, and the
 * replaceable clock and random source that NumeroAleatorio draws from. The parsers report bad
 * input by throwing ErrorAplicacion with a Spanish message that quotes the text. The last tests
 * use the ConCarpetaPrograma fixture to write config.xml in a program folder and check how a
 * server file name is taken from one of its lines.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <QSet>
#include <cmath>
#include <deque>
#include <tuple>

#include "core/Brkapart.h"
#include "core/errores.h"
#include "core/funciones.h"
#include "pruebasNucleo.h"
#include "support/relojInstalado.h"

// Text is percent-encoded as CP1252 bytes: "ñ" gives %F1 and "€" gives %80. Space, &, %, *, #, <,
// > and + are encoded, while ?, =, /, ., -, _, ~ and ! pass through unchanged.
TEST(CodificarTextoURL, CodificaSoloLosBytesDeLaLista) {
    const struct {
        const char* texto;
        const char* esperado;
    } casos[] = {
        {"a b&c=d", "a%20b%26c=d"},
        {"ñ", "%F1"},
        {"€", "%80"},
        {"50%", "50%25"},
        {"*#<>+", "%2A%23%3C%3E%2B"},
        {"clave?x=/y.z-_~!", "clave?x=/y.z-_~!"},
        {"Ferretería Sur", "Ferreter%EDa%20Sur"},
        {"", ""},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.texto);
        EXPECT_EQ(CodificarTextoURL(QString::fromUtf8(caso.texto)),
                  QString::fromUtf8(caso.esperado));
    }
}

// With the comma locale, both "12.5" and "12,5" read as 12.5, and surrounding blanks are trimmed
// (" -0,25 " gives -0.25). The C locale also accepts the exponent form "1e3".
TEST(ConvertirNumero, AceptaPuntoOComaSegunElSeparadorDecimal) {
    const QLocale coma(QLocale::Spanish, QLocale::Argentina);
    const QLocale punto = QLocale::c();
    const struct {
        const QLocale& idioma;
        const char* texto;
        double esperado;
    } casos[] = {
        {coma, "12.5", 12.5},  {coma, "12,5", 12.5}, {coma, "7", 7},      {coma, " -0,25 ", -0.25},
        {punto, "12.5", 12.5}, {punto, "7", 7},      {punto, "3.5", 3.5}, {punto, "1e3", 1000},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.texto);
        EXPECT_DOUBLE_EQ(ConvertirNumero(QString::fromUtf8(caso.texto), caso.idioma),
                         caso.esperado);
    }
    // The overload without a locale must accept a dot as the decimal separator.
    EXPECT_DOUBLE_EQ(ConvertirNumero(QStringLiteral("3.5")), 3.5);
}

TEST(ConvertirNumero, LoQueNoEsNumeroLanza) {
    const QLocale coma(QLocale::Spanish, QLocale::Argentina);
    const QLocale punto = QLocale::c();
    // Con "." decimal la coma no es separador de miles: "1,234" no vale 1234.
    for (const QLocale& idioma : {coma, punto}) {
        // In both locales, every one of these throws: empty text, letters, mixed separators,
        // repeated separators, an inner blank, and the words nan and inf.
        for (const char* texto : {"", "abc", "1.234,5", "1,2,3", "12 5", "nan", "inf"}) {
            SCOPED_TRACE(QStringLiteral("%1 [%2]")
                             .arg(idioma.name(), QString::fromUtf8(texto))
                             .toStdString());
            EXPECT_THROW(ConvertirNumero(QString::fromUtf8(texto), idioma), ErrorAplicacion);
        }
    }
    // A group separator is never accepted, so in the C locale "1,234" is an error rather than
    // 1234.
    EXPECT_THROW(ConvertirNumero(QStringLiteral("1,234"), punto), ErrorAplicacion);
    EXPECT_THROW(ConvertirNumero(QString()), ErrorAplicacion);
}

// Lo que llega del servidor o de General.ini: los errores de conversión se dicen en
// castellano, como el resto del registro de errores.
TEST(ConvertirEntero, EnterosDecimalesYLoDemasLanzaEnCastellano) {
    EXPECT_EQ(ConvertirEntero(QStringLiteral("2026")), 2026);
    EXPECT_EQ(ConvertirEntero(QStringLiteral("-7")), -7);
    // The eleven-digit value is past 32-bit int range and is rejected in the same way as text. The
    // message quotes the raw input, even when that input is empty.
    for (const char* texto : {"", "MQ$$", "1.5", "12X", "99999999999"}) {
        SCOPED_TRACE(texto);
        try {
            ConvertirEntero(QString::fromUtf8(texto));
            ADD_FAILURE() << "sin error";
        } catch (const ErrorAplicacion& error) {
            EXPECT_EQ(error.Mensaje(), QStringLiteral("\"%1\" no es un número entero válido")
                                           .arg(QString::fromUtf8(texto)));
        }
    }
}

// Solo las cifras 0-9: las de otras escrituras (arábigas, de ancho completo) y un
// signo doble no se leen como un número, aunque el sistema las conozca como cifras.
TEST(ConvertirEntero, SoloCifrasAsciiConUnSigno) {
    for (const char* texto : {"٥", "５", "2٠٢٦", "+-5", "--5", "0x10"}) {
        SCOPED_TRACE(texto);
        EXPECT_THROW(ConvertirEntero(QString::fromUtf8(texto)), ErrorAplicacion);
    }
    // A leading zero and a single leading '+' are still accepted.
    EXPECT_EQ(ConvertirEntero(QStringLiteral("05")), 5);
    EXPECT_EQ(ConvertirEntero(QStringLiteral("+5")), 5);
}

// Una celda del texto tabulado es un renglón de una columna: cada salto (CR LF, CR o LF
// solos) y cada tabulador es un blanco; lo demás queda igual, también sin ninguno.
TEST(CeldaTextoTabulado, CadaSaltoYTabuladorEsUnBlanco) {
    // "\r\r\n" gives two blanks, one for the lone CR and one for the CRLF pair. "\n\r" also gives
    // two blanks, because LF followed by CR is not a pair.
    const struct {
        const char* celda;
        const char* esperada;
    } casos[] = {
        {"\r", " "},    {"\n", " "},
        {"\r\n", " "},  {"\r\r\n", "  "},
        {"\n\r", "  "}, {"a\tb", "a b"},
        {"\t\t", "  "}, {"uno\r\ndos", "uno dos"},
        {"", ""},       {"sin saltos", "sin saltos"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.celda);
        EXPECT_EQ(CeldaTextoTabulado(QString::fromUtf8(caso.celda)),
                  QString::fromUtf8(caso.esperada));
    }
}

TEST(ConvertirFecha, FechasQueExistenYLoDemasLanzaNombrandoElTexto) {
    // 2024 is a leap year, so February 29 exists. The failing cases quote the caller's text
    // exactly as given, here without zero padding.
    EXPECT_EQ(ConvertirFecha(2024, 2, 29, QStringLiteral("2024-02-29")), QDate(2024, 2, 29));
    for (const auto& [anio, mes, dia] : {std::tuple{2023, 2, 29}, {2026, 13, 1}, {2026, 12, 0}}) {
        const QString texto = QStringLiteral("%1-%2-%3").arg(anio).arg(mes).arg(dia);
        SCOPED_TRACE(texto.toStdString());
        try {
            ConvertirFecha(anio, mes, dia, texto);
            ADD_FAILURE() << "sin error";
        } catch (const ErrorAplicacion& error) {
            EXPECT_EQ(error.Mensaje(), QStringLiteral("\"%1\" no es una fecha válida").arg(texto));
        }
    }
}

// With vacios false, empty pieces are dropped, including the one after a trailing separator. An
// empty separator leaves the text as one piece. Matching is case-sensitive, and "a---b" splits at
// the first "--", which leaves "-b". Empty text gives one empty piece when empties are kept and
// none when they are not.
TEST(Separar, TrozosConYSinVacios) {
    const struct {
        const char* texto;
        const char* separador;
        bool vacios;
        QStringList esperado;
    } casos[] = {
        {"a;b;;c",
         ";",
         true,
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral(""), QStringLiteral("c")}},
        {"a;b;;c", ";", false, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {"a;", ";", true, {QStringLiteral("a"), QStringLiteral("")}},
        {"a;", ";", false, {QStringLiteral("a")}},
        {"", ";", true, {QStringLiteral("")}},
        {"", ";", false, {}},
        {"a--b", "--", false, {QStringLiteral("a"), QStringLiteral("b")}},
        {"a---b", "--", true, {QStringLiteral("a"), QStringLiteral("-b")}},
        {"a;b", "", true, {QStringLiteral("a;b")}},
        {"aXbxc", "x", false, {QStringLiteral("aXb"), QStringLiteral("c")}},
        {"datos\\lanzador\\Ejecutable",
         "\\",
         false,
         {QStringLiteral("datos"), QStringLiteral("lanzador"), QStringLiteral("Ejecutable")}},
        {"datos\\lanzador\\Ejecutable\\",
         "\\",
         false,
         {QStringLiteral("datos"), QStringLiteral("lanzador"), QStringLiteral("Ejecutable")}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(QStringLiteral("[%1] [%2]")
                         .arg(QString::fromUtf8(caso.texto), QString::fromUtf8(caso.separador))
                         .toStdString());
        EXPECT_EQ(
            Separar(QString::fromUtf8(caso.texto), QString::fromUtf8(caso.separador), caso.vacios),
            caso.esperado);
    }
}

// The second BreakApart has to clear the pieces from the first call. Otherwise "a" and "b" would
// still come before "c".
TEST(TBrkApart, CadaPartidaEmpiezaDeCero) {
    TBrkApart partidor;
    partidor.BreakString = QStringLiteral(",");
    partidor.BaseString = QStringLiteral("a,b");
    partidor.BreakApart();
    partidor.BaseString = QStringLiteral("c");
    partidor.BreakApart();
    EXPECT_EQ(partidor.StringList, QStringList{QStringLiteral("c")});
}

// Only pieces exactly equal to the element are removed, case-sensitively, so "Dirty" and "dirtyx"
// stay. The leading empty piece of ",a,,b" is dropped while the inner one is kept.
TEST(QuitarElemento, QuitaLasPiezasIgualesYUneElResto) {
    const struct {
        const char* lista;
        const char* esperado;
    } casos[] = {
        {"pedido,dirty,fecha", "pedido,fecha"},
        {"dirty,pedido", "pedido"},
        {"pedido,dirty", "pedido"},
        {"dirty,dirty,pedido,dirty", "pedido"},
        {"dirty", ""},
        {"", ""},
        {",a,,b", "a,,b"},
        {"Dirty,dirtyx,a", "Dirty,dirtyx,a"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.lista);
        EXPECT_EQ(QuitarElemento(QString::fromUtf8(caso.lista), QStringLiteral("dirty"),
                                 QLatin1Char(',')),
                  QString::fromUtf8(caso.esperado));
    }
}

// Un reloj o un azar instalado sobre otro deja, al terminar, el que estaba.
TEST(RelojYAzar, AlTerminarVuelveElAnterior) {
    const QDateTime afuera(QDate(2024, 3, 5), QTime(9, 0));
    const QDateTime adentro(QDate(2025, 1, 2), QTime(8, 0));
    {
        RelojInstalado reloj([&] { return afuera; });
        AzarInstalado azar([] { return 0.25; });
        {
            RelojInstalado otroReloj([&] { return adentro; });
            AzarInstalado otroAzar([] { return 0.75; });
            EXPECT_EQ(AhoraLocal(), adentro);
            EXPECT_EQ(AleatorioUniforme(), 0.75);
        }
        EXPECT_EQ(AhoraLocal(), afuera);
        EXPECT_EQ(AleatorioUniforme(), 0.25);
    }
    // A 2024 date can only come from an installed clock, so a different value shows that the
    // system clock is back.
    EXPECT_NE(AhoraLocal(), afuera);  // otra vez el reloj del sistema
}

// Each draw yields at most ten digits, truncated rather than rounded, and left-padded with zeros.
// For example, 0.0004175 with six digits gives 417, shown as "000417", and 0.99995 with four
// digits gives 9999, not 10000. Twelve digits take two draws: ten digits from 0.5, then "25" from
// 0.25.
TEST(NumeroAleatorio, DigitosRellenadosConCeros) {
    const struct {
        int n;
        std::deque<double> azar;
        const char* esperado;
    } casos[] = {
        {6, {0.0004175}, "000417"},
        {1, {0.0}, "0"},
        {4, {0.99995}, "9999"},
        {10, {0.5}, "5000000000"},
        {10, {std::nextafter(1.0, 0.0)}, "9999999999"},
        {12, {0.5, 0.25}, "500000000025"},
        {0, {}, ""},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.n);
        auto valores = caso.azar;
        AzarInstalado azar([&valores] {
            const double u = valores.front();
            valores.pop_front();
            return u;
        });
        EXPECT_EQ(NumeroAleatorio(caso.n), QString::fromUtf8(caso.esperado));
        // An empty queue proves that exactly as many draws were made as there are listed values; n
        // = 0 makes none.
        EXPECT_TRUE(valores.empty());
    }
}

// With no installed source, 200 six-digit numbers must all parse as integers and must not all be
// equal.
TEST(NumeroAleatorio, ElGeneradorPropioDaSeisDigitosQueCambian) {
    QSet<QString> distintos;
    for (int i = 0; i < 200; ++i) {
        const QString numero = NumeroAleatorio(6);
        ASSERT_EQ(numero.size(), 6);
        bool esEntero = false;
        numero.toInt(&esEntero);
        ASSERT_TRUE(esEntero) << numero.toStdString();
        distintos.insert(numero);
    }
    EXPECT_GT(distintos.size(), 1);
}

TEST(Palabras, RachasDeSeparadoresCuentanComoUno) {
    const struct {
        const char* texto;
        QStringList palabras;
    } casos[] = {
        {"OK|C100|Ferretería Sur",
         {QStringLiteral("OK"), QStringLiteral("C100"), QStringLiteral("Ferretería Sur")}},
        {"|OK||C100|", {QStringLiteral("OK"), QStringLiteral("C100")}},
        {"OK", {QStringLiteral("OK")}},
        {"", {}},
        {"|||", {}},
    };
    const QString separador = QStringLiteral("|");
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.texto);
        const QString texto = QString::fromUtf8(caso.texto);
        // Runs of separators count as one, and leading or trailing separators add no empty word.
        ASSERT_EQ(CantidadPalabras(texto, separador), caso.palabras.size());
        for (int n = 1; n <= caso.palabras.size(); ++n)
            EXPECT_EQ(ExtraerPalabra(n, texto, separador), caso.palabras[n - 1]);
        // Positions start at 1. Both 0 and one past the last word give an empty string.
        EXPECT_EQ(ExtraerPalabra(caso.palabras.size() + 1, texto, separador), QString());
        EXPECT_EQ(ExtraerPalabra(0, texto, separador), QString());
    }
}

TEST(Palabras, PresenciaExactaConVariosSeparadores) {
    // Each character in the string is a separator on its own.
    const QString separadores = QStringLiteral(" |\t");
    const QString texto = QStringLiteral("OK | S\t");
    EXPECT_EQ(ExtraerPalabra(2, texto, separadores), QStringLiteral("S"));
    EXPECT_TRUE(PalabraPresente(QStringLiteral("S"), texto, separadores));
    EXPECT_TRUE(PalabraPresente(QStringLiteral("OK"), texto, separadores));
    // The presence check compares whole words and is case-sensitive, so "s" and the prefix "O" are
    // not found, and an empty word never is.
    EXPECT_FALSE(PalabraPresente(QStringLiteral("s"), texto, separadores));
    EXPECT_FALSE(PalabraPresente(QStringLiteral("O"), texto, separadores));
    EXPECT_FALSE(PalabraPresente(QString(), texto, separadores));
}

using ArchivosDelPrograma = ConCarpetaPrograma;

TEST_F(ArchivosDelPrograma, SinConfigXmlLanza) {
    // Without config.xml, both server-derived names throw. The letterhead path is fixed under
    // Config and needs no file.
    EXPECT_THROW(ArchivoServidor(QStringLiteral("/cd_manual/")), ErrorAplicacion);
    EXPECT_THROW(ArchivoManual(), ErrorAplicacion);
    EXPECT_EQ(ArchivoMembrete(), Ruta(QStringLiteral("Config/membrete.jpg")));
}

TEST_F(ArchivosDelPrograma, NombreTrasLaUltimaBarraDeLaPrimeraLineaConLaMarca) {
    // The lines of config.xml end in CRLF, LF or a lone CR. The first line containing the mark
    // wins, and the name is whatever follows its last '/'.
    Escribir(QStringLiteral("config.xml"),
             "<datos>\r\n<manual>\r\n"
             "https://h.com/descargas/cd_manual/Manual de uso.pdf\r\n"
             "</manual>\n"
             "https://h.com/cd_manual/otro.pdf\r"
             "<m>https://h.com/cd_membrete/logo\xF1.jpg</m>\r\n"
             "https://h.com/cd_membrete/segundo.jpg\r\n");
    EXPECT_EQ(ArchivoServidor(QStringLiteral("/cd_manual/")), QStringLiteral("Manual de uso.pdf"));
    EXPECT_EQ(ArchivoManual(), Ruta(QStringLiteral("manual/Manual de uso.pdf")));
    // Con la etiqueta de cierre en la misma línea queda su nombre.
    EXPECT_EQ(ArchivoServidor(QStringLiteral("/cd_membrete/")), QStringLiteral("m>"));
    // The mark is matched case-sensitively. A line that is not found falls back to
    // "not_found.txt".
    EXPECT_EQ(ArchivoServidor(QStringLiteral("/CD_MANUAL/")), QStringLiteral("not_found.txt"));
    // The mark need not contain a slash; the name is still taken after the line's last '/'.
    EXPECT_EQ(ArchivoServidor(QStringLiteral("segundo")), QStringLiteral("segundo.jpg"));
}

TEST_F(ArchivosDelPrograma, ElNombreNoSaleDeLaCarpeta) {
    const struct {
        const char* linea;
        const char* esperado;
    } casos[] = {
        {"https://h.com/cd_membrete/logo\xF1.jpg", "logoñ.jpg"},
        {"https://h.com/cd_membrete/", "not_found.txt"},
        {"https://h.com/cd_membrete/..", "not_found.txt"},
        {"https://h.com/cd_membrete/.", "not_found.txt"},
        {"https://h.com/cd_membrete/x:..", "not_found.txt"},
        {"https://h.com/cd_membrete/x\\..\\..", "not_found.txt"},
        {"https://h.com/cd_membrete/...", "..."},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.linea);
        Escribir(QStringLiteral("config.xml"), QByteArray(caso.linea) + "\r\n");
        EXPECT_EQ(ArchivoMembreteServidor(),
                  Ruta(QStringLiteral("membrete/") + QString::fromUtf8(caso.esperado)));
    }
}
