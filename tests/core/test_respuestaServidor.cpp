#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include "core/respuestaServidor.h"

namespace {

TEST(TextoRespuesta, QuitaUnaMarcaDeOrdenYLosBlancosFinales) {
    const struct {
        QByteArray respuesta;
        QByteArray texto;
    } casos[] = {
        {"OK", "OK"},
        {"\xEF\xBB\xBFOK|1", "OK|1"},
        {"OK\r\n", "OK"},
        {"OK \t\n\n\r\n", "OK"},
        {"\xEF\xBB\xBFOK\r\n", "OK"},
        {"\xEF\xBB\xBF\xEF\xBB\xBFOK", "\xEF\xBB\xBFOK"},  // solo una
        {" OK", " OK"},                                    // el comienzo no se toca
        {"OK\r\nresto\r\n", "OK\r\nresto"},
        {"\xEF\xBB\xBF\r\n", ""},
        {"", ""},
        {"OK.", "OK."},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(TextoRespuesta(caso.respuesta), caso.texto) << caso.respuesta.toStdString();
}

TEST(CausaError, LoQueEntraQuedaEnteroYLegible) {
    const CausaError causa =
        CausaError::DeRespuesta("\xEF\xBB\xBFTabla\tinexistente\r\nl\xEDnea 2\r\n");
    EXPECT_EQ(causa.ParaCaja(), QString::fromUtf8("Tabla inexistente\nlínea 2"));
    EXPECT_EQ(causa.ParaRegistro(), causa.ParaCaja());
    EXPECT_EQ(CausaError(QString::fromUtf8("fall\u00F3\0x", 8)).ParaCaja(),
              QString::fromUtf8("fall\u00F3?x"));
}

TEST(CausaError, LoQueNoEntraSeCortaConElLargoEntero) {
    QByteArray lineas;
    for (int i = 0; i < 20; ++i) lineas += "linea " + QByteArray::number(i) + "\r\n";
    const QByteArray larga(5000, 'x');
    const struct {
        const char* caso;
        CausaError causa;
        QString caja;
        qsizetype largoRegistro;
    } casos[] = {
        {"muchas líneas", CausaError::DeRespuesta(lineas),
         QStringLiteral("linea 0\nlinea 1\nlinea 2\nlinea 3\nlinea 4… (") +
             QString::number(lineas.size()) + QStringLiteral(" bytes)"),
         lineas.size() - 21},
        {"una línea larga", CausaError::DeRespuesta(larga),
         QString(300, u'x') + QStringLiteral("… (5000 bytes)"),
         2000 + QString(QStringLiteral("… (5000 bytes)")).size()},
        {"texto de una excepción", CausaError(QString(5000, QChar(0x00F1))),
         QString(300, QChar(0x00F1)) + QStringLiteral("… (10000 bytes)"),
         2000 + QString(QStringLiteral("… (10000 bytes)")).size()},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        EXPECT_EQ(caso.causa.ParaCaja(), caso.caja);
        EXPECT_EQ(caso.causa.ParaRegistro().size(), caso.largoRegistro);
    }
}

}  // namespace
