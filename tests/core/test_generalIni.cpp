/*
 * These tests cover INI files stored in CP1252 with CRLF line ends, and the General.ini accessors
 * that store most values base64-encoded with '$' in place of the '=' padding. Codificar caps its
 * output length, and Decodificar returns an empty string on any invalid input. LeerIni and
 * EscribirIni match section and key names without regard to case, keep unrelated lines as they
 * were, and append missing keys or sections. The General.ini tests cover the defaults when the
 * file is missing or damaged, the Errores.log entries for bad numbers, and a UTF-8 byte-order mark
 * in front of the section.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "core/errores.h"
#include "core/generalIni.h"
#include "pruebasNucleo.h"

namespace {
// Relative to the program folder, Leer reads this path raw so the tests can compare exact file
// bytes.
const QString kGeneral = QStringLiteral("Config/General.ini");
}

// The text is encoded from CP1252 bytes: "ñ" is one byte, which gives four characters with two
// '$'. A '=' inside the input is ordinary data, as "a=b" shows.
TEST(Codificar, Base64ConSustitutoDelRelleno) {
    const struct {
        const char* texto;
        const char* codificado;
    } casos[] = {
        {"abc", "YWJj"},
        {"ab", "YWI$"},
        {"a", "YQ$$"},
        {"a=b", "YT1i"},
        {"ñ", "8Q$$"},
        {"", ""},
        {"Ferretería Sur", "RmVycmV0ZXLtYSBTdXI$"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.texto);
        const QString texto = QString::fromUtf8(caso.texto);
        EXPECT_EQ(Codificar(texto), QString::fromUtf8(caso.codificado));
        EXPECT_EQ(Decodificar(QString::fromUtf8(caso.codificado)), texto);
    }
}

TEST(Codificar, LimitesYValoresInvalidos) {
    const QString largo(7500, QLatin1Char('a'));
    // 7500 characters give 7500 / 3 × 4 = 10000 characters of output, which is exactly the cap.
    ASSERT_EQ(Codificar(largo).size(), 10000);
    // Output stops at 10000 characters, so any input longer than 7500 encodes the same as 10000
    // 'a's.
    EXPECT_EQ(Codificar(QString(10003, QLatin1Char('a'))),
              Codificar(QString(10000, QLatin1Char('a'))));
    // Decoding reads only the first 10000 characters, so the appended "YWJj" is ignored.
    EXPECT_EQ(Decodificar(Codificar(largo) + QStringLiteral("YWJj")), largo);
    // Missing padding is tolerated. Bad characters, a '$' in the middle, a real '=' and non-ASCII
    // characters all decode to an empty string.
    EXPECT_EQ(Decodificar(QStringLiteral("YWI")), QStringLiteral("ab"));
    for (const char* invalido : {"!!!!", "YW$j", "YW=j", "añ$$"}) {
        SCOPED_TRACE(invalido);
        EXPECT_EQ(Decodificar(QString::fromUtf8(invalido)), QString());
    }
}

using ArchivoIni = ConCarpetaPrograma;

TEST_F(ArchivoIni, CreaArchivoSeccionYClave) {
    const QString archivo = Ruta(QStringLiteral("a.ini"));
    // A missing file yields the default. The write then creates the file with its section header
    // and writes "ñ" as one CP1252 byte.
    EXPECT_EQ(LeerIni(archivo, QStringLiteral("general"), QStringLiteral("k"), QStringLiteral("d")),
              QStringLiteral("d"));
    EscribirIni(archivo, QStringLiteral("general"), QStringLiteral("k"), QString::fromUtf8("ñ v"));
    EXPECT_EQ(Leer(QStringLiteral("a.ini")), QByteArray("[general]\r\nk=\xF1 v\r\n"));
    EXPECT_EQ(LeerIni(archivo, QStringLiteral("general"), QStringLiteral("k"), QStringLiteral("d")),
              QString::fromUtf8("ñ v"));
    EXPECT_EQ(LeerIni(archivo, QStringLiteral("otra"), QStringLiteral("k"), QStringLiteral("d")),
              QStringLiteral("d"));
}

TEST_F(ArchivoIni, SinDistinguirMayusculasYConservandoElResto) {
    Escribir(QStringLiteral("a.ini"),
             "; comentario\r\n[Otra]\r\nclave=de otra\r\n\r\n"
             "[ GENERAL ]\nhueca=\n  Clave  =  vieja  \r\nsin igual\r\n\r\n[final]\r\nx=1");
    const QString archivo = Ruta(QStringLiteral("a.ini"));
    const auto leer = [&](const char* seccion, const char* clave) {
        return LeerIni(archivo, QString::fromUtf8(seccion), QString::fromUtf8(clave),
                       QStringLiteral("?"));
    };
    // Section and key names are trimmed and compared without regard to case, and the value is
    // trimmed too. An empty value is returned as empty, not replaced by the default.
    EXPECT_EQ(leer("general", "CLAVE"), QStringLiteral("vieja"));
    EXPECT_EQ(leer("OTRA", "clave"), QStringLiteral("de otra"));
    EXPECT_EQ(leer("general", "hueca"), QString());
    EXPECT_EQ(leer("general", "x"), QStringLiteral("?"));

    EscribirIni(archivo, QStringLiteral("general"), QStringLiteral("clave"),
                QStringLiteral("nueva"));
    EscribirIni(archivo, QStringLiteral("General"), QStringLiteral("agregada"),
                QStringLiteral("1"));
    EscribirIni(archivo, QStringLiteral("tercera"), QStringLiteral("k"), QStringLiteral("v"));
    // The existing line is rewritten with the caller's key spelling, while the header "[ GENERAL
    // ]" is kept as it is. A new key goes after the section's last line, before the blank line,
    // and the line without '=' survives. LF line ends become CRLF, and the new section is added at
    // the end.
    EXPECT_EQ(Leer(QStringLiteral("a.ini")),
              QByteArray("; comentario\r\n[Otra]\r\nclave=de otra\r\n\r\n"
                         "[ GENERAL ]\r\nhueca=\r\nclave=nueva\r\nsin igual\r\nagregada=1\r\n\r\n"
                         "[final]\r\nx=1\r\n[tercera]\r\nk=v\r\n"));
}

TEST_F(ArchivoIni, ValorDeUnRenglonLeidoHasta2047Caracteres) {
    const QString archivo = Ruta(QStringLiteral("a.ini"));
    const QString largo = QString(2000, QLatin1Char('a')) + QString(100, QLatin1Char('b'));
    EscribirIni(archivo, QStringLiteral("s"), QStringLiteral("largo"), largo);
    EXPECT_EQ(LeerIni(archivo, QStringLiteral("s"), QStringLiteral("largo"), QString()),
              largo.left(2047));
    EscribirIni(archivo, QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("a\r\nb=c\nd"));
    EXPECT_EQ(LeerIni(archivo, QStringLiteral("s"), QStringLiteral("k"), QString()),
              QStringLiteral("a  b=c d"));
    EXPECT_EQ(LeerIni(archivo, QStringLiteral("s"), QStringLiteral("b"), QStringLiteral("?")),
              QStringLiteral("?"));
}

TEST_F(ArchivoIni, EscribirSinCarpetaLanzaConElNombre) {
    const QString archivo = Ruta(QStringLiteral("no_existe/a.ini"));
    try {
        EscribirIni(archivo, QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v"));
        FAIL() << "no lanzó";
    } catch (const ErrorAplicacion& error) {
        // When the folder does not exist, the write fails, and the message names the file.
        EXPECT_TRUE(error.Mensaje().contains(archivo)) << error.Mensaje().toStdString();
    }
}

using GeneralIni = ConCarpetaPrograma;

TEST_F(GeneralIni, SinConfigTodoPorOmision) {
    QString usuario = QStringLiteral("x"), clave = QStringLiteral("x");
    // Each output is overwritten with its default rather than left holding "x" or 9.
    LeerLogin(usuario, clave);
    EXPECT_EQ(usuario, QString());
    EXPECT_EQ(clave, QString());
    EXPECT_EQ(LeerTipoLogin(), 1);
    EXPECT_FALSE(EsVendedor());
    EXPECT_FALSE(ImagenesBarraOcultas());
    QString dia = QStringLiteral("x"), mes = QStringLiteral("x"), anio = QStringLiteral("x");
    LeerFechaLista(dia, mes, anio);
    EXPECT_EQ(QStringList({dia, mes, anio}),
              QStringList({QStringLiteral(""), QStringLiteral(""), QStringLiteral("")}));
    QString codigo = QStringLiteral("x"), nombre = QStringLiteral("x"), cuit = QStringLiteral("x");
    double d1 = 9, d2 = 9, d3 = 9, percepcion = 9;
    LeerDatosUsuario(codigo, nombre, cuit, d1, d2, d3, percepcion);
    EXPECT_EQ(QStringList({codigo, nombre, cuit}),
              QStringList({QStringLiteral(""), QStringLiteral(""), QStringLiteral("")}));
    EXPECT_EQ(QList<double>({d1, d2, d3, percepcion}), QList<double>({0, 0, 0, 0}));
    // Reading never creates the Config folder.
    EXPECT_FALSE(QDir(Ruta(QStringLiteral("Config"))).exists());
    // Los que no son del ingreso no crean la carpeta: la escritura falla.
    EXPECT_THROW(GuardarFechaLista(QDate(2024, 3, 5)), ErrorAplicacion);
}

TEST_F(GeneralIni, LoginCodificado) {
    GuardarLogin(QStringLiteral("juan"), QStringLiteral("a&b"));
    // Both values are stored encoded, as shown by "a&b", which becomes "YSZi".
    EXPECT_EQ(Leer(kGeneral),
              QByteArray("[general]\r\nusuario_logueado=anVhbg$$\r\nclave_logueado=YSZi\r\n"));
    QString usuario, clave;
    LeerLogin(usuario, clave);
    EXPECT_EQ(usuario, QStringLiteral("juan"));
    EXPECT_EQ(clave, QStringLiteral("a&b"));

    GuardarLogin(QString(), QString());
    // Empty values are written as empty keys; the keys are not removed.
    EXPECT_EQ(Leer(kGeneral), QByteArray("[general]\r\nusuario_logueado=\r\nclave_logueado=\r\n"));
    LeerLogin(usuario, clave);
    EXPECT_EQ(usuario, QString());
    EXPECT_EQ(clave, QString());
}

// Un editor que guarda en UTF-8 deja una marca de orden de bytes delante de la
// sección: se lee igual y el archivo se reescribe con ella, sin otra sección.
TEST_F(GeneralIni, UnaMarcaDeOrdenDeBytesAntesDeLaSeccionNoLaEsconde) {
    ASSERT_TRUE(QDir().mkpath(Ruta(QStringLiteral("Config"))));
    Escribir(kGeneral,
             "\xEF\xBB\xBF[general]\r\nusuario_logueado=anVhbg$$\r\n"
             "clave_logueado=YSZi\r\nlast_sincro=2024-03-05 10:11:12\r\n");
    QString usuario, clave;
    LeerLogin(usuario, clave);
    EXPECT_EQ(usuario, QStringLiteral("juan"));
    EXPECT_EQ(clave, QStringLiteral("a&b"));
    // Keys this file does not manage, such as last_sincro, stay readable and stay in place when
    // the other keys are rewritten.
    EXPECT_EQ(LeerIni(ArchivoGeneralIni(), QStringLiteral("general"), QStringLiteral("last_sincro"),
                      QString()),
              QStringLiteral("2024-03-05 10:11:12"));

    GuardarLogin(QStringLiteral("ana"), QStringLiteral("x"));
    GuardarTipoLogin(true);
    EXPECT_EQ(Leer(kGeneral),
              QByteArray("\xEF\xBB\xBF[general]\r\nusuario_logueado=YW5h\r\n"
                         "clave_logueado=eA$$\r\nlast_sincro=2024-03-05 10:11:12\r\n"
                         "tipo_logueado=Mg$$\r\n"));
}

// La marca puede quedar sola en su renglón o seguida de blancos antes de la sección:
// la sección se lee igual, se escribe en su lugar y no se agrega otra.
TEST_F(GeneralIni, LaMarcaSeguidaDeUnRenglonVacioODeBlancosTampocoEscondeLaSeccion) {
    ASSERT_TRUE(QDir().mkpath(Ruta(QStringLiteral("Config"))));
    const QByteArray casos[] = {
        "\xEF\xBB\xBF\r\n[general]\r\nusuario_logueado=anVhbg$$\r\n",
        "\xEF\xBB\xBF\r\n\r\n[general]\r\nusuario_logueado=anVhbg$$\r\n",
        "\xEF\xBB\xBF  [general]\r\nusuario_logueado=anVhbg$$\r\n",
        "\xEF\xBB\xBF\t[General]\r\nusuario_logueado=anVhbg$$\r\n",
    };
    for (const QByteArray& contenido : casos) {
        SCOPED_TRACE(contenido.toStdString());
        Escribir(kGeneral, contenido);
        QString usuario, clave;
        LeerLogin(usuario, clave);
        EXPECT_EQ(usuario, QStringLiteral("juan"));
        GuardarTipoLogin(true);
        // The file must end up as its old bytes plus one appended line. That holds for the blank
        // lines, the blanks or tab after the mark, and the mixed-case header.
        EXPECT_EQ(Leer(kGeneral), contenido + "tipo_logueado=Mg$$\r\n");
    }
}

// Solo una marca entera y solo al comienzo del archivo: otro primer renglón no
// abre la sección y se conserva como estaba; la sección se agrega al final.
TEST_F(GeneralIni, SinMarcaEnteraAlComienzoLaSeccionNoSeReconoce) {
    ASSERT_TRUE(QDir().mkpath(Ruta(QStringLiteral("Config"))));
    const QByteArray casos[] = {
        "\xEF\xBB[general]\r\nusuario_logueado=anVhbg$$\r\n",
        "x\xEF\xBB\xBF[general]\r\nusuario_logueado=anVhbg$$\r\n",
        "; nota\r\n\xEF\xBB\xBF[general]\r\nusuario_logueado=anVhbg$$\r\n",
    };
    for (const QByteArray& contenido : casos) {
        SCOPED_TRACE(contenido.toStdString());
        Escribir(kGeneral, contenido);
        QString usuario, clave;
        LeerLogin(usuario, clave);
        EXPECT_EQ(usuario, QString());
        GuardarTipoLogin(true);
        // The unrecognized lines stay byte for byte, and a new "[general]" is appended after them.
        EXPECT_EQ(Leer(kGeneral), contenido + "[general]\r\ntipo_logueado=Mg$$\r\n");
    }
}

TEST_F(GeneralIni, DatosDelUsuarioYTipoDeIngreso) {
    // The numbers are handed over as text and stored encoded like the other values. "3.5" is read
    // back as the double 3.5.
    GuardarDatosUsuario(QStringLiteral("C100"), QString::fromUtf8("Ferretería Sur"),
                        QStringLiteral("30-123-4"), QStringLiteral("10"), QStringLiteral("5"),
                        QStringLiteral("0"), QStringLiteral("3.5"));
    GuardarTipoLogin(true);
    EXPECT_EQ(Leer(kGeneral), QByteArray("[general]\r\ncodigo=QzEwMA$$\r\n"
                                         "nombre=RmVycmV0ZXLtYSBTdXI$\r\ncuit=MzAtMTIzLTQ$\r\n"
                                         "descuento_1=MTA$\r\ndescuento_2=NQ$$\r\n"
                                         "descuento_3=MA$$\r\npercepcion_ingresos_brutos=My41\r\n"
                                         "tipo_logueado=Mg$$\r\n"));
    QString codigo, nombre, cuit;
    double d1 = 0, d2 = 0, d3 = 9, percepcion = 0;
    // d3 starts at 9 so the test can show that the stored "0" is really read.
    LeerDatosUsuario(codigo, nombre, cuit, d1, d2, d3, percepcion);
    EXPECT_EQ(QStringList({codigo, nombre, cuit}),
              QStringList({QStringLiteral("C100"), QStringLiteral("Ferretería Sur"),
                           QStringLiteral("30-123-4")}));
    EXPECT_EQ(QList<double>({d1, d2, d3, percepcion}), QList<double>({10, 5, 0, 3.5}));
    EXPECT_EQ(LeerTipoLogin(), 2);
    EXPECT_TRUE(EsVendedor());
    GuardarTipoLogin(false);
    EXPECT_EQ(LeerIni(ArchivoGeneralIni(), QStringLiteral("general"),
                      QStringLiteral("tipo_logueado"), QString()),
              QStringLiteral("MQ$$"));
    EXPECT_EQ(LeerTipoLogin(), 1);
    // Valid values write nothing to the error log.
    EXPECT_TRUE(Leer(QStringLiteral("Errores.log")).isEmpty());
}

TEST_F(GeneralIni, NumerosDanadosValenPorOmisionYQuedanRegistrados) {
    // Both "abc" and "1.234,5" are not numbers, while "7" is valid and must still be read.
    GuardarDatosUsuario(QStringLiteral("C1"), QString(), QString(), QStringLiteral("abc"),
                        QStringLiteral("7"), QStringLiteral("1.234,5"), QString());
    const QString archivo = ArchivoGeneralIni();
    EscribirIni(archivo, QStringLiteral("general"), QStringLiteral("percepcion_ingresos_brutos"),
                QStringLiteral("!!!!"));
    EscribirIni(archivo, QStringLiteral("general"), QStringLiteral("tipo_logueado"),
                Codificar(QStringLiteral("x")));
    QString codigo, nombre, cuit;
    double d1 = 9, d2 = 0, d3 = 9, percepcion = 9;
    EXPECT_NO_THROW(LeerDatosUsuario(codigo, nombre, cuit, d1, d2, d3, percepcion));
    EXPECT_EQ(QList<double>({d1, d2, d3, percepcion}), QList<double>({0, 7, 0, 0}));
    EXPECT_EQ(LeerTipoLogin(), 1);
    const QList<QByteArray> entradas = Leer(QStringLiteral("Errores.log")).split('\n');
    // Each damaged value leaves one log line, in the order checked below. The final newline adds
    // an empty fifth piece after the split.
    ASSERT_EQ(entradas.size(), 5);  // cuatro entradas y el final vacío
    EXPECT_TRUE(entradas[0].contains("tipo_logueado"));
    EXPECT_TRUE(entradas[1].contains("percepcion_ingresos_brutos"));
    EXPECT_TRUE(entradas[2].contains("descuento_3"));
    EXPECT_TRUE(entradas[3].contains("descuento_1"));
}

TEST_F(GeneralIni, FechaDeLaLista) {
    // The folder is created first, since these writers do not create it.
    ASSERT_TRUE(QDir().mkpath(Ruta(QStringLiteral("Config"))));
    const struct {
        QDate fecha;
        QByteArray archivo;
        QStringList leidos;
    } casos[] = {
        {QDate(2024, 3, 5),
         "[general]\r\ndia=5\r\nmes=3\r\nanio=2024\r\n",
         {QStringLiteral("5"), QStringLiteral("3"), QStringLiteral("2024")}},
        {QDate(),
         "[general]\r\ndia=30\r\nmes=12\r\nanio=1899\r\n",
         {QStringLiteral("30"), QStringLiteral("12"), QStringLiteral("1899")}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.fecha.toString().toStdString());
        GuardarFechaLista(caso.fecha);
        EXPECT_EQ(Leer(kGeneral), caso.archivo);
        QString dia, mes, anio;
        LeerFechaLista(dia, mes, anio);
        EXPECT_EQ(QStringList({dia, mes, anio}), caso.leidos);
    }
    BorrarFechaLista();
    // Clearing the date leaves the three keys present with empty values.
    EXPECT_EQ(Leer(kGeneral), QByteArray("[general]\r\ndia=\r\nmes=\r\nanio=\r\n"));
}

TEST_F(GeneralIni, AlternarImagenesDeLaBarra) {
    ASSERT_TRUE(QDir().mkpath(Ruta(QStringLiteral("Config"))));
    // Each call flips the stored value between two encoded states and rewrites the same key.
    AlternarImagenesBarra();
    EXPECT_EQ(Leer(kGeneral), QByteArray("[general]\r\nimagenes_barra=Uw$$\r\n"));
    EXPECT_TRUE(ImagenesBarraOcultas());
    AlternarImagenesBarra();
    EXPECT_EQ(Leer(kGeneral), QByteArray("[general]\r\nimagenes_barra=Tg$$\r\n"));
    EXPECT_FALSE(ImagenesBarraOcultas());
    EscribirIni(ArchivoGeneralIni(), QStringLiteral("general"), QStringLiteral("imagenes_barra"),
                Codificar(QStringLiteral("s")));
    // An encoded lowercase "s" written directly does not read as hidden.
    EXPECT_FALSE(ImagenesBarraOcultas());
}
