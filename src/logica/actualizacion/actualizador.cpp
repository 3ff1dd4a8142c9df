#include "logica/actualizacion/actualizador.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>

#include "core/archivoSeguro.h"
#include "core/cp1252.h"
#include "core/errores.h"
#include "core/funciones.h"
#include "core/mensajes.h"
#include "core/registros.h"
#include "core/respuestaServidor.h"
#include "logica/actualizacion/comparacionArchivos.h"
#include "logica/actualizacion/configLanzador.h"
#include "logica/actualizacion/mapping_xml.h"
#include "logica/actualizacion/programaAbierto.h"
#include "logica/actualizacion/sistemaLanzador.h"

const QString kConfigNoVerificada = QStringLiteral(
    "No se pudo localizar uno de los archivos necesarios para el funcionamiento de la "
    "aplicación. \rPor favor cierre la aplicación e intente nuevamente.");

namespace {

const QString kTituloPorOmision = QStringLiteral("Tarvinex E-Commerce");

// El motivo de una respuesta de error: lo que está entre "<p>" y "</p>"; sin ese
// par, la respuesta entera.
QString MotivoDeError(const QByteArray& respuesta) {
    const qsizetype inicio = respuesta.indexOf("<p>");
    const qsizetype fin = respuesta.indexOf("</p>");
    if (inicio < 0 || fin < inicio + 3) return DesdeCp1252(respuesta.trimmed());
    return DesdeCp1252(respuesta.mid(inicio + 3, fin - inicio - 3));
}

// El tamaño listado, si es un entero entre 0 y el máximo.
std::optional<int64_t> Tamanio(const QString& texto, int64_t maximo) {
    bool correcto = false;
    const qint64 valor = texto.trimmed().toLongLong(&correcto);
    if (!correcto || valor < 0 || valor > maximo) return std::nullopt;
    return valor;
}

// El tamaño más grande que se admite para cada archivo de una lista: la suma de
// todos cabe siempre en el total, sea cual sea el orden, así que un tamaño enorme
// no puede llenar el total y dejar fuera a los que le siguen.
int64_t TamanioMaximo(qsizetype cantidad) {
    return std::numeric_limits<int64_t>::max() / std::max<qsizetype>(cantidad, 1);
}

bool EsHttp(const QString& url) {
    const QString esquema = QUrl(url).scheme().toLower();
    return esquema == QLatin1String("http") || esquema == QLatin1String("https");
}

QString Kbytes(int64_t bytes) { return QString::number(bytes / 1024); }

}  // namespace

QString NombreTemporal(const QString& nombre) {
    const qsizetype punto = nombre.lastIndexOf(QLatin1Char('.'));
    if (punto < 0) return nombre + QStringLiteral("_temp");
    return nombre.left(punto) + QStringLiteral("_temp") + nombre.mid(punto);
}

QString NombreAccesoEscritorio(const QString& titulo) {
    QString nombre = titulo;
    nombre.remove(QLatin1Char('/')).remove(QLatin1Char('\\')).remove(QChar(0));
    return nombre.isEmpty() ? kTituloPorOmision : nombre;
}

namespace {
// Valor de una clave de un archivo .desktop.
QString EscaparValor(QString valor) {
    valor.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    valor.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    valor.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    valor.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    return valor;
}

// Un argumento de "Exec" entre comillas, y "%" doblado: no es un código de campo.
QString ArgumentoExec(const QString& argumento) {
    QString entre;
    for (const QChar c : argumento) {
        if (QStringLiteral("\"`$\\").contains(c)) entre += QLatin1Char('\\');
        entre += c;
    }
    return EscaparValor(QLatin1Char('"') + entre + QLatin1Char('"'))
        .replace(QLatin1Char('%'), QLatin1String("%%"));
}
}  // namespace

QByteArray ContenidoAccesoEscritorio(const QString& nombre, const QString& ejecutable,
                                     const QString& icono) {
    const QString contenido =
        QStringLiteral(
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=%1\n"
            "Exec=%2\n"
            "Icon=%3\n"
            "Terminal=false\n")
            .arg(EscaparValor(nombre), ArgumentoExec(ejecutable), EscaparValor(icono));
    return contenido.toUtf8();
}

Actualizador::Actualizador(PantallaLanzador& pantalla) : pantalla_(pantalla) {
    cliente_.FijarProgreso(ProgresoHttp{[this](int64_t total) { AlIniciarTransferencia(total); },
                                        [this](int64_t cuenta) { AlAvanzar(cuenta); },
                                        {}});
}

QString Actualizador::ArchivoConfig() const {
    return DirectorioAplicacion() + QStringLiteral("config.xml");
}

void Actualizador::MostrarEstado(const QString& texto, bool soloDetalle) {
    pantalla_.MostrarEstado(texto, soloDetalle);
}

QString Actualizador::LeerValorXML(const QString& ruta, const QString& archivo) {
    if (!QFileInfo::exists(archivo)) return {};
    LineasConfig = LineasDeTexto(LeerArchivoEntero(archivo));
    return LeerValorLineas(ruta, LineasConfig);
}

void Actualizador::DerivarNombres() {
    ejecutableEscrito_ =
        LeerValorXML(QStringLiteral("datos\\lanzador\\Ejecutable"), ArchivoConfig());
    NombreEjecutable = ejecutableEscrito_.toLower();
    EjecutableTemporal = NombreTemporal(NombreEjecutable);
}

void Actualizador::PonerTitulo() {
    titulo_ = LeerValorXML(QStringLiteral("datos\\lanzador\\nomAplicacion"), ArchivoConfig());
    QCoreApplication::setApplicationName(titulo_);
    pantalla_.MostrarTitulo(titulo_);
}

bool Actualizador::Crear() {
    try {
        DerivarNombres();
        ReemplazarEjecutable();
        BytesRecibidos = 0;
        TotalBytes = 0;
        NuevoEjecutable = false;
        PonerTitulo();
        return true;
    } catch (const std::exception& e) {
        InformarFallo(e);
        return false;
    }
}

// Corriendo como el ejecutable temporal: el temporal toma el nombre del viejo (el
// del archivo que coincide sin distinguir mayúsculas; si no hay ninguno, el de
// "Ejecutable" tal como está escrito). Un solo rename(2) lo reemplaza: en ningún
// momento falta el ejecutable, y si el cambio falla el viejo queda como estaba.
void Actualizador::ReemplazarEjecutable() {
    const QString enCurso = SistemaLanzadorActual().EjecutableEnCurso();
    if (QFileInfo(enCurso).fileName().toLower() != EjecutableTemporal) return;
    const QString carpeta = DirectorioAplicacion();
    QString destino = ResolverSinMayusculas(carpeta, NombreEjecutable);
    if (!QFileInfo::exists(destino)) destino = carpeta + ejecutableEscrito_;
    if (::rename(QFile::encodeName(enCurso).constData(), QFile::encodeName(destino).constData()) ==
        0)
        return;
    const int error = errno;
    throw ErrorConTextoPropio(
        QStringLiteral("Se registraron problemas al intentar renombrar el archivo %1. "
                       "Por favor reinicie la aplicación")
            .arg(enCurso),
        QString::fromLocal8Bit(std::strerror(error)));
}

FinLanzador Actualizador::ActualizarArchivos() {
    try {
        PrepararConfig();
        TotalBytes = CompararArchivos();
        if (TotalBytes > 0) BajarArchivos();
    } catch (const std::exception& e) {
        InformarFallo(e);
        return FinLanzador::Fallo;
    }
    CrearAccesoEscritorio();
    if (NuevoEjecutable) {
        Reiniciar();
        return FinLanzador::Reinicio;
    }
    PonerTitulo();
    return FinLanzador::Exito;
}

// El arranque termina con este fallo: el motivo queda en "Errores.log" y el usuario ve
// por qué no se abre el programa.
void Actualizador::InformarFallo(const std::exception& error) {
    RegistrarError(error);
    if (dynamic_cast<const ErrorConTextoPropio*>(&error)) {
        MensajeError(TextoExcepcion(error));
        return;
    }
    MensajeError(QStringLiteral("No se pudo actualizar el programa.\r") +
                 CausaError::DeExcepcion(error).ParaCaja());
}

namespace {
// Una respuesta a config.xml que no pasa la regla de su MD5.
class ConfigRechazada : public ErrorAplicacion {
    using ErrorAplicacion::ErrorAplicacion;
};
}  // namespace

// Sin respuesta o con una que no verifica, la copia local verificada alcanza; del
// motivo solo queda registro cuando la respuesta no verificó. Sin copia verificada,
// lanza.
void Actualizador::PrepararConfig() {
    MostrarEstado(QStringLiteral("Descargando archivo de configuración"));
    pantalla_.MoverBarra(0);
    try {
        DescargarConfig();
    } catch (const ConfigRechazada& rechazo) {
        pantalla_.MostrarRecibido(QString());
        if (!ConfigLocalVerificada()) throw ErrorConTextoPropio(kConfigNoVerificada);
        RegistrarError(rechazo);
        return;
    } catch (const std::exception&) {
        pantalla_.MostrarRecibido(QString());
        if (!ConfigLocalVerificada()) throw;
        return;
    }
    pantalla_.MostrarRecibido(QString());
    if (!ConfigLocalVerificada()) throw ErrorConTextoPropio(kConfigNoVerificada);
}

bool Actualizador::ConfigLocalVerificada() {
    const QString archivo = ArchivoConfig();
    if (!QFileInfo::exists(archivo)) return false;
    return VerificarConfig(archivo, LeerValorXML(QStringLiteral("MD5XML"), archivo));
}

// La respuesta se verifica antes de tocar "config.xml": una que no pasa la regla
// del MD5 deja el archivo anterior como estaba y lanza ConfigRechazada. Sin respuesta
// (o con una de error, o si no se pudo guardar) lanza el error con su motivo.
void Actualizador::DescargarConfig() {
    // Lo que un servidor PHP escribe antes (marca de orden, líneas vacías, sus
    // avisos) correría las líneas del encabezado; el final cuenta para el MD5.
    const QByteArray respuesta = DatosRespuesta(cliente_.Get(UrlLanzador()));
    if (respuesta.toLower().contains("error|")) throw ErrorAplicacion(MotivoDeError(respuesta));
    const QByteArray texto = ConFinesCrLf(respuesta);
    LineasConfig = LineasDeTexto(texto);
    const QString md5 = LeerValorLineas(QStringLiteral("MD5XML"), LineasConfig);
    const QByteArray cuerpo = CuerpoConfig(texto);
    if (LineasConfig.isEmpty() || !VerificarCuerpo(cuerpo, md5))
        throw ConfigRechazada(QStringLiteral("La configuración recibida no coincide con su MD5 %1 "
                                             "(la recibida tiene %2)")
                                  .arg(md5, Md5Texto(cuerpo)));
    EscribirArchivoSeguro(ArchivoConfig(), texto);
    DerivarNombres();
}

bool Actualizador::VerificarConfig(const QString& archivo, const QString& md5) {
    if (LineasConfig.isEmpty()) return false;
    return VerificarCuerpo(CuerpoConfig(LeerArchivoEntero(archivo)), md5);
}

bool Actualizador::VerificarCuerpo(const QByteArray& cuerpo, const QString& md5) {
    return Md5CubreCuerpo(cuerpo, md5);
}

int64_t Actualizador::CompararArchivos() {
    UrlsDescarga.clear();
    CarpetasDescarga.clear();
    Md5Descarga.clear();
    CantidadArchivos = 0;
    pantalla_.OcultarBarra();
    LineasConfig.clear();
    // La lista se lee en memoria, de una pasada, y cada archivo se compara en otros
    // hilos mientras tanto. La ventana se atiende cada tanto y no por archivo: en una
    // lista larga atenderla costaría más que comparar.
    ComparacionArchivos comparacion(DirectorioAplicacion());
    QElapsedTimer desdeAtencion;
    desdeAtencion.start();
    pantalla_.ProcesarPendientes();
    RecorrerArchivosXML(SinEncabezado(LeerArchivoEntero(ArchivoConfig())), ArchivoConfig(),
                        [&](DatosArchivoXML&& archivo) {
                            comparacion.Agregar(std::move(archivo));
                            if (!desdeAtencion.hasExpired(comparacion.kIntervaloAtencionMs)) return;
                            pantalla_.ProcesarPendientes();
                            desdeAtencion.restart();
                        });
    comparacion.Esperar([this] { pantalla_.ProcesarPendientes(); });
    const int64_t maximo = TamanioMaximo(comparacion.Cantidad());
    int64_t total = 0;
    for (qsizetype i = 0; i < comparacion.Cantidad(); ++i)
        AgregarDescarga(comparacion.Archivo(i), comparacion.Resultado(i), maximo, total);
    pantalla_.TerminarEspera();
    return total;
}

void Actualizador::AgregarDescarga(const DatosArchivoXML& archivo,
                                   const ArchivoComparado& comparado, int64_t maximo,
                                   int64_t& total) {
    if (comparado.estado == EstadoLocal::Fallo) std::rethrow_exception(comparado.fallo);
    if (comparado.estado == EstadoLocal::Ilegible)
        throw ErrorAplicacion(
            QStringLiteral("No se pudo leer el archivo \"%1\"").arg(comparado.ruta));
    if (comparado.estado == EstadoLocal::Igual) return;
    if (comparado.esBase && comparado.estado != EstadoLocal::Falta &&
        comparado.estado != EstadoLocal::Otro)
        return;
    const QString url = archivo.nombre.trimmed();
    // Un tamaño que no es un tamaño deja fuera solo a su archivo.
    const std::optional<int64_t> tamanio = Tamanio(archivo.tamanio, maximo);
    if (!tamanio) {
        const QString texto = QStringLiteral("El archivo %1 tiene un tamaño no válido: \"%2\"")
                                  .arg(url, archivo.tamanio.trimmed());
        MostrarEstado(texto, true);
        RegistrarError(texto);
        return;
    }
    UrlsDescarga.append(url);
    CarpetasDescarga.append(archivo.path);
    Md5Descarga.append(archivo.valor_MD5.trimmed());
    ++CantidadArchivos;
    total += *tamanio;
}

// Una descarga que falla se muestra en el estado y se pregunta: terminar la corrida
// (lanza el error de la descarga) o seguir sin los archivos que faltan.
void Actualizador::BajarArchivos() {
    pantalla_.MoverBarra(0);
    for (int i = 0; i < UrlsDescarga.size(); ++i) {
        QString nombre = NombreDeUrl(UrlsDescarga.at(i));
        const bool esEjecutable = nombre.toLower() == NombreEjecutable;
        if (esEjecutable) nombre = EjecutableTemporal;
        MostrarEstado(QStringLiteral("Descargando actualización: %1 de %2.")
                          .arg(i + 1)
                          .arg(CantidadArchivos));
        BytesArchivoActual = 0;
        QString destino;
        try {
            destino = BajarArchivo(i, nombre);
        } catch (const std::exception& e) {
            // Todo fallo de una descarga queda en el registro con su archivo: la línea de
            // estado lo muestra y la pregunta no lo nombra.
            RegistrarError(QStringLiteral("No se pudo bajar el archivo %1 de %2: ")
                               .arg(NombreDeUrl(UrlsDescarga.at(i)), UrlsDescarga.at(i)),
                           e);
            MostrarEstado(TextoExcepcion(e));
            if (pantalla_.Preguntar()) throw;
            break;  // los demás esperan al próximo arranque
        }
        if (esEjecutable) {
            // El nuevo toma los permisos del que va a reemplazar.
            DarPermisosDeEjecutable(
                destino, ResolverSinMayusculas(DirectorioAplicacion(), NombreEjecutable));
            temporalBajado_ = destino;
            NuevoEjecutable = true;
        }
    }
    pantalla_.MostrarRecibido(QString());
}

// Devuelve dónde quedó el archivo; lanza si la ruta o la dirección no se aceptan, o si
// la descarga o la escritura fallan.
QString Actualizador::BajarArchivo(int indice, const QString& nombre) {
    const QString& url = UrlsDescarga.at(indice);
    const QString destino = RutaLocal(CarpetasDescarga.at(indice), nombre);
    if (!EsHttp(url))
        throw ErrorAplicacion(QStringLiteral("La dirección \"%1\" no es http ni https").arg(url));
    // Lo bajado se comprueba antes de tocar el archivo de la carpeta.
    const QByteArray cuerpo = cliente_.Get(url);
    ControlarMD5(cuerpo, destino, indice);
    QDir().mkpath(QFileInfo(destino).absolutePath());
    EscribirArchivoSeguro(destino, cuerpo);
    return destino;
}

// Unos bytes que no dan el MD5 listado son una descarga fallida, como un 404, y
// quedan en el registro como ella, con las dos sumas. Sin MD5 listado no hay con
// qué comparar: lo bajado se guarda (y se vuelve a bajar en cada arranque).
void Actualizador::ControlarMD5(const QByteArray& cuerpo, const QString& archivo, int indice) {
    const QString& md5 = Md5Descarga.at(indice);
    if (md5.isEmpty()) return;
    const QString recibido = Md5Texto(cuerpo);
    if (recibido == md5.toUpper()) return;
    const QString texto =
        QStringLiteral(
            "El archivo %1 descargado de %2 no coincide con su MD5 %3 (el recibido "
            "tiene %4)")
            .arg(archivo, UrlsDescarga.at(indice), md5, recibido);
    throw ErrorAplicacion(texto);
}

void Actualizador::CrearAccesoEscritorio() {
    try {
        const QString carpeta = DirectorioAplicacion();
        QString ejecutable = ResolverSinMayusculas(carpeta, NombreEjecutable);
        if (!QFileInfo(ejecutable).isFile()) ejecutable = carpeta + ejecutableEscrito_;
        if (ejecutableEscrito_.isEmpty()) ejecutable = SistemaLanzadorActual().EjecutableEnCurso();
        const QString nombre = NombreAccesoEscritorio(titulo_);
        const QString escritorio = SistemaLanzadorActual().CarpetaEscritorio();
        QDir().mkpath(escritorio);
        const QString archivo = escritorio + nombre + QStringLiteral(".desktop");
        EscribirArchivoSeguro(
            archivo,
            ContenidoAccesoEscritorio(nombre, ejecutable, carpeta + QStringLiteral("icono.ico")));
        DarPermisoEjecucion(archivo);
    } catch (const std::exception& e) {
        // Sin acceso en el escritorio el programa funciona igual.
        RegistrarError(e);
    }
}

void Actualizador::Reiniciar() {
    MostrarMensaje(
        TipoMensaje::Informacion,
        QStringLiteral("Se ha bajado una nueva versión.\rLa Aplicación se va a reiniciar."));
    // El candado del programa se suelta antes: el nuevo lo toma al arrancar.
    SoltarProgramaAbierto();
    if (SistemaLanzadorActual().Iniciar(temporalBajado_, {})) return;
    InformarError(QStringLiteral("No se pudo iniciar el programa %1").arg(temporalBajado_),
                  QString());
}

void Actualizador::AlIniciarTransferencia(int64_t total) {
    maximoBarra_ = TotalBytes > 0 ? TotalBytes : total;
    pantalla_.MostrarBarra(maximoBarra_);
}

void Actualizador::AlAvanzar(int64_t cuenta) {
    if (TotalBytes <= 0) {
        pantalla_.MostrarRecibido(QStringLiteral("%1 de %2 bytes").arg(cuenta).arg(maximoBarra_));
        pantalla_.MoverBarra(cuenta);
        return;
    }
    BytesRecibidos += cuenta - BytesArchivoActual;
    BytesArchivoActual = cuenta;
    pantalla_.MostrarRecibido(
        QStringLiteral("%1 de %2 Kbytes").arg(Kbytes(BytesRecibidos), Kbytes(maximoBarra_)));
    pantalla_.MoverBarra(BytesRecibidos);
}
