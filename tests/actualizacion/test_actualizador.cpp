/*
 * Google Test cases for the launcher's update run, built on the ConLanzador fixture. Each test
 * puts files in the program folder and serves a config document and file bodies from the local
 * test server. It then runs the launcher with Correr and checks the FinLanzador result, the paths
 * the server was asked for, the folder contents, the recorded screen and the lines of Errores.log.
 * The cases cover which listed files are fetched, how the config's MD5 is checked and stored, and
 * how bad entries, failed downloads and paths outside the folder are handled. They also cover the
 * messages of a failed run and the desktop shortcut.
 */
#include <QCoreApplication>
#include <QFileInfo>
#include <set>

#include "logica/actualizacion/configLanzador.h"
#include "support/limiteArchivo.h"
#include "support/pruebasLanzador.h"

namespace {

using Actualizacion = ConLanzador;

// Both bodies are 17 bytes (15 characters plus CR LF); the MD5 cases below list size 17 for this
// reason.
const QByteArray kNuevo = "contenido nuevo\r\n";
const QByteArray kViejo = "contenido viejo\r\n";

// Turns CR LF into LF, the form a server with LF line ends would send.
QByteArray SoloLf(QByteArray texto) { return texto.replace("\r\n", "\n"); }

// Lo que ve el usuario de un 404; la línea de estado va al registro.
const QString kNoEncontrado = QStringLiteral(
    "El servidor respondió con un error (404). Vuelva a intentarlo más tarde y, si vuelve a "
    "fallar, avise a soporte técnico.");

TEST_F(Actualizacion, BajaLoQueFaltaOCambioYDejaLoQueCoincideYLaBase) {
    // igual.txt already matches the listing and is not fetched; cambiado.txt differs and is
    // fetched.
    Escribir(QStringLiteral("igual.txt"), kNuevo);
    Escribir(QStringLiteral("cambiado.txt"), kViejo);
    // datos.db and info.db both differ from the listed body, yet only info.db is fetched. datos.db
    // at the top of the folder is left as it is, while the datos.db listed under otra is fetched.
    Escribir(QStringLiteral("datos.db"), kViejo);
    Escribir(QStringLiteral("info.db"), kViejo);
    Escribir(QStringLiteral("Iconos/Banner.JPG"), kNuevo);  // otro uso de mayúsculas que el listado
    for (const char* ruta : {"/f/igual.txt", "/f/cambiado.txt", "/f/datos.db", "/f/info.db",
                             "/f/c.txt", "/f/banner.jpg", "/f/otra.db"})
        Servir(ruta, kNuevo);
    Servir("/g/datos.db", kNuevo);
    // The third Listado field is the target folder. Surrounding spaces are dropped and backslashes
    // act as separators, so " \sub\dir " stores c.txt at sub/dir/c.txt.
    ServirConfig(ConfigXml(
        QStringLiteral("Tienda"), QStringLiteral("Tarvinex_CD"),
        {Listado(Url(QStringLiteral("/f/igual.txt")), kNuevo),
         Listado(Url(QStringLiteral("/f/cambiado.txt")), kNuevo),
         Listado(Url(QStringLiteral("/f/datos.db")), kNuevo),
         Listado(Url(QStringLiteral("/f/info.db")), kNuevo),
         Listado(Url(QStringLiteral("/f/c.txt")), kNuevo, QStringLiteral(" \\sub\\dir ")),
         Listado(Url(QStringLiteral("/f/banner.jpg")), kNuevo, QStringLiteral("iconos\\")),
         Listado(Url(QStringLiteral("/g/datos.db")), kNuevo, QStringLiteral("otra"))}));
    PantallaGrabada pantalla;
    EXPECT_EQ(Correr(pantalla), FinLanzador::Exito);

    // Downloads follow list order and include only the four entries that differ or are missing.
    // That is why the status lines go from 1 of 4 to 4 of 4 although seven entries are listed.
    EXPECT_EQ(Descargas(), (std::vector<QByteArray>{"/f/cambiado.txt", "/f/info.db", "/f/c.txt",
                                                    "/g/datos.db"}));
    EXPECT_EQ(LeerPrograma(QStringLiteral("cambiado.txt")), kNuevo);
    EXPECT_EQ(LeerPrograma(QStringLiteral("info.db")), kNuevo);
    EXPECT_EQ(LeerPrograma(QStringLiteral("datos.db")), kViejo);
    EXPECT_EQ(LeerPrograma(QStringLiteral("sub/dir/c.txt")), kNuevo);
    EXPECT_EQ(LeerPrograma(QStringLiteral("otra/datos.db")), kNuevo);
    // banner.jpg under iconos matched Iconos/Banner.JPG regardless of case, so no lower-case
    // iconos folder was created beside it.
    EXPECT_FALSE(QFileInfo::exists(carpeta.Ruta(QStringLiteral("iconos"))));
    EXPECT_EQ(pantalla.estados,
              (QStringList{QStringLiteral("Descargando archivo de configuración"),
                           QStringLiteral("Descargando actualización: 1 de 4."),
                           QStringLiteral("Descargando actualización: 2 de 4."),
                           QStringLiteral("Descargando actualización: 3 de 4."),
                           QStringLiteral("Descargando actualización: 4 de 4.")}));
    EXPECT_TRUE(pantalla.esperaTerminada);
    // No question was asked and nothing was logged on a run where every download succeeded.
    EXPECT_EQ(pantalla.preguntas, 0);
    EXPECT_TRUE(Errores().isEmpty());
    // Ni el documento temporal ni la copia de la verificación quedan.
    EXPECT_FALSE(QFileInfo::exists(carpeta.Ruta(QStringLiteral("config.xml.temp"))));
    EXPECT_TRUE(QDir(sistema->CarpetaTemporal()).isEmpty());
}

// Un nombre listado con espacios tras la última "/" se guarda con el nombre que se
// compara: el arranque siguiente lo encuentra al día y no lo vuelve a bajar. Un
// archivo que sí se llama así, con el espacio, no cuenta por él.
TEST_F(Actualizacion, UnNombreConEspaciosSeGuardaComoSeCompara) {
    // A local file literally named " c.txt" does not count as c.txt, so both entries are fetched.
    Escribir(QStringLiteral(" c.txt"), kNuevo);
    Servir("/f/ b.txt", kNuevo);
    Servir("/f/ c.txt", kNuevo);
    ServirConfig(ConfigXml(QStringLiteral("T"), QStringLiteral("Tarvinex_CD"),
                           {Listado(Url(QStringLiteral("/f/ b.txt")), kNuevo),
                            Listado(Url(QStringLiteral("/f/ c.txt ")), kNuevo)}));
    EXPECT_EQ(Correr(), FinLanzador::Exito);
    EXPECT_EQ(Descargas().size(), 2u);
    EXPECT_EQ(LeerPrograma(QStringLiteral("b.txt")), kNuevo);
    EXPECT_EQ(LeerPrograma(QStringLiteral("c.txt")), kNuevo);
    // The leading space is not kept in the stored name.
    EXPECT_FALSE(QFileInfo::exists(carpeta.Ruta(QStringLiteral(" b.txt"))));

    // Descargas accumulates over every run in a test, so a size still at 2 means the second run
    // fetched nothing.
    EXPECT_EQ(Correr(), FinLanzador::Exito);
    EXPECT_EQ(Descargas().size(), 2u);  // nada más
}

TEST_F(Actualizacion, GuardaElConfigVerificadoYTomaElTitulo) {
    const QByteArray config = ConfigXml(QStringLiteral("Tienda del Sur"));
    // Served with LF line ends only, but it must be stored byte for byte in its CR LF form.
    ServirConfig(SoloLf(config));
    PantallaGrabada pantalla;
    EXPECT_EQ(Correr(pantalla), FinLanzador::Exito);
    EXPECT_EQ(LeerPrograma(QStringLiteral("config.xml")), config);  // con saltos CR LF
    // The title in the config becomes both the application name and the last window title shown.
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Tienda del Sur"));
    EXPECT_EQ(pantalla.titulos.last(), QStringLiteral("Tienda del Sur"));
    // The config lists no files, so nothing is requested.
    EXPECT_TRUE(Descargas().empty());
}

// Lo que un servidor PHP escribe antes del config (marca de orden, líneas vacías de
// un archivo incluido, sus avisos) no corre sus líneas; los avisos van al registro.
TEST_F(Actualizacion, ElConfigSeLeeDetrasDeLoQueEscribePhp) {
    const QByteArray config = ConfigXml(QStringLiteral("Tienda del Sur"));
    // Each case pairs the text a server writes before the config with whether that text must
    // produce a log entry.
    const struct {
        QByteArray antes;
        bool aviso;
    } casos[] = {
        {"\r\n\r\n", false},
        {"\xEF\xBB\xBF\r\n", false},
        {"\n\xEF\xBB\xBF\n", false},
        {"<br />\n<b>Warning</b>:  w in <b>/var/www/sync_cd/lanzador.php</b> on line <b>4</b><br "
         "/>\n",
         true},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.antes.toStdString());
        // Removing the stored config and the log makes each case start without the previous case's
        // file or log lines.
        QFile::remove(carpeta.Ruta(QStringLiteral("config.xml")));
        QFile::remove(carpeta.Ruta(QStringLiteral("Errores.log")));
        ServirConfig(caso.antes + config);
        PantallaGrabada pantalla;
        EXPECT_EQ(Correr(pantalla), FinLanzador::Exito);
        EXPECT_EQ(LeerPrograma(QStringLiteral("config.xml")), config);
        // The logged warning has its HTML tags removed and the double space after the colon
        // collapsed, so it reads as one plain line; the blank-line prefixes log nothing.
        EXPECT_EQ(Errores().join(u'\n').contains(QStringLiteral(
                      "Avisos de PHP antes de la respuesta del servidor: Warning: w in "
                      "/var/www/sync_cd/lanzador.php on line 4")),
                  caso.aviso)
            << Errores().join(u'\n').toStdString();
    }
}

TEST_F(Actualizacion, CuentaBytesDelConfigYKbytesDeTodaLaCorrida) {
    // 3000 + 2200 = 5200 bytes of files in all.
    const QByteArray a(3000, 'a');
    const QByteArray b(2200, 'b');
    Servir("/f/a.bin", a);
    Servir("/f/b.bin", b);
    const QByteArray config = ConfigXml(
        QStringLiteral("T"), QStringLiteral("Tarvinex_CD"),
        {Listado(Url(QStringLiteral("/f/a.bin")), a), Listado(Url(QStringLiteral("/f/b.bin")), b)});
    ServirConfig(config);
    PantallaGrabada pantalla;
    ASSERT_EQ(Correr(pantalla), FinLanzador::Exito);
    const QString tamanio = QString::number(config.size());
    // Config progress is counted in plain bytes and reaches the document's full size.
    EXPECT_TRUE(pantalla.recibidos.contains(tamanio + QStringLiteral(" de ") + tamanio +
                                            QStringLiteral(" bytes")));
    // File progress is in Kbytes of 1024 bytes, truncated: after a.bin, 3000 / 1024 = 2.93 shows
    // as 2, and 5200 / 1024 = 5.08 shows as 5.
    EXPECT_TRUE(pantalla.recibidos.contains(QStringLiteral("2 de 5 Kbytes")));  // 3000 de 5200
    // The last progress text is empty, so the line before it holds the final count; the maximum
    // reported is the byte total of the files.
    EXPECT_EQ(pantalla.recibidos.at(pantalla.recibidos.size() - 2),
              QStringLiteral("5 de 5 Kbytes"));
    EXPECT_EQ(pantalla.recibidos.last(), QString());
    EXPECT_EQ(pantalla.maximos.back(), 5200);
}

TEST_F(Actualizacion, TamanioCeroNoBajaNada) {
    // Entry fields are URL, folder, size and MD5; size 0 with no MD5 means there is nothing to
    // fetch.
    ServirConfig(ConfigXml(QStringLiteral("T"), QStringLiteral("Tarvinex_CD"),
                           {{Url(QStringLiteral("/f/a.bin")), QStringLiteral(""),
                             QStringLiteral("0"), QStringLiteral("")}}));
    EXPECT_EQ(Correr(), FinLanzador::Exito);
    EXPECT_TRUE(Descargas().empty());
}

TEST_F(Actualizacion, UnaDescargaFallidaDejaElArchivoViejoPreguntaUnaVezYSigue) {
    Escribir(QStringLiteral("uno.txt"), kViejo);
    // uno.txt is not served, so its request gets a 404; dos.txt is served.
    Servir("/f/dos.txt", kNuevo);
    ServirConfig(ConfigXml(QStringLiteral("T"), QStringLiteral("Tarvinex_CD"),
                           {Listado(Url(QStringLiteral("/f/uno.txt")), kNuevo),
                            Listado(Url(QStringLiteral("/f/dos.txt")), kNuevo)}));
    PantallaGrabada pantalla;
    // The run still ends in Exito after the single question.
    EXPECT_EQ(Correr(pantalla), FinLanzador::Exito);
    EXPECT_EQ(pantalla.preguntas, 1);
    EXPECT_EQ(pantalla.estados.last(), kNoEncontrado);
    // After the failure only uno.txt was requested; dos.txt waits for the next start.
    EXPECT_EQ(Descargas(), std::vector<QByteArray>{"/f/uno.txt"});
    EXPECT_EQ(LeerPrograma(QStringLiteral("uno.txt")), kViejo);
    EXPECT_FALSE(QFileInfo::exists(carpeta.Ruta(QStringLiteral("dos.txt"))));
    // No partial or temporary file is left next to the kept uno.txt.
    EXPECT_EQ(QDir(carpeta.Carpeta()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("Errores.log"), QStringLiteral("config.xml"),
                           QStringLiteral("uno.txt")}));
    // El registro dice qué archivo no se bajó, de dónde y por qué.
    const QStringList errores = Errores();
    ASSERT_EQ(errores.size(), 1);
    // The log line names the file, its URL, the user's message and, in parentheses, the HTTP
    // status line.
    EXPECT_TRUE(errores[0].endsWith(
        QStringLiteral(" - No se pudo bajar el archivo uno.txt de %1: %2 (HTTP/1.1 404 Not Found)")
            .arg(Url(QStringLiteral("/f/uno.txt")), kNoEncontrado)))
        << errores[0].toStdString();

    // El próximo arranque baja los dos.
    Servir("/f/uno.txt", kNuevo);
    // With uno.txt now served, the next run fetches both files.
    EXPECT_EQ(Correr(), FinLanzador::Exito);
    EXPECT_EQ(LeerPrograma(QStringLiteral("uno.txt")), kNuevo);
    EXPECT_EQ(LeerPrograma(QStringLiteral("dos.txt")), kNuevo);
}

// Una descarga contestada con una redirección sin destino no trajo el archivo: sin
// MD5 con qué comparar, su cuerpo vacío no puede reemplazar al archivo del programa.
TEST_F(Actualizacion, UnaRedireccionSinDestinoNoVaciaElArchivo) {
    Escribir(QStringLiteral("uno.txt"), kViejo);
    // A 302 with an empty body. The listing carries kNuevo's size and no MD5, so nothing but the
    // body could decide whether the file is replaced.
    servidor.Manejar("GET", "/f/uno.txt", Respuesta::Texto("", 302));
    ServirConfig(ConfigXml(QStringLiteral("T"), QStringLiteral("Tarvinex_CD"),
                           {{Url(QStringLiteral("/f/uno.txt")), QStringLiteral(""),
                             QString::number(kNuevo.size()), QStringLiteral("")}}));
    PantallaGrabada pantalla;
    Correr(pantalla);
    // The run's result is not checked here, only that the file was not emptied.
    EXPECT_EQ(LeerPrograma(QStringLiteral("uno.txt")), kViejo);
}

// Un tamaño que desborda al principio de la lista, un archivo sin "valor_MD5", otro
// con el MD5 vacío y una dirección con espacios: solo el del tamaño queda fuera; los
// que no tienen MD5 se bajan, se guardan y se vuelven a bajar en cada arranque.
TEST_F(Actualizacion, UnaListaConEntradasRarasBajaTodosLosArchivosComunes) {
    const QByteArray manual = "%PDF manual\r\n";
    const QByteArray sinMd5 = "sin md5\r\n";
    // This file holds the same bytes as the served one, yet it is fetched, since without an MD5
    // there is nothing to compare.
    Escribir(QStringLiteral("sin_md5.txt"), sinMd5);  // igual al servido: se baja igual
    Servir("/f/sin_md5.txt", sinMd5);
    Servir("/f/md5_vacio.txt", kNuevo);
    Servir("/cd_manual/Manual del usuario.pdf", manual);
    Servir("/f/a.txt", kNuevo);
    Servir("/f/b.txt", kViejo);
    // A size too large for the running total. It is listed first so that every entry after it must
    // still be handled.
    const QString desbordado = QStringLiteral("9223372036854775807");
    QByteArray documento = DocumentoConfig(
        QStringLiteral("T"), QStringLiteral("Tarvinex_CD"),
        {{Url(QStringLiteral("/f/enorme.bin")), QStringLiteral(""), desbordado, Md5De(kNuevo)},
         {Url(QStringLiteral("/f/sin_md5.txt")), QStringLiteral(""), QString::number(sinMd5.size()),
          QStringLiteral("QUITAR")},
         {Url(QStringLiteral("/f/md5_vacio.txt")), QStringLiteral(""),
          QString::number(kNuevo.size()), QStringLiteral("")},
         Listado(Url(QStringLiteral("/cd_manual/Manual del usuario.pdf")), manual,
                 QStringLiteral("manual")),
         Listado(Url(QStringLiteral("/f/a.txt")), kNuevo),
         Listado(Url(QStringLiteral("/f/b.txt")), kViejo)});
    // Drops the whole valor_MD5 element of the sin_md5 entry. The pattern relies on
    // DocumentoConfig's CR LF layout, and the assertion below proves the replacement took place.
    documento.replace("<valor_MD5>\r\nQUITAR\r\n</valor_MD5>\r\n", "");  // sin el elemento
    ASSERT_FALSE(documento.contains("QUITAR"));
    // The MD5 header is added after the edit, so the changed document still verifies.
    ServirConfig(ConEncabezadoMD5(documento));

    PantallaGrabada pantalla;
    EXPECT_EQ(Correr(pantalla), FinLanzador::Exito);
    // The space in the manual's name is sent as %20 but stored with the space; enorme.bin is never
    // requested.
    EXPECT_EQ(Descargas(), (std::vector<QByteArray>{"/f/sin_md5.txt", "/f/md5_vacio.txt",
                                                    "/cd_manual/Manual%20del%20usuario.pdf",
                                                    "/f/a.txt", "/f/b.txt"}));
    EXPECT_EQ(pantalla.preguntas, 0);
    // The bad-size entry is left out of the count: 5 of 5, not 6.
    EXPECT_EQ(pantalla.estados.last(), QStringLiteral("Descargando actualización: 5 de 5."));
    EXPECT_EQ(LeerPrograma(QStringLiteral("sin_md5.txt")), sinMd5);
    EXPECT_EQ(LeerPrograma(QStringLiteral("md5_vacio.txt")), kNuevo);
    EXPECT_EQ(LeerPrograma(QStringLiteral("manual/Manual del usuario.pdf")), manual);
    EXPECT_EQ(LeerPrograma(QStringLiteral("a.txt")), kNuevo);
    EXPECT_EQ(LeerPrograma(QStringLiteral("b.txt")), kViejo);
    EXPECT_FALSE(QFileInfo::exists(carpeta.Ruta(QStringLiteral("enorme.bin"))));
    const QStringList errores = Errores();
    // Only the bad size is logged, with its URL and the size text in quotes.
    ASSERT_EQ(errores.size(), 1);
    EXPECT_TRUE(
        errores[0].endsWith(QStringLiteral(" - El archivo %1 tiene un tamaño no válido: \"%2\"")
                                .arg(Url(QStringLiteral("/f/enorme.bin")), desbordado)))
        << errores[0].toStdString();

    // El arranque siguiente vuelve a pedir solo los que no tienen MD5.
    const size_t antes = Descargas().size();
    EXPECT_EQ(Correr(), FinLanzador::Exito);
    const std::vector<QByteArray> todas = Descargas();
    EXPECT_EQ(
        std::vector<QByteArray>(todas.begin() + static_cast<std::ptrdiff_t>(antes), todas.end()),
        (std::vector<QByteArray>{"/f/sin_md5.txt", "/f/md5_vacio.txt"}));
}

// Lo bajado que no da el MD5 listado es una descarga fallida, como un 404: el archivo
// anterior queda, la pregunta aparece, los que siguen esperan y el próximo arranque
// vuelve a probar. El motivo, con las dos sumas, va a la línea de estado y al registro.
struct CasoMd5 {
    const char* nombre;
    QByteArray servido;
    QString md5Listado;
};

// Makes Google Test print the case name instead of the struct's bytes.
void PrintTo(const CasoMd5& caso, std::ostream* salida) { *salida << caso.nombre; }

class DescargaConOtroMd5 : public ConLanzador, public ::testing::WithParamInterface<CasoMd5> {};

TEST_P(DescargaConOtroMd5, FallaComoUn404YElArchivoAnteriorQueda) {
    const CasoMd5& caso = GetParam();
    Escribir(QStringLiteral("uno.txt"), kViejo);
    // uno.txt is served with the case's body. Its listing keeps size 17 (kNuevo's length) and the
    // case's MD5.
    servidor.Manejar("GET", "/f/uno.txt", Respuesta::Texto(caso.servido));
    Servir("/f/dos.txt", kNuevo);
    ServirConfig(ConfigXml(QStringLiteral("T"), QStringLiteral("Tarvinex_CD"),
                           {{Url(QStringLiteral("/f/uno.txt")), QStringLiteral(""),
                             QStringLiteral("17"), caso.md5Listado},
                            Listado(Url(QStringLiteral("/f/dos.txt")), kNuevo)}));
    PantallaGrabada pantalla;
    EXPECT_EQ(Correr(pantalla), FinLanzador::Exito);

    EXPECT_EQ(pantalla.preguntas, 1);
    // One question, and dos.txt is never requested after the failed check.
    EXPECT_EQ(Descargas(), std::vector<QByteArray>{"/f/uno.txt"});
    EXPECT_EQ(LeerPrograma(QStringLiteral("uno.txt")), kViejo);
    EXPECT_EQ(QDir(carpeta.Carpeta()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("Errores.log"), QStringLiteral("config.xml"),
                           QStringLiteral("uno.txt")}));
    // The reason holds the full local path, the URL, the listed MD5 and the MD5 of what arrived.
    // The log line places it after the file name and URL.
    const QString motivo =
        QStringLiteral(
            "El archivo %1 descargado de %2 no coincide con su MD5 %3 (el recibido "
            "tiene %4)")
            .arg(carpeta.Ruta(QStringLiteral("uno.txt")), Url(QStringLiteral("/f/uno.txt")),
                 caso.md5Listado, Md5De(caso.servido));
    EXPECT_EQ(pantalla.estados.last(), motivo);
    const QStringList errores = Errores();
    ASSERT_EQ(errores.size(), 1);
    EXPECT_TRUE(errores[0].endsWith(QStringLiteral(" - No se pudo bajar el archivo uno.txt de ") +
                                    Url(QStringLiteral("/f/uno.txt")) + QStringLiteral(": ") +
                                    motivo))
        << errores[0].toStdString();

    // El próximo arranque, con el servidor en orden, baja los dos.
    Servir("/f/uno.txt", kNuevo);
    // The config is replaced as well, so uno.txt is now listed with kNuevo's real MD5.
    ServirConfig(ConfigXml(QStringLiteral("T"), QStringLiteral("Tarvinex_CD"),
                           {Listado(Url(QStringLiteral("/f/uno.txt")), kNuevo),
                            Listado(Url(QStringLiteral("/f/dos.txt")), kNuevo)}));
    EXPECT_EQ(Correr(), FinLanzador::Exito);
    EXPECT_EQ(LeerPrograma(QStringLiteral("uno.txt")), kNuevo);
    EXPECT_EQ(LeerPrograma(QStringLiteral("dos.txt")), kNuevo);
}

// Three ways the check fails: another body, an empty body, and the right body with a listed value
// that is not an MD5. The lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Casos, DescargaConOtroMd5,
    ::testing::Values(CasoMd5{"otroCuerpo", "una pagina de error", Md5De(kNuevo)},
                      CasoMd5{"respuestaVacia", "", Md5De(kNuevo)},
                      CasoMd5{"md5QueNoEsUnMd5", kNuevo, QStringLiteral("no es un md5")}),
    [](const auto& ejemplo) { return std::string(ejemplo.param.nombre); });

// Un fallo real de escritura (el archivo no puede crecer lo que mide la descarga, y
// la descarga es tan chica que un archivo con búfer solo lo notaría al volcarse):
// una descarga fallida más, y el archivo anterior queda entero.
TEST_F(Actualizacion, UnFalloDeEscrituraEsUnaDescargaFallidaYDejaElArchivoAnterior) {
    // 4000 bytes against a 2000-byte limit, so the write fails partway.
    const QByteArray grande(4000, 'g');
    Escribir(QStringLiteral("grande.bin"), kViejo);
    Servir("/f/grande.bin", grande);
    ServirConfig(ConfigXml(QStringLiteral("T"), QStringLiteral("Tarvinex_CD"),
                           {Listado(Url(QStringLiteral("/f/grande.bin")), grande)}));
    PantallaGrabada pantalla;
    {
        // Scoped, so the limit ends before the checks and before the second run.
        LimiteTamanioArchivo limite(2000);
        EXPECT_EQ(Correr(pantalla), FinLanzador::Exito);
    }
    EXPECT_EQ(pantalla.preguntas, 1);
    // The status line names the full path of the file being written.
    EXPECT_TRUE(pantalla.estados.last().contains(carpeta.Ruta(QStringLiteral("grande.bin"))))
        << pantalla.estados.last().toStdString();
    EXPECT_EQ(LeerPrograma(QStringLiteral("grande.bin")), kViejo);
    EXPECT_EQ(QDir(carpeta.Carpeta()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("Errores.log"), QStringLiteral("config.xml"),
                           QStringLiteral("grande.bin")}));
    ASSERT_EQ(Errores().size(), 1);
    EXPECT_TRUE(
        Errores()[0].contains(QStringLiteral(" - No se pudo bajar el archivo grande.bin de ")))
        << Errores()[0].toStdString();

    // Without the limit, the next run replaces the file with the full download.
    EXPECT_EQ(Correr(), FinLanzador::Exito);
    EXPECT_EQ(LeerPrograma(QStringLiteral("grande.bin")), grande);
}

// Un tamaño que no es un entero no negativo, o que haría dar la vuelta al total,
// deja fuera solo a su archivo; los demás se bajan.
TEST_F(Actualizacion, UnTamanioAbsurdoFallaSoloSuArchivo) {
    Servir("/f/a.txt", kNuevo);
    Servir("/f/b.txt", kNuevo);
    // Sizes that are not non-negative integers or that would overflow the total. All four share
    // one URL, and none of them is requested.
    const std::vector<QString> absurdos{QStringLiteral("9223372036854775807"), QStringLiteral("-1"),
                                        QStringLiteral("12 KB"),
                                        QStringLiteral("99999999999999999999")};
    QList<ArchivoListado> listados{Listado(Url(QStringLiteral("/f/a.txt")), kNuevo)};
    for (const QString& tamanio : absurdos)
        listados.append(
            {Url(QStringLiteral("/f/x.txt")), QStringLiteral(""), tamanio, QStringLiteral("")});
    listados.append(Listado(Url(QStringLiteral("/f/b.txt")), kNuevo));
    ServirConfig(ConfigXml(QStringLiteral("T"), QStringLiteral("Tarvinex_CD"), listados));
    PantallaGrabada pantalla;
    EXPECT_EQ(Correr(pantalla), FinLanzador::Exito);

    EXPECT_EQ(Descargas(), (std::vector<QByteArray>{"/f/a.txt", "/f/b.txt"}));
    EXPECT_EQ(LeerPrograma(QStringLiteral("a.txt")), kNuevo);
    EXPECT_EQ(LeerPrograma(QStringLiteral("b.txt")), kNuevo);
    EXPECT_EQ(pantalla.preguntas, 0);
    // Only a.txt and b.txt are counted.
    EXPECT_EQ(pantalla.estados.last(), QStringLiteral("Descargando actualización: 2 de 2."));
    const QStringList errores = Errores();
    // One log entry per bad size; the loop reads them from the end because the newest entry comes
    // first.
    ASSERT_EQ(errores.size(), static_cast<qsizetype>(absurdos.size()));
    // Las entradas nuevas van primero.
    for (size_t i = 0; i < absurdos.size(); ++i)
        EXPECT_TRUE(errores[errores.size() - 1 - static_cast<qsizetype>(i)].endsWith(
            QStringLiteral(" - El archivo %1 tiene un tamaño no válido: \"%2\"")
                .arg(Url(QStringLiteral("/f/x.txt")), absurdos[i])))
            << errores.join(u'\n').toStdString();
}

// Una lista grande se compara en una pasada y atiende la ventana mientras tanto.
// La mitad de los archivos está en la carpeta con otras mayúsculas que en la lista:
// se encuentran igual, sin listar la carpeta por cada uno. Cada archivo sale con su
// estado verdadero: se bajan justo los que faltan o cambiaron, estén donde estén en la
// lista (el primero, en medio, con otras mayúsculas, el último), y ninguno de los demás.
TEST_F(Actualizacion, UnaListaDeVeinteMilArchivosSeComparaEntera) {
    // Even indices are stored under upper-case names (A0.TXT), odd ones as listed. 7777 and 19999
    // are missing, while 0, 12346 and 15001 hold other content.
    constexpr int kCantidad = 20000;
    const std::set<int> faltan{7777, kCantidad - 1};
    const std::set<int> cambiaron{0, 12346, 15001};
    QList<ArchivoListado> listados;
    listados.reserve(kCantidad);
    std::vector<QByteArray> bajadas;
    for (int i = 0; i < kCantidad; ++i) {
        const QByteArray contenido = QByteArray::number(i);
        const QString nombre = QStringLiteral("a%1.txt").arg(i);
        // Only the file name changes case; the lista folder stays lower case.
        const QString presente = QStringLiteral("lista/") + (i % 2 ? nombre : nombre.toUpper());
        if (!faltan.contains(i)) Escribir(presente, cambiaron.contains(i) ? kViejo : contenido);
        const QByteArray url = "/f/" + nombre.toUtf8();
        // Only missing or changed files are served and expected, in list order.
        if (faltan.contains(i) || cambiaron.contains(i)) {
            Servir(url, contenido);
            bajadas.push_back(url);
        }
        listados.append(Listado(Url(QString::fromUtf8(url)), contenido, QStringLiteral("lista")));
    }
    ServirConfig(ConfigXml(QStringLiteral("T"), QStringLiteral("Tarvinex_CD"), listados));
    PantallaGrabada pantalla;
    EXPECT_EQ(Correr(pantalla), FinLanzador::Exito);
    // Exactly the five expected requests, in order, and no question.
    EXPECT_EQ(Descargas(), bajadas);
    EXPECT_EQ(pantalla.preguntas, 0);
    // Checks the first entry, a middle one, an even one stored in upper case, an odd one and the
    // last.
    for (const int i : {0, 7777, 12346, 15001, kCantidad - 1}) {
        const QString nombre = QStringLiteral("a%1.txt").arg(i);
        // Lo que cambió se pisa donde estaba, con sus mayúsculas.
        EXPECT_EQ(LeerPrograma(QStringLiteral("lista/") +
                               (i % 2 || faltan.contains(i) ? nombre : nombre.toUpper())),
                  QByteArray::number(i));
    }
    // The recorded screen saw at least one round of pending events processed during the run.
    EXPECT_GE(pantalla.pendientesProcesados, 1);
}

struct CasoRechazado {
    const char* nombre;
    QString url;  // sobre el origen del servidor, salvo que empiece con un esquema
    QString path;
};

TEST_F(Actualizacion, RutasFueraDeLaCarpetaSeRechazanComoDescargasFallidas) {
    // Each case is a single entry whose folder or name would leave the program folder, or whose
    // URL uses the file or ftp scheme.
    const std::vector<CasoRechazado> casos{
        {"carpetaArriba", QStringLiteral("/f/x.txt"), QStringLiteral("..\\fuera")},
        {"carpetaArribaEnMedio", QStringLiteral("/f/x.txt"), QStringLiteral("a/../../fuera")},
        {"nombrePuntoPunto", QStringLiteral("/f/.."), QStringLiteral("")},
        {"nombrePunto", QStringLiteral("/f/."), QStringLiteral("sub")},
        {"nombreVacio", QStringLiteral("/f/"), QStringLiteral("")},
        {"nombreConBarraInvertida", QStringLiteral("/f/..\\x.txt"), QStringLiteral("")},
        {"esquemaArchivo", QStringLiteral("file:///etc/hostname"), QStringLiteral("")},
        {"esquemaFtp", QStringLiteral("ftp://127.0.0.1/x.txt"), QStringLiteral("")},
    };
    Servir("/f/x.txt", kNuevo);
    for (const CasoRechazado& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // A URL containing a colon is taken as it stands; any other is placed on the test server's
        // origin.
        const QString url = caso.url.contains(u':') ? caso.url : Url(caso.url);
        ServirConfig(ConfigXml(QStringLiteral("T"), QStringLiteral("Tarvinex_CD"),
                               {{url, caso.path, QStringLiteral("17"), QStringLiteral("")}}));
        PantallaGrabada pantalla;
        EXPECT_EQ(Correr(pantalla), FinLanzador::Exito);
        // Each rejection counts as a failed download: one question, a status line, and no request
        // to the server.
        EXPECT_EQ(pantalla.preguntas, 1);
        EXPECT_FALSE(pantalla.estados.last().isEmpty());
        EXPECT_TRUE(Descargas().empty());
    }
    // Nothing named fuera appeared beside the program folder.
    EXPECT_FALSE(QFileInfo::exists(
        QFileInfo(carpeta.Carpeta() + QStringLiteral("../fuera")).absoluteFilePath()));
    // The folder holds only the log and the config, with no file or subfolder left from any case.
    EXPECT_EQ(QDir(carpeta.Carpeta())
                  .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("Errores.log"), QStringLiteral("config.xml")}));
}

TEST_F(Actualizacion, SinRespuestaSigueConElConfigLocalVerificado) {
    // A local config with LF line ends still verifies and carries the run, and nothing is logged
    // about the server's 404.
    Escribir(QStringLiteral("config.xml"), SoloLf(ConfigXml(QStringLiteral("Local"))));
    EXPECT_EQ(Correr(), FinLanzador::Exito);  // lanzador.php da 404
    EXPECT_TRUE(Errores().isEmpty());
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Local"));
}

TEST_F(Actualizacion, SinRespuestaNiConfigVerificadoRegistraElErrorDelCliente) {
    // Local and Otro! have the same length, so only the MD5 check can reject the edited document.
    QByteArray danado = ConfigXml(QStringLiteral("Local"));
    danado.replace("Local", "Otro!");
    Escribir(QStringLiteral("config.xml"), danado);
    // Without a verified config, the 404 ends the run, and its message and status line are logged.
    EXPECT_EQ(Correr(), FinLanzador::Fallo);
    ASSERT_FALSE(Errores().isEmpty());
    EXPECT_TRUE(Errores()[0].endsWith(QStringLiteral(" - ") + kNoEncontrado +
                                      QStringLiteral(" (HTTP/1.1 404 Not Found)")))
        << Errores()[0].toStdString();
}

TEST_F(Actualizacion, UnaRespuestaDeErrorRegistraSuMotivoSinConfigLocal) {
    // The logged reason is the text of the first p element only; the tags and the second paragraph
    // are dropped.
    ServirConfig("ERROR|<p>Cliente deshabilitado</p><p>otro</p>");
    EXPECT_EQ(Correr(), FinLanzador::Fallo);
    ASSERT_EQ(Errores().size(), 1);
    EXPECT_TRUE(Errores()[0].endsWith(QStringLiteral(" - Cliente deshabilitado")))
        << Errores()[0].toStdString();

    // Con un config local verificado la respuesta de error no detiene nada.
    QFile::remove(carpeta.Ruta(QStringLiteral("Errores.log")));
    // The log is removed first, so the check below sees only this run's entries.
    Escribir(QStringLiteral("config.xml"), ConfigXml(QStringLiteral("Local")));
    ServirConfig("<html>Error|<p>Cliente deshabilitado</p></html>");
    // This error response neither stops the run nor logs anything when a verified local config is
    // present.
    EXPECT_EQ(Correr(), FinLanzador::Exito);
    EXPECT_TRUE(Errores().isEmpty());
}

// Una respuesta que no verifica se trata como un servidor que no contesta: con un
// config.xml verificado en la carpeta el arranque sigue con él y el motivo, con las
// dos sumas, queda en el registro; la respuesta no reemplaza a nada.
struct CasoConfigQueNoVerifica {
    const char* nombre;
    QByteArray respuesta;
    QString md5Listado;
    QString md5Recibido;
};

void PrintTo(const CasoConfigQueNoVerifica& caso, std::ostream* salida) { *salida << caso.nombre; }

std::vector<CasoConfigQueNoVerifica> ConfigsQueNoVerifican() {
    const QByteArray documento =
        DocumentoConfig(QStringLiteral("Nuevo"), QStringLiteral("Tarvinex_CD"), {});
    QByteArray alterado = documento;
    // One changed character, enough to change the MD5 without changing the length.
    alterado.replace("Nuevo", "Nuev0");
    QByteArray conOtroCuerpo = ConEncabezadoMD5(documento);
    // The header carries the MD5 of the unedited document while the body is edited.
    conOtroCuerpo.replace("Nuevo", "Nuev0");
    QByteArray soloCr = documento;
    // Bare CR line ends. The header is computed over this very text, yet the check fails, and the
    // received sum it reports is that of the CR LF text.
    soloCr.replace("\r\n", "\r");
    return {
        // Ni el MD5 del texto con saltos CR LF ni el del texto con saltos LF.
        {"md5ConSaltosCr", ConEncabezadoMD5(soloCr), Md5De(soloCr), Md5De(documento)},
        {"saltoDeMasAlFinal", ConEncabezadoMD5(documento) + "\r\n", Md5De(documento),
         Md5De(documento + "\r\n")},
        {"cuerpoCambiado", conOtroCuerpo, Md5De(documento), Md5De(alterado)},
        {"respuestaVacia", "", QStringLiteral(""), Md5De("")},
    };
}

class ConfigQueNoVerifica : public ConLanzador,
                            public ::testing::WithParamInterface<CasoConfigQueNoVerifica> {};

TEST_P(ConfigQueNoVerifica, SigueConElConfigLocalVerificadoYRegistraLasDosSumas) {
    const CasoConfigQueNoVerifica& caso = GetParam();
    const QByteArray anterior = ConfigXml(QStringLiteral("Anterior"));
    // The verified local config stays untouched and supplies the title.
    Escribir(QStringLiteral("config.xml"), anterior);
    ServirConfig(caso.respuesta);
    EXPECT_EQ(Correr(), FinLanzador::Exito);
    EXPECT_EQ(LeerPrograma(QStringLiteral("config.xml")), anterior);
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Anterior"));
    const QStringList errores = Errores();
    ASSERT_EQ(errores.size(), 1);
    // The log gives the listed MD5 and the received one; for the empty response the listed one is
    // empty.
    EXPECT_TRUE(errores[0].endsWith(
        QStringLiteral(" - La configuración recibida no coincide con su MD5 %1 (la recibida "
                       "tiene %2)")
            .arg(caso.md5Listado, caso.md5Recibido)))
        << errores[0].toStdString();
}

TEST_P(ConfigQueNoVerifica, SinConfigLocalVerificadoTerminaYRegistraQueFalta) {
    const CasoConfigQueNoVerifica& caso = GetParam();
    // Two local states: no config at all, and one whose header holds no valid sum and no document.
    for (const QByteArray& local : {QByteArray(), QByteArray("<MD5XML>\r\nno\r\n</MD5XML>\r\n")}) {
        SCOPED_TRACE(local.isEmpty() ? "sin config local" : "config local que no verifica");
        QFile::remove(carpeta.Ruta(QStringLiteral("Errores.log")));
        QFile::remove(carpeta.Ruta(QStringLiteral("config.xml")));
        if (!local.isEmpty()) Escribir(QStringLiteral("config.xml"), local);
        ServirConfig(caso.respuesta);
        EXPECT_EQ(Correr(), FinLanzador::Fallo);
        const QStringList errores = Errores();
        ASSERT_EQ(errores.size(), 1);
        // In the log, the line break of the user message appears as " | "; the box text in the
        // failed-run test keeps the break.
        EXPECT_TRUE(errores[0].endsWith(
            QStringLiteral(" - No se pudo localizar uno de los archivos necesarios para el "
                           "funcionamiento de la aplicación. | Por favor cierre la aplicación e "
                           "intente nuevamente.")))
            << errores[0].toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, ConfigQueNoVerifica, ::testing::ValuesIn(ConfigsQueNoVerifican()),
                         [](const auto& ejemplo) { return std::string(ejemplo.param.nombre); });

// El servidor calcula el MD5 sobre el texto con saltos LF que envía: verifica, se
// guarda con saltos CR LF, y la copia guardada sigue verificando sin servidor.
TEST_F(Actualizacion, UnConfigConElMd5DeSusSaltosLfVerifica) {
    // The document with LF line ends; the header below carries the MD5 of this LF text and also
    // uses LF.
    const QByteArray documento =
        SoloLf(DocumentoConfig(QStringLiteral("Tienda LF"), QStringLiteral("Tarvinex_CD"),
                               {Listado(Url(QStringLiteral("/f/a.txt")), kNuevo)}));
    const QByteArray respuesta =
        "<MD5XML>\n" + Md5De(documento).toLatin1() + "\n</MD5XML>\n" + documento;
    Servir("/f/a.txt", kNuevo);
    ServirConfig(respuesta);
    EXPECT_EQ(Correr(), FinLanzador::Exito);
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Tienda LF"));
    // The config is stored with CR LF line ends.
    EXPECT_EQ(LeerPrograma(QStringLiteral("config.xml")), ConFinesCrLf(respuesta));
    EXPECT_EQ(LeerPrograma(QStringLiteral("a.txt")), kNuevo);
    EXPECT_TRUE(Errores().isEmpty());

    // Now the server answers 404 and the application name is cleared. The title can then only come
    // from the stored CR LF copy, which must still verify.
    servidor.Manejar("GET", "/sync_cd/lanzador.php", Respuesta::Texto("", 404));
    QCoreApplication::setApplicationName(QString());
    EXPECT_EQ(Correr(), FinLanzador::Exito);
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Tienda LF"));
    EXPECT_TRUE(Errores().isEmpty());
}

TEST_F(Actualizacion, SinServidorNiConfigLocalRegistraElTextoDelCliente) {
    // Port 1 on the local host, so the connection fails before any HTTP answer.
    carpeta.FijarServidor(QStringLiteral("https://127.0.0.1:1"));
    EXPECT_EQ(Correr(), FinLanzador::Fallo);
    ASSERT_FALSE(Errores().isEmpty());
    // The log line does not end with an empty reason.
    EXPECT_FALSE(Errores()[0].endsWith(QStringLiteral(" - "))) << Errores()[0].toStdString();
    // La frase del usuario y, entre paréntesis, el texto de libcurl que la causó.
    EXPECT_TRUE(Errores()[0].contains(QStringLiteral(" - No se pudo conectar con el servidor. (")))
        << Errores()[0].toStdString();
    EXPECT_TRUE(Errores()[0].endsWith(QLatin1Char(')'))) << Errores()[0].toStdString();
    // No config is created when nothing arrived.
    EXPECT_FALSE(QFileInfo::exists(carpeta.Ruta(QStringLiteral("config.xml"))));
}

// La línea de estado de una carpeta rechazada muestra la carpeta sin sus saltos de línea.
TEST_F(Actualizacion, LaCarpetaRechazadaSeMuestraRecortada) {
    // The folder field is wrapped in CR LF and climbs with backslash parents.
    ServirConfig(
        ConfigXml(QStringLiteral("T"), QStringLiteral("Tarvinex_CD"),
                  {{Url(QStringLiteral("/f/x.txt")), QStringLiteral("\r\n..\\..\\evil\r\n"),
                    QStringLiteral("17"), QStringLiteral("")}}));
    PantallaGrabada pantalla;
    EXPECT_EQ(Correr(pantalla), FinLanzador::Exito);
    // The message quotes the folder with its line breaks trimmed and its backslashes as listed.
    EXPECT_EQ(pantalla.estados.last(),
              QStringLiteral("La carpeta \"..\\..\\evil\" no está dentro de la del programa"));
    EXPECT_TRUE(Descargas().empty());
}

// La pregunta tras una descarga fallida contestada con "terminar".
class PantallaQueTermina : public PantallaGrabada {
  public:
    // Counts the question and answers true, the answer that ends the run.
    bool Preguntar() override {
        ++preguntas;
        return true;
    }
};

// Una corrida que termina el arranque lo dice en un cuadro de error, además del
// registro: el usuario no se queda sin saber por qué el programa no abrió.
TEST_F(Actualizacion, UnaCorridaFallidaMuestraSuMotivoYLoRegistra) {
    // The box keeps a line break where the log shows " | ".
    const QString sinConfig = QStringLiteral(
        "No se pudo localizar uno de los archivos necesarios para el funcionamiento de la "
        "aplicación. \nPor favor cierre la aplicación e intente nuevamente.");
    // Prefix of the box text for every case except a config that does not verify.
    const QString actualizar = QStringLiteral("No se pudo actualizar el programa.\n");
    QByteArray noVerifica = ConfigXml(QStringLiteral("Local"));
    noVerifica.replace("Local", "Otro!");
    const struct {
        const char* nombre;
        std::function<void()> preparar;
        QString caja;
        QString registro;  // en la primera línea de "Errores.log"
    } casos[] = {
        {"respuestaDeError", [&] { ServirConfig("ERROR|<p>Cliente deshabilitado</p>"); },
         actualizar + QStringLiteral("Cliente deshabilitado"),
         QStringLiteral(" - Cliente deshabilitado")},
        {"configQueNoVerifica", [&] { ServirConfig(noVerifica); }, sinConfig,
         QStringLiteral(" - No se pudo localizar uno de los archivos necesarios para el "
                        "funcionamiento de la aplicación. ")},
        {"sinServidor", [&] { carpeta.FijarServidor(QStringLiteral("https://127.0.0.1:1")); },
         actualizar + QStringLiteral("No se pudo conectar con el servidor."),
         QStringLiteral(" - No se pudo conectar con el servidor.")},
        {"descargaRechazada",
         [&] {
             ServirConfig(ConfigXml(QStringLiteral("T"), QStringLiteral("Tarvinex_CD"),
                                    {Listado(Url(QStringLiteral("/f/falta.txt")), kNuevo)}));
         },
         actualizar + kNoEncontrado,
         QStringLiteral(" - ") + kNoEncontrado + QStringLiteral(" (HTTP/1.1 404 Not Found)")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Each case starts with no messages, no log and no config. The server origin is restored
        // because the sinServidor case moves it.
        mensajes->Limpiar();
        QFile::remove(carpeta.Ruta(QStringLiteral("Errores.log")));
        QFile::remove(carpeta.Ruta(QStringLiteral("config.xml")));
        carpeta.FijarServidor(servidor.Origen());
        caso.preparar();
        // The question after a failed download is answered with "terminate", so the rejected
        // download ends the run.
        PantallaQueTermina pantalla;
        EXPECT_EQ(Correr(pantalla), FinLanzador::Fallo);
        // Exactly one box, of error type, per failed run.
        ASSERT_EQ(mensajes->Mensajes().size(), 1);
        EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::Error);
        EXPECT_EQ(mensajes->Mensajes()[0].texto, caso.caja);
        ASSERT_FALSE(Errores().isEmpty());
        EXPECT_TRUE(Errores()[0].contains(caso.registro)) << Errores()[0].toStdString();
    }
}

TEST_F(Actualizacion, ElAccesoDelEscritorioLlevaElTituloDeLaCreacionYApuntaAlEjecutable) {
    // The executable exists under this exact case, while the config names it in lower case.
    Escribir(QStringLiteral("Tarvinex_CD"), "programa");
    const QByteArray config =
        ConfigXml(QStringLiteral("Tienda / Sur\\Norte"), QStringLiteral("tarvinex_cd"));
    Escribir(QStringLiteral("config.xml"), config);
    ServirConfig(config);
    EXPECT_EQ(Correr(), FinLanzador::Exito);
    // Slash and backslash are dropped from the title and the spaces kept, so "Tienda / Sur\Norte"
    // becomes "Tienda  SurNorte" with two spaces.
    const QString archivo =
        sistema->CarpetaEscritorio() + QStringLiteral("Tienda  SurNorte.desktop");
    ASSERT_TRUE(QFileInfo::exists(archivo));
    const QString exec = carpeta.Ruta(QStringLiteral("Tarvinex_CD"));  // sin caracteres que escapar
    EXPECT_EQ(Leer(archivo), (QStringLiteral("[Desktop Entry]\n"
                                             "Type=Application\n"
                                             "Name=Tienda  SurNorte\n"
                                             "Exec=\"") +
                              exec +
                              QStringLiteral("\"\n"
                                             "Icon=") +
                              carpeta.Ruta(QStringLiteral("icono.ico")) +
                              QStringLiteral("\n"
                                             "Terminal=false\n"))
                                 .toUtf8());
    // The shortcut file is marked executable.
    EXPECT_TRUE(QFileInfo(archivo).isExecutable());
}

TEST_F(Actualizacion, SinConfigAlCrearElAccesoLlevaElNombreDelPrograma) {
    // The folder has no config.xml when the run starts, so the shortcut gets the default program
    // name even though the served config carries the title Tienda.
    ServirConfig(ConfigXml(QStringLiteral("Tienda")));
    EXPECT_EQ(Correr(), FinLanzador::Exito);
    EXPECT_EQ(QDir(sistema->CarpetaEscritorio()).entryList(QDir::Files),
              QStringList{QStringLiteral("Tarvinex E-Commerce.desktop")});
}

TEST(AccesoEscritorio, ElContenidoEscapaLaRutaDelPrograma) {
    EXPECT_EQ(
        ContenidoAccesoEscritorio(QStringLiteral("A\tB"), QStringLiteral("/x y/$a\"b`c\\d%e"),
                                  QStringLiteral("/i.ico")),
        QByteArray("[Desktop Entry]\nType=Application\nName=A\\tB\n"
                   "Exec=\"/x y/\\\\$a\\\\\"b\\\\`c\\\\\\\\d%%e\"\nIcon=/i.ico\nTerminal=false\n"));
    // A title left empty after the removals falls back to the default name, and a NUL character is
    // removed.
    EXPECT_EQ(NombreAccesoEscritorio(QStringLiteral("/\\")), QStringLiteral("Tarvinex E-Commerce"));
    EXPECT_EQ(NombreAccesoEscritorio(QStringLiteral("a") + QChar(0) + QStringLiteral("b")),
              QStringLiteral("ab"));
}

}  // namespace
