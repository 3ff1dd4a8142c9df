/*
 * Implements the demo provider server behind a pimpl. The constructor creates the sample state in
 * a temporary folder, draws the offer flyers and makes a certificate and an HTTPS server. It then
 * registers the routes, binds the port, fills the table of served files and config.xml, and only
 * then starts the listening thread. Request handlers run on the server's threads; the file table,
 * config_ and listaFlyers_ are only read by them, while data requests go through estado_. Text
 * travels as windows-1252, downloads are sent gzipped and uploads arrive gzipped. The destructor
 * stops the server and joins its thread.
 */
#include "demo/servidorDemo.h"

#include <httplib.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include "core/cp1252.h"
#include "core/errores.h"
#include "demo/certificado.h"
#include "demo/configXml.h"
#include "demo/flyersDemo.h"
#include "demo/formatosDemo.h"
#include "demo/hiloServidor.h"
#include "logica/actualizacion/instalador.h"

namespace {

const QString kTitulo = QStringLiteral("Tarvinex E-Commerce");
const QString kEjecutablePorOmision = QStringLiteral("Tarvinex_CD");
const QString kMembrete = QStringLiteral("membrete_demo.jpg");
// The default content type declares windows-1252 because every text body is encoded with ACp1252
// before it is sent.
const char* const kTextoPlano = "text/plain; charset=windows-1252";

// Both conversions copy with an explicit length, so binary bodies and file contents keep any
// embedded NUL bytes.
QByteArray Bytes(const std::string& texto) {
    return QByteArray(texto.data(), qsizetype(texto.size()));
}

std::string Cadena(const QByteArray& bytes) {
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// Query values are taken as raw windows-1252 bytes and decoded. An absent parameter arrives as an
// empty string and decodes to empty text.
QString Parametro(const httplib::Request& peticion, const char* nombre) {
    return DesdeCp1252(Bytes(peticion.get_param_value(nombre)));
}

// The defaults give a 200 plain-text windows-1252 reply; callers override the type for gzip, XML,
// HTML and images.
void Contestar(httplib::Response& respuesta, const QByteArray& cuerpo,
               const char* tipo = kTextoPlano, int estado = 200) {
    respuesta.status = estado;
    respuesta.set_content(Cadena(cuerpo), tipo);
}

QByteArray LeerArchivo(const QString& archivo) {
    QFile entrada(archivo);
    if (!entrada.open(QIODevice::ReadOnly))
        throw ErrorAplicacion(
            QStringLiteral("No se pudo leer %1: %2").arg(archivo, entrada.errorString()));
    return entrada.readAll();
}

// Only regular files are listed, sorted by name, so config.xml lists them in a stable order. A
// missing folder yields an empty list.
QStringList ArchivosDe(const QString& carpeta) {
    return QDir(carpeta).entryList(QDir::Files, QDir::Name);
}

QString Html(const QString& texto) { return texto.toHtmlEscaped(); }

// Builds the article page from the record, or a "not found" page when there is none. Every text
// value is HTML-escaped. Numbers use the Argentine Spanish locale, so a price of 1234.5 prints as
// "1.234,50".
QByteArray PaginaArticulo(const QString& articulo, const std::optional<FichaArticulo>& ficha) {
    static const QLocale idioma(QLocale::Spanish, QLocale::Argentina);
    QString cuerpo;
    if (!ficha) {
        cuerpo = QStringLiteral("<h1>Artículo no encontrado</h1><p>No hay ningún artículo %1.</p>")
                     .arg(Html(articulo));
    } else {
        cuerpo = QStringLiteral(
                     "<h1>%1</h1><p>Código: %2</p><p>Rubro: %3 / %4</p><p>Marca: %5</p>"
                     "<p>Precio de lista: %6 %7 + IVA %8%</p><p>Stock: %9</p>")
                     .arg(Html(ficha->descripcion), Html(articulo), Html(ficha->rubro),
                          Html(ficha->subrubro), Html(ficha->marca), Html(ficha->moneda),
                          idioma.toString(ficha->precio, 'f', 2), idioma.toString(ficha->iva),
                          idioma.toString(ficha->stock));
        if (ficha->oferta) cuerpo += QStringLiteral("<p><b>¡En oferta!</b></p>");
    }
    // The whole page is encoded with ACp1252 to match the windows-1252 charset declared in its
    // meta tag.
    return ACp1252(QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"windows-1252\">"
                                  "<title>%1 - Tarvinex</title></head>\n"
                                  "<body style=\"font-family: sans-serif\">%2</body></html>\n")
                       .arg(Html(articulo), cuerpo));
}

}  // namespace

class ServidorDemo::Impl {
  public:
    explicit Impl(OpcionesDemo opciones);
    ~Impl();

    // Origen depends on puerto_, so it is only meaningful after Abrir. Agregar and the flyer list
    // rely on that ordering.
    QString Origen() const { return QStringLiteral("https://127.0.0.1:%1").arg(puerto_); }
    int Puerto() const { return puerto_; }
    EstadoDemo& Estado() { return estado_; }

  private:
    // Archivo throws when the temporary folder could not be created. It is static so the member
    // initializer of estado_ can call it before the constructor body runs.
    static QString Archivo(QTemporaryDir& carpeta, const char* nombre);
    void Rutas();
    void Abrir(int puerto);
    void ListarArchivos();
    void Agregar(const QString& ruta, const QByteArray& contenido, const QString& path,
                 QList<ArchivoListado>& listado);
    void Iniciar();

    void Login(const httplib::Request& peticion, httplib::Response& respuesta);
    void Sincro(const httplib::Request& peticion, httplib::Response& respuesta);
    void Bajada(const httplib::Request& peticion, httplib::Response& respuesta);
    void Subida(const httplib::Request& peticion, httplib::Response& respuesta);
    void Lanzador(const httplib::Request& peticion, httplib::Response& respuesta);
    void Producto(const httplib::Request& peticion, httplib::Response& respuesta);
    void ArchivoServido(const httplib::Request& peticion, httplib::Response& respuesta);

    // Declaration order matters here. opciones_ and carpeta_ come before estado_ because estado_'s
    // initializer reads opciones_.datos and a path inside carpeta_.
    OpcionesDemo opciones_;
    // carpeta_ holds estado.db, the certificate, the key and datos.db, and these live only as long
    // as the object.
    QTemporaryDir carpeta_;
    EstadoDemo estado_;
    QList<QByteArray> flyers_;
    std::unique_ptr<httplib::SSLServer> servidor_;
    std::thread hilo_;
    int puerto_ = -1;
    // Fijos una vez que el servidor escucha: los hilos que atienden solo los leen.
    QHash<QByteArray, QByteArray> archivos_;
    QByteArray config_;
    QByteArray listaFlyers_;
};

QString ServidorDemo::Impl::Archivo(QTemporaryDir& carpeta, const char* nombre) {
    if (!carpeta.isValid())
        throw ErrorAplicacion(QStringLiteral("No se pudo crear la carpeta temporal del servidor"));
    return carpeta.filePath(QLatin1String(nombre));
}

ServidorDemo::Impl::Impl(OpcionesDemo opciones)
    : opciones_(std::move(opciones)), estado_(Archivo(carpeta_, "estado.db"), opciones_.datos) {
    flyers_ = DibujarFlyers(estado_.Ofertas());
    const QString certificado = Archivo(carpeta_, "certificado.pem");
    const QString clave = Archivo(carpeta_, "clave.pem");
    CrearCertificado(certificado, clave);
    // The SSL server loads the certificate and key from the PEM files that CrearCertificado has
    // just written.
    servidor_ = std::make_unique<httplib::SSLServer>(certificado.toStdString().c_str(),
                                                     clave.toStdString().c_str());
    if (!servidor_->is_valid())
        throw ErrorAplicacion(QStringLiteral("El servidor no aceptó su certificado"));
    Rutas();
    // The order is required. Routes exist before listening, the port is bound before
    // ListarArchivos builds URLs with Origen, and Iniciar runs last so the tables are complete
    // before any handler thread reads them.
    Abrir(opciones_.puerto);
    ListarArchivos();
    Iniciar();
}

ServidorDemo::Impl::~Impl() {
    // stop must come before join, otherwise the listen loop never returns and join blocks forever.
    servidor_->stop();
    if (hilo_.joinable()) hilo_.join();
}

void ServidorDemo::Impl::Rutas() {
    // ruta adapts a member-function pointer into an httplib handler that captures this, so each
    // route calls that handler on this Impl.
    const auto ruta = [this](void (Impl::*manejador)(const httplib::Request&, httplib::Response&)) {
        return [this, manejador](const httplib::Request& peticion, httplib::Response& respuesta) {
            (this->*manejador)(peticion, respuesta);
        };
    };
    servidor_->Get("/sync_cd/get_login.php", ruta(&Impl::Login));
    servidor_->Get("/sync_cd/sync.server.php", ruta(&Impl::Sincro));
    servidor_->Post("/sync_cd/sync.server.php", ruta(&Impl::Subida));
    servidor_->Get("/sync_cd/lanzador.php", ruta(&Impl::Lanzador));
    servidor_->Get("/producto.php", ruta(&Impl::Producto));
    // This catch-all pattern matches any non-root GET path. It is registered after the specific
    // GET routes, which httplib tries in registration order.
    servidor_->Get("/.+", ruta(&Impl::ArchivoServido));
    // Any exception that escapes a handler becomes a 500 reply carrying its text. An exception not
    // derived from std::exception gets the generic text.
    servidor_->set_exception_handler(
        [](const httplib::Request&, httplib::Response& respuesta, std::exception_ptr error) {
            QString texto = QStringLiteral("Error del servidor");
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                texto = TextoExcepcion(e);
            } catch (...) {
            }
            Contestar(respuesta, ACp1252(texto), kTextoPlano, 500);
        });
    // Without a registro callback, no logger is installed.
    if (!opciones_.registro) return;
    // The logger runs on server threads, so registro must tolerate concurrent calls; main's
    // version takes a lock. Each call produces one line such as "GET /producto.php 404".
    servidor_->set_logger([this](const httplib::Request& peticion, const httplib::Response& r) {
        opciones_.registro(
            QStringLiteral("%1 %2 %3")
                .arg(QString::fromStdString(peticion.method), QString::fromStdString(peticion.path))
                .arg(r.status));
    });
}

void ServidorDemo::Impl::Abrir(int puerto) {
    // A positive port either binds exactly or fails. With 0, bind_to_any_port returns the port the
    // system picked, or a non-positive value on failure.
    if (puerto > 0)
        puerto_ = servidor_->bind_to_port("127.0.0.1", puerto) ? puerto : -1;
    else
        puerto_ = servidor_->bind_to_any_port("127.0.0.1");
    if (puerto_ <= 0)
        throw ErrorAplicacion(
            QStringLiteral("No se pudo abrir el puerto %1 en 127.0.0.1")
                .arg(puerto > 0 ? QString::number(puerto) : QStringLiteral("libre")));
}

// Registers the bytes under the path and adds a config.xml entry that pairs the absolute URL with
// the local subfolder path.
void ServidorDemo::Impl::Agregar(const QString& ruta, const QByteArray& contenido,
                                 const QString& path, QList<ArchivoListado>& listado) {
    archivos_.insert(ruta.toUtf8(), contenido);
    listado.append(Listado(Origen() + ruta, contenido, path));
}

// config.xml con la base vacía, los dibujos y el ejecutable; también las bibliotecas
// del instalador y los flyers, que config.xml no lista.
void ServidorDemo::Impl::ListarArchivos() {
    QList<ArchivoListado> listado;
    const QString base = Archivo(carpeta_, "datos.db");
    // A fresh database built from the schema is read back and served as datos.db.
    CrearBaseDesdeEsquema(base);
    Agregar(QStringLiteral("/cd_archivos/datos.db"), LeerArchivo(base), QString(), listado);
    const QString dibujos = opciones_.carpetaDibujos;
    if (!dibujos.isEmpty()) {
        // The letterhead file is skipped here because it is served separately under /cd_membrete/
        // with its own folder.
        for (const QString& nombre : ArchivosDe(dibujos))
            if (nombre != kMembrete)
                Agregar(QStringLiteral("/cd_archivos/") + nombre,
                        LeerArchivo(dibujos + u'/' + nombre), QString(), listado);
        const QString iconos = dibujos + QStringLiteral("/iconos");
        // Icons come from the iconos subfolder and are listed with the local path "iconos".
        for (const QString& nombre : ArchivosDe(iconos))
            Agregar(QStringLiteral("/cd_archivos/iconos/") + nombre,
                    LeerArchivo(iconos + u'/' + nombre), QStringLiteral("iconos"), listado);
        if (QFileInfo::exists(dibujos + u'/' + kMembrete))
            Agregar(QStringLiteral("/cd_membrete/") + kMembrete,
                    LeerArchivo(dibujos + u'/' + kMembrete), QStringLiteral("membrete"), listado);
    }
    // Without an executable, config.xml still names the default program, but no file is served for
    // it.
    QString ejecutable = kEjecutablePorOmision;
    if (!opciones_.ejecutable.isEmpty()) {
        ejecutable = QFileInfo(opciones_.ejecutable).fileName();
        Agregar(QStringLiteral("/cd_archivos/") + ejecutable, LeerArchivo(opciones_.ejecutable),
                QString(), listado);
    }
    config_ = ConfigXml(kTitulo, ejecutable, listado);
    // Installer libraries are served as short placeholder texts, one per name in
    // kBibliotecasInstalacion.
    for (const QString& biblioteca : kBibliotecasInstalacion)
        archivos_.insert((QStringLiteral("/_ssl_app_cd/") + biblioteca).toUtf8(),
                         "Biblioteca de muestra de la demo: " + biblioteca.toUtf8() + '\n');
    // Flyers are numbered from 1, so index 0 is served as oferta1.jpg. Their absolute URLs are
    // joined with CRLF into listaFlyers_, which mode 4 returns.
    for (qsizetype i = 0; i < flyers_.size(); ++i) {
        const QString ruta = QStringLiteral("/cd_flyers/oferta%1.jpg").arg(i + 1);
        archivos_.insert(ruta.toUtf8(), flyers_.at(i));
        listaFlyers_ += (Origen() + ruta).toUtf8() + "\r\n";
    }
}

void ServidorDemo::Impl::Iniciar() {
    hilo_ = AtenderEnHilo(*servidor_);
    // AtenderEnHilo returns a non-joinable thread when the listen loop ended immediately, and that
    // case is reported as a startup failure.
    if (!hilo_.joinable()) throw ErrorAplicacion(QStringLiteral("El servidor no arrancó"));
}

// tipo_login is parsed with toInt, so an absent or non-numeric value reaches RespuestaLogin as 0.
void ServidorDemo::Impl::Login(const httplib::Request& peticion, httplib::Response& respuesta) {
    Contestar(respuesta,
              estado_.RespuestaLogin(Parametro(peticion, "usuario"), Parametro(peticion, "clave"),
                                     Parametro(peticion, "tipo_login").toInt()));
}

// The mode selects the reply. Mode 1 returns the server time, 3 sends a table download, 4 lists
// the flyer URLs and 8 answers "OK|N". Any other mode gets a 400 error.
void ServidorDemo::Impl::Sincro(const httplib::Request& peticion, httplib::Response& respuesta) {
    const std::string modo = peticion.get_param_value("mode");
    if (modo == "1") {
        const QString ahora =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        // The timestamp contains only digits and separators, so toLatin1 is enough. It looks like
        // "OK|2024-01-31 09:05:00".
        Contestar(respuesta, "OK|" + ahora.toLatin1());
    } else if (modo == "3") {
        Bajada(peticion, respuesta);
    } else if (modo == "4") {
        Contestar(respuesta, listaFlyers_);
    } else if (modo == "8") {
        Contestar(respuesta, "OK|N");
    } else {
        Contestar(respuesta, "ERROR|Modo desconocido", kTextoPlano, 400);
    }
}

// The download covers the requested table and fields, filtered by the caller's login type, client
// or salesperson, and is sent gzipped.
void ServidorDemo::Impl::Bajada(const httplib::Request& peticion, httplib::Response& respuesta) {
    AccesoBajada acceso;
    acceso.tipoLogin = Parametro(peticion, "tipo_login").toInt();
    acceso.cliente = Parametro(peticion, "username");
    acceso.vendedor = Parametro(peticion, "codigo_vendedor");
    try {
        const QByteArray datos =
            estado_.Bajada(Parametro(peticion, "table"), Parametro(peticion, "fields"), acceso);
        Contestar(respuesta, EnGzip(datos), "application/x-gzip");
    } catch (const ErrorAplicacion& error) {
        Contestar(respuesta,
                  ACp1252(QStringLiteral("No se pudieron preparar los datos: ") + error.Mensaje()));
    }
}

void ServidorDemo::Impl::Subida(const httplib::Request& peticion, httplib::Response& respuesta) {
    // Uploads are accepted only in mode 2; any other mode gets a 400 error, like Sincro.
    if (peticion.get_param_value("mode") != "2") {
        Contestar(respuesta, "ERROR|Modo desconocido", kTextoPlano, 400);
        return;
    }
    try {
        if (!peticion.has_file("datafile"))
            throw ErrorAplicacion(QStringLiteral("Falta el archivo \"datafile\""));
        // The datafile part is gzip. DesdeGzip throws ErrorAplicacion on incomplete data, and that
        // error is answered below as text.
        const QByteArray datos = DesdeGzip(Bytes(peticion.get_file_value("datafile").content));
        estado_.Subida(Parametro(peticion, "table"), datos,
                       DesdeCp1252(Bytes(peticion.get_file_value("fields").content)),
                       DesdeCp1252(Bytes(peticion.get_file_value("fields_pk").content)));
        Contestar(respuesta, "OK");
    } catch (const ErrorAplicacion& error) {
        Contestar(respuesta,
                  ACp1252(QStringLiteral("No se pudo guardar lo subido: ") + error.Mensaje()));
    }
}

void ServidorDemo::Impl::Lanzador(const httplib::Request& peticion, httplib::Response& respuesta) {
    // An unknown mode here still gets status 200, with an "error|" body that carries an HTML
    // paragraph.
    if (peticion.get_param_value("mode") != "6") {
        Contestar(respuesta, "error|<p>Modo desconocido</p>");
        return;
    }
    Contestar(respuesta, config_, "text/xml");
}

void ServidorDemo::Impl::Producto(const httplib::Request& peticion, httplib::Response& respuesta) {
    const QString articulo = Parametro(peticion, "articulo");
    const std::optional<FichaArticulo> ficha = estado_.Ficha(articulo);
    // A missing article still gets an HTML page, but with status 404.
    Contestar(respuesta, PaginaArticulo(articulo, ficha), "text/html; charset=windows-1252",
              ficha ? 200 : 404);
}

void ServidorDemo::Impl::ArchivoServido(const httplib::Request& peticion,
                                        httplib::Response& respuesta) {
    // Lookup is by exact path; the query string is not part of peticion.path.
    const auto archivo = archivos_.constFind(Bytes(peticion.path));
    if (archivo == archivos_.cend()) {
        Contestar(respuesta, "Not Found", kTextoPlano, 404);
        return;
    }
    // Only paths ending in .jpg are sent as images; everything else goes out as octet-stream.
    const char* tipo = peticion.path.ends_with(".jpg") ? "image/jpeg" : "application/octet-stream";
    Contestar(respuesta, archivo.value(), tipo);
}

// The public methods forward to Impl, which keeps httplib out of the header.
ServidorDemo::ServidorDemo(OpcionesDemo opciones)
    : impl_(std::make_unique<Impl>(std::move(opciones))) {}

ServidorDemo::~ServidorDemo() = default;

QString ServidorDemo::Origen() const { return impl_->Origen(); }

int ServidorDemo::Puerto() const { return impl_->Puerto(); }

EstadoDemo& ServidorDemo::Estado() { return impl_->Estado(); }
