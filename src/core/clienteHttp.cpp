#include "core/clienteHttp.h"

#include <curl/curl.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringDecoder>
#include <QUrl>
#include <algorithm>
#include <exception>

#include "core/archivoSeguro.h"
#include "core/cp1252.h"
#include "core/errores.h"

PlazosHttp& PlazosHttpActuales() {
    static PlazosHttp plazos;
    return plazos;
}

PlazoCompartido::PlazoCompartido(std::chrono::milliseconds total) : total_(total) {
    reloj_.start();
}

std::chrono::milliseconds PlazoCompartido::Restante() const {
    return std::max(total_ - std::chrono::milliseconds(reloj_.elapsed()),
                    std::chrono::milliseconds(0));
}

namespace {

constexpr char kAgente[] = "Mozilla/3.0 (compatible; Indy Library)";
constexpr long kRedireccionesMaximas = 15;

// Un texto de libcurl. Los suyos son ASCII, pero los del sistema que agrega (los de
// strerror: "Conexión reinicializada por la máquina remota") vienen en la codificación
// del idioma del proceso, que es UTF-8; lo que no lo sea se lee como Windows-1252.
QString TextoDeCurl(const char* texto) {
    const QByteArray bytes(texto);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString leido = utf8.decode(bytes);
    return utf8.hasError() ? DesdeCp1252(bytes) : leido;
}

void IniciarCurl() {
    static const CURLcode inicio = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (inicio != CURLE_OK) throw ErrorAplicacion(TextoDeCurl(curl_easy_strerror(inicio)));
}

// Lo que ve el usuario cuando falla la red: una frase por clase de fallo.
QString FraseDelFallo(CURLcode codigo) {
    switch (codigo) {
        case CURLE_COULDNT_CONNECT:
            return QStringLiteral("No se pudo conectar con el servidor.");
        case CURLE_OPERATION_TIMEDOUT:
            return QStringLiteral("El servidor no respondió a tiempo.");
        case CURLE_COULDNT_RESOLVE_HOST:
            return QStringLiteral("No se encontró el servidor.");
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CLIENTCERT:
        case CURLE_USE_SSL_FAILED:
            return QStringLiteral("No se pudo establecer una conexión segura con el servidor.");
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_GOT_NOTHING:
            return QStringLiteral("Se cortó la transferencia con el servidor.");
        default:
            return QStringLiteral("No se pudo completar la comunicación con el servidor.");
    }
}

// Una respuesta con estado de error: el usuario lee una frase con el número; la línea de
// estado, en inglés ("HTTP/1.1 500 Internal Server Error"), queda como detalle.
ErrorAplicacion ErrorDeEstado(long estado, const QByteArray& lineaEstado) {
    return ErrorAplicacion(QStringLiteral("El servidor respondió con un error (%1). Vuelva a "
                                          "intentarlo más tarde y, si vuelve a fallar, avise a "
                                          "soporte técnico.")
                               .arg(estado),
                           DesdeCp1252(lineaEstado));
}

// Cada cuánto se atienden los eventos de las ventanas durante una petición.
constexpr qint64 kIntervaloEventosMs = 50;

using Escritor = std::function<void(const char* datos, size_t largo)>;

// Una petición con los ajustes del programa. Los errores de las funciones que
// llama libcurl se guardan y se relanzan al volver de curl_easy_perform.
class Transferencia {
  public:
    // plazoMs: total de la petición; 0, sin plazo total.
    Transferencia(const QString& url, const ProgresoHttp& progreso, Escritor escribir,
                  long plazoMs = 0);
    ~Transferencia();
    Transferencia(const Transferencia&) = delete;
    Transferencia& operator=(const Transferencia&) = delete;

    void AgregarCabecera(const char* cabecera);
    // Hace de la petición un POST multipart, aun sin partes. No sigue redirecciones:
    // las sigue PostMultipart, que decide adónde se puede repetir el envío.
    void PrepararMultipart();
    void AgregarParte(const ParteMultipart& parte);
    // Mientras `cancelada` sea falso; si pasa a verdadero, Ejecutar lanza PeticionCancelada.
    void VigilarCancelacion(bool& cancelada);
    void Ejecutar();
    // Tras Ejecutar: la dirección a la que redirige la respuesta; vacía si no redirige.
    QString Redireccion() const;

  private:
    static size_t AlRecibirCabecera(char* datos, size_t, size_t largo, void* propia);
    static size_t AlRecibirDatos(char* datos, size_t, size_t largo, void* propia);
    static int AlProgresar(void* propia, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    void Configurar(const QByteArray& url, long plazoMs);
    CURLcode Realizar();
    void AtenderEventos();
    void InformarProgreso();
    void Verificar(CURLcode codigo);

    CURL* curl_ = nullptr;
    curl_slist* cabeceras_ = nullptr;
    curl_mime* partes_ = nullptr;
    const ProgresoHttp& progreso_;
    Escritor escribir_;
    QByteArray lineaEstado_;
    int64_t cuenta_ = 0;
    int64_t informada_ = -1;
    bool iniciada_ = false;
    // Con Content-Encoding, el largo anunciado es el del cuerpo codificado, no el de
    // lo que llega a AlRecibirDatos.
    bool codificada_ = false;
    QElapsedTimer ultimosEventos_;
    std::exception_ptr excepcion_;
    const bool* cancelada_ = nullptr;
    char error_[CURL_ERROR_SIZE] = {};
};

Transferencia::Transferencia(const QString& url, const ProgresoHttp& progreso, Escritor escribir,
                             long plazoMs)
    : progreso_(progreso), escribir_(std::move(escribir)) {
    IniciarCurl();
    curl_ = curl_easy_init();
    if (!curl_) throw ErrorAplicacion(QStringLiteral("No se pudo crear la conexión HTTP"));
    Configurar(UrlParaPedir(ACp1252(url)), plazoMs);
}

Transferencia::~Transferencia() {
    curl_easy_cleanup(curl_);
    // Las partes se liberan después de la conexión que las usa.
    curl_mime_free(partes_);
    curl_slist_free_all(cabeceras_);
}

void Transferencia::Configurar(const QByteArray& url, long plazoMs) {
    const PlazosHttp& plazos = PlazosHttpActuales();
    curl_easy_setopt(curl_, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, error_);
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl_, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(curl_, CURLOPT_FOLLOWLOCATION, 1L);
    // Un ciclo de redirecciones no debe dejar la petición girando sin fin.
    curl_easy_setopt(curl_, CURLOPT_MAXREDIRS, kRedireccionesMaximas);
    // Ni la dirección ni una redirección llevan a otra cosa que HTTP o HTTPS.
    curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl_, CURLOPT_USERAGENT, kAgente);
    // Se pide el cuerpo sin codificar, pero lo que el servidor declare en
    // Content-Encoding (un PHP que comprime siempre) se decodifica igual.
    curl_easy_setopt(curl_, CURLOPT_ACCEPT_ENCODING, "identity");
    curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYHOST, 0L);
    curl_easy_setopt(curl_, CURLOPT_PROXY, "");
    curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, plazos.conexionSegundos);
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_LIMIT, plazos.velocidadMinimaBytes);
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_TIME, plazos.velocidadSegundos);
    curl_easy_setopt(curl_, CURLOPT_TIMEOUT_MS, plazoMs);
    curl_easy_setopt(curl_, CURLOPT_HEADERFUNCTION, &Transferencia::AlRecibirCabecera);
    curl_easy_setopt(curl_, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &Transferencia::AlRecibirDatos);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl_, CURLOPT_XFERINFOFUNCTION, &Transferencia::AlProgresar);
    curl_easy_setopt(curl_, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(curl_, CURLOPT_NOPROGRESS, 0L);
    AgregarCabecera("Accept: text/html, */*");
}

void Transferencia::AgregarCabecera(const char* cabecera) {
    curl_slist* lista = curl_slist_append(cabeceras_, cabecera);
    if (!lista) throw ErrorAplicacion(QStringLiteral("Sin memoria para la petición HTTP"));
    cabeceras_ = lista;
}

void Transferencia::PrepararMultipart() {
    if (partes_) return;
    partes_ = curl_mime_init(curl_);
    if (!partes_) throw ErrorAplicacion(QStringLiteral("Sin memoria para la petición HTTP"));
    curl_easy_setopt(curl_, CURLOPT_FOLLOWLOCATION, 0L);
}

void Transferencia::AgregarParte(const ParteMultipart& parte) {
    PrepararMultipart();
    curl_mimepart* mime = curl_mime_addpart(partes_);
    if (!mime) throw ErrorAplicacion(QStringLiteral("Sin memoria para la petición HTTP"));
    Verificar(curl_mime_name(mime, ACp1252(parte.nombre).constData()));
    Verificar(curl_mime_data(mime, parte.contenido.constData(),
                             static_cast<size_t>(parte.contenido.size())));
    if (!parte.nombreArchivo.isEmpty())
        Verificar(curl_mime_filename(mime, ACp1252(parte.nombreArchivo).constData()));
    if (!parte.tipoContenido.isEmpty())
        Verificar(curl_mime_type(mime, ACp1252(parte.tipoContenido).constData()));
}

void Transferencia::VigilarCancelacion(bool& cancelada) {
    cancelada = false;
    cancelada_ = &cancelada;
}

void Transferencia::Verificar(CURLcode codigo) {
    if (codigo != CURLE_OK)
        throw ErrorAplicacion(FraseDelFallo(codigo),
                              TextoDeCurl(error_[0] ? error_ : curl_easy_strerror(codigo)));
}

void Transferencia::Ejecutar() {
    curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, cabeceras_);
    if (partes_) curl_easy_setopt(curl_, CURLOPT_MIMEPOST, partes_);
    const CURLcode codigo = Realizar();
    try {
        if (excepcion_) std::rethrow_exception(excepcion_);
        if (cancelada_ && *cancelada_) throw PeticionCancelada();
        // Sin línea de estado, el servidor no contestó nada.
        if (codigo != CURLE_OK && lineaEstado_.isEmpty())
            throw ErrorSinRespuesta(FraseDelFallo(codigo),
                                    TextoDeCurl(error_[0] ? error_ : curl_easy_strerror(codigo)));
        Verificar(codigo);
        long estado = 0;
        curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &estado);
        if (estado >= 400) throw ErrorDeEstado(estado, lineaEstado_);
        // Una redirección sin destino no trae la respuesta: no es una respuesta vacía.
        if (estado >= 300 && Redireccion().isEmpty())
            throw ErrorAplicacion(
                QStringLiteral("El servidor respondió con una redirección sin destino (%1). Vuelva "
                               "a intentarlo más tarde y, si vuelve a fallar, avise a soporte "
                               "técnico.")
                    .arg(estado),
                DesdeCp1252(lineaEstado_));
    } catch (...) {
        if (iniciada_ && progreso_.fin) progreso_.fin();
        throw;
    }
    InformarProgreso();
    if (!iniciada_ && progreso_.inicio) progreso_.inicio(0);
    if (progreso_.fin) progreso_.fin();
}

QString Transferencia::Redireccion() const {
    long estado = 0;
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &estado);
    if (estado < 300 || estado >= 400) return {};
    char* destino = nullptr;
    curl_easy_getinfo(curl_, CURLINFO_REDIRECT_URL, &destino);
    return destino ? DesdeCp1252(QByteArray(destino)) : QString();
}

size_t Transferencia::AlRecibirCabecera(char* datos, size_t, size_t largo, void* propia) {
    auto* yo = static_cast<Transferencia*>(propia);
    QByteArray linea(datos, static_cast<qsizetype>(largo));
    // Tras las redirecciones queda la línea de estado de la última respuesta.
    if (linea.startsWith("HTTP/")) {
        if (linea.endsWith('\n')) linea.chop(1);
        if (linea.endsWith('\r')) linea.chop(1);
        yo->lineaEstado_ = linea;
        yo->codificada_ = false;
    } else if (linea.toLower().startsWith("content-encoding:")) {
        const QByteArray codificacion = linea.mid(17).trimmed().toLower();
        yo->codificada_ = !codificacion.isEmpty() && codificacion != "identity";
    }
    return largo;
}

size_t Transferencia::AlRecibirDatos(char* datos, size_t, size_t largo, void* propia) {
    auto* yo = static_cast<Transferencia*>(propia);
    try {
        yo->escribir_(datos, largo);
        yo->cuenta_ += static_cast<int64_t>(largo);
        return largo;
    } catch (...) {
        // Nada cruza libcurl: la excepción se guarda y se relanza cuando la
        // transferencia vuelve.
        yo->excepcion_ = std::current_exception();
        return 0;
    }
}

// La petición bloquea el hilo de las ventanas: procesar sus eventos cada tanto las
// mantiene pintadas y atendidas mientras se espera al servidor.
void Transferencia::AtenderEventos() {
    const bool toca = !ultimosEventos_.isValid() || ultimosEventos_.hasExpired(kIntervaloEventosMs);
    if (QCoreApplication::instance() && toca) {
        QCoreApplication::processEvents();
        ultimosEventos_.start();
    }
}

// Mientras el servidor no manda nada libcurl llama a AlProgresar una vez por segundo: la
// espera se hace aquí, de a kIntervaloEventosMs, con los eventos atendidos entre una y
// otra. Lo cancelado o fallado en ellos corta la transferencia.
CURLcode Transferencia::Realizar() {
    CURLM* multi = curl_multi_init();
    if (!multi || curl_multi_add_handle(multi, curl_) != CURLM_OK) {
        curl_multi_cleanup(multi);
        throw ErrorAplicacion(QStringLiteral("No se pudo crear la conexión HTTP"));
    }
    CURLcode codigo = CURLE_ABORTED_BY_CALLBACK;
    int activas = 1;
    while (activas > 0) {
        if (curl_multi_perform(multi, &activas) != CURLM_OK) {
            codigo = CURLE_FAILED_INIT;
            break;
        }
        if (activas == 0) break;
        curl_multi_poll(multi, nullptr, 0, static_cast<int>(kIntervaloEventosMs), nullptr);
        try {
            AtenderEventos();
        } catch (...) {
            excepcion_ = std::current_exception();
        }
        if (excepcion_ || (cancelada_ && *cancelada_)) break;
    }
    int restantes = 0;
    while (const CURLMsg* mensaje = curl_multi_info_read(multi, &restantes))
        if (mensaje->msg == CURLMSG_DONE) codigo = mensaje->data.result;
    curl_multi_remove_handle(multi, curl_);
    curl_multi_cleanup(multi);
    return codigo;
}

int Transferencia::AlProgresar(void* propia, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* yo = static_cast<Transferencia*>(propia);
    try {
        yo->AtenderEventos();
        // Lo cancelado en esos eventos no sigue: ni una respuesta que ya llegó cuenta.
        if (yo->cancelada_ && *yo->cancelada_) return 1;
        yo->InformarProgreso();
        return 0;
    } catch (...) {
        yo->excepcion_ = std::current_exception();
        return 1;
    }
}

// Solo los bytes del cuerpo de la respuesta final llegan a AlRecibirDatos (libcurl
// descarta el de las redirecciones), así que el total anunciado es el suyo.
void Transferencia::InformarProgreso() {
    if (cuenta_ == 0 || cuenta_ == informada_) return;
    if (!iniciada_) {
        iniciada_ = true;
        curl_off_t total = -1;
        curl_easy_getinfo(curl_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
        if (progreso_.inicio) progreso_.inicio(total > 0 && !codificada_ ? total : 0);
    }
    informada_ = cuenta_;
    if (progreso_.avance) progreso_.avance(cuenta_);
}

void ExigirRedireccionPermitida(const QString& desde, const QString& hacia) {
    if (RedireccionDelEnvioPermitida(desde, hacia)) return;
    const QUrl destino(hacia);
    throw ErrorAplicacion(
        QStringLiteral("El servidor pidió enviar los datos a otra dirección (%1). Por seguridad "
                       "no se enviaron.")
            .arg(destino.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemovePath |
                                         QUrl::RemoveQuery | QUrl::RemoveFragment)),
        QStringLiteral("Redirección del envío rechazada: %1 -> %2").arg(desde, hacia));
}

}  // namespace

// Otro puerto del mismo host es otro servidor (otro programa, quizá de otro dueño), y
// de https a http los datos irían sin cifrar: solo el mismo origen, o el paso de http
// a https en el mismo host, del puerto 80 al 443 o en el mismo puerto escrito.
bool RedireccionDelEnvioPermitida(const QString& desde, const QString& hacia) {
    const QUrl origen(desde);
    const QUrl destino(hacia);
    const QString esquemaOrigen = origen.scheme().toLower();
    const QString esquemaDestino = destino.scheme().toLower();
    const bool mismoHost = !destino.host().isEmpty() &&
                           destino.host().compare(origen.host(), Qt::CaseInsensitive) == 0;
    if (!mismoHost) return false;
    const auto puerto = [](const QUrl& url, const QString& esquema) {
        return url.port(esquema == QLatin1String("https") ? 443 : 80);
    };
    const int puertoOrigen = puerto(origen, esquemaOrigen);
    const int puertoDestino = puerto(destino, esquemaDestino);
    if (esquemaOrigen == esquemaDestino) return puertoOrigen == puertoDestino;
    if (esquemaOrigen != QLatin1String("http") || esquemaDestino != QLatin1String("https"))
        return false;
    return (puertoOrigen == 80 && puertoDestino == 443) ||
           (origen.port() != -1 && origen.port() == destino.port());
}

QByteArray UrlParaPedir(const QByteArray& url) {
    // Sin las funciones de <cctype>: dependen del idioma del proceso.
    const auto esHexadecimal = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    };
    const auto queda = [&](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               QByteArrayView("-._~/?#[]@:!$&'()*+,;=").contains(c);
    };
    QByteArray pedida;
    pedida.reserve(url.size());
    for (qsizetype i = 0; i < url.size(); ++i) {
        const char c = url[i];
        const bool yaCodificado = c == '%' && i + 2 < url.size() && esHexadecimal(url[i + 1]) &&
                                  esHexadecimal(url[i + 2]);
        if (queda(c) || yaCodificado) {
            pedida += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            pedida += '%';
            pedida += "0123456789ABCDEF"[byte >> 4];
            pedida += "0123456789ABCDEF"[byte & 0x0F];
        }
    }
    return pedida;
}

QByteArray ClienteHttp::Get(const QString& url, PlazoTotal plazo) {
    const long segundos =
        plazo == PlazoTotal::ConsultaDeInicio ? PlazosHttpActuales().consultaDeInicioSegundos : 0;
    return Pedir(url, segundos * 1000);
}

QByteArray ClienteHttp::Get(const QString& url, const PlazoCompartido& plazo) {
    const long restante = static_cast<long>(plazo.Restante().count());
    if (restante == 0)
        throw ErrorSinRespuesta(FraseDelFallo(CURLE_OPERATION_TIMEDOUT),
                                QStringLiteral("Sin tiempo para pedir %1").arg(url));
    return Pedir(url, restante);
}

QByteArray ClienteHttp::Pedir(const QString& url, long plazoMs) {
    QByteArray cuerpo;
    Transferencia peticion(
        url, progreso_,
        [&](const char* datos, size_t largo) {
            if (limiteBytes_ > 0 && cuerpo.size() + static_cast<int64_t>(largo) > limiteBytes_)
                throw ErrorAplicacion(QStringLiteral("La respuesta supera los %1 bytes permitidos")
                                          .arg(limiteBytes_));
            cuerpo.append(datos, static_cast<qsizetype>(largo));
        },
        plazoMs);
    peticion.VigilarCancelacion(cancelada_);
    peticion.AgregarCabecera("Content-Type: text/html");
    peticion.Ejecutar();
    return cuerpo;
}

void ClienteHttp::GetArchivo(const QString& url, const QString& archivo) {
    // Si algo falla antes de Confirmar, el temporal se descarta y el archivo
    // anterior queda intacto.
    ArchivoSeguro destino(archivo);
    destino.Abrir();
    Transferencia peticion(url, progreso_, [&](const char* datos, size_t largo) {
        destino.Escribir(datos, static_cast<qint64>(largo));
    });
    peticion.VigilarCancelacion(cancelada_);
    peticion.AgregarCabecera("Content-Type: text/html");
    peticion.Ejecutar();
    destino.Confirmar();
}

QByteArray ClienteHttp::PostMultipart(const QString& url, const QList<ParteMultipart>& partes) {
    QString destino = url;
    for (long redirecciones = 0;; ++redirecciones) {
        QByteArray cuerpo;
        Transferencia peticion(destino, progreso_, [&cuerpo](const char* datos, size_t largo) {
            cuerpo.append(datos, static_cast<qsizetype>(largo));
        });
        peticion.VigilarCancelacion(cancelada_);
        peticion.PrepararMultipart();
        for (const ParteMultipart& parte : partes) peticion.AgregarParte(parte);
        peticion.Ejecutar();
        const QString siguiente = peticion.Redireccion();
        if (siguiente.isEmpty()) return cuerpo;
        if (redirecciones >= kRedireccionesMaximas)
            throw ErrorAplicacion(
                QStringLiteral("El servidor redirigió el envío demasiadas veces."));
        ExigirRedireccionPermitida(destino, siguiente);
        destino = siguiente;
    }
}
