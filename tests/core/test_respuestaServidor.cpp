/*
 * Tests for reading replies from a PHP server. LeerRespuesta returns byte offsets of the useful
 * part of a raw reply. Before that part it skips one byte order mark, blank lines and PHP notice,
 * warning and deprecated messages in their exact HTML or plain form; after it, trailing blanks.
 * The skipped messages are collected as plain-text avisos. TextoRespuesta and DatosRespuesta build
 * on it: they log the avisos to Errores.log and throw RespuestaSoloAvisos when nothing but avisos
 * came. EsTexto tells readable text from binary data, and CausaError turns a failed reply into a
 * short dialog text and a longer log text.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include "core/respuestaServidor.h"
#include "pruebasNucleo.h"

namespace {

// HTML form: "<b>Class</b>:" followed by two spaces, the message, then " in <b>file</b> on line
// <b>number</b>", wrapped in "<br />" and newlines. kDeprecated is the plain form, surrounded by
// newlines.
const QByteArray kNotice =
    "<br />\n<b>Notice</b>:  Undefined variable $clave in <b>/var/www/sync_cd/conexion.php</b> "
    "on line <b>49</b><br />\n";
const QByteArray kWarning =
    "<br />\n<b>Warning</b>:  Undefined array key &quot;tipo&quot; in "
    "<b>/var/www/sync_cd/get_login.php</b> on line <b>7</b><br />\n";
const QByteArray kDeprecated =
    "\nDeprecated: Creation of dynamic property in /srv/a b.php on line 1200\n";

// Passing cases: trailing blanks, tabs and CRs are trimmed, but inner line breaks stay
// ("OK\r\nresto"). Avisos lose their tags, and &quot; becomes a quote. Failing cases, which stay
// as the reply: one space after the colon, a line number that is not digits, a missing leading
// "<br />\n", a plain form with no newline before it or none after it, a notice after OK (only its
// final newline is trimmed), and class names that merely look similar.
TEST(TextoRespuesta, QuitaLoQueUnServidorPhpEscribeAntesYLosBlancosFinales) {
    const struct {
        QByteArray respuesta;
        QByteArray texto;
        QStringList avisos;
    } casos[] = {
        {"OK", "OK", {}},
        {"\xEF\xBB\xBFOK|1", "OK|1", {}},
        {"OK\r\n", "OK", {}},
        {"OK \t\n\n\r\n", "OK", {}},
        {"\xEF\xBB\xBFOK\r\n", "OK", {}},
        {"\xEF\xBB\xBF\xEF\xBB\xBFOK", "\xEF\xBB\xBFOK", {}},  // solo una
        {"\r\n\xEF\xBB\xBF\r\n\xEF\xBB\xBFOK", "\xEF\xBB\xBFOK", {}},
        {" OK", "OK", {}},
        {"\n\nOK|2026-12-12 16:08:27\n", "OK|2026-12-12 16:08:27", {}},
        {"\r\n \t\xEF\xBB\xBF\r\n\r\nOK", "OK", {}},
        {"OK\r\nresto\r\n", "OK\r\nresto", {}},
        {"\xEF\xBB\xBF\r\n", "", {}},
        {"", "", {}},
        {"OK.", "OK.", {}},
        {"\nok\n", "ok", {}},
        // Los avisos de PHP, en sus dos formas, solos o seguidos y entre líneas vacías.
        {kNotice + "OK|C1",
         "OK|C1",
         {QStringLiteral("Notice: Undefined variable $clave in /var/www/sync_cd/conexion.php on "
                         "line 49")}},
        {"\xEF\xBB\xBF\n" + kNotice + "\n" + kWarning + kDeprecated + "\r\nOK:1\r\n",
         "OK:1",
         {QStringLiteral("Notice: Undefined variable $clave in /var/www/sync_cd/conexion.php on "
                         "line 49"),
          QStringLiteral("Warning: Undefined array key \"tipo\" in "
                         "/var/www/sync_cd/get_login.php on line 7"),
          QStringLiteral("Deprecated: Creation of dynamic property in /srv/a b.php on line 1200")}},
        {kNotice + "ERROR|clave",
         "ERROR|clave",
         {QStringLiteral("Notice: Undefined variable "
                         "$clave in "
                         "/var/www/sync_cd/conexion.php "
                         "on line 49")}},
        // Lo que no tiene la forma exacta queda: es la respuesta.
        {"<br />\n<b>Fatal error</b>:  Uncaught Error in <b>/a.php</b> on line <b>3</b><br />\n",
         "<br />\n<b>Fatal error</b>:  Uncaught Error in <b>/a.php</b> on line <b>3</b><br />",
         {}},
        {"<br />\n<b>Notice</b>: uno in <b>/a.php</b> on line <b>3</b><br />\nOK",
         "<br />\n<b>Notice</b>: uno in <b>/a.php</b> on line <b>3</b><br />\nOK",
         {}},
        {"<br />\n<b>Notice</b>:  uno in <b>/a.php</b> on line <b>x</b><br />\nOK",
         "<br />\n<b>Notice</b>:  uno in <b>/a.php</b> on line <b>x</b><br />\nOK",
         {}},
        {"<b>Notice</b>:  uno in <b>/a.php</b> on line <b>3</b><br />\nOK",
         "<b>Notice</b>:  uno in <b>/a.php</b> on line <b>3</b><br />\nOK",
         {}},
        {"Notice: uno in /a.php on line 3\nOK", "Notice: uno in /a.php on line 3\nOK", {}},
        {"\nNotice: uno in /a.php on line 3 OK", "Notice: uno in /a.php on line 3 OK", {}},
        {"OK" + kNotice, "OK" + kNotice.chopped(1), {}},
        // Solo las clases de aviso: un error fatal o un nombre parecido en texto es la respuesta.
        {"\nFatal error: Uncaught Error in /a.php on line 3\nOK",
         "Fatal error: Uncaught Error in /a.php on line 3\nOK",
         {}},
        {"\nNoticed: uno in /a.php on line 3\nOK", "Noticed: uno in /a.php on line 3\nOK", {}},
        {"\nWarning:uno in /a.php on line 3\nOK", "Warning:uno in /a.php on line 3\nOK", {}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.respuesta.toStdString());
        const RespuestaLeida leida = LeerRespuesta(caso.respuesta);
        // inicio and fin are offsets into the original bytes, with fin exclusive, so mid() cuts
        // out the exact text without copying or decoding the rest.
        EXPECT_EQ(caso.respuesta.mid(leida.inicio, leida.fin - leida.inicio), caso.texto);
        EXPECT_EQ(leida.avisos, caso.avisos);
    }
}

// PHP escribe los avisos del usuario (trigger_error) con las mismas palabras que los
// suyos: "Notice", "Warning", "Deprecated". Otras etiquetas ("User Notice", "Strict
// Standards" de versiones viejas, un error recuperable) no son de esas clases: lo que
// las lleva queda como la respuesta, en su forma HTML y en la de texto.
TEST(TextoRespuesta, OtrasClasesDeMensajesDePhpQuedanComoLaRespuesta) {
    // The class name must match exactly and with case: "notice" and "WARNING" are not recognised.
    // Nothing is stripped here, so the span equals the reply minus blanks at both ends.
    for (const char* clase : {"User Notice", "User Warning", "User Deprecated", "Strict Standards",
                              "Recoverable fatal error", "notice", "WARNING"}) {
        const QByteArray html = QByteArray("<br />\n<b>") + clase +
                                "</b>:  uno in <b>/a.php</b> on line <b>3</b><br />\nOK";
        const QByteArray texto = QByteArray("\n") + clase + ": uno in /a.php on line 3\nOK";
        for (const QByteArray& respuesta : {html, texto}) {
            SCOPED_TRACE(respuesta.toStdString());
            const RespuestaLeida leida = LeerRespuesta(respuesta);
            EXPECT_EQ(respuesta.mid(leida.inicio, leida.fin - leida.inicio), respuesta.trimmed());
            EXPECT_TRUE(leida.avisos.isEmpty());
        }
    }
}

using TextoRespuestaRegistrado = ConCarpetaPrograma;

TEST_F(TextoRespuestaRegistrado, LosAvisosDePhpVanAlRegistroDeErrores) {
    // A reply with no avisos leaves the log empty.
    EXPECT_EQ(TextoRespuesta("\r\nOK\r\n"), "OK");
    EXPECT_TRUE(Leer(QStringLiteral("Errores.log")).isEmpty());

    // With two notices, TextoRespuesta returns "OK" and writes a single entry in which the avisos
    // follow a fixed prefix and are joined by " | ".
    EXPECT_EQ(TextoRespuesta(kNotice + kWarning + "OK\r\n"), "OK");
    const QByteArray registro = Leer(QStringLiteral("Errores.log"));
    EXPECT_TRUE(registro.contains(
        " - Avisos de PHP antes de la respuesta del servidor: Notice: Undefined variable $clave "
        "in /var/www/sync_cd/conexion.php on line 49 | Warning: Undefined array key \"tipo\""))
        << registro.toStdString();

    // Los datos después de los avisos quedan enteros, también sus blancos finales.
    const QByteArray gzip("\x1F\x8B\x08\x00 \r\n", 7);
    // DatosRespuesta keeps the trailing " \r\n" of the data, unlike TextoRespuesta. gzip is built
    // with an explicit length of 7 because it contains a zero byte.
    EXPECT_EQ(DatosRespuesta("\xEF\xBB\xBF\r\n" + kDeprecated + gzip), gzip);
    EXPECT_TRUE(Leer(QStringLiteral("Errores.log")).contains("Deprecated: Creation"));
}

// Una respuesta que solo traía avisos no es una vacía: el servidor no contestó. La
// vacía de por sí, o con solo blancos y la marca de orden, sigue siendo vacía.
TEST_F(TextoRespuestaRegistrado, SoloAvisosDePhpNoEsUnaRespuestaVacia) {
    // Each input holds only avisos: a bare warning, one wrapped in byte order mark and blank
    // lines, and a warning plus a deprecated message. The log is removed first, and both
    // TextoRespuesta and DatosRespuesta throw and log, so each iteration leaves exactly two
    // matching entries. anotados.mid(3) drops the leading " - " so it can be compared with the
    // start of ParaRegistro.
    const QString anotados = QStringLiteral(
        " - El servidor respondió solo con avisos de PHP: Warning: Undefined array "
        "key \"tipo\" in /var/www/sync_cd/get_login.php on line 7");
    const QString causa =
        QStringLiteral("El servidor respondió solo con avisos de PHP (anotados en Errores.log).");
    for (const QByteArray& soloAvisos :
         {kWarning, "\xEF\xBB\xBF\r\n" + kWarning + "\r\n\r\n", kWarning + kDeprecated + "\n"}) {
        SCOPED_TRACE(soloAvisos.toStdString());
        QFile::remove(Ruta(QStringLiteral("Errores.log")));
        EXPECT_TRUE(LeerRespuesta(soloAvisos).SoloAvisos());
        EXPECT_THROW(TextoRespuesta(soloAvisos), RespuestaSoloAvisos);
        EXPECT_THROW(DatosRespuesta(soloAvisos), RespuestaSoloAvisos);
        const QString registro = QString::fromLatin1(Leer(QStringLiteral("Errores.log")));
        EXPECT_EQ(registro.count(QStringLiteral("solo con avisos de PHP: Warning:")), 2)
            << registro.toStdString();

        const CausaError deRespuesta = CausaError::DeRespuesta(soloAvisos);
        EXPECT_EQ(deRespuesta.ParaCaja(), causa);
        EXPECT_TRUE(deRespuesta.ParaRegistro().startsWith(anotados.mid(3)))
            << deRespuesta.ParaRegistro().toStdString();
    }
    // The exception's Mensaje is the same sentence CausaError shows in the dialog.
    try {
        TextoRespuesta(kWarning);
        ADD_FAILURE() << "sin excepción";
    } catch (const RespuestaSoloAvisos& e) {
        EXPECT_EQ(e.Mensaje(), causa);
    }

    // Al lado: vacía de por sí, y un aviso seguido de una respuesta.
    QFile::remove(Ruta(QStringLiteral("Errores.log")));
    // A reply that is empty or holds only the byte order mark and blanks is a plain empty reply:
    // no throw, empty results and nothing logged.
    for (const QByteArray& vacia : {QByteArray(), QByteArray("\xEF\xBB\xBF\r\n \n")}) {
        EXPECT_FALSE(LeerRespuesta(vacia).SoloAvisos());
        EXPECT_EQ(TextoRespuesta(vacia), "");
        EXPECT_EQ(DatosRespuesta(vacia), "");
    }
    EXPECT_TRUE(Leer(QStringLiteral("Errores.log")).isEmpty());
    // An aviso followed by any content is not SoloAvisos; the content is returned and the aviso is
    // only logged.
    EXPECT_FALSE(LeerRespuesta(kWarning + "OK").SoloAvisos());
    EXPECT_EQ(TextoRespuesta(kWarning + "OK"), "OK");
    EXPECT_EQ(DatosRespuesta(kWarning + "\x1F\x8B"), "\x1F\x8B");
}

// Empty input counts as text, and so do tab, CR, LF, form feed, vertical tab and high Windows-1252
// bytes. One stray control byte is tolerated in a long text but not in "OK\x01", where it is one
// byte in three. A zero byte, the gzip start, a run of escape bytes and the zlib-like starts
// "x\x9C", "x\xDA" and "x^" are not text, even though "x^2" is printable, while "xy" is text.
TEST(EsTexto, DatosComprimidosNulosOMuchosControlesNoSonTexto) {
    const struct {
        QByteArray datos;
        bool texto;
    } casos[] = {
        {"", true},
        {"OK|C100|Ferreter\xED"
         "a",
         true},
        {"l\xEDnea\tuno\r\nl\xEDnea\fdos\v", true},
        {"un control \x01 suelto en un texto largo", true},
        {"OK\x01", false},
        {QByteArray("OK\0", 3), false},
        {"\x1F\x8B\x08resto", false},
        {"x\x9Cresto", false},
        {"x\xDAresto", false},
        {"x^2", false},  // la cabecera zlib de menor compresión
        {"xy", true},
        {"\x1B\x1B\x1B\x1B", false},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(EsTexto(caso.datos), caso.texto) << caso.datos.toHex().constData();
}

// HTML is reduced to its visible text, one line per block. Style, script and comments are dropped,
// named, decimal and hex entities are decoded, and runs of spaces collapse to one. A notice before
// the reply is removed, and a "<" that does not start a known markup stays. For binary data the
// dialog shows only the byte count, while the log adds a byte dump. In the 17-byte case the count
// includes the byte order mark and CRLF but the dump starts after them. "+" stays literal and the
// backslash becomes \x5c. A 5000-byte dump stops after 48 bytes with "…".
TEST(CausaError, UnaPaginaHtmlSeLeeSinEtiquetasYLoQueNoEsTextoNoSeMuestra) {
    const struct {
        const char* caso;
        QByteArray respuesta;
        QString caja, registro;
    } casos[] = {
        {"nginx",
         "<html>\r\n<head><title>502 Bad Gateway</title></head>\r\n<body>\r\n<center><h1>502 "
         "Bad Gateway</h1></center>\r\n<hr><center>nginx</center>\r\n</body>\r\n</html>\r\n",
         QStringLiteral("502 Bad Gateway\n502 Bad Gateway\nnginx"),
         {}},
        {"página con estilo y entidades",
         "\r\n<!DOCTYPE html><html><head><style>p{color:red}</style><script>x()</script></head>"
         "<body><p>Cuenta &quot;suspendida&quot; &amp;   sin   pago</p><p>A&#241;o &#x31;</p>"
         "<!-- nota --></body></html>",
         QString::fromUtf8("Cuenta \"suspendida\" & sin pago\nAño 1"),
         {}},
        {"error fatal de PHP",
         "<br />\n<b>Fatal error</b>:  Uncaught Error: Call to undefined function f() in "
         "<b>/var/www/x.php</b>:3 on line <b>3</b><br />\n",
         QStringLiteral("Fatal error: Uncaught Error: Call to undefined function f() in "
                        "/var/www/x.php:3 on line 3"),
         {}},
        {"aviso y error", kNotice + "ERROR: tabla", QStringLiteral("ERROR: tabla"), {}},
        {"texto con <", "a < b y <c>", QStringLiteral("a < b y <c>"), {}},
        {"gzip", QByteArray("\xEF\xBB\xBF\r\n\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03\\+", 17),
         QStringLiteral("El servidor respondió con datos que no son texto (17 bytes)"),
         QStringLiteral("El servidor respondió con datos que no son texto (17 bytes): "
                        "\\x1f\\x8b\\x08\\x00\\x00\\x00\\x00\\x00\\x00\\x03\\x5c+")},
        {"binario largo", QByteArray(5000, '\x01'),
         QStringLiteral("El servidor respondió con datos que no son texto (5000 bytes)"),
         QStringLiteral("El servidor respondió con datos que no son texto (5000 bytes): ") +
             QString(QStringLiteral("\\x01")).repeated(48) + QStringLiteral("…")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        const CausaError causa = CausaError::DeRespuesta(caso.respuesta);
        EXPECT_EQ(causa.ParaCaja(), caso.caja);
        // An empty registro in a case means the log text is expected to equal the dialog text.
        EXPECT_EQ(causa.ParaRegistro(), caso.registro.isEmpty() ? caso.caja : caso.registro);
    }
}

TEST(CausaError, LoQueEntraQuedaEnteroYLegible) {
    // The byte order mark goes, the tab becomes a blank, CRLF becomes LF, the trailing break is
    // trimmed and \xED is read as Windows-1252.
    const CausaError causa =
        CausaError::DeRespuesta("\xEF\xBB\xBFTabla\tinexistente\r\nl\xEDnea 2\r\n");
    EXPECT_EQ(causa.ParaCaja(), QString::fromUtf8("Tabla inexistente\nlínea 2"));
    EXPECT_EQ(causa.ParaRegistro(), causa.ParaCaja());
    // The length 8 counts "fall" (4), ó in UTF-8 (2), the zero (1) and "x" (1). The zero character
    // is shown as "?".
    EXPECT_EQ(CausaError(QString::fromUtf8("fall\u00F3\0x", 8)).ParaCaja(),
              QString::fromUtf8("fall\u00F3?x"));
}

// The dialog keeps the first five lines or 300 characters, then "… (N bytes)" with the full size.
// The log keeps up to 2000 characters plus that suffix. The 20 lines are 190 bytes, below the log
// limit. The log loses one char per CRLF turned into LF (20) plus the trimmed final break (1),
// hence size − 21. The 5000 ñ characters are reported as 10000 bytes, two UTF-8 bytes each.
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
