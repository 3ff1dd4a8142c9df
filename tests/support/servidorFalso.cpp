#include "support/servidorFalso.h"

#include <httplib.h>

#include <QTemporaryDir>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "demo/certificado.h"
#include "demo/hiloServidor.h"

namespace {

// Copies exactly size() bytes, so any NUL bytes inside the httplib string are kept.
QByteArray Bytes(const std::string& texto) {
    return QByteArray(texto.data(), static_cast<qsizetype>(texto.size()));
}

std::string Texto(const QByteArray& bytes) { return bytes.toStdString(); }

// Throws, so a constructor step that fails aborts building the server instead of leaving a
// half-started one.
void Exigir(bool correcto, const char* paso) {
    if (!correcto) throw std::runtime_error(std::string("Servidor falso: ") + paso);
}

// Cabeceras que cpp-httplib agrega por su cuenta a la petición.
bool EsCabeceraInterna(const std::string& nombre) {
    return nombre == "REMOTE_ADDR" || nombre == "REMOTE_PORT" || nombre == "LOCAL_ADDR" ||
           nombre == "LOCAL_PORT";
}

// For POST the body is filled afterwards by LeerCuerpo; for GET it comes from the request here.
PeticionRegistrada Registro(const httplib::Request& peticion) {
    PeticionRegistrada registro;
    registro.metodo = Bytes(peticion.method);
    registro.objetivo = Bytes(peticion.target);
    registro.ruta = Bytes(peticion.path);
    registro.version = Bytes(peticion.version);
    for (const auto& [nombre, valor] : peticion.headers)
        if (!EsCabeceraInterna(nombre))
            registro.cabeceras.emplace_back(Bytes(nombre), Bytes(valor));
    registro.cuerpo = Bytes(peticion.body);
    return registro;
}

// For a plain body, each received chunk is appended to cuerpo. For multipart, the first callback
// opens a new part with its name, filename and type and empty content, and the second appends data
// to the part opened last. Returning true keeps the reader going.
void LeerCuerpo(const httplib::Request& peticion, const httplib::ContentReader& lector,
                PeticionRegistrada& registro) {
    if (!peticion.is_multipart_form_data()) {
        lector([&](const char* datos, size_t largo) {
            registro.cuerpo.append(datos, static_cast<qsizetype>(largo));
            return true;
        });
        return;
    }
    lector(
        [&](const httplib::MultipartFormData& parte) {
            registro.partes.push_back(
                {Bytes(parte.name), Bytes(parte.filename), Bytes(parte.content_type), {}});
            return true;
        },
        [&](const char* datos, size_t largo) {
            // back() relies on the part header callback having pushed a part before any of its
            // data arrives.
            registro.partes.back().contenido.append(datos, static_cast<qsizetype>(largo));
            return true;
        });
}

}  // namespace

// Linear search that returns the first match, so with repeated header names only the first value
// is seen. An absent header and an empty value both give an empty QByteArray.
QByteArray PeticionRegistrada::Cabecera(const QByteArray& nombre) const {
    for (const auto& [clave, valor] : cabeceras)
        if (clave.compare(nombre, Qt::CaseInsensitive) == 0) return valor;
    return {};
}

Respuesta Respuesta::Texto(QByteArray cuerpo, int estado) {
    Respuesta respuesta;
    respuesta.estado = estado;
    respuesta.cuerpo = std::move(cuerpo);
    return respuesta;
}

// Only the status and the Location header are set; the body stays empty.
Respuesta Respuesta::Redireccion(QByteArray destino, int estado) {
    Respuesta respuesta;
    respuesta.estado = estado;
    respuesta.cabeceras.emplace_back("Location", std::move(destino));
    return respuesta;
}

Respuesta Respuesta::EnTrozos(std::vector<QByteArray> trozos, std::chrono::milliseconds pausa) {
    Respuesta respuesta;
    respuesta.trozos = std::move(trozos);
    respuesta.pausaEntreTrozos = pausa;
    return respuesta;
}

// Only esperaAntes is set. If the wait runs out, the answer is an empty 200; if the server stops
// first, Atender answers 503.
Respuesta Respuesta::SinContestar(std::chrono::milliseconds plazo) {
    Respuesta respuesta;
    respuesta.esperaAntes = plazo;
    return respuesta;
}

class ServidorFalso::Impl {
  public:
    explicit Impl(Protocolo protocolo);
    ~Impl();

    void Manejar(const QByteArray& metodo, const QByteArray& ruta, Manejador manejador);
    int Puerto() const { return puerto_; }
    Protocolo ElProtocolo() const { return protocolo_; }
    std::vector<PeticionRegistrada> Peticiones() const;

  private:
    void Atender(PeticionRegistrada registro, httplib::Response& respuesta);
    void Contestar(const Respuesta& datos, httplib::Response& respuesta);
    // Falso si el servidor se detuvo durante la espera.
    bool Esperar(std::chrono::milliseconds plazo);

    // Holds the certificate and key files written at start-up, for as long as the server lives.
    QTemporaryDir carpeta_;
    Protocolo protocolo_;
    std::unique_ptr<httplib::Server> servidor_;
    std::thread hilo_;
    int puerto_ = -1;
    mutable std::mutex mutex_;
    std::condition_variable alDetener_;
    bool detenido_ = false;
    // The key is the exact (method, decoded path) pair; registering the same pair again replaces
    // the earlier handler.
    std::map<std::pair<QByteArray, QByteArray>, Manejador> manejadores_;
    // Every request in arrival order, including those that had no handler and got 404.
    std::vector<PeticionRegistrada> peticiones_;
};

ServidorFalso::Impl::Impl(Protocolo protocolo) : protocolo_(protocolo) {
    // Escribir a un cliente que ya cortó no debe terminar el proceso de pruebas.
    std::signal(SIGPIPE, SIG_IGN);
    Exigir(carpeta_.isValid(), "no se pudo crear la carpeta temporal");
    if (protocolo == Protocolo::Https) {
        const QString certificado = carpeta_.filePath(QStringLiteral("certificado.pem"));
        const QString clave = carpeta_.filePath(QStringLiteral("clave.pem"));
        CrearCertificado(certificado, clave);
        // The toStdString temporaries live until the end of this full expression, so the c_str
        // pointers stay valid during the constructor call.
        servidor_ = std::make_unique<httplib::SSLServer>(certificado.toStdString().c_str(),
                                                         clave.toStdString().c_str());
    } else {
        servidor_ = std::make_unique<httplib::Server>();
    }
    Exigir(servidor_->is_valid(), "certificado no aceptado");
    // The ".*" pattern sends every path here; routing is done afterwards by the map lookup in
    // Atender, not by httplib.
    servidor_->Get(".*", [this](const httplib::Request& peticion, httplib::Response& respuesta) {
        Atender(Registro(peticion), respuesta);
    });
    // The content-reader form of the handler is used so that multipart parts can be captured one
    // by one.
    servidor_->Post(".*", [this](const httplib::Request& peticion, httplib::Response& respuesta,
                                 const httplib::ContentReader& lector) {
        PeticionRegistrada registro = Registro(peticion);
        LeerCuerpo(peticion, lector, registro);
        Atender(std::move(registro), respuesta);
    });
    // Returns the port the system chose, or a non-positive value on failure, which Exigir turns
    // into an exception.
    puerto_ = servidor_->bind_to_any_port("127.0.0.1");
    Exigir(puerto_ > 0, "no se pudo abrir un puerto");
    // Both routes must already be registered at this point, because requests can be served as soon
    // as the thread runs.
    hilo_ = AtenderEnHilo(*servidor_);
    Exigir(hilo_.joinable(), "el servidor no arrancó");
}

// The flag is set and waiters are woken before stop(), so any Esperar in progress returns false at
// once instead of running out its plazo. That lets the serving thread end and join return.
ServidorFalso::Impl::~Impl() {
    {
        std::lock_guard<std::mutex> cierre(mutex_);
        detenido_ = true;
    }
    alDetener_.notify_all();
    servidor_->stop();
    hilo_.join();
}

void ServidorFalso::Impl::Manejar(const QByteArray& metodo, const QByteArray& ruta,
                                  Manejador manejador) {
    std::lock_guard<std::mutex> cierre(mutex_);
    manejadores_[{metodo, ruta}] = std::move(manejador);
}

std::vector<PeticionRegistrada> ServidorFalso::Impl::Peticiones() const {
    std::lock_guard<std::mutex> cierre(mutex_);
    return peticiones_;
}

// The record is stored before the handler runs, so Peticiones shows the request even while its
// answer is still pending. The handler is copied out and called without the lock, so a handler
// that blocks does not hold up Manejar, Peticiones or other requests.
void ServidorFalso::Impl::Atender(PeticionRegistrada registro, httplib::Response& respuesta) {
    Manejador manejador;
    {
        std::lock_guard<std::mutex> cierre(mutex_);
        peticiones_.push_back(registro);
        const auto encontrado = manejadores_.find({registro.metodo, registro.ruta});
        if (encontrado != manejadores_.end()) manejador = encontrado->second;
    }
    const Respuesta datos = manejador ? manejador(registro) : Respuesta::Texto("Not Found", 404);
    // If the server stops during the wait, the answer is a bare 503 and the prepared Respuesta is
    // dropped.
    if (!Esperar(datos.esperaAntes)) {
        respuesta.status = 503;
        return;
    }
    Contestar(datos, respuesta);
}

void ServidorFalso::Impl::Contestar(const Respuesta& datos, httplib::Response& respuesta) {
    respuesta.status = datos.estado;
    for (const auto& [nombre, valor] : datos.cabeceras)
        respuesta.set_header(Texto(nombre), Texto(valor));
    if (datos.trozos.empty()) {
        respuesta.set_content(Texto(datos.cuerpo), Texto(datos.tipoContenido));
        return;
    }
    // The lambda captures datos by value because httplib calls the provider after Atender has
    // returned.
    respuesta.set_chunked_content_provider(
        Texto(datos.tipoContenido), [this, datos](size_t, httplib::DataSink& destino) {
            for (const QByteArray& trozo : datos.trozos) {
                // The pause comes before every piece, the first one included. An empty piece still
                // costs its pause but writes nothing, and returning false ends the connection.
                if (!Esperar(datos.pausaEntreTrozos)) return false;
                if (!trozo.isEmpty() && !destino.write(trozo.constData(), trozo.size()))
                    return false;
            }
            // With cortar, returning false without done() drops the connection, leaving the
            // chunked body without its final terminator.
            if (datos.cortar) return false;
            destino.done();
            return true;
        });
}

// A zero or negative plazo does not wait and only reports the flag. The predicate covers spurious
// wakeups and a stop that came before the wait began. For example, with a 50 ms plazo and a stop
// after 10 ms, this returns false at 10 ms.
bool ServidorFalso::Impl::Esperar(std::chrono::milliseconds plazo) {
    std::unique_lock<std::mutex> cierre(mutex_);
    if (plazo > std::chrono::milliseconds::zero())
        alDetener_.wait_for(cierre, plazo, [this] { return detenido_; });
    return !detenido_;
}

ServidorFalso::ServidorFalso(Protocolo protocolo) : impl_(std::make_unique<Impl>(protocolo)) {}

ServidorFalso::~ServidorFalso() = default;

void ServidorFalso::Manejar(const QByteArray& metodo, const QByteArray& ruta, Manejador manejador) {
    impl_->Manejar(metodo, ruta, std::move(manejador));
}

void ServidorFalso::Manejar(const QByteArray& metodo, const QByteArray& ruta, Respuesta respuesta) {
    // Wraps the fixed answer in a handler that returns a copy of it for each request.
    impl_->Manejar(metodo, ruta, [respuesta = std::move(respuesta)](const PeticionRegistrada&) {
        return respuesta;
    });
}

QString ServidorFalso::Origen() const {
    const bool cifrado = impl_->ElProtocolo() == Protocolo::Https;
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(cifrado ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(impl_->Puerto());
}

int ServidorFalso::Puerto() const { return impl_->Puerto(); }

std::vector<PeticionRegistrada> ServidorFalso::Peticiones() const { return impl_->Peticiones(); }
