#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QUrl>
#include <QVariant>

// Los fallos de las pruebas muestran los tipos de Qt como texto: sin estos PrintTo,
// GoogleTest mostraría los bytes de cada objeto.

TEST(ImpresionQt, CadaTipoSeMuestraComoTexto) {
    struct Caso {
        std::string obtenido;
        std::string esperado;
    };
    const Caso casos[] = {
        {testing::PrintToString(QStringLiteral("Año \"1\"\tfin\n")), "\"Año \\\"1\\\"\\tfin\\n\""},
        {testing::PrintToString(QString()), "QString() nulo"},
        {testing::PrintToString(QString(QLatin1String(""))), "\"\""},
        {testing::PrintToString(QByteArray("OK|\x8b\x1f\x01", 6)),
         "\"OK|\\x8B\\x1F\\x01\" (6 bytes)"},
        {testing::PrintToString(QStringList{QStringLiteral("a"), QStringLiteral("b c")}),
         "{ \"a\", \"b c\" }"},
        {testing::PrintToString(QStringList{}), "{}"},
        {testing::PrintToString(QVariant(42)), "QVariant(int, \"42\")"},
        {testing::PrintToString(QVariant()), "QVariant() inválido"},
        {testing::PrintToString(QDate(2026, 12, 5)), "2026-12-05"},
        {testing::PrintToString(QDateTime(QDate(2026, 12, 5), QTime(9, 40, 1))),
         "2026-12-05T09:40:01.000"},
        {testing::PrintToString(QUrl(QStringLiteral("http://127.0.0.1:8080/sync.php?a=1"))),
         "QUrl(\"http://127.0.0.1:8080/sync.php?a=1\")"},
    };
    for (const Caso& caso : casos) {
        EXPECT_EQ(caso.obtenido, caso.esperado);
    }
}

// Lo que importa al leer un fallo: la comparación de dos QString muestra los dos textos
// enteros, aunque pasen de 32 caracteres.
TEST(ImpresionQt, UnaComparacionFallidaMuestraLosDosTextos) {
    const QString obtenido =
        QStringLiteral("El servidor respondió con advertencias de PHP solamente");
    const QString esperado = QStringLiteral("El servidor respondió con un error (500)");
    const testing::AssertionResult resultado =
        testing::internal::EqHelper::Compare("obtenido", "esperado", obtenido, esperado);
    ASSERT_FALSE(resultado);
    const std::string mensaje = resultado.message();
    EXPECT_NE(mensaje.find(testing::PrintToString(obtenido)), std::string::npos) << mensaje;
    EXPECT_NE(mensaje.find(testing::PrintToString(esperado)), std::string::npos) << mensaje;
    EXPECT_NE(mensaje.find("advertencias de PHP solamente"), std::string::npos) << mensaje;
}
