#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <functional>
#include <thread>

#include "core/clienteHttp.h"
#include "core/cp1252.h"
#include "core/errores.h"
#include "core/registros.h"
#include "demo/gzipMemoria.h"
#include "support/carpetaPrograma.h"
#include "support/plazosTemporales.h"
#include "support/servidorFalso.h"

namespace {

QByteArray TodosLosBytes() {
    QByteArray bytes;
    for (int b = 0; b < 256; ++b) bytes.append(static_cast<char>(b));
    return bytes;
}

QByteArray Relleno(qsizetype largo) {
    QByteArray bytes(largo, '\0');
    for (qsizetype i = 0; i < largo; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

QString MensajeDelFallo(const std::function<void()>& accion) {
    try {
        accion();
    } catch (const ErrorAplicacion& error) {
        return error.Mensaje();
    }
    ADD_FAILURE() << "la petición no falló";
    return {};
}

QByteArray Contenido(const QString& ruta) {
    QFile archivo(ruta);
    EXPECT_TRUE(archivo.open(QIODevice::ReadOnly)) << ruta.toStdString();
    return archivo.readAll();
}

void Escribir(const QString& ruta, const QByteArray& bytes) {
    QFile archivo(ruta);
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    ASSERT_EQ(archivo.write(bytes), bytes.size());
}

// Cambia variables del entorno mientras vive y deja las de antes al final.
class EntornoTemporal {
  public:
    EntornoTemporal(std::initializer_list<const char*> nombres, const QByteArray& valor) {
        for (const char* nombre : nombres) {
            anteriores_.push_back({nombre, qEnvironmentVariableIsSet(nombre), qgetenv(nombre)});
            qputenv(nombre, valor);
        }
    }
    ~EntornoTemporal() {
        for (const auto& [nombre, existia, valor] : anteriores_)
            existia ? qputenv(nombre, valor) : qunsetenv(nombre);
    }

  private:
    std::vector<std::tuple<const char*, bool, QByteArray>> anteriores_;
};

class ClienteHttpTest : public ::testing::Test {
  protected:
    QString Url(const char* objetivo) const {
        return servidor.Origen() + QString::fromLatin1(objetivo);
    }
    QList<QByteArray> Objetivos() const {
        QList<QByteArray> objetivos;
        for (const PeticionRegistrada& peticion : servidor.Peticiones())
            objetivos.append(peticion.objetivo);
        return objetivos;
    }

    ServidorFalso servidor;
    ClienteHttp cliente;
};

TEST_F(ClienteHttpTest, GetDevuelveLosBytesYEnviaLosAjustesDelPrograma) {
    servidor.Manejar("GET", "/sync_cd/sync.server.php", Respuesta::Texto(TodosLosBytes()));
    // Un proxy del entorno no se usa: la petición llega directo al servidor.
    EntornoTemporal proxy({"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"},
                          "http://127.0.0.1:9");
    const char* objetivo =
        "/sync_cd/sync.server.php?version=1&mode=8&username=Jos%E9%20N%FA%F1ez&a=b+c";

    EXPECT_EQ(cliente.Get(Url(objetivo)), TodosLosBytes());

    const auto peticiones = servidor.Peticiones();
    ASSERT_EQ(peticiones.size(), 1u);
    const PeticionRegistrada& peticion = peticiones.front();
    EXPECT_EQ(peticion.metodo, "GET");
    EXPECT_EQ(peticion.objetivo, objetivo);
    EXPECT_EQ(peticion.version, "HTTP/1.0");
    EXPECT_EQ(peticion.Cabecera("User-Agent"), "Mozilla/3.0 (compatible; Indy Library)");
    EXPECT_EQ(peticion.Cabecera("Accept"), "text/html, */*");
    EXPECT_EQ(peticion.Cabecera("Content-Type"), "text/html");
    // Sin codificar se pide; una codificación declarada igual se decodifica.
    EXPECT_EQ(peticion.Cabecera("Accept-Encoding"), "identity");
}

struct CasoUrl {
    const char* nombre;
    QByteArray url;
    QByteArray pedida;
};

TEST(UrlParaPedir, CodificaSoloLoQueUnaUrlNoPuedeLlevar) {
    const std::vector<CasoUrl> casos{
        {"espacios", "https://h/cd_manual/Manual del usuario.pdf",
         "https://h/cd_manual/Manual%20del%20usuario.pdf"},
        {"yaCodificada", "https://h/a%20b/%C3%B1%e1.pdf?q=%2F",
         "https://h/a%20b/%C3%B1%e1.pdf?q=%2F"},
        {"reservadosYNoReservados", "https://u:p@h:8443/a-b_c.d~e/f.php?x=1&y=[2];z=(3)*+,!$'#fr",
         "https://u:p@h:8443/a-b_c.d~e/f.php?x=1&y=[2];z=(3)*+,!$'#fr"},
        {"porcientoSuelto", "https://h/100%.txt?a=%2&b=%zz&c=%",
         "https://h/100%25.txt?a=%252&b=%25zz&c=%25"},
        {"bytesNoAscii", "https://h/a\xF1o/\xC3\xB1\x81\xFF", "https://h/a%F1o/%C3%B1%81%FF"},
        {"fueraDelJuego", "https://h/\"<>\\^`{|}\x7F", "https://h/%22%3C%3E%5C%5E%60%7B%7C%7D%7F"},
        {"controles", QByteArray("https://h/a\tb\r\nc\0d", 18), "https://h/a%09b%0D%0Ac%00d"},
        {"vacia", "", ""},
    };
    for (const CasoUrl& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        EXPECT_EQ(UrlParaPedir(caso.url), caso.pedida);
        // Codificar lo ya codificado no cambia nada.
        EXPECT_EQ(UrlParaPedir(caso.pedida), caso.pedida);
    }
}

TEST_F(ClienteHttpTest, UnaDireccionConEspaciosYLetrasAcentuadasSePideCodificada) {
    servidor.Manejar("GET", "/cd_manual/Manual del a\xF1o.pdf", Respuesta::Texto("manual"));
    EXPECT_EQ(cliente.Get(servidor.Origen() + QStringLiteral("/cd_manual/Manual del año.pdf")),
              "manual");
    EXPECT_EQ(Objetivos(), QList<QByteArray>{"/cd_manual/Manual%20del%20a%F1o.pdf"});
}

TEST_F(ClienteHttpTest, GetArchivoReemplazaSoloConUnaDescargaCompleta) {
    const QByteArray grande = Relleno(300000);
    servidor.Manejar("GET", "/lista.gz", Respuesta::Texto(grande));
    servidor.Manejar("GET", "/error", Respuesta::Texto("falla", 500));
    Respuesta cortada = Respuesta::EnTrozos({"primera parte", "segunda parte"});
    cortada.cortar = true;
    servidor.Manejar("GET", "/cortada", cortada);
    QTemporaryDir carpeta;
    const QString destino = carpeta.filePath(QStringLiteral("lista.gz"));
    Escribir(destino, "anterior");

    cliente.GetArchivo(Url("/lista.gz"), destino);
    EXPECT_EQ(Contenido(destino), grande);

    Escribir(destino, "anterior");
    for (const char* objetivo : {"/no-existe", "/error", "/cortada"}) {
        SCOPED_TRACE(objetivo);
        EXPECT_FALSE(
            MensajeDelFallo([&] { cliente.GetArchivo(Url(objetivo), destino); }).isEmpty());
        EXPECT_EQ(Contenido(destino), "anterior");
        EXPECT_EQ(QDir(carpeta.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("lista.gz")});
    }
}

TEST_F(ClienteHttpTest, PostMultipartEnviaLasPartesEnOrden) {
    servidor.Manejar("POST", "/sync_cd/sync.server.php", Respuesta::Texto("1:OK"));
    const char* objetivo = "/sync_cd/sync.server.php?version=1&mode=2&table=cd_pedidos";
    const QList<ParteMultipart> partes = {
        {QStringLiteral("datafile"), TodosLosBytes(), QString::fromUtf8("cd_pedidosup-ñ.gz"),
         QStringLiteral("application/x-gzip")},
        {QStringLiteral("fields"), "pedido,usuario_cd,fecha", QStringLiteral(""),
         QStringLiteral("text/plain")},
        {QStringLiteral("fields_pk"), "pedido,usuario_cd", QStringLiteral(""), QStringLiteral("")},
    };

    EXPECT_EQ(cliente.PostMultipart(Url(objetivo), partes), "1:OK");

    const auto peticiones = servidor.Peticiones();
    ASSERT_EQ(peticiones.size(), 1u);
    const PeticionRegistrada& peticion = peticiones.front();
    EXPECT_EQ(peticion.metodo, "POST");
    EXPECT_EQ(peticion.objetivo, objetivo);
    EXPECT_EQ(peticion.Cabecera("User-Agent"), "Mozilla/3.0 (compatible; Indy Library)");
    EXPECT_TRUE(peticion.Cabecera("Content-Type").startsWith("multipart/form-data; boundary="))
        << peticion.Cabecera("Content-Type").toStdString();
    ASSERT_EQ(peticion.partes.size(), 3u);
    const ParteRecibida& archivo = peticion.partes[0];
    EXPECT_EQ(archivo.nombre, "datafile");
    EXPECT_EQ(archivo.nombreArchivo, "cd_pedidosup-\xF1.gz");
    EXPECT_EQ(archivo.tipoContenido, "application/x-gzip");
    EXPECT_EQ(archivo.contenido, TodosLosBytes());
    EXPECT_EQ(peticion.partes[1].nombre, "fields");
    EXPECT_EQ(peticion.partes[1].nombreArchivo, "");
    EXPECT_EQ(peticion.partes[1].tipoContenido, "text/plain");
    EXPECT_EQ(peticion.partes[1].contenido, "pedido,usuario_cd,fecha");
    EXPECT_EQ(peticion.partes[2].nombre, "fields_pk");
    EXPECT_EQ(peticion.partes[2].tipoContenido, "");
    EXPECT_EQ(peticion.partes[2].contenido, "pedido,usuario_cd");
}

// Un envío redirigido se repite con sus partes en la nueva dirección y cuenta la
// respuesta de esa petición: la de un GET sin el archivo nunca pasa por aceptación.
TEST_F(ClienteHttpTest, UnEnvioRedirigidoLlevaSusPartesHastaElDestino) {
    servidor.Manejar("POST", "/destino", Respuesta::Texto("1:OK"));
    servidor.Manejar("GET", "/destino", Respuesta::Texto("OK"));
    const QList<ParteMultipart> partes = {
        {QStringLiteral("datafile"), TodosLosBytes(), QStringLiteral("cd_pedidosup.gz"),
         QStringLiteral("application/x-gzip")},
        {QStringLiteral("fields"), "pedido,usuario_cd,fecha", QStringLiteral(""),
         QStringLiteral("text/plain")},
    };
    for (const int estado : {301, 302, 303, 307, 308}) {
        SCOPED_TRACE(estado);
        const QByteArray origen = "/subir" + QByteArray::number(estado);
        servidor.Manejar("POST", origen, Respuesta::Redireccion("/destino", estado));
        const size_t anteriores = servidor.Peticiones().size();

        EXPECT_EQ(cliente.PostMultipart(Url(origen.constData()), partes), "1:OK");

        const auto peticiones = servidor.Peticiones();
        ASSERT_EQ(peticiones.size(), anteriores + 2);
        EXPECT_EQ(peticiones[anteriores].objetivo, origen);
        const PeticionRegistrada& destino = peticiones[anteriores + 1];
        EXPECT_EQ(destino.metodo, "POST");
        EXPECT_EQ(destino.objetivo, "/destino");
        ASSERT_EQ(destino.partes.size(), 2u);
        EXPECT_EQ(destino.partes[0].nombreArchivo, "cd_pedidosup.gz");
        EXPECT_EQ(destino.partes[0].contenido, TodosLosBytes());
        EXPECT_EQ(destino.partes[1].contenido, "pedido,usuario_cd,fecha");
    }
}

// Un envío se repite solo en su mismo origen, o al pasar de http a https en el mismo
// host con el puerto de 80 a 443 (dichos o no) o el mismo puerto escrito.
TEST(RedireccionDelEnvio, SoloElMismoOrigenOElPasoAHttps) {
    const struct {
        const char* desde;
        const char* hacia;
        bool permitida;
    } casos[] = {
        {"https://tienda.com.ar/a.php", "https://tienda.com.ar/b.php?x=1", true},
        {"https://tienda.com.ar/a.php", "https://TIENDA.com.ar:443/b.php", true},
        {"http://tienda.com.ar:8080/a.php", "http://tienda.com.ar:8080/b.php", true},
        {"http://tienda.com.ar/a.php", "https://tienda.com.ar/a.php", true},
        {"http://tienda.com.ar:80/a.php", "https://tienda.com.ar/a.php", true},
        {"http://tienda.com.ar/a.php", "https://tienda.com.ar:443/a.php", true},
        {"http://tienda.com.ar:8080/a.php", "https://tienda.com.ar:8080/a.php", true},
        // Al lado: otro puerto, otro host, o hacia http.
        {"https://tienda.com.ar/a.php", "https://tienda.com.ar:8443/a.php", false},
        {"http://127.0.0.1:8080/a.php", "http://127.0.0.1:8081/a.php", false},
        {"http://tienda.com.ar/a.php", "http://tienda.com.ar:8080/a.php", false},
        {"http://tienda.com.ar/a.php", "https://tienda.com.ar:8443/a.php", false},
        {"http://tienda.com.ar:8080/a.php", "https://tienda.com.ar/a.php", false},
        {"http://tienda.com.ar:8080/a.php", "https://tienda.com.ar:8443/a.php", false},
        {"http://tienda.com.ar:443/a.php", "https://tienda.com.ar/a.php", false},
        {"https://tienda.com.ar/a.php", "http://tienda.com.ar/a.php", false},
        {"https://tienda.com.ar:8080/a.php", "http://tienda.com.ar:8080/a.php", false},
        {"https://tienda.com.ar/a.php", "https://otra.com.ar/a.php", false},
        {"https://tienda.com.ar/a.php", "https://tienda.com.ar.otra.com/a.php", false},
        {"https://tienda.com.ar/a.php", "/relativa.php", false},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(RedireccionDelEnvioPermitida(QString::fromLatin1(caso.desde),
                                               QString::fromLatin1(caso.hacia)),
                  caso.permitida)
            << caso.desde << " -> " << caso.hacia;
}

// Una redirección que no lleva a ninguna parte (sin "Location") no es la respuesta
// pedida: su cuerpo, vacío o una página del servidor, no puede tomarse como los datos
// (una bajada vacía es "sin cambios" y adelantaría la fecha de la última
// sincronización). Al lado, una respuesta 200 vacía sigue siendo una respuesta.
TEST_F(ClienteHttpTest, UnaRedireccionSinDestinoNoEsUnaRespuesta) {
    const struct {
        const char* objetivo;
        int estado;
        bool falla;
    } casos[] = {
        {"/movido", 302, true},     {"/otro", 303, true},   {"/temporal", 307, true},
        {"/permanente", 301, true}, {"/vacia", 200, false},
    };
    const auto falla = [](const std::function<void()>& accion) {
        try {
            accion();
        } catch (const ErrorAplicacion&) {
            return true;
        }
        return false;
    };
    for (const auto& caso : casos) {
        servidor.Manejar("GET", caso.objetivo, Respuesta::Texto("", caso.estado));
        servidor.Manejar("POST", caso.objetivo, Respuesta::Texto("", caso.estado));
    }
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.objetivo);
        EXPECT_EQ(falla([&] { cliente.Get(Url(caso.objetivo)); }), caso.falla);
        EXPECT_EQ(falla([&] {
                      cliente.PostMultipart(Url(caso.objetivo),
                                            {{QStringLiteral("a"), "b", QString(), QString()}});
                  }),
                  caso.falla);
    }
}

// Los otros estados 3xx, con o sin "Location": la respuesta es la del destino o un
// fallo, nunca el cuerpo de la redirección tomado como los datos pedidos.
TEST_F(ClienteHttpTest, NingunaRedireccionDevuelveSuPropioCuerpo) {
    servidor.Manejar("GET", "/destino", Respuesta::Texto("OK"));
    servidor.Manejar("POST", "/destino", Respuesta::Texto("OK"));
    const struct {
        int estado;
        bool conDestino;
    } casos[] = {
        {300, false}, {304, false}, {305, false}, {306, false}, {399, false},
        {300, true},  {304, true},  {305, true},  {306, true},  {399, true},
    };
    const auto respuesta = [](const std::function<QByteArray()>& accion) {
        try {
            return accion();
        } catch (const ErrorAplicacion&) {
            return QByteArray("(falla)");
        }
    };
    for (const auto& caso : casos) {
        const QByteArray objetivo =
            "/estado" + QByteArray::number(caso.estado) + (caso.conDestino ? "con" : "sin");
        Respuesta redireccion = caso.conDestino ? Respuesta::Redireccion("/destino", caso.estado)
                                                : Respuesta::Texto("", caso.estado);
        redireccion.cuerpo = "cuerpo de la redireccion";
        servidor.Manejar("GET", objetivo, redireccion);
        servidor.Manejar("POST", objetivo, redireccion);
    }
    for (const auto& caso : casos) {
        const QByteArray objetivo =
            "/estado" + QByteArray::number(caso.estado) + (caso.conDestino ? "con" : "sin");
        SCOPED_TRACE(objetivo.toStdString());
        const QByteArray get = respuesta([&] { return cliente.Get(Url(objetivo.constData())); });
        EXPECT_TRUE(get == "OK" || get == "(falla)") << get.toStdString();
        const QByteArray post = respuesta([&] {
            return cliente.PostMultipart(Url(objetivo.constData()),
                                         {{QStringLiteral("a"), "b", QString(), QString()}});
        });
        EXPECT_TRUE(post == "OK" || post == "(falla)") << post.toStdString();
    }
}

// Una dirección que nombra al host del envío fuera del lugar del host (como usuario
// y clave, en la consulta o en el fragmento) va a otro servidor: no se permite.
TEST(RedireccionDelEnvio, ElHostSeLeeDondeEstaYNoDondeSeNombra) {
    const struct {
        const char* hacia;
        bool permitida;
    } casos[] = {
        {"https://tienda.com.ar@otra.com/a.php", false},
        {"https://tienda.com.ar:443@otra.com/a.php", false},
        {"https://otra.com/a.php?tienda.com.ar", false},
        {"https://otra.com/a.php#tienda.com.ar", false},
        {"https://otra.com/tienda.com.ar/a.php", false},
        {"https://usuario@tienda.com.ar/a.php", true},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(RedireccionDelEnvioPermitida(QStringLiteral("https://tienda.com.ar/a.php"),
                                               QString::fromLatin1(caso.hacia)),
                  caso.permitida)
            << caso.hacia;
}

TEST_F(ClienteHttpTest, UnEnvioEnUnCicloDeRedireccionesFalla) {
    servidor.Manejar("POST", "/ciclo", Respuesta::Redireccion("/ciclo", 307));
    EXPECT_EQ(MensajeDelFallo([&] {
                  cliente.PostMultipart(Url("/ciclo"), {{QStringLiteral("a"), "b",
                                                         QStringLiteral(""), QStringLiteral("")}});
              }),
              QStringLiteral("El servidor redirigió el envío demasiadas veces."));
    EXPECT_EQ(servidor.Peticiones().size(), 16u);  // la primera y quince redirecciones
}

// Un estado de error llega al usuario como una frase en castellano con su número; la
// línea de estado, en inglés, queda como detalle para "Errores.log". Una respuesta 200
// con el mismo cuerpo es una respuesta y nada más.
TEST_F(ClienteHttpTest, UnEstadoDeErrorFallaConUnaFraseYLaLineaDeEstadoEnElDetalle) {
    servidor.Manejar("GET", "/roto", Respuesta::Texto("<h1>error</h1>", 500));
    servidor.Manejar("GET", "/prohibido", Respuesta::Texto("no", 403));
    servidor.Manejar("GET", "/movido", Respuesta::Redireccion("/no-existe"));
    servidor.Manejar("POST", "/subir", Respuesta::Texto("no", 500));
    servidor.Manejar("GET", "/bien", Respuesta::Texto("<h1>error</h1>"));
    const auto frase = [](int estado) {
        return QStringLiteral(
                   "El servidor respondió con un error (%1). Vuelva a intentarlo más tarde y, "
                   "si vuelve a fallar, avise a soporte técnico.")
            .arg(estado);
    };
    const struct {
        const char* objetivo;
        bool post;
        QString mensaje;
        QString detalle;
    } casos[] = {
        {"/no-existe", false, frase(404), QStringLiteral("HTTP/1.1 404 Not Found")},
        {"/roto", false, frase(500), QStringLiteral("HTTP/1.1 500 Internal Server Error")},
        {"/prohibido", false, frase(403), QStringLiteral("HTTP/1.1 403 Forbidden")},
        {"/movido", false, frase(404), QStringLiteral("HTTP/1.1 404 Not Found")},
        {"/subir", true, frase(500), QStringLiteral("HTTP/1.1 500 Internal Server Error")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.objetivo);
        const QString url = Url(caso.objetivo);
        try {
            caso.post
                ? cliente.PostMultipart(
                      url, {{QStringLiteral("a"), "b", QStringLiteral(""), QStringLiteral("")}})
                : cliente.Get(url);
            ADD_FAILURE() << "la petición no falló";
        } catch (const ErrorAplicacion& error) {
            EXPECT_EQ(error.Mensaje(), caso.mensaje);
            EXPECT_EQ(error.Detalle(), caso.detalle);
        }
    }
    EXPECT_EQ(cliente.Get(Url("/bien")), "<h1>error</h1>");
}

TEST_F(ClienteHttpTest, SigueLasRedirecciones) {
    servidor.Manejar("GET", "/a", Respuesta::Redireccion((Url("/b")).toLatin1(), 301));
    servidor.Manejar("GET", "/b", Respuesta::Redireccion("/c?x=%E1"));
    servidor.Manejar("GET", "/c", Respuesta::Texto("destino"));

    EXPECT_EQ(cliente.Get(Url("/a")), "destino");
    EXPECT_EQ(Objetivos(), (QList<QByteArray>{"/a", "/b", "/c?x=%E1"}));
}

TEST_F(ClienteHttpTest, SoloHttpYHttpsNiSiquieraPorRedireccion) {
    QTemporaryDir carpeta;
    const QString local = carpeta.filePath(QStringLiteral("secreto.txt"));
    QFile archivo(local);
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.write("no debe leerse");
    archivo.close();
    servidor.Manejar("GET", "/a",
                     Respuesta::Redireccion((QStringLiteral("file://") + local).toUtf8()));

    EXPECT_THROW(cliente.Get(Url("/a")), ErrorAplicacion);
    EXPECT_THROW(cliente.Get(QStringLiteral("file://") + local), ErrorAplicacion);
}

// Cada clase de fallo de la red llega al usuario como una frase en castellano;
// "Errores.log" lleva además el texto de libcurl en la entrada que lo informa.
TEST_F(ClienteHttpTest, LosFallosDeLaRedSeInformanEnCastellano) {
    CarpetaPrograma carpeta;
    PlazosTemporales plazos(
        {.conexionSegundos = 30, .velocidadMinimaBytes = 1, .velocidadSegundos = 1});
    int cerrado = 0;
    {
        ServidorFalso efimero;
        cerrado = efimero.Puerto();
    }
    servidor.Manejar("GET", "/mudo", Respuesta::SinContestar());
    // Contesta la cabecera y se queda callado antes del cuerpo.
    servidor.Manejar("GET", "/a-medias", Respuesta::EnTrozos({"nunca"}, std::chrono::hours(24)));
    Respuesta cortada = Respuesta::EnTrozos({"primera parte"});
    cortada.cortar = true;
    servidor.Manejar("GET", "/cortada", cortada);
    // Un servidor sin cifrado no completa el saludo de una dirección https.
    ServidorFalso sinCifrado(ServidorFalso::Protocolo::Http);
    const QString origenPlano =
        sinCifrado.Origen().replace(QStringLiteral("http://"), QStringLiteral("https://"));
    const struct {
        QString url;
        QString mensaje;
        const char* enElDetalle;  // un trozo del texto de libcurl
    } casos[] = {
        {QStringLiteral("https://127.0.0.1:%1/").arg(cerrado),
         QStringLiteral("No se pudo conectar con el servidor."), "port"},
        {Url("/mudo"), QStringLiteral("El servidor no respondió a tiempo."), "too slow"},
        {Url("/a-medias"), QStringLiteral("El servidor no respondió a tiempo."), "too slow"},
        {origenPlano + QStringLiteral("/"),
         QStringLiteral("No se pudo establecer una conexión segura con el servidor."), "SSL"},
        {Url("/cortada"), QStringLiteral("Se cortó la transferencia con el servidor."),
         "transfer closed"},
        // Y al revés: el servidor cifrado corta una petición sin cifrar sin contestar nada.
        {Url("/").replace(QStringLiteral("https://"), QStringLiteral("http://")),
         QStringLiteral("Se cortó la transferencia con el servidor."), "Empty reply"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.url.toStdString());
        QString detalle;
        try {
            cliente.Get(caso.url);
            ADD_FAILURE() << "la petición no falló";
        } catch (const ErrorAplicacion& error) {
            EXPECT_EQ(error.Mensaje(), caso.mensaje);
            detalle = error.Detalle();
            RegistrarError(QStringLiteral("Al pedir la lista: "), error);
        }
        EXPECT_TRUE(detalle.contains(QLatin1String(caso.enElDetalle))) << detalle.toStdString();
        const QString entrada = DesdeCp1252(Contenido(carpeta.Ruta(QStringLiteral("Errores.log"))))
                                    .section(QStringLiteral("\r\n"), 0, 0);
        EXPECT_TRUE(entrada.endsWith(QStringLiteral(" - Al pedir la lista: ") + caso.mensaje +
                                     QStringLiteral(" (") + detalle + QStringLiteral(")")))
            << entrada.toStdString();
    }
    EXPECT_EQ(Objetivos(), (QList<QByteArray>{"/mudo", "/a-medias", "/cortada"}));
}

// Los textos del sistema que libcurl agrega a los suyos (el de una conexión reiniciada
// por el servidor) vienen en la codificación del idioma del proceso, UTF-8: se leen así.
TEST_F(ClienteHttpTest, ElTextoDelSistemaQueTraeLibcurlSeLeeComoUtf8) {
    const int escucha = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(escucha, 0);
    sockaddr_in direccion{};
    direccion.sin_family = AF_INET;
    direccion.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t largo = sizeof(direccion);
    ASSERT_EQ(bind(escucha, reinterpret_cast<sockaddr*>(&direccion), largo), 0);
    ASSERT_EQ(listen(escucha, 1), 0);
    ASSERT_EQ(getsockname(escucha, reinterpret_cast<sockaddr*>(&direccion), &largo), 0);
    // Contesta la cabecera y parte del cuerpo, y corta la conexión con un RST.
    std::thread servidorQueCorta([escucha] {
        const int conexion = accept(escucha, nullptr, nullptr);
        if (conexion < 0) return;
        char pedido[4096];
        (void)!recv(conexion, pedido, sizeof(pedido), 0);
        const QByteArray respuesta = "HTTP/1.0 200 OK\r\nContent-Length: 1000\r\n\r\nparte";
        (void)!send(conexion, respuesta.constData(), static_cast<size_t>(respuesta.size()), 0);
        const linger alCerrar{1, 0};
        setsockopt(conexion, SOL_SOCKET, SO_LINGER, &alCerrar, sizeof(alCerrar));
        QThread::msleep(200);
        close(conexion);
    });
    QString detalle;
    try {
        cliente.Get(QStringLiteral("http://127.0.0.1:%1/").arg(ntohs(direccion.sin_port)));
        ADD_FAILURE() << "la petición no falló";
    } catch (const ErrorAplicacion& error) {
        EXPECT_EQ(error.Mensaje(), QStringLiteral("Se cortó la transferencia con el servidor."));
        detalle = error.Detalle();
    }
    servidorQueCorta.join();
    close(escucha);
    EXPECT_TRUE(detalle.contains(QString::fromUtf8(std::strerror(ECONNRESET))))
        << detalle.toStdString();
}

// Por debajo de la velocidad mínima durante su plazo la petición falla (ver
// LosFallosDeLaRedSeInformanEnCastellano); una respuesta lenta que sigue llegando, no.
TEST_F(ClienteHttpTest, UnaRespuestaLentaQueSigueLlegandoNoSeCorta) {
    // La respuesta entera tarda más que el plazo de velocidad, pero entre trozo y trozo
    // pasa mucho menos: con holgura aunque la máquina esté cargada.
    PlazosTemporales plazos(
        {.conexionSegundos = 30, .velocidadMinimaBytes = 1, .velocidadSegundos = 2});
    std::vector<QByteArray> trozos;
    QByteArray esperado;
    for (int i = 0; i < 10; ++i) {
        trozos.push_back(QByteArray::number(i) + ' ');
        esperado += trozos.back();
    }
    servidor.Manejar("GET", "/lenta", Respuesta::EnTrozos(trozos, std::chrono::milliseconds(300)));
    EXPECT_EQ(cliente.Get(Url("/lenta")), esperado);
}

// Solo las peticiones que lo piden tienen plazo total: la misma respuesta, lenta
// pero viva, corta una consulta del arranque y llega entera a cualquier otra.
TEST_F(ClienteHttpTest, SoloLasConsultasDelArranqueTienenPlazoTotal) {
    PlazosTemporales plazos({.conexionSegundos = 30,
                             .velocidadMinimaBytes = 1,
                             .velocidadSegundos = 3600,
                             .consultaDeInicioSegundos = 1});
    Respuesta lenta = Respuesta::Texto("OK|S");
    lenta.esperaAntes = std::chrono::milliseconds(2500);
    servidor.Manejar("GET", "/lenta", lenta);

    EXPECT_EQ(MensajeDelFallo([&] { cliente.Get(Url("/lenta"), PlazoTotal::ConsultaDeInicio); }),
              QStringLiteral("El servidor no respondió a tiempo."));
    EXPECT_EQ(cliente.Get(Url("/lenta")), "OK|S");
}

// Solo lo que no trajo ninguna respuesta del servidor es ErrorSinRespuesta: un estado
// de error es una respuesta.
TEST_F(ClienteHttpTest, ElFalloSinRespuestaSeDistingueDeUnaRespuestaDeError) {
    PlazosTemporales plazos({.conexionSegundos = 30,
                             .velocidadMinimaBytes = 1,
                             .velocidadSegundos = 3600,
                             .consultaDeInicioSegundos = 1});
    servidor.Manejar("GET", "/muda", Respuesta::SinContestar());
    servidor.Manejar("GET", "/rota", Respuesta::Texto("no", 500));
    const struct {
        QString url;
        bool sinRespuesta;
    } casos[] = {
        {Url("/muda"), true},
        {QStringLiteral("https://127.0.0.1:1/cerrado"), true},
        {Url("/rota"), false},
        {Url("/no-existe"), false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.url.toStdString());
        bool sinRespuesta = false, fallo = false;
        try {
            cliente.Get(caso.url, PlazoTotal::ConsultaDeInicio);
        } catch (const ErrorSinRespuesta&) {
            sinRespuesta = fallo = true;
        } catch (const ErrorAplicacion&) {
            fallo = true;
        }
        EXPECT_TRUE(fallo);
        EXPECT_EQ(sinRespuesta, caso.sinRespuesta);
    }
}

// Un plazo compartido ya agotado no deja enviar la petición.
TEST_F(ClienteHttpTest, ConElPlazoCompartidoAgotadoNoSePide) {
    servidor.Manejar("GET", "/a", Respuesta::Texto("OK"));
    const PlazoCompartido agotado(std::chrono::milliseconds(0));
    EXPECT_TRUE(agotado.Agotado());
    EXPECT_THROW(cliente.Get(Url("/a"), agotado), ErrorSinRespuesta);
    EXPECT_TRUE(Objetivos().isEmpty());
    const PlazoCompartido holgado(std::chrono::seconds(30));
    EXPECT_EQ(cliente.Get(Url("/a"), holgado), "OK");
    EXPECT_EQ(Objetivos(), QList<QByteArray>{"/a"});
}

TEST_F(ClienteHttpTest, ElProgresoInformaElTotalYCadaAvance) {
    const QByteArray cuerpo = Relleno(200000);
    std::vector<QByteArray> trozos;
    for (qsizetype desde = 0; desde < cuerpo.size(); desde += 20000)
        trozos.push_back(cuerpo.mid(desde, 20000));
    servidor.Manejar("GET", "/conocido", Respuesta::Texto(cuerpo));
    servidor.Manejar("GET", "/por-trozos",
                     Respuesta::EnTrozos(trozos, std::chrono::milliseconds(5)));
    servidor.Manejar("GET", "/vacio", Respuesta::Texto(""));
    servidor.Manejar("GET", "/salto", Respuesta::Redireccion("/conocido"));
    // Comprimido con Content-Encoding: llega decodificado, y el largo anunciado (el
    // comprimido) no es el total de lo que llega.
    Respuesta codificado = Respuesta::Texto(EnGzip(cuerpo));
    codificado.cabeceras.push_back({"Content-Encoding", "gzip"});
    servidor.Manejar("GET", "/codificado", codificado);
    const struct {
        const char* objetivo;
        int64_t total;
        int64_t recibido;
    } casos[] = {
        {"/conocido", cuerpo.size(), cuerpo.size()}, {"/codificado", 0, cuerpo.size()},
        {"/por-trozos", 0, cuerpo.size()},           {"/vacio", 0, 0},
        {"/salto", cuerpo.size(), cuerpo.size()},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.objetivo);
        std::vector<std::pair<char, int64_t>> eventos;
        cliente.FijarProgreso({[&](int64_t total) {
                                   eventos.push_back({'i', total});
                               },
                               [&](int64_t cuenta) {
                                   eventos.push_back({'a', cuenta});
                               },
                               [&] {
                                   eventos.push_back({'f', 0});
                               }});
        EXPECT_EQ(cliente.Get(Url(caso.objetivo)), caso.recibido > 0 ? cuerpo : QByteArray());

        ASSERT_GE(eventos.size(), 2u);
        EXPECT_EQ(eventos.front(), std::make_pair('i', caso.total));
        EXPECT_EQ(eventos.back().first, 'f');
        int64_t anterior = 0;
        for (size_t i = 1; i + 1 < eventos.size(); ++i) {
            EXPECT_EQ(eventos[i].first, 'a');
            EXPECT_GT(eventos[i].second, anterior);
            anterior = eventos[i].second;
        }
        EXPECT_EQ(anterior, caso.recibido);
    }
}

TEST_F(ClienteHttpTest, LosEventosSeAtiendenDuranteLaPeticion) {
    servidor.Manejar("GET", "/lento",
                     Respuesta::EnTrozos({"uno", "dos"}, std::chrono::milliseconds(20)));
    bool atendido = false;
    QTimer::singleShot(0, [&] { atendido = true; });

    EXPECT_EQ(cliente.Get(Url("/lento")), "unodos");
    EXPECT_TRUE(atendido);
}

}  // namespace
