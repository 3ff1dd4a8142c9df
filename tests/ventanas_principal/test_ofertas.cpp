/*
 * Tests the flyer viewer against a local fake HTTP server: one sync endpoint returns the list of
 * image addresses, and each address is fetched as an image when shown. The VisorFlyers fixture
 * points the program folder at the server and answers the list request through ResponderLista. It
 * also offers helpers for action state, the image label and request counts, and a
 * GrabadorInstalado member captures message boxes so their text can be read. Cases cover how the
 * list text splits into entries, failures and empty lists, previous/next navigation, non-text and
 * warning-only lists, and which addresses get fetched at all.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include "support/carpetaPrograma.h"
#include "support/grabadorMensajes.h"
#include "support/servidorFalso.h"
#include "ventanas/principal/vistaOfertas.h"

namespace {

// Builds a real PNG, 480×400, with a 90-pixel red banner and the given text wrapped below, so each
// flyer decodes to a distinct image. pintor.end() finishes painting before the image is saved into
// the byte buffer.
QByteArray FlyerPng(const QString& texto) {
    QImage imagen(480, 400, QImage::Format_RGB32);
    imagen.fill(QColor(255, 244, 214));
    QPainter pintor(&imagen);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setBrush(QColor(200, 40, 30));
    pintor.setPen(Qt::NoPen);
    pintor.drawRect(0, 0, 480, 90);
    pintor.setPen(Qt::white);
    QFont fuente(QStringLiteral("Liberation Sans"), 34, QFont::Bold);
    pintor.setFont(fuente);
    pintor.drawText(QRect(0, 0, 480, 90), Qt::AlignCenter, QStringLiteral("OFERTA"));
    pintor.setPen(QColor(40, 40, 40));
    fuente.setPointSize(22);
    pintor.setFont(fuente);
    pintor.drawText(QRect(0, 110, 480, 280), Qt::AlignCenter | Qt::TextWordWrap, texto);
    pintor.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    imagen.save(&buffer, "PNG");
    return bytes;
}

class VisorFlyers : public ::testing::Test {
  protected:
    void SetUp() override { carpeta.FijarServidor(servidor.Origen()); }
    void ResponderLista(const QByteArray& cuerpo, int estado = 200) {
        // Any request to the endpoint whose full target is not exactly version=1&mode=4 gets a
        // 404. A wrong query therefore shows up as a failed list, never as a match.
        servidor.Manejar("GET", "/sync_cd/sync.server.php", [=](const PeticionRegistrada& p) {
            return p.objetivo == "/sync_cd/sync.server.php?version=1&mode=4"
                       ? Respuesta::Texto(cuerpo, estado)
                       : Respuesta::Texto("", 404);
        });
    }
    // Builds an absolute address on the fake server, for example the origin followed by
    // /flyers/1.png.
    QString Url(const char* ruta) const { return servidor.Origen() + QString::fromUtf8(ruta); }
    bool Habilitada(const char* nombre) {
        return visor.findChild<QAction*>(QLatin1String(nombre))->isEnabled();
    }
    QLabel* Imagen() { return visor.findChild<QLabel*>(QStringLiteral("imFlyer")); }
    // Compares the path field, while ResponderLista matches objetivo with its query. A request
    // counts here whatever its query string.
    int PedidosA(const QByteArray& ruta) {
        int n = 0;
        for (const auto& p : servidor.Peticiones()) n += p.ruta == ruta ? 1 : 0;
        return n;
    }

    // Members are built in this order and destroyed in reverse, so the viewer is destroyed first,
    // before the message recorder and the server it used.
    ServidorFalso servidor;
    CarpetaPrograma carpeta;
    GrabadorInstalado mensajes;
    TfmOfertas visor;
};

struct CasoLista {
    QByteArray cuerpo;
    QStringList entradas;
};

// Lets gtest print a parameter as its raw list body in failure output.
void PrintTo(const CasoLista& caso, std::ostream* salida) { *salida << caso.cuerpo.toStdString(); }

class ListaDeFlyers : public VisorFlyers, public ::testing::WithParamInterface<CasoLista> {};

TEST_P(ListaDeFlyers, CadaLineaEsUnaEntrada) {
    ResponderLista(GetParam().cuerpo);
    visor.ObtenerFlyers();
    EXPECT_EQ(visor.Urls, GetParam().entradas);
}

// The expected entries show the splitting rules. CR, LF and CRLF each end a line, and an empty
// body gives no entries. Spaces around an entry are trimmed, and a blank line between entries
// stays as an empty entry. Blank lines at the start and end are dropped, and an error text from
// the server is still kept as one entry.
INSTANTIATE_TEST_SUITE_P(
    Casos, ListaDeFlyers,
    ::testing::Values(
        CasoLista{"", {}}, CasoLista{"a", {QStringLiteral("a")}},
        CasoLista{"a\r\nb\r\n", {QStringLiteral("a"), QStringLiteral("b")}},
        CasoLista{"a\n\nb", {QStringLiteral("a"), QStringLiteral(""), QStringLiteral("b")}},
        CasoLista{"a\rb\nc", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        CasoLista{" a \r\n", {QStringLiteral("a")}},
        CasoLista{"\r\n\r\n\xEF\xBB\xBF\na\nb", {QStringLiteral("a"), QStringLiteral("b")}},
        CasoLista{"\xEF\xBB\xBF"
                  "a\r\nb\n\n",
                  {QStringLiteral("a"), QStringLiteral("b")}},
        CasoLista{"\xEF\xBB\xBF\r\n", {}},
        CasoLista{"ERROR|sin datos", {QStringLiteral("ERROR|sin datos")}}));

TEST_F(VisorFlyers, SinConexionOListaVaciaSoloElMensaje) {
    // A 500 reply and an empty list both make PrepararFlyers return false and leave the viewer
    // hidden, each with its own message.
    ResponderLista("caido", 500);
    EXPECT_FALSE(visor.PrepararFlyers());
    ResponderLista("");
    EXPECT_FALSE(visor.PrepararFlyers());
    ASSERT_EQ(mensajes->Mensajes().size(), 2);
    EXPECT_EQ(mensajes->Mensajes()[0].titulo, QString::fromUtf8("Información"));
    EXPECT_EQ(mensajes->Mensajes()[0].texto,
              QStringLiteral("Debe tener Internet para ver los Flyers."));
    EXPECT_EQ(mensajes->Mensajes()[1].texto, QStringLiteral("No hay Flyers disponibles"));
    EXPECT_FALSE(visor.isVisible());
    // Solo el fallo queda en el registro, con su causa; la lista vacía no es un error.
    QFile registro(carpeta.Ruta(QStringLiteral("Errores.log")));
    ASSERT_TRUE(registro.open(QIODevice::ReadOnly));
    const QList<QByteArray> entradas = registro.readAll().split('\n');
    ASSERT_EQ(entradas.size(), 2);  // una entrada y lo que sigue a su fin de línea
    EXPECT_TRUE(entradas[0].contains(" - Debe tener Internet para ver los Flyers. ("))
        << entradas[0].toStdString();
    // The HTTP status given to ResponderLista, 500, must appear in the logged cause.
    EXPECT_TRUE(entradas[0].contains("500")) << entradas[0].toStdString();
}

TEST_F(VisorFlyers, RecorreLasImagenesConSusBotones) {
    servidor.Manejar("GET", "/flyers/1.png",
                     Respuesta::Texto(FlyerPng(QStringLiteral("Ladrillo hueco 12x18x33")), 200));
    servidor.Manejar(
        "GET", "/flyers/2.png",
        Respuesta::Texto(FlyerPng(QStringLiteral("Cemento Portland 50 kg\n20% de descuento")),
                         200));
    servidor.Manejar("GET", "/flyers/3.png",
                     Respuesta::Texto(FlyerPng(QStringLiteral("Hierro de 8 mm")), 200));
    ResponderLista((Url("/flyers/1.png") + QStringLiteral("\r\n") + Url("/flyers/2.png") +
                    QStringLiteral("\r\n") + Url("/flyers/3.png") + QStringLiteral("\r\n"))
                       .toUtf8());
    // Three addresses, each ending in CRLF, give three entries. The first is displayed at once,
    // with Previous disabled and Next enabled.
    ASSERT_TRUE(visor.PrepararFlyers());
    visor.show();
    EXPECT_FALSE(Imagen()->pixmap().isNull());
    EXPECT_EQ(visor.findChild<QLineEdit*>(QStringLiteral("edUrl"))->text(), Url("/flyers/1.png"));
    EXPECT_FALSE(Habilitada("acAnterior"));
    EXPECT_TRUE(Habilitada("acSiguiente"));
    visor.findChild<QAction*>(QStringLiteral("acSiguiente"))->trigger();
    EXPECT_TRUE(Habilitada("acAnterior"));
    EXPECT_TRUE(Habilitada("acSiguiente"));
    visor.findChild<QAction*>(QStringLiteral("acSiguiente"))->trigger();
    // After two Next presses the index is 2, the last of three entries, so Next turns off while
    // Previous stays on.
    EXPECT_EQ(visor.Indice, 2);
    EXPECT_TRUE(Habilitada("acAnterior"));
    EXPECT_FALSE(Habilitada("acSiguiente"));
    visor.findChild<QAction*>(QStringLiteral("acAnterior"))->trigger();
    EXPECT_EQ(visor.findChild<QLineEdit*>(QStringLiteral("edUrl"))->text(), Url("/flyers/2.png"));
    // Going back to flyer 2 requests it again, so each display fetches its image anew: two visits,
    // two requests.
    EXPECT_EQ(PedidosA("/flyers/2.png"), 2);

    // When the captures environment variable names a folder, a screenshot of the viewer is saved
    // there. Otherwise nothing is written.
    const QByteArray capturas = qgetenv("TARVINEX_CAPTURAS");
    if (!capturas.isEmpty())
        visor.grab().save(QString::fromLocal8Bit(capturas) + QStringLiteral("/flyers.png"));
}

TEST_F(VisorFlyers, UnaSolaDireccionDejaAmbosBotonesDeshabilitados) {
    servidor.Manejar("GET", "/flyers/1.png",
                     Respuesta::Texto(FlyerPng(QStringLiteral("uno")), 200));
    // A single address without a line end is one entry, so the viewer is at the first and last
    // entry at once.
    ResponderLista(Url("/flyers/1.png").toUtf8());
    ASSERT_TRUE(visor.PrepararFlyers());
    EXPECT_FALSE(Habilitada("acAnterior"));
    EXPECT_FALSE(Habilitada("acSiguiente"));
}

// Una lista que no es texto no se lee como direcciones: el cuadro dice cuántos
// bytes trajo y el registro de errores guarda su comienzo.
TEST_F(VisorFlyers, UnaListaQueNoEsTextoNoSeMuestra) {
    ResponderLista(QByteArray("\xEF\xBB\xBF\x1F\x8B\x08\x00\x01\x02\x03", 10));
    // PrepararFlyers must fail and keep no address. The dialog reports the body size, 10 bytes,
    // and the log keeps the body's start written as escaped hex.
    EXPECT_FALSE(visor.PrepararFlyers());
    EXPECT_TRUE(visor.Urls.isEmpty());
    ASSERT_EQ(mensajes->Mensajes().size(), 1);
    EXPECT_EQ(mensajes->Mensajes()[0].texto,
              QStringLiteral("No se pudo leer la lista de Flyers por la siguiente causa:\nEl "
                             "servidor respondió con datos que no son texto (10 bytes)"));
    QFile registro(carpeta.Ruta(QStringLiteral("Errores.log")));
    ASSERT_TRUE(registro.open(QIODevice::ReadOnly));
    EXPECT_TRUE(registro.readAll().contains(
        "Respuesta no aceptada del servidor a la lista de Flyers: El servidor respondi\xF3 con "
        "datos que no son texto (10 bytes): \\x1f\\x8b\\x08\\x00\\x01\\x02\\x03\r\n"));
    // The list endpoint is hit exactly once, with no retry.
    EXPECT_EQ(PedidosA("/sync_cd/sync.server.php"), 1);
}

// Una lista de solo avisos de PHP no es una lista vacía ("No hay Flyers disponibles"):
// el cuadro dice que el servidor contestó solo con avisos, y ellos van al registro.
TEST_F(VisorFlyers, UnaListaDeSoloAvisosDicePorQueNoSeMuestra) {
    // A body holding only a PHP warning between line ends counts as a failure with its own
    // message, not as an empty list.
    ResponderLista(
        "\nWarning: include(lista.php): Failed to open stream in /srv/flyers.php on "
        "line 3\n");
    EXPECT_FALSE(visor.PrepararFlyers());
    EXPECT_TRUE(visor.Urls.isEmpty());
    ASSERT_EQ(mensajes->Mensajes().size(), 1);
    EXPECT_EQ(mensajes->Mensajes()[0].texto,
              QStringLiteral("No se pudo leer la lista de Flyers por la siguiente causa:\nEl "
                             "servidor respondió solo con avisos de PHP (anotados en "
                             "Errores.log)."));
    QFile registro(carpeta.Ruta(QStringLiteral("Errores.log")));
    ASSERT_TRUE(registro.open(QIODevice::ReadOnly));
    EXPECT_TRUE(registro.readAll().contains(
        "El servidor respondi\xF3 solo con avisos de PHP: Warning: include(lista.php): Failed to "
        "open stream in /srv/flyers.php on line 3\r\n"));

    // Al lado: la lista vacía de por sí es la de siempre.
    mensajes->Limpiar();
    ResponderLista("");
    EXPECT_FALSE(visor.PrepararFlyers());
    ASSERT_EQ(mensajes->Mensajes().size(), 1);
    EXPECT_EQ(mensajes->Mensajes()[0].texto, QStringLiteral("No hay Flyers disponibles"));
}

TEST_F(VisorFlyers, SoloSeBuscanDireccionesWebYDeTamanoRazonable) {
    // The list mixes a file address, a blank line, an ftp address, a text body and a 21 MiB body
    // (21×1024×1024 bytes). None of them may produce an image, and each must leave some text in
    // the label instead.
    servidor.Manejar("GET", "/flyers/texto", Respuesta::Texto("no soy una imagen", 200));
    servidor.Manejar("GET", "/flyers/enorme",
                     Respuesta::Texto(QByteArray(21 * 1024 * 1024, 'x'), 200));
    ResponderLista((QStringLiteral("file:///etc/passwd\n\nftp://127.0.0.1/f.png\n") +
                    Url("/flyers/texto") + QStringLiteral("\n") + Url("/flyers/enorme"))
                       .toUtf8());
    ASSERT_TRUE(visor.PrepararFlyers());
    // The blank line counts as an entry, which gives five.
    ASSERT_EQ(visor.Urls.size(), 5);
    for (int i = 0; i < visor.Urls.size(); ++i) {
        if (i > 0) visor.findChild<QAction*>(QStringLiteral("acSiguiente"))->trigger();
        EXPECT_TRUE(Imagen()->pixmap().isNull()) << i;
        EXPECT_FALSE(Imagen()->text().isEmpty()) << i;
    }
    // Solo la lista y las dos direcciones http llegaron al servidor.
    EXPECT_EQ(servidor.Peticiones().size(), 3u);
}

}  // namespace
