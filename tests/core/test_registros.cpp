/*
 * Tests for the error log, the user-facing error report and the search log. RegistrarError writes
 * each entry as one Windows-1252 line stamped with the program version and the clock time, and
 * puts the newest entry first in Errores.log. InformarError shows a dialog and also logs the
 * error. LimpiarTexto and RegistrarBusqueda build the rows appended to search.db. RelojInstalado
 * swaps in a fake clock for one scope, GrabadorInstalado captures dialogs instead of showing them,
 * and the helpers Leer, Escribir and Ruta work with files in the fixture's folder, so the tests
 * compare raw bytes, line ends included.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <functional>
#include <stdexcept>

#include "core/cp1252.h"
#include "core/errores.h"
#include "core/generalIni.h"
#include "core/registros.h"
#include "pruebasNucleo.h"
#include "support/grabadorMensajes.h"
#include "support/relojInstalado.h"

namespace {
// Reloj que avanza un segundo en cada lectura desde el 5 de marzo de 2024, 14:07:09.
std::function<QDateTime()> RelojQueAvanza() {
    // The init-captured counter lives inside the mutable lambda, so each call returns one second
    // later than the previous one: the first reading is :09, the second :10, and so on.
    return [segundos = 0]() mutable {
        return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)).addSecs(segundos++);
    };
}
}  // namespace

using RegistroErrores = ConCarpetaPrograma;

// Entries are prepended, so after three calls the third message (stamped :11) comes first and
// "uno" (:09) last. The newline inside the third message becomes " | ", and each accented letter
// is written as a single Windows-1252 byte.
TEST_F(RegistroErrores, EntradaNuevaPrimeroConVersionYFecha) {
    RelojInstalado reloj(RelojQueAvanza());
    RegistrarError(QStringLiteral("uno"));
    EXPECT_EQ(Leer(QStringLiteral("Errores.log")),
              QByteArray("Versi\xF3n 3.0.0.0 - 03-05-2024 14:07:09 - uno\r\n"));
    RegistrarError(QStringLiteral("dos"));
    RegistrarError(QString::fromUtf8("falló\nla conexión"));
    EXPECT_EQ(Leer(QStringLiteral("Errores.log")),
              QByteArray("Versi\xF3n 3.0.0.0 - 03-05-2024 14:07:11 - fall\xF3 | "
                         "la conexi\xF3n\r\n"
                         "Versi\xF3n 3.0.0.0 - 03-05-2024 14:07:10 - dos\r\n"
                         "Versi\xF3n 3.0.0.0 - 03-05-2024 14:07:09 - uno\r\n"));
    // Nada queda a medio escribir junto al registro.
    EXPECT_EQ(QDir(DirectorioAplicacion()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Errores.log")});
}

// Un error fatal de PHP trae su pila en varios renglones: queda en una sola entrada de
// un renglón, y cada renglón del archivo empieza con su versión.
TEST_F(RegistroErrores, UnMensajeDeVariosRenglonesEsUnaEntradaDeUnRenglon) {
    // The second reading of the clock (:10) stamps the multi-line message, which lands above
    // "antes". The expected bytes show that each inner CRLF or LF becomes " | " and that the
    // indentation after a break is dropped. The two trailing CRLFs leave no separator at all.
    RelojInstalado reloj(RelojQueAvanza());
    RegistrarError(QStringLiteral("antes"));
    RegistrarError(QStringLiteral(
        "El servidor respondió:\r\n<b>Fatal error</b>:  Uncaught Error: Call to undefined "
        "function x() in /srv/sync.php:12\r\nStack trace:\n#0 {main}\n  thrown in "
        "<b>/srv/sync.php</b> on line <b>12</b>\r\n\r\n"));
    const QByteArray registro = Leer(QStringLiteral("Errores.log"));
    EXPECT_EQ(registro,
              QByteArray("Versi\xF3n 3.0.0.0 - 03-05-2024 14:07:10 - El servidor respondi\xF3: | "
                         "<b>Fatal error</b>:  Uncaught Error: Call to undefined function x() in "
                         "/srv/sync.php:12 | Stack trace: | #0 {main} | thrown in "
                         "<b>/srv/sync.php</b> on line <b>12</b>\r\n"
                         "Versi\xF3n 3.0.0.0 - 03-05-2024 14:07:09 - antes\r\n"));
}

// Cualquier mensaje, también uno hecho solo de saltos, con saltos que no son los del
// sistema (CR CR LF, LF CR, los de Unicode, NEL) o con letras que Windows-1252 no tiene,
// deja una sola entrada: cada renglón del archivo empieza con su versión y ninguna
// entrada anterior se pierde al escribir la siguiente.
TEST_F(RegistroErrores, CadaRenglonDelRegistroEsUnaEntradaEntera) {
    RelojInstalado reloj(RelojQueAvanza());
    // The inputs cover input made only of breaks, CR/LF in unusual orders, Unicode line and
    // paragraph separators, NEL, vertical tab, form feed, characters outside Windows-1252, and
    // blanks at both ends.
    const QString mensajes[] = {
        QStringLiteral("\r\n\r\n"),
        QStringLiteral("\n"),
        QStringLiteral("uno\r\r\ndos"),
        QStringLiteral("uno\n\rdos"),
        QStringLiteral("uno\u2028dos\u2029tres"),
        QStringLiteral("uno\u0085dos"),
        QStringLiteral("uno\x0Bdos\x0Ctres"),
        QStringLiteral("日本語 \U0001F600 \u0394"),
        QStringLiteral("  con blancos  "),
        QStringLiteral("\r\n  con blancos y saltos  \r\n"),
    };
    for (const QString& mensaje : mensajes) RegistrarError(mensaje);
    // Splitting on LF yields one piece per entry plus an empty tail after the final CRLF, so 10
    // messages give 11 pieces.
    const QList<QByteArray> renglones = Leer(QStringLiteral("Errores.log")).split('\n');
    ASSERT_EQ(renglones.size(), std::size(mensajes) + 1);  // el último, vacío
    EXPECT_TRUE(renglones.last().isEmpty());
    for (qsizetype i = 0; i + 1 < renglones.size(); ++i) {
        SCOPED_TRACE(renglones[i].toStdString());
        // Only the minute is checked because each entry takes a new second: 10 readings from :09
        // end at :18, still inside the same minute.
        EXPECT_TRUE(renglones[i].startsWith("Versi\xF3n 3.0.0.0 - 03-05-2024 14:07:"));
        EXPECT_TRUE(renglones[i].endsWith('\r'));
        // Once the terminating CR is removed, no CR may remain, so no break from the message
        // leaked into the line.
        EXPECT_FALSE(renglones[i].chopped(1).contains('\r'));
    }
    EXPECT_TRUE(renglones[0].endsWith(" -   con blancos y saltos  \r"))
        << renglones[0].toStdString();
    EXPECT_TRUE(renglones[1].endsWith(" -   con blancos  \r"));
    EXPECT_TRUE(renglones[7].endsWith(" - uno | dos\r"));
}

// The clock is fixed, so every run produces the same entry. previo is tamanio − 2 'x' bytes plus
// CRLF, so the file holds exactly tamanio bytes. At 100000 bytes the old content stays below the
// new entry; at 100001 it is discarded and the file holds only the new entry.
TEST_F(RegistroErrores, EmpiezaDeNuevoSoloPasadoElLimite) {
    RelojInstalado reloj([] { return QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)); });
    const QByteArray entrada("Versi\xF3n 3.0.0.0 - 12-31-2024 23:59:58 - nuevo\r\n");
    const struct {
        qsizetype tamanio;
        bool conserva;
    } casos[] = {{100000, true}, {100001, false}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.tamanio);
        const QByteArray previo = QByteArray(caso.tamanio - 2, 'x') + "\r\n";
        Escribir(QStringLiteral("Errores.log"), previo);
        RegistrarError(QStringLiteral("nuevo"));
        EXPECT_EQ(Leer(QStringLiteral("Errores.log")), caso.conserva ? entrada + previo : entrada);
    }
}

// First a directory named Errores.log blocks the file, then the program folder points to a path
// that does not exist. In neither case may RegistrarError throw.
TEST_F(RegistroErrores, NuncaLanzaAunqueNoPuedaEscribir) {
    QDir(DirectorioAplicacion()).mkdir(QStringLiteral("Errores.log"));
    EXPECT_NO_THROW(RegistrarError(QStringLiteral("sin lugar")));
    FijarDirectorioAplicacion(Ruta(QStringLiteral("no_existe")));
    EXPECT_NO_THROW(RegistrarError(QStringLiteral("sin carpeta")));
    EXPECT_FALSE(QFile::exists(Ruta(QStringLiteral("Errores.log"))));
}

// El detalle viaja en el error mismo: un error que se registra después de que otro se
// lanzó lleva el suyo, y uno sin detalle no toma el de otro con el mismo mensaje.
TEST_F(RegistroErrores, CadaEntradaLlevaElDetalleDeSuPropioError) {
    // With a fixed clock every stamp is the same, so only the text differs. TextoExcepcion returns
    // just the message, while the log adds the detail in parentheses. sinDetalle shares conexion's
    // message but its entry has no parentheses, which shows the detail is carried by each error
    // object. A std::runtime_error is logged with its what() text only, and "Al bajar: " is
    // prepended to the message.
    RelojInstalado reloj([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); });
    const ErrorAplicacion conexion(QStringLiteral("No se pudo conectar con el servidor."),
                                   QStringLiteral("Couldn't connect to server"));
    const ErrorAplicacion disco(QStringLiteral("No se pudo escribir el archivo a.txt."),
                                QStringLiteral("No space left on device"));
    const ErrorAplicacion sinDetalle(QStringLiteral("No se pudo conectar con el servidor."));
    EXPECT_EQ(TextoExcepcion(conexion), QStringLiteral("No se pudo conectar con el servidor."));
    EXPECT_EQ(TextoExcepcion(std::runtime_error("de la biblioteca")),
              QStringLiteral("de la biblioteca"));
    RegistrarError(QStringLiteral("otra cosa"));
    RegistrarError(QStringLiteral("Al bajar: "), conexion);
    RegistrarError(sinDetalle);
    RegistrarError(std::runtime_error("de la biblioteca"));
    RegistrarError(disco);
    RegistrarError(conexion);
    EXPECT_EQ(Leer(QStringLiteral("Errores.log")),
              QByteArray("Versi\xF3n 3.0.0.0 - 03-05-2024 14:07:09 - No se pudo conectar con el "
                         "servidor. (Couldn't connect to server)\r\n"
                         "Versi\xF3n 3.0.0.0 - 03-05-2024 14:07:09 - No se pudo escribir el "
                         "archivo a.txt. (No space left on device)\r\n"
                         "Versi\xF3n 3.0.0.0 - 03-05-2024 14:07:09 - de la biblioteca\r\n"
                         "Versi\xF3n 3.0.0.0 - 03-05-2024 14:07:09 - No se pudo conectar con el "
                         "servidor.\r\n"
                         "Versi\xF3n 3.0.0.0 - 03-05-2024 14:07:09 - Al bajar: No se pudo conectar "
                         "con el servidor. (Couldn't connect to server)\r\n"
                         "Versi\xF3n 3.0.0.0 - 03-05-2024 14:07:09 - otra cosa\r\n"));
}

// Un error que el usuario tiene que ver: el cuadro lleva la frase y el registro además
// el detalle; sin excepción, el detalle que se pasa.
TEST_F(RegistroErrores, InformarErrorMuestraLaFraseYRegistraElDetalle) {
    // Each case gives the dialog text and the expected log tail. In the first case the CR ending
    // the prefix becomes a newline in the dialog and " | " in the log. In the third case the
    // second argument is a detail that appears only in the log.
    GrabadorInstalado mensajes;
    const struct {
        const char* caso;
        std::function<void()> informar;
        QString cuadro;
        QString registro;
    } casos[] = {
        {"con detalle",
         [] {
             InformarError(QStringLiteral("No se pudo eliminar el documento:\r"),
                           ErrorAplicacion(QStringLiteral("La base está ocupada."),
                                           QStringLiteral("database is locked")));
         },
         QStringLiteral("No se pudo eliminar el documento:\nLa base está ocupada."),
         QStringLiteral("No se pudo eliminar el documento: | La base está ocupada. (database "
                        "is locked)\r\n")},
        {"sin detalle", [] { InformarError(ErrorAplicacion(QStringLiteral("Falta el archivo."))); },
         QStringLiteral("Falta el archivo."), QStringLiteral(" - Falta el archivo.\r\n")},
        {"sin excepción",
         [] {
             InformarError(QStringLiteral("No se encontró el programa."), QStringLiteral("x: 3"));
         },
         QStringLiteral("No se encontró el programa."),
         QStringLiteral(" - No se encontró el programa. (x: 3)\r\n")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        // The log is deleted and the recorder cleared before each case, so the one-dialog count
        // and the log tail belong to that case alone.
        QFile::remove(Ruta(QStringLiteral("Errores.log")));
        mensajes->Limpiar();
        caso.informar();
        ASSERT_EQ(mensajes->Mensajes().size(), 1);
        EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::Error);
        EXPECT_EQ(mensajes->Mensajes()[0].texto, caso.cuadro);
        // The log is decoded from Windows-1252 so the expected tails can be written with accented
        // literals.
        const QString registro = DesdeCp1252(Leer(QStringLiteral("Errores.log")));
        EXPECT_TRUE(registro.endsWith(caso.registro)) << registro.toStdString();
    }
}

TEST(VersionEjecutable, VersionDelProyecto) {
    // The version string is the same one that opens every log line above.
    EXPECT_EQ(VersionEjecutable(), QStringLiteral("3.0.0.0"));
}

// Commas, pipes, both kinds of quote and each line break become one blank. A CRLF counts as one
// break, so "a\r\n\r\nb" gives two blanks, while LF followed by CR counts as two breaks.
// Semicolons and inner backslashes stay. Text ending in a backslash gets a blank appended.
TEST(LimpiarTexto, SeparadoresYSaltosPasanABlancos) {
    const struct {
        const char* texto;
        const char* esperado;
    } casos[] = {
        {"a,b", "a b"},
        {"a|b'c", "a b c"},
        {"di\"jo", "di jo"},
        {"uno\r\ndos", "uno dos"},
        {"uno\rdos\ntres", "uno dos tres"},
        {"a\r\n\r\nb", "a  b"},
        {"\n\r", "  "},
        {"ñandú; 6mm", "ñandú; 6mm"},
        {"tubo 1/2\\", "tubo 1/2\\ "},
        {"a\\b\\\\", "a\\b\\\\ "},
        {"a\\\"", "a\\ "},
        {"", ""},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.texto);
        EXPECT_EQ(LimpiarTexto(QString::fromUtf8(caso.texto)), QString::fromUtf8(caso.esperado));
    }
}

using RegistroBusquedas = ConCarpetaPrograma;

// Rows are appended in call order, unlike the error log. Each row holds the user, the time as
// yyyy-MM-dd HH:mm:ss, the label chosen by type (1 General, 2 Columna, 3 Registro; 4 gives an
// empty label) and the cleaned text, each field quoted and separated by commas, and ends with "|"
// CRLF. Before GuardarLogin the user field is empty. The user is written as saved, without
// cleaning. The search text goes through LimpiarTexto: the comma, two quotes, pipe, apostrophe and
// CRLF turn "tornillo, \"6mm\"|x'y\r\nz" into "tornillo   6mm  x y z".
TEST_F(RegistroBusquedas, RegistrosEnOrdenConUsuarioEtiquetaYTextoLimpio) {
    RelojInstalado reloj(RelojQueAvanza());
    RegistrarBusqueda(4, QStringLiteral("sin usuario"));
    GuardarLogin(QStringLiteral("ju\"an,|"), QStringLiteral("clave"));
    RegistrarBusqueda(1, QStringLiteral("tornillo, \"6mm\"|x'y\r\nz"));
    RegistrarBusqueda(2, QString::fromUtf8("Ñandú"));
    RegistrarBusqueda(3, QStringLiteral("A100"));
    EXPECT_EQ(Leer(QStringLiteral("search.db")),
              QByteArray("\"\",\"2024-03-05 14:07:09\",\"\",\"sin usuario\"|\r\n"
                         "\"ju\"an,|\",\"2024-03-05 14:07:10\",\"B\xFAsqueda General\","
                         "\"tornillo   6mm  x y z\"|\r\n"
                         "\"ju\"an,|\",\"2024-03-05 14:07:11\",\"B\xFAsqueda de Columna\","
                         "\"\xD1"
                         "and\xFA\"|\r\n"
                         "\"ju\"an,|\",\"2024-03-05 14:07:12\",\"B\xFAsqueda de Registro\","
                         "\"A100\"|\r\n"));
    EXPECT_EQ(QDir(DirectorioAplicacion()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("search.db")});
}

TEST_F(RegistroBusquedas, NuncaLanzaAunqueNoPuedaEscribir) {
    // Pointing the program folder at a missing path makes the append fail, and the failure must
    // not escape as an exception.
    FijarDirectorioAplicacion(Ruta(QStringLiteral("no_existe")));
    EXPECT_NO_THROW(RegistrarBusqueda(1, QStringLiteral("x")));
    EXPECT_FALSE(QFile::exists(Ruta(QStringLiteral("search.db"))));
}
