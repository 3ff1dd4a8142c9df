#include <gtest/gtest.h>

#include "core/cp1252.h"

TEST(Cp1252, CadaByteVaYVuelve) {
    QByteArray todos;
    for (int b = 0; b < 256; ++b) todos.append(static_cast<char>(b));
    const QString texto = DesdeCp1252(todos);
    ASSERT_EQ(texto.size(), 256);
    EXPECT_EQ(ACp1252(texto), todos);
}

TEST(Cp1252, ZonaAltaNoEsLatin1) {
    // 0x80 es el euro y 0x93/0x94 las comillas tipográficas, no controles de Latin-1.
    EXPECT_EQ(DesdeCp1252(QByteArray("\x80\x93\x94", 3)), QString::fromUtf8("€“”"));
    EXPECT_EQ(ACp1252(QString::fromUtf8("Ferretería €")), QByteArray("Ferreter\xED"
                                                                     "a \x80"));
}

TEST(Cp1252, LoQueNoEstaEnLaPaginaSeVuelveSigno) {
    EXPECT_EQ(ACp1252(QString::fromUtf8("a\u4E2Db")), QByteArray("a?b"));
    EXPECT_EQ(ACp1252(QString::fromUtf8("x\U0001F600y")), QByteArray("x?y"));
    // El byte 0x1A propio se conserva; solo se reemplaza el de sustitución.
    EXPECT_EQ(ACp1252(QString(QChar(0x1A))), QByteArray("\x1A", 1));
}
