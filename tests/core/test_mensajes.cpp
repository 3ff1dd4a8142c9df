#include <gtest/gtest.h>

#include <algorithm>

#include "core/mensajes.h"
#include "support/grabadorMensajes.h"

TEST(Mensajes, TitulosYSaltosDeLinea) {
    GrabadorInstalado grabador;
    MensajeError(QStringLiteral("No se pudieron validar los datos.\rVerifique"));
    MensajeInformacion(QStringLiteral("uno\r\ndos"));
    ASSERT_EQ(grabador->Mensajes().size(), 2);
    EXPECT_EQ(grabador->Mensajes()[0].titulo, QString::fromUtf8("Error"));
    EXPECT_EQ(grabador->Mensajes()[0].tipo, TipoMensaje::Error);
    EXPECT_EQ(grabador->Mensajes()[0].texto,
              QString(QStringLiteral("No se pudieron validar los datos.\nVerifique")));
    EXPECT_EQ(grabador->Mensajes()[1].titulo, QString::fromUtf8("Información"));
    EXPECT_EQ(grabador->Mensajes()[1].texto, QString(QStringLiteral("uno\ndos")));
}

// Lo que no se puede mostrar no llega crudo a un cuadro, venga de una respuesta, de
// un archivo o del texto de una excepción; las letras, símbolos y saltos quedan.
TEST(Mensajes, UnCuadroSoloMuestraTextoImprimible) {
    GrabadorInstalado grabador;
    const struct {
        QString texto, mostrado;
    } casos[] = {
        {QStringLiteral("columna pedido: \"") + QString::fromLatin1("\x1F\x8B\x08\x00", 4) +
             QStringLiteral("\""),
         QStringLiteral("columna pedido: \"????\"")},
        {QString::fromUtf8("dato \xFF\xFE inválido"), QStringLiteral("dato ?? inválido")},
        {QStringLiteral("a\tb\u200Bc\u0007"), QStringLiteral("a b?c?")},
        // Al lado: lo imprimible queda tal cual.
        {QStringLiteral("Año ‹2026› € ñ 😀\r\nfin"), QStringLiteral("Año ‹2026› € ñ 😀\nfin")},
    };
    for (const auto& caso : casos) {
        MensajeError(caso.texto);
        EXPECT_EQ(grabador->Mensajes().last().texto, caso.mostrado) << caso.texto.toStdString();
    }
}

// Los otros caracteres invisibles o de control de dirección (los que dan vuelta lo que
// se lee, la marca de orden de bytes, los de formato fuera del plano básico), los
// saltos que no son del programa (tabulador vertical, avance de página, NEL) y las
// mitades sueltas de un par sustituto tampoco llegan crudos a un cuadro. Al lado, un
// par completo imprimible queda entero.
TEST(Mensajes, LosCaracteresInvisiblesYLasMitadesSueltasSeMuestranComoSignos) {
    GrabadorInstalado grabador;
    const struct {
        QString texto, mostrado;
    } casos[] = {
        {QStringLiteral("a\u200Cb\u200Dc\u200Ed\u200Ff"), QStringLiteral("a?b?c?d?f")},
        {QStringLiteral("total \u202E0001\u202C \u202A\u202B\u202D"),
         QStringLiteral("total ?0001? ???")},
        {QStringLiteral("\u2066x\u2067y\u2068z\u2069 \u061C"), QStringLiteral("?x?y?z? ?")},
        {QStringLiteral("\uFEFFdato\uFFFE\uFFFF"), QStringLiteral("?dato??")},
        {QStringLiteral("a\u000Bb\u000Cc\u0085d"), QStringLiteral("a?b?c?d")},
        {QStringLiteral("x") + QChar(0xD83D) + QStringLiteral("y"), QStringLiteral("x?y")},
        {QStringLiteral("x") + QChar(0xDE00) + QStringLiteral("y"), QStringLiteral("x?y")},
        {QStringLiteral("fin") + QChar(0xD83D), QStringLiteral("fin?")},
        {QChar(0xDE00) + QString(QChar(0xD83D)), QStringLiteral("??")},
        {QStringLiteral("\U0001F600\U0001F44D\U00020BB7"),
         QStringLiteral("\U0001F600\U0001F44D\U00020BB7")},
    };
    for (const auto& caso : casos) {
        MensajeError(caso.texto);
        EXPECT_EQ(grabador->Mensajes().last().texto, caso.mostrado) << caso.texto.toStdString();
    }
    // Los de formato y de uso privado fuera del plano básico no quedan, ni enteros ni a
    // medias.
    MensajeError(QStringLiteral("a\U000E0001b\U0001D173c\U000F0000d"));
    const QString mostrado = grabador->Mensajes().last().texto;
    EXPECT_TRUE(std::none_of(mostrado.cbegin(), mostrado.cend(), [](QChar c) {
        return c.isSurrogate();
    })) << mostrado.toStdString();
    EXPECT_TRUE(mostrado.startsWith(QStringLiteral("a?")) &&
                mostrado.endsWith(QStringLiteral("?d")))
        << mostrado.toStdString();
}

// Los separadores de línea y de párrafo de Unicode también cortan el renglón en un
// cuadro: un texto de afuera no rompe renglones más que con los saltos conocidos, que
// se muestran como "\n". Ningún cuadro recibe esos separadores crudos.
TEST(Mensajes, LosSeparadoresDeUnicodeNoLleganCrudosAUnCuadro) {
    GrabadorInstalado grabador;
    for (const char16_t separador : {u'\u2028', u'\u2029'}) {
        MensajeError(QStringLiteral("uno") + QChar(separador) + QStringLiteral("dos"));
        const QString mostrado = grabador->Mensajes().last().texto;
        EXPECT_FALSE(mostrado.contains(QChar(separador))) << int(separador);
        EXPECT_TRUE(mostrado.startsWith(QStringLiteral("uno")) &&
                    mostrado.endsWith(QStringLiteral("dos")));
    }
}

TEST(Mensajes, PreguntasRespondidasPorLaPrueba) {
    GrabadorInstalado grabador;
    grabador->Responder(RespuestaMensaje::Si);
    EXPECT_TRUE(MensajePregunta(QStringLiteral("¿Enviar?")));
    EXPECT_FALSE(MensajeConfirmacion(QStringLiteral("¿Salir?")));  // sin respuesta indicada: "No"
    EXPECT_EQ(grabador->Mensajes()[1].titulo, QString::fromUtf8("Confirmación"));
}

// La pregunta cancelable lleva el título "Pregunta" y da la respuesta indicada, "Cancelar"
// también; sin respuesta indicada, "No" como toda pregunta.
TEST(Mensajes, PreguntaCancelableConSusTresRespuestas) {
    GrabadorInstalado grabador;
    for (const auto respuesta :
         {RespuestaMensaje::Si, RespuestaMensaje::No, RespuestaMensaje::Cancelar}) {
        grabador->Responder(respuesta);
        EXPECT_EQ(MensajePreguntaCancelable(QStringLiteral("¿Guardar?\rAntes")), respuesta);
    }
    EXPECT_EQ(MensajePreguntaCancelable(QStringLiteral("¿Guardar?")), RespuestaMensaje::No);
    ASSERT_EQ(grabador->Mensajes().size(), 4);
    EXPECT_EQ(grabador->Mensajes()[0].tipo, TipoMensaje::PreguntaCancelable);
    EXPECT_EQ(grabador->Mensajes()[0].titulo, QStringLiteral("Pregunta"));
    EXPECT_EQ(grabador->Mensajes()[0].texto, QStringLiteral("¿Guardar?\nAntes"));
}
