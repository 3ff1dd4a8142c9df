/*
 * Tests for reading and checking the launcher's config file. `Verifica` writes `config.xml`
 * through the fixture, reads its `MD5XML` value with `LeerValorXML` and passes both to
 * `VerificarConfig`. `CasosRegla` builds variants of one document that differ in line breaks,
 * blanks around the hash, a changed byte or a missing final break, to show which bytes the hash
 * covers. `CasosLector` pins down how `LeerValorXML` follows a backslash-separated tag path line
 * by line. The last tests check that a missing file leaves `LineasConfig` untouched, and how
 * `NombreTemporal` builds its name.
 */
#include <QDir>

#include "logica/actualizacion/configLanzador.h"
#include "support/pruebasLanzador.h"

namespace {

class ConfigLanzador : public ConLanzador {
  protected:
    // Escribe el archivo y aplica la regla como el lanzador: valor "MD5XML" y verificación.
    bool Verifica(const QByteArray& contenido) {
        // Each call overwrites the same `config.xml`, so cases can share one fixture.
        Escribir(QStringLiteral("config.xml"), contenido);
        PantallaGrabada pantalla;
        Actualizador actualizador(pantalla);
        // The value and the verification both read this same path, so a case tests one file
        // against its own header.
        const QString archivo = carpeta.Ruta(QStringLiteral("config.xml"));
        return actualizador.VerificarConfig(
            archivo, actualizador.LeerValorXML(QStringLiteral("MD5XML"), archivo));
    }
};

struct CasoRegla {
    const char* nombre;
    QByteArray contenido;
    bool verifica;
};

QByteArray Documento() {
    return DocumentoConfig(QStringLiteral("Tarvinex"), QStringLiteral("x"), {});
}

// The header takes the first three lines, so the document that follows starts on the fourth line.
QByteArray Encabezado(const QByteArray& md5) { return "<MD5XML>\r\n" + md5 + "\r\n</MD5XML>\r\n"; }

// Takes the text by value, so the caller's copy keeps its CR LF breaks.
QByteArray Saltos(QByteArray texto, const char* salto) { return texto.replace("\r\n", salto); }

// Saltos LF y CR LF alternados.
QByteArray SaltosMezclados(const QByteArray& texto) {
    QByteArray resultado;
    bool soloLf = false;
    // Splitting on LF leaves an empty piece after the final break; it is skipped, so no extra
    // break is added.
    for (const QByteArray& linea : texto.split('\n')) {
        if (linea.isEmpty()) continue;
        // Each piece still ends in CR, so chopping one byte gives LF and keeping it gives CR LF;
        // for example "a\r\nb\r\nc\r\n" becomes "a\r\nb\nc\r\n".
        resultado += soloLf ? linea.chopped(1) + "\n" : linea + "\n";
        soloLf = !soloLf;
    }
    return resultado;
}

std::vector<CasoRegla> CasosRegla() {
    const QByteArray doc = Documento();
    // The hash covers only the document, not the three header lines.
    const QByteArray md5 = Md5De(doc).toLatin1();
    QByteArray cambiado = doc;
    // Turns the first "T" of the name into "t": the same length, one byte different.
    cambiado[cambiado.indexOf("Tarvinex")] = 't';
    // Drops the last two bytes, the final CR LF, which the hash from `doc` still counts.
    const QByteArray sinSaltoFinal = doc.chopped(2);
    return {
        {"crlf", Encabezado(md5) + doc, true},
        {"lf", Saltos(Encabezado(md5) + doc, "\n"), true},
        {"cr", Saltos(Encabezado(md5) + doc, "\r"), true},
        {"mezclados", SaltosMezclados(Encabezado(md5) + doc), true},
        {"md5EnMinusculas", Encabezado(md5.toLower()) + doc, true},
        {"md5ConBlancos", "<MD5XML>\r\n  \t" + md5.toLower() + " \r\n</MD5XML>\r\n" + doc, true},
        {"unByteCambiado", Encabezado(md5) + cambiado, false},
        {"sinElSaltoFinalQueCubreElMd5", Encabezado(md5) + sinSaltoFinal, false},
        {"sinSaltoFinalNiEnElMd5", Encabezado(Md5De(sinSaltoFinal).toLatin1()) + sinSaltoFinal,
         true},
        {"soloEncabezado", Encabezado(Md5De({}).toLatin1()), true},
        {"soloEncabezadoSinSaltoFinal", Encabezado(Md5De({}).toLatin1()).chopped(2), true},
        {"vacio", {}, false},
        {"md5Corto", Encabezado(md5.chopped(1)) + doc, false},
        {"sinEncabezado", doc, false},
    };
}

// The loop shares one carpeta, so every case runs against the file the previous case overwrote.
TEST_F(ConfigLanzador, LaReglaDelMd5CubreElArchivoDesdeSuCuartaLineaConSaltosCrLf) {
    for (const CasoRegla& caso : CasosRegla()) {
        SCOPED_TRACE(caso.nombre);
        EXPECT_EQ(Verifica(caso.contenido), caso.verifica);
    }
    // La copia breve de la verificación no queda en la carpeta temporal.
    EXPECT_TRUE(QDir(sistema->CarpetaTemporal()).isEmpty());
}

struct CasoLector {
    const char* nombre;
    QByteArray contenido;
    const char* ruta;
    QString valor;
};

// The opening lines of `datos` and `lanzador`, each on its own line as the lector expects.
const QByteArray kInicio = "<datos>\r\n<lanzador>\r\n";

std::vector<CasoLector> CasosLector() {
    // The value spans two lines, and the expected text joins them as they stand, including the
    // leading space of the second line.
    const QByteArray dosLineas =
        kInicio +
        "<nomAplicacion>\r\nTarvinex\r\n E-Commerce\r\n</nomAplicacion>\r\n</lanzador>\r\n";
    return {
        {"valorEnDosLineas", dosLineas, "datos\\lanzador\\nomAplicacion",
         QStringLiteral("Tarvinex E-Commerce")},
        {"barraFinalEnLaRuta", dosLineas, "datos\\lanzador\\nomAplicacion\\",
         QStringLiteral("Tarvinex E-Commerce")},
        {"soloBlancos", kInicio + "<Ejecutable>\r\n  \t \r\n</Ejecutable>\r\n</lanzador>\r\n",
         "datos\\lanzador\\Ejecutable", QStringLiteral("")},
        {"datosConAtributo",
         "<datos "
         "version=\"1\">\r\n<lanzador>\r\n<Ejecutable>\r\nx\r\n</Ejecutable>\r\n</datos>\r\n",
         "datos\\lanzador\\Ejecutable", QStringLiteral("")},
        {"aperturaEnLaUltimaLinea", kInicio + "<nomAplicacion>", "datos\\lanzador\\nomAplicacion",
         QStringLiteral("")},
        {"dosAperturasEnUnaLinea",
         "<datos><lanzador>\r\n<Ejecutable>\r\nx\r\n</Ejecutable>\r\n</datos>\r\n",
         "datos\\lanzador\\Ejecutable", QStringLiteral("")},
        {"elementoEnUnaLinea",
         kInicio + "<Ejecutable>x</Ejecutable>\r\n<icono>\r\ni\r\n</icono>\r\n</lanzador>\r\n",
         "datos\\lanzador\\Ejecutable", QStringLiteral("")},
        {"seIgnoraElRestoDeLasLineasDeAperturaYDeCierre",
         kInicio + "<Ejecutable>a\r\nb\r\nc</Ejecutable>\r\n</lanzador>\r\n",
         "datos\\lanzador\\Ejecutable", QStringLiteral("b")},
        {"distingueMayusculas", "<DATOS>\r\n<lanzador>\r\n<Ejecutable>\r\nx\r\n</Ejecutable>\r\n",
         "datos\\lanzador\\Ejecutable", QStringLiteral("")},
        {"bytesWindows1252",
         kInicio + "<nomAplicacion>\r\nCompa\xF1\xED"
                   "a\r\n</nomAplicacion>\r\n",
         "datos\\lanzador\\nomAplicacion", QStringLiteral("Compañía")},
        {"encabezado", "<MD5XML>\r\n abc \r\n</MD5XML>\r\n<datos>\r\n", "MD5XML",
         QStringLiteral("abc")},
        {"rutaVacia", kInicio, "", QStringLiteral("")},
    };
}

// The cases show that an opening tag must stand alone on its line; tags sharing a line, attributes
// or different case make the lookup come back empty.
TEST_F(ConfigLanzador, ElLectorBuscaCadaEtiquetaEnUnaLineaPosterior) {
    PantallaGrabada pantalla;
    Actualizador actualizador(pantalla);
    for (const CasoLector& caso : CasosLector()) {
        SCOPED_TRACE(caso.nombre);
        Escribir(QStringLiteral("config.xml"), caso.contenido);
        EXPECT_EQ(actualizador.LeerValorXML(QString::fromLatin1(caso.ruta),
                                            carpeta.Ruta(QStringLiteral("config.xml"))),
                  caso.valor);
    }
}

TEST_F(ConfigLanzador, SinArchivoElLectorDevuelveVacioYConservaLasLineas) {
    PantallaGrabada pantalla;
    Actualizador actualizador(pantalla);
    Escribir(QStringLiteral("config.xml"), ConfigXml(QStringLiteral("T")));
    // This first read fills `LineasConfig`, which the read of a missing file must then leave as it
    // is.
    actualizador.LeerValorXML(QStringLiteral("MD5XML"), carpeta.Ruta(QStringLiteral("config.xml")));
    const auto lineas = actualizador.LineasConfig;
    ASSERT_FALSE(lineas.isEmpty());
    EXPECT_EQ(
        actualizador.LeerValorXML(QStringLiteral("MD5XML"), carpeta.Ruta(QStringLiteral("no.xml"))),
        QString());
    EXPECT_EQ(actualizador.LineasConfig, lineas);
}

// The suffix goes before the last extension when there is one; an empty name gives just the
// suffix.
TEST(NombresDelEjecutable, TempAntesDeLaExtensionOAlFinal) {
    EXPECT_EQ(NombreTemporal(QStringLiteral("tarvinex_cd.exe")),
              QStringLiteral("tarvinex_cd_temp.exe"));
    EXPECT_EQ(NombreTemporal(QStringLiteral("tarvinex_cd")), QStringLiteral("tarvinex_cd_temp"));
    EXPECT_EQ(NombreTemporal(QString()), QStringLiteral("_temp"));
}

}  // namespace
