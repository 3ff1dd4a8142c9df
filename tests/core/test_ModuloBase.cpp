/*
 * Checks TdmBase against a fake HTTP server, a private program folder, a recorder of message boxes
 * and a clock fixed on kHoy. It covers login validation, the server date and indicator queries run
 * at startup, saving an accepted access to Config/General.ini, and the database helpers. The
 * server-backed fixture points the folder at the fake server before each test. Each test then
 * calls the module and checks its fields, the boxes shown, the requests the server received, and
 * the bytes of Errores.log and General.ini. Parametrized suites list response bodies and HTTP
 * statuses with the result each must produce, and ConBase opens a fresh database per test.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

#include "core/ModuloBase.h"
#include "core/baseDatos.h"
#include "core/causasFallo.h"
#include "core/cp1252.h"
#include "core/generalIni.h"
#include "support/carpetaPrograma.h"
#include "support/grabadorMensajes.h"
#include "support/limiteArchivo.h"
#include "support/plazosTemporales.h"
#include "support/relojInstalado.h"
#include "support/servidorFalso.h"

namespace {

// Returns an empty array when the file cannot be opened, so a missing Errores.log reads the same
// as an empty one; the "no record" checks rely on that.
QByteArray LeerArchivo(const QString& ruta) {
    QFile archivo(ruta);
    return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
}

// Lo que "Errores.log" dice de una respuesta al login que no es ni "OK" ni un rechazo.
const QByteArray kNoAceptada =
    " - Respuesta no aceptada del servidor a la validaci\xF3n del usuario: ";

const QString kSinContacto = QString::fromUtf8(
    "No se pudieron validar los datos.\nVerifique que tenga Internet e intente nuevamente.");

// "Hoy" según el reloj del programa, lejos de la fecha de la máquina.
const QDate kHoy(2031, 7, 9);

// Members are built in declaration order: servidor exists before SetUp asks for its origin, and
// modulo, declared last, is built after the recorder and clock are installed and destroyed before
// them.
class ModuloBasePrueba : public ::testing::Test {
  protected:
    // Every request the module sends goes to the fake server, because the folder's server setting
    // now names its origin.
    void SetUp() override { carpeta.FijarServidor(servidor.Origen()); }

    // The looped tests call this again per case and expect the new body to be served from then on.
    void ResponderLogin(const QByteArray& cuerpo, int estado = 200) {
        servidor.Manejar("GET", "/sync_cd/get_login.php", Respuesta::Texto(cuerpo, estado));
    }

    ServidorFalso servidor;
    CarpetaPrograma carpeta;
    GrabadorInstalado mensajes;
    // A fixed 9:15 on kHoy lets fallback dates be told apart from the machine's own date.
    RelojInstalado reloj{[] { return QDateTime(kHoy, QTime(9, 15)); }};
    TdmBase modulo;
};

// The body is served in CP1252, so the accented name travels as one byte and must come back
// intact. Fields map in order: OK|code|name|CUIT|discount 1|discount 2|discount 3|gross-income
// perception. Login type 1 fills both the logged-in and the client fields. User and password are
// percent-encoded: "juan p" becomes juan%20p and "a&b+c" becomes a%26b%2Bc, followed by
// &tipo_login=1&mode=6. General.ini is compared byte for byte, with CRLF line endings and every
// value stored encoded.
TEST_F(ModuloBasePrueba, LoginAceptadoComoClienteLlenaLosCamposYGuardaLosDatos) {
    carpeta.CrearCarpetaConfig();
    ResponderLogin(ACp1252(QString::fromUtf8("OK|C100|Ferretería Sur|30-123-4|10|5|0|3.5")));

    EXPECT_EQ(modulo.ValidarUsuario(QString::fromUtf8("juan p"), QStringLiteral("a&b+c"), 1),
              ResultadoValidacion::Aceptado);

    const auto peticiones = servidor.Peticiones();
    ASSERT_EQ(peticiones.size(), 1u);
    EXPECT_EQ(peticiones[0].objetivo,
              "/sync_cd/get_login.php?usuario=juan%20p&clave=a%26b%2Bc&tipo_login=1&mode=6");
    EXPECT_EQ(modulo.CodigoLogueado, QStringLiteral("C100"));
    EXPECT_EQ(modulo.CodigoCliente, QStringLiteral("C100"));
    EXPECT_EQ(modulo.NombreLogueado, QString::fromUtf8("Ferretería Sur"));
    EXPECT_EQ(modulo.NombreCliente, QString::fromUtf8("Ferretería Sur"));
    EXPECT_EQ(modulo.CuitCliente, QStringLiteral("30-123-4"));
    EXPECT_DOUBLE_EQ(modulo.Descuento1, 10);
    EXPECT_DOUBLE_EQ(modulo.Descuento2, 5);
    EXPECT_DOUBLE_EQ(modulo.Descuento3, 0);
    EXPECT_DOUBLE_EQ(modulo.PercepcionIngresosBrutos, 3.5);
    EXPECT_TRUE(mensajes->Mensajes().isEmpty());
    EXPECT_EQ(LeerArchivo(carpeta.Ruta(QStringLiteral("Config/General.ini"))),
              "[general]\r\ncodigo=QzEwMA$$\r\nnombre=RmVycmV0ZXLtYSBTdXI$\r\ncuit=MzAtMTIzLTQ$\r\n"
              "descuento_1=MTA$\r\ndescuento_2=NQ$$\r\ndescuento_3=MA$$\r\n"
              "percepcion_ingresos_brutos=My41\r\n");
    EXPECT_FALSE(QFile::exists(carpeta.Ruta(QStringLiteral("Errores.log"))));
}

// A '|' before "OK" is still accepted. Login type 2 fills the logged-in code, CUIT and perception
// but leaves CodigoCliente and NombreCliente empty.
TEST_F(ModuloBasePrueba, LoginDeVendedorNoTocaElClienteActual) {
    ResponderLogin("|OK|V7|Vendedor Uno|20-1|1|2|3|4");
    EXPECT_EQ(modulo.ValidarUsuario(QStringLiteral("v"), QStringLiteral("c"), 2),
              ResultadoValidacion::Aceptado);
    EXPECT_TRUE(servidor.Peticiones()[0].objetivo.endsWith("&tipo_login=2&mode=6"));
    EXPECT_EQ(modulo.CodigoLogueado, QStringLiteral("V7"));
    EXPECT_TRUE(modulo.CodigoCliente.isEmpty());
    EXPECT_TRUE(modulo.NombreCliente.isEmpty());
    EXPECT_EQ(modulo.CuitCliente, QStringLiteral("20-1"));
    EXPECT_DOUBLE_EQ(modulo.PercepcionIngresosBrutos, 4);
}

// Lo que un servidor PHP escribe antes de la respuesta (marca de orden, líneas
// vacías de un archivo incluido, sus avisos) no cambia el login; los avisos quedan
// en "Errores.log".
TEST_F(ModuloBasePrueba, LoginConLoQueEscribePhpAntesSeAcepta) {
    // The expected log shows the HTML tags stripped and runs of blanks collapsed: "<b>Notice</b>:
    // Undefined" is logged as "Notice: Undefined".
    const QByteArray notice =
        "<br />\n<b>Notice</b>:  Undefined variable $x in <b>/var/www/sync_cd/conexion.php</b> "
        "on line <b>49</b><br />\n";
    // Byte order marks, blank lines, spaces and CRLF before or after "OK" are skipped. In the last
    // case the two PHP warnings are joined with " | " on a single log line.
    const struct {
        QByteArray respuesta;
        QByteArray registrado;  // vacío: sin registro
    } casos[] = {
        {"\xEF\xBB\xBFOK|C100|Sur|30-1|10|5|0|3.5", {}},
        {"OK|C100|Sur|30-1|10|5|0|3.5\r\n", {}},
        {"\xEF\xBB\xBFOK|C100|Sur|30-1|10|5|0|3.5 \n\n", {}},
        {"\n\nOK|C100|Sur|30-1|10|5|0|3.5", {}},
        {"\r\n\xEF\xBB\xBF\r\n \tOK|C100|Sur|30-1|10|5|0|3.5\r\n", {}},
        {notice + "OK|C100|Sur|30-1|10|5|0|3.5",
         "Avisos de PHP antes de la respuesta del servidor: Notice: Undefined variable $x in "
         "/var/www/sync_cd/conexion.php on line 49\r\n"},
        {"\xEF\xBB\xBF\n" + notice +
             "\nWarning: otro in /var/www/a.php on line 3\n\nOK|C100|Sur|30-1|"
             "10|5|0|3.5",
         "on line 49 | Warning: otro in /var/www/a.php on line 3\r\n"},
    };
    // Each case removes the log and resets the perception to 0, so a 3.5 afterwards proves this
    // response was parsed and was not left over from the previous case.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.respuesta.toStdString());
        QFile::remove(carpeta.Ruta(QStringLiteral("Errores.log")));
        modulo.PercepcionIngresosBrutos = 0;
        ResponderLogin(caso.respuesta);
        EXPECT_EQ(modulo.ValidarUsuario(QStringLiteral("u"), QStringLiteral("c"), 1),
                  ResultadoValidacion::Aceptado);
        EXPECT_EQ(modulo.CodigoCliente, QStringLiteral("C100"));
        EXPECT_DOUBLE_EQ(modulo.PercepcionIngresosBrutos, 3.5);
        const QByteArray registro = LeerArchivo(carpeta.Ruta(QStringLiteral("Errores.log")));
        if (caso.registrado.isEmpty())
            EXPECT_TRUE(registro.isEmpty()) << registro.toStdString();
        else
            EXPECT_TRUE(registro.contains(caso.registrado)) << registro.toStdString();
    }
    // None of the accepted cases shows a box, not even those that logged PHP warnings.
    EXPECT_TRUE(mensajes->Mensajes().isEmpty());
}

// One failing login: the body and status served, the expected result, and the text of the single
// error box.
struct CasoFallido {
    const char* nombre;
    QByteArray cuerpo;
    int estado;
    ResultadoValidacion resultado;
    const char* mensaje;    // texto del cuadro de error
    QByteArray registrado;  // lo que debe contener Errores.log; vacío: no hay registro
};

// gtest calls this to print a parameter, so failures show the case name instead of raw bytes.
void PrintTo(const CasoFallido& caso, std::ostream* salida) { *salida << caso.nombre; }

class LoginFallido : public ModuloBasePrueba, public ::testing::WithParamInterface<CasoFallido> {};

// Config is created so that the absence of General.ini proves nothing was saved. The fields are
// preset so that any partial assignment would show.
TEST_P(LoginFallido, NoCambiaNadaYAvisa) {
    const CasoFallido& caso = GetParam();
    carpeta.CrearCarpetaConfig();
    ResponderLogin(caso.cuerpo, caso.estado);
    modulo.CodigoLogueado = QStringLiteral("antes");
    modulo.CuitCliente = QStringLiteral("cuit previo");
    modulo.Descuento1 = 7;

    EXPECT_EQ(modulo.ValidarUsuario(QStringLiteral("u"), QStringLiteral("c"), 1), caso.resultado);

    // Every failure shows exactly one box, of type Error with the title "Error".
    ASSERT_EQ(mensajes->Mensajes().size(), 1);
    EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::Error);
    EXPECT_EQ(mensajes->Mensajes()[0].titulo, QStringLiteral("Error"));
    EXPECT_EQ(mensajes->Mensajes()[0].texto, QString::fromUtf8(caso.mensaje));
    // Una respuesta que no se puede leer entera no deja campos a medio asignar.
    EXPECT_EQ(modulo.CodigoLogueado, QStringLiteral("antes"));
    EXPECT_EQ(modulo.CuitCliente, QStringLiteral("cuit previo"));
    EXPECT_DOUBLE_EQ(modulo.Descuento1, 7);
    EXPECT_FALSE(QFile::exists(carpeta.Ruta(QStringLiteral("Config/General.ini"))));
    const QByteArray registro = LeerArchivo(carpeta.Ruta(QStringLiteral("Errores.log")));
    if (caso.registrado.isEmpty()) {
        EXPECT_TRUE(registro.isEmpty());
    } else {
        // A log entry starts with the version prefix and " - ", with the accented letter as a
        // single byte.
        EXPECT_TRUE(registro.startsWith("Versi\xF3n 3.0.0.0 - ")) << registro.toStdString();
        EXPECT_TRUE(registro.contains(caso.registrado)) << registro.toStdString();
    }
}

// Only the exact uppercase "OK" is accepted: "ok", "OK." and "OKAY" are rejected and logged with
// kNoAceptada. A plain "ERROR|…" is rejected without a log entry. Only one leading byte order mark
// is skipped, so with two marks the second one stays in the logged text. An HTML page is logged as
// its text, and binary data as hex escapes with its byte count. An HTTP 500, a missing CUIT or a
// bare "OK" is treated as no contact (SinValidar), not as a rejection. The last argument names
// each case after its nombre field.
INSTANTIATE_TEST_SUITE_P(
    Casos, LoginFallido,
    ::testing::Values(
        CasoFallido{"minusculas", "ok|C100|X|1|1|1|1|1", 200, ResultadoValidacion::Rechazado,
                    "Usuario o Contraseña incorrectos.", kNoAceptada + "ok|C100|X|1|1|1|1|1\r\n"},
        CasoFallido{"rechazo", "ERROR|clave", 200, ResultadoValidacion::Rechazado,
                    "Usuario o Contraseña incorrectos.", ""},
        CasoFallido{"minusculasConMarcaYSaltos", "\xEF\xBB\xBFok|C100|X|1|1|1|1|1\r\n", 200,
                    ResultadoValidacion::Rechazado, "Usuario o Contraseña incorrectos.",
                    kNoAceptada + "ok|C100|X|1|1|1|1|1\r\n"},
        CasoFallido{"okPunto", "OK.|C100|X|1|1|1|1|1\n", 200, ResultadoValidacion::Rechazado,
                    "Usuario o Contraseña incorrectos.", kNoAceptada + "OK.|C100|X|1|1|1|1|1\r\n"},
        CasoFallido{"okay", "OKAY|C100|X|1|1|1|1|1", 200, ResultadoValidacion::Rechazado,
                    "Usuario o Contraseña incorrectos.", kNoAceptada + "OKAY|C100|X|1|1|1|1|1\r\n"},
        CasoFallido{"dosMarcas", "\xEF\xBB\xBF\xEF\xBB\xBFOK|C100|X|1|1|1|1|1", 200,
                    ResultadoValidacion::Rechazado, "Usuario o Contraseña incorrectos.",
                    kNoAceptada + "\xEF\xBB\xBFOK|C100|X"},
        CasoFallido{
            "rechazoTrasUnAviso",
            "<br />\n<b>Notice</b>:  x in <b>/a.php</b> on line <b>2</b><br />\nERROR|clave", 200,
            ResultadoValidacion::Rechazado, "Usuario o Contraseña incorrectos.",
            " - Avisos de PHP antes de la respuesta del servidor: Notice: x in /a.php on "
            "line 2\r\n"},
        // Solo un aviso: el servidor no contestó, ni que sí ni que no.
        CasoFallido{
            "soloUnAviso",
            "<br />\n<b>Warning</b>:  mysqli_connect(): (HY000/2002): Connection refused "
            "in <b>/var/www/sync_cd/conexion.php</b> on line <b>12</b><br />\n",
            200, ResultadoValidacion::SinValidar,
            "No se pudieron validar los datos.\nEl servidor respondió solo con avisos de "
            "PHP (anotados en Errores.log).",
            " - El servidor respondi\xF3 solo con avisos de PHP: Warning: mysqli_connect(): "
            "(HY000/2002): Connection refused in /var/www/sync_cd/conexion.php on line "
            "12\r\n"},
        // Al lado: la vacía de por sí sigue siendo un rechazo.
        CasoFallido{"vacia", "", 200, ResultadoValidacion::Rechazado,
                    "Usuario o Contraseña incorrectos.", kNoAceptada + "\r\n"},
        CasoFallido{"paginaHtml", "\r\n<html><body><h1>Mantenimiento</h1></body></html>", 200,
                    ResultadoValidacion::Rechazado, "Usuario o Contraseña incorrectos.",
                    kNoAceptada + "Mantenimiento\r\n"},
        CasoFallido{"binaria", QByteArray("\x1F\x8B\x08\x00\x01\x02", 6), 200,
                    ResultadoValidacion::Rechazado, "Usuario o Contraseña incorrectos.",
                    kNoAceptada + "El servidor respondi\xF3 con datos que no son texto (6 bytes): "
                                  "\\x1f\\x8b\\x08\\x00\\x01\\x02\r\n"},
        CasoFallido{
            "error500", "caido", 500, ResultadoValidacion::SinValidar,
            "No se pudieron validar los datos.\nVerifique que tenga Internet e intente nuevamente.",
            "HTTP/1.1 500 Internal Server Error"},
        CasoFallido{
            "cuitVacio", "OK|C100|Sur||10|5|0|3.5", 200, ResultadoValidacion::SinValidar,
            "No se pudieron validar los datos.\nVerifique que tenga Internet e intente nuevamente.",
            " - "},
        CasoFallido{
            "soloOK", "OK", 200, ResultadoValidacion::SinValidar,
            "No se pudieron validar los datos.\nVerifique que tenga Internet e intente nuevamente.",
            " - "}),
    [](const auto& ejemplo) { return std::string(ejemplo.param.nombre); });

// El servidor acepta, pero "General.ini" no se puede escribir: no se entra, y el
// cuadro y el registro dicen que el acceso no se guardó y por qué, no que falta Internet.
TEST_F(ModuloBasePrueba, UnAccesoQueNoSePuedeGuardarLoDiceYNoEntra) {
    // preparar breaks the disk in some way before the login. The cause must appear both in the box
    // and in the log.
    const struct {
        const char* caso;
        std::function<void()> preparar;
        rlim_t limiteArchivos;  // 0: sin límite
        QString causa;
    } casos[] = {
        {"Config no es una carpeta",
         [&] {
             // A regular file named Config leaves no folder to hold General.ini.
             QFile config(carpeta.Ruta(QStringLiteral("Config")));
             ASSERT_TRUE(config.open(QIODevice::WriteOnly));
         },
         0, QStringLiteral("General.ini")},
        // Lo que ya tiene General.ini no cabe en el disco; "Errores.log" sí.
        {"disco lleno",
         [&] {
             // 8000 bytes already in General.ini exceed the 4096-byte file size limit when it is
             // rewritten, which yields EFBIG. The short Errores.log entry still fits.
             carpeta.CrearCarpetaConfig();
             EscribirIni(ArchivoGeneralIni(), QStringLiteral("general"), QStringLiteral("relleno"),
                         QString(8000, u'x'));
         },
         4096, FraseDeCausa(CausaDeErrno(EFBIG))},
    };
    // All cases share the same accepted response; only the local disk state differs.
    ResponderLogin("OK|C100|Sur|30-1|10|5|0|3.5");
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        // Config is removed both as a folder and as a file, because either case may have left one
        // behind.
        QFile::remove(carpeta.Ruta(QStringLiteral("Errores.log")));
        QDir(carpeta.Ruta(QStringLiteral("Config"))).removeRecursively();
        QFile::remove(carpeta.Ruta(QStringLiteral("Config")));
        caso.preparar();
        // Clears any box produced while preparing, so that exactly one box counts.
        mensajes->Limpiar();
        // Preset so the test can check the logged-in code survives a failed save.
        modulo.CodigoLogueado = QStringLiteral("antes");

        std::optional<ResultadoValidacion> resultado;
        {
            // The size limit lives only inside this block, so it is lifted before the test reads
            // the log back.
            std::optional<LimiteTamanioArchivo> limite;
            if (caso.limiteArchivos > 0) limite.emplace(caso.limiteArchivos);
            resultado = modulo.ValidarUsuario(QStringLiteral("u"), QStringLiteral("c"), 1);
        }
        // The server accepted, yet the result is SinValidar and no client field is filled.
        EXPECT_EQ(resultado, ResultadoValidacion::SinValidar);
        ASSERT_EQ(mensajes->Mensajes().size(), 1);
        EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::Error);
        const QString texto = mensajes->Mensajes()[0].texto;
        EXPECT_TRUE(texto.startsWith(
            QStringLiteral("El servidor aceptó el acceso, pero no se pudo guardar:\n")))
            << texto.toStdString();
        EXPECT_TRUE(texto.contains(caso.causa)) << texto.toStdString();
        EXPECT_EQ(modulo.CodigoLogueado, QStringLiteral("antes"));
        EXPECT_TRUE(modulo.CodigoCliente.isEmpty());
        const QString registro =
            DesdeCp1252(LeerArchivo(carpeta.Ruta(QStringLiteral("Errores.log"))));
        EXPECT_TRUE(registro.contains(QStringLiteral("No se pudo guardar el acceso: ")))
            << registro.toStdString();
        EXPECT_TRUE(registro.contains(caso.causa)) << registro.toStdString();
    }
}

// The test expects this address to be unreachable. Creation then falls back to today's date and a
// false indicator, opens no database because the folder has none, and neither shows a box nor
// writes a log.
TEST(ModuloBaseSinServidor, SinContactoLaFechaEsHoyYElIndicadorFalso) {
    CarpetaPrograma carpeta;
    carpeta.FijarServidor(QStringLiteral("https://127.0.0.1:1"));
    GrabadorInstalado mensajes;
    RelojInstalado reloj{[] { return QDateTime(kHoy, QTime(9, 15)); }};
    TdmBase modulo;
    modulo.DataModuleCreate();
    EXPECT_EQ(modulo.FechaServidor, kHoy);
    EXPECT_FALSE(modulo.IndicadorServidor);
    EXPECT_FALSE(modulo.zcBase.Abierta());
    EXPECT_TRUE(mensajes->Mensajes().isEmpty());
    EXPECT_FALSE(QFile::exists(carpeta.Ruta(QStringLiteral("Errores.log"))));
}

// One server-date response. A null expected date means the fallback, kHoy.
struct CasoFecha {
    QByteArray cuerpo;
    int estado;
    QDate esperada;  // nula: la fecha de hoy
};

void PrintTo(const CasoFecha& caso, std::ostream* salida) { *salida << caso.cuerpo.constData(); }

class FechaServidor : public ModuloBasePrueba, public ::testing::WithParamInterface<CasoFecha> {};

// Only the exact query version=1&mode=1 gets the case's body; any other target gets 404. A wrong
// URL would therefore show up as the today fallback.
TEST_P(FechaServidor, LeeLaFechaOCaeEnHoy) {
    servidor.Manejar("GET", "/sync_cd/sync.server.php", [&](const PeticionRegistrada& p) {
        return p.objetivo == "/sync_cd/sync.server.php?version=1&mode=1"
                   ? Respuesta::Texto(GetParam().cuerpo, GetParam().estado)
                   : Respuesta::Texto("", 404);
    });
    modulo.LeerFechaServidor();
    const QDate esperada = GetParam().esperada.isNull() ? kHoy : GetParam().esperada;
    EXPECT_EQ(modulo.FechaServidor, esperada);
}

// The date may carry a time or omit zero padding (2024-3-5). Month 00 and 30 February are invalid
// and fall back to today, as do "ERROR" and a 404. Byte order marks, blank lines, CRLF and a PHP
// notice before "OK" are skipped, while "OK." and "OKAY" are not accepted.
INSTANTIATE_TEST_SUITE_P(
    Casos, FechaServidor,
    ::testing::Values(CasoFecha{"OK|2024-03-05 10:20:30", 200, QDate(2024, 3, 5)},
                      CasoFecha{"OK|2024-3-5", 200, QDate(2024, 3, 5)},
                      CasoFecha{"OK|2024-10-20", 200, QDate(2024, 10, 20)},
                      CasoFecha{"OK|2024-00-05", 200, QDate()},
                      CasoFecha{"OK|2024-02-30", 200, QDate()}, CasoFecha{"ERROR", 200, QDate()},
                      CasoFecha{"OK|2024-03-05", 404, QDate()},
                      CasoFecha{"\xEF\xBB\xBFOK|2024-03-05 10:20:30", 200, QDate(2024, 3, 5)},
                      CasoFecha{"OK|2024-03-05\r\n", 200, QDate(2024, 3, 5)},
                      CasoFecha{"\xEF\xBB\xBFOK|2024-3-5 \n\n", 200, QDate(2024, 3, 5)},
                      CasoFecha{"OK.|2024-03-05", 200, QDate()},
                      CasoFecha{"OKAY|2024-03-05", 200, QDate()},
                      CasoFecha{"\r\n\r\nOK|2026-12-12 16:08:27", 200, QDate(2026, 12, 12)},
                      CasoFecha{"\n\xEF\xBB\xBF\n<br />\n<b>Deprecated</b>:  d in <b>/a.php</b> "
                                "on line <b>1</b><br />\nOK|2024-3-5",
                                200, QDate(2024, 3, 5)}));

// The handler captures cuerpo by reference, so each call serves whatever value is assigned just
// before it.
TEST_F(ModuloBasePrueba, IndicadorDelServidor) {
    QByteArray cuerpo;
    servidor.Manejar("GET", "/sync_cd/sync.server.php",
                     [&](const PeticionRegistrada&) { return Respuesta::Texto(cuerpo); });
    // Spaces around the flag are ignored, and uppercase "S" sets the indicator.
    cuerpo = "OK| S ";
    modulo.LeerIndicadorServidor();
    EXPECT_TRUE(modulo.IndicadorServidor);
    cuerpo = "ERROR|N";  // sin "OK" conserva el valor
    modulo.LeerIndicadorServidor();
    EXPECT_TRUE(modulo.IndicadorServidor);
    // A lowercase "s" is not "S", so the indicator becomes false.
    cuerpo = "OK|s";
    modulo.LeerIndicadorServidor();
    EXPECT_FALSE(modulo.IndicadorServidor);
    // The indicator is queried with mode=8 on the same endpoint as the date, which uses mode=1.
    EXPECT_EQ(servidor.Peticiones().back().objetivo, "/sync_cd/sync.server.php?version=1&mode=8");
}

// The leading and trailing bytes skipped for the indicator are the same as for login and date;
// lowercase "ok", "OK." and "OKAY" leave the indicator false.
TEST_F(ModuloBasePrueba, IndicadorConMarcaDeOrdenOSaltosFinales) {
    const struct {
        QByteArray cuerpo;
        bool indicador;
    } casos[] = {
        {"\xEF\xBB\xBFOK|S", true}, {"\xEF\xBB\xBFOK|S\r\n", true},
        {"OK|S\n\n", true},         {"\xEF\xBB\xBFok|S\r\n", false},
        {"OK.|S", false},           {"OKAY|S", false},
        {"\r\n\nOK|S", true},       {"\n\xEF\xBB\xBF\r\n OK|S", true},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.cuerpo.toStdString());
        servidor.Manejar("GET", "/sync_cd/sync.server.php", Respuesta::Texto(caso.cuerpo));
        // Reset before each case, so a true result proves this body was parsed.
        modulo.IndicadorServidor = false;
        modulo.LeerIndicadorServidor();
        EXPECT_EQ(modulo.IndicadorServidor, caso.indicador);
    }
}

// Las respuestas de la fecha y del indicador que no se aceptan quedan en el registro
// de errores, acotadas; las aceptadas y los fallos de contacto, no.
TEST_F(ModuloBasePrueba, LasRespuestasNoAceptadasDelArranqueSeRegistran) {
    // Each body is served to both the date query and the indicator query.
    QByteArray cuerpo;
    servidor.Manejar("GET", "/sync_cd/sync.server.php",
                     [&](const PeticionRegistrada&) { return Respuesta::Texto(cuerpo); });
    // A body over 2000 bytes is logged as its first 2000 bytes, then a marker byte, then the total
    // size. A body containing a NUL byte is logged as escaped non-text data.
    const struct {
        QByteArray cuerpo;
        QByteArray registrado;  // vacío: sin registro
    } casos[] = {
        {"OK|2024-03-05", {}},
        {"\r\nOK|2024-03-05\r\n", {}},
        {"ERROR|sin base", "a %1: ERROR|sin base\r\n"},
        {"ok|2024-03-05", "a %1: ok|2024-03-05\r\n"},
        {QByteArray(3000, 'x'), "a %1: " + QByteArray(2000, 'x') + "\x85 (3000 bytes)\r\n"},
        {QByteArray("OK\0|S", 5),
         "a %1: El servidor respondi\xF3 con datos "
         "que no son texto (5 bytes): OK\\x00|S\r\n"},
    };
    for (const auto& caso : casos) {
        for (const char* consulta : {"la consulta de la fecha", "la consulta del indicador"}) {
            SCOPED_TRACE(consulta + (": " + caso.cuerpo.left(40).toStdString()));
            QFile::remove(carpeta.Ruta(QStringLiteral("Errores.log")));
            cuerpo = caso.cuerpo;
            if (QByteArray(consulta).endsWith("fecha"))
                modulo.LeerFechaServidor();
            else
                modulo.LeerIndicadorServidor();
            const QByteArray registro = LeerArchivo(carpeta.Ruta(QStringLiteral("Errores.log")));
            if (caso.registrado.isEmpty()) {
                EXPECT_TRUE(registro.isEmpty()) << registro.toStdString();
            } else {
                QByteArray esperado = "Respuesta no aceptada del servidor " + caso.registrado;
                // %1 becomes the query's own description, so the same table checks both queries.
                esperado.replace("%1", consulta);
                EXPECT_TRUE(registro.contains(esperado)) << registro.toStdString();
                // Exactly one CRLF: each rejected response is logged on one line.
                EXPECT_EQ(registro.count("\r\n"), 1);
            }
        }
    }
    EXPECT_TRUE(mensajes->Mensajes().isEmpty());
}

// Un servidor que acepta y no contesta no retiene el arranque: la fecha y el
// indicador caen en sus valores de siempre aunque ningún otro plazo corte antes.
TEST_F(ModuloBasePrueba, UnServidorMudoNoRetieneLasConsultasDelArranque) {
    // Only the startup-query limit is short (1 s); connecting may take 30 s and the speed check
    // allows an hour. Without the 1 s limit the one-minute silence would not be cut.
    PlazosTemporales plazos({.conexionSegundos = 30,
                             .velocidadMinimaBytes = 1,
                             .velocidadSegundos = 3600,
                             .consultaDeInicioSegundos = 1});
    // Quien esperara la respuesta recibiría una fecha y un indicador válidos.
    servidor.Manejar("GET", "/sync_cd/sync.server.php", [](const PeticionRegistrada& peticion) {
        Respuesta respuesta =
            Respuesta::Texto(peticion.objetivo.endsWith("mode=1") ? "OK|2024-03-05" : "OK|S");
        respuesta.esperaAntes = std::chrono::minutes(1);
        return respuesta;
    });

    modulo.LeerFechaServidor();
    modulo.LeerIndicadorServidor();

    EXPECT_EQ(modulo.FechaServidor, kHoy);
    EXPECT_FALSE(modulo.IndicadorServidor);
    // Called directly, each query still sends its own request, even after the first one timed out.
    EXPECT_EQ(servidor.Peticiones().size(), 2u);
}

// Las dos consultas de la creación comparten un plazo. Sin respuesta a la primera,
// el servidor se da por inalcanzable y la segunda no se pide; con cualquier respuesta
// (también un estado de error) la segunda se pide con lo que quede.
struct CasoCreacion {
    // fechaCallada and indicadorCallado make that reply wait a minute; objetivos lists the targets
    // the server must receive, in order.
    const char* nombre;
    bool fechaCallada;
    int estadoFecha;
    bool indicadorCallado;
    std::vector<QByteArray> objetivos;
    bool hayFecha;  // la del servidor; si no, la de hoy
    bool indicador;
};

void PrintTo(const CasoCreacion& caso, std::ostream* salida) { *salida << caso.nombre; }

class CreacionDelModulo : public ModuloBasePrueba,
                          public ::testing::WithParamInterface<CasoCreacion> {};

const QByteArray kFecha = "/sync_cd/sync.server.php?version=1&mode=1";
const QByteArray kIndicador = "/sync_cd/sync.server.php?version=1&mode=8";

// The 1 s budget is shared by both startup queries that DataModuleCreate runs.
TEST_P(CreacionDelModulo, LasConsultasDelArranqueCompartenUnPlazo) {
    const CasoCreacion& caso = GetParam();
    PlazosTemporales plazos({.conexionSegundos = 30,
                             .velocidadMinimaBytes = 1,
                             .velocidadSegundos = 3600,
                             .consultaDeInicioSegundos = 1});
    // The date reply carries the case's status; the indicator reply is always "OK|S".
    servidor.Manejar("GET", "/sync_cd/sync.server.php", [&](const PeticionRegistrada& peticion) {
        const bool esFecha = peticion.objetivo == kFecha;
        Respuesta respuesta = esFecha ? Respuesta::Texto("OK|2024-03-05", caso.estadoFecha)
                                      : Respuesta::Texto("OK|S");
        // Quien esperara la respuesta callada recibiría una válida.
        if (esFecha ? caso.fechaCallada : caso.indicadorCallado)
            respuesta.esperaAntes = std::chrono::minutes(1);
        return respuesta;
    });

    modulo.DataModuleCreate();

    std::vector<QByteArray> objetivos;
    for (const auto& peticion : servidor.Peticiones()) objetivos.push_back(peticion.objetivo);
    EXPECT_EQ(objetivos, caso.objetivos);
    EXPECT_EQ(modulo.FechaServidor, caso.hayFecha ? QDate(2024, 3, 5) : kHoy);
    EXPECT_EQ(modulo.IndicadorServidor, caso.indicador);
    EXPECT_TRUE(mensajes->Mensajes().isEmpty());
}

// A silent date query stops creation before the indicator is asked. A 500 status still counts as
// an answer, so the indicator is asked and comes back true while the date falls back to today. A
// silent indicator keeps the date that was read but leaves the indicator false.
INSTANTIATE_TEST_SUITE_P(
    Casos, CreacionDelModulo,
    ::testing::Values(
        CasoCreacion{"fechaCallada", true, 200, false, {kFecha}, false, false},
        CasoCreacion{"fechaConError", false, 500, false, {kFecha, kIndicador}, false, true},
        CasoCreacion{"indicadorCallado", false, 200, true, {kFecha, kIndicador}, true, false},
        CasoCreacion{"ambasContestan", false, 200, false, {kFecha, kIndicador}, true, true}),
    [](const auto& ejemplo) { return std::string(ejemplo.param.nombre); });

// The indicator starts true. An unreachable server during creation sets it to false, unlike an
// "ERROR" reply to a direct query, which leaves the indicator unchanged.
TEST_F(ModuloBasePrueba, SinServidorLaCreacionCaeEnHoyYSinIndicador) {
    carpeta.FijarServidor(QStringLiteral("https://127.0.0.1:1"));
    modulo.IndicadorServidor = true;
    modulo.DataModuleCreate();
    EXPECT_EQ(modulo.FechaServidor, kHoy);
    EXPECT_FALSE(modulo.IndicadorServidor);
    EXPECT_TRUE(mensajes->Mensajes().isEmpty());
}

// With no database file nothing opens. datos.db is used when it is the only file. Once a file is
// open, a new info.db does not replace it. After disconnecting, info.db is chosen over datos.db.
TEST(ConectarBase, PrefiereInfoYNoCambiaDeArchivoAbierto) {
    CarpetaPrograma carpeta;
    TdmBase modulo;
    modulo.ConectarBase();  // sin archivos: nada
    EXPECT_FALSE(modulo.zcBase.Abierta());

    carpeta.CrearBaseDatos(QStringLiteral("datos.db"));
    modulo.ConectarBase();
    EXPECT_EQ(modulo.zcBase.Archivo(), carpeta.Ruta(QStringLiteral("datos.db")));
    carpeta.CrearBaseDatos(QStringLiteral("info.db"));
    modulo.ConectarBase();
    EXPECT_EQ(modulo.zcBase.Archivo(), carpeta.Ruta(QStringLiteral("datos.db")));

    modulo.DesconectarBase();
    modulo.ConectarBase();
    EXPECT_EQ(modulo.zcBase.Archivo(), carpeta.Ruta(QStringLiteral("info.db")));
}

// SetUp creates the default database and connects to it; the ASSERT stops the test if it did not
// open.
class ConBase : public ::testing::Test {
  protected:
    void SetUp() override {
        carpeta.CrearBaseDatos();
        modulo.ConectarBase();
        ASSERT_TRUE(modulo.zcBase.Abierta());
    }
    QString Escalar(const QString& sql) { return ConsultaEscalar(modulo.zcBase, sql); }

    CarpetaPrograma carpeta;
    TdmBase modulo;
};

// No row, NULL and an empty string all read as "0"; only an invalid query throws.
TEST_F(ConBase, ConsultaEscalarDaCeroSinValor) {
    EXPECT_EQ(Escalar(QStringLiteral("select count(*) from cd_pedidos")), QStringLiteral("0"));
    EXPECT_EQ(Escalar(QStringLiteral("select pedido from cd_pedidos")), QStringLiteral("0"));
    EXPECT_EQ(Escalar(QStringLiteral("select null")), QStringLiteral("0"));
    EXPECT_EQ(Escalar(QStringLiteral("select ''")), QStringLiteral("0"));
    EXPECT_THROW(Escalar(QStringLiteral("select * from no_existe")), std::exception);
}

// EjecutarSQL reports failure through its return value instead of throwing; only the first insert
// adds a row.
TEST_F(ConBase, EjecutarSQLNoLanza) {
    EXPECT_EQ(EjecutarSQL(modulo.zcBase,
                          QStringLiteral("insert into cd_pedidos (pedido) values (?)"), {5}),
              ResultadoSQL::Ejecutada);
    EXPECT_EQ(
        EjecutarSQL(modulo.zcBase, QStringLiteral("insert into tabla_que_no_existe values (1)")),
        ResultadoSQL::NoEjecutada);
    EXPECT_EQ(EjecutarSQL(modulo.zcBase, QStringLiteral("esto no es sql")),
              ResultadoSQL::NoEjecutada);
    EXPECT_EQ(Escalar(QStringLiteral("select count(*) from cd_pedidos")), QStringLiteral("1"));
}

TEST_F(ConBase, BorrarPedidoMarcaCabeceraYLineasJuntas) {
    modulo.zcBase.Ejecutar(QStringLiteral(
        "insert into cd_pedidos (pedido, borrado, dirty) values (111111, 'N', 'N'), (222222, 'N', "
        "'N');"
        "insert into cd_detalle_pedidos (detalle_pedido, pedido, borrado, dirty) values "
        "(1, 111111, 'N', 'N'), (2, 111111, 'N', 'N'), (3, 222222, 'N', 'N');"));
    modulo.BorrarPedido(111111);
    EXPECT_EQ(
        Escalar(QStringLiteral("select count(*) from cd_pedidos where borrado='S' and dirty='S'")),
        QStringLiteral("1"));
    EXPECT_EQ(Escalar(QStringLiteral(
                  "select count(*) from cd_detalle_pedidos where borrado='S' and dirty='S'")),
              QStringLiteral("2"));
    EXPECT_EQ(
        Escalar(QStringLiteral("select borrado from cd_detalle_pedidos where detalle_pedido=3")),
        QStringLiteral("N"));

    // Si las líneas no se pueden marcar, la cabecera tampoco queda marcada y quien
    // borraba se entera.
    modulo.zcBase.Ejecutar(QStringLiteral("drop table cd_detalle_pedidos"));
    // With the detail table dropped, the deletion throws ErrorAplicacion and the header of 222222
    // remains unmarked, so header and lines change together or not at all.
    EXPECT_THROW(modulo.BorrarPedido(222222), ErrorAplicacion);
    EXPECT_EQ(Escalar(QStringLiteral("select borrado from cd_pedidos where pedido=222222")),
              QStringLiteral("N"));
}

}  // namespace
