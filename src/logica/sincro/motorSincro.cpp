#include "logica/sincro/motorSincro.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>

#include "core/ModuloBase.h"
#include "core/archivoSeguro.h"
#include "core/candadoArchivo.h"
#include "core/causasFallo.h"
#include "core/cp1252.h"
#include "core/errores.h"
#include "core/funciones.h"
#include "core/generalIni.h"
#include "core/mensajes.h"
#include "core/registros.h"
#include "core/respuestaServidor.h"
#include "logica/sincro/valoresSincro.h"

namespace {

constexpr qint64 kPulsoMs = 50;
constexpr std::chrono::milliseconds kPasoBloqueo{100};
constexpr qint64 kLimiteArchivoChico = 102400;
const QString kSeccion = QStringLiteral("general");
const QString kClaveFecha = QStringLiteral("last_sincro");
const QString kSinDato = QStringLiteral("---");

// La entrada de una tabla en Tablas, con la letra de su transferencia.
QString Entrada(const char* tabla, TransferenciaTabla transferencia, const char* titulo) {
    return QStringLiteral("%1;%2;%3")
        .arg(QLatin1String(tabla), QString(QLatin1Char(char(transferencia))),
             QLatin1String(titulo));
}

QStringList TablasDescarga() {
    using enum TransferenciaTabla;
    return {Entrada("productos", SoloBajada, "Productos"),
            Entrada("clientes", SoloBajada, "Clientes"),
            Entrada("clientes_cc", SoloBajada, "Clientes CC"),
            Entrada("descuentos", SoloBajada, "Descuentos"),
            Entrada("descuentos_acumulados", SoloBajada, "Descuentos Adicionales")};
}

QStringList TablasPedidos() {
    using enum TransferenciaTabla;
    return {Entrada("cd_pedidos", SubidaYBajada, "Pedidos"),
            Entrada("cd_detalle_pedidos", SubidaYBajada, "Detalle Pedidos")};
}

QStringList TablasDelTipo(TipoSincro tipo, const QString& codigoCliente) {
    switch (tipo) {
        case TipoSincro::Silenciosa:
            if (codigoCliente.isEmpty()) return {};
            return {Entrada("cd_consultas", TransferenciaTabla::SoloSubida, "Consultas")};
        case TipoSincro::Descarga:
            return TablasDescarga();
        case TipoSincro::EnvioPedidos:
            return TablasDescarga() + TablasPedidos();
    }
    return {};
}

// Los archivos que la corrida deja en su carpeta temporal para una tabla: la
// bajada y lo extraído de ella, el archivo a subir y su comprimido.
QStringList ArchivosDeTabla(const QString& tabla) {
    const QString subida = tabla + QStringLiteral("up");
    return {tabla, tabla + QStringLiteral(".gz"), subida, subida + QStringLiteral(".gz")};
}

QByteArray SinBarraFinal(const QString& carpeta) {
    QByteArray nativa = QFile::encodeName(carpeta);
    while (nativa.size() > 1 && nativa.endsWith('/')) nativa.chop(1);
    return nativa;
}

bool EsEnlace(const QString& carpeta) {
    struct stat datos {};
    return lstat(SinBarraFinal(carpeta).constData(), &datos) == 0 && S_ISLNK(datos.st_mode);
}

// Borra de `carpeta` los archivos comunes y los enlaces con esos nombres (también los de solo
// lectura) y los temporales abandonados de sus escrituras. Nada más: los demás
// archivos y las subcarpetas quedan, y nada se borra a través de un enlace, tampoco
// si la carpeta misma lo es. Lanza si alguno no se puede borrar.
void BorrarArchivosPropios(const QString& carpeta, const QStringList& nombres) {
    const int descriptor =
        open(SinBarraFinal(carpeta).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) return;
    int error = 0;
    QString fallido;
    for (const QString& nombre : nombres) {
        const QByteArray nativo = QFile::encodeName(nombre);
        struct stat datos {};
        // Un enlace con uno de esos nombres se borra él (nunca lo que señala): si quedara,
        // la corrida escribiría a través de él en un archivo del usuario.
        if (fstatat(descriptor, nativo.constData(), &datos, AT_SYMLINK_NOFOLLOW) != 0 ||
            !(S_ISREG(datos.st_mode) || S_ISLNK(datos.st_mode)))
            continue;
        if (unlinkat(descriptor, nativo.constData(), 0) != 0 && errno != ENOENT && error == 0) {
            error = errno;
            fallido = nombre;
        }
    }
    close(descriptor);
    BorrarTemporalesAbandonados(carpeta);
    if (error != 0)
        throw ErrorDeSistema(
            QStringLiteral("No se pudo borrar el archivo %1").arg(carpeta + fallido), error);
}

}  // namespace

TransferenciaTabla TransferenciaDeLetra(const QString& letra) {
    if (letra == QLatin1String("B")) return TransferenciaTabla::SoloBajada;
    if (letra == QLatin1String("S")) return TransferenciaTabla::SoloSubida;
    return TransferenciaTabla::SubidaYBajada;
}

MotorSincro::MotorSincro(InformeSincro& informe, TdmBase& modulo)
    : informe_(informe), modulo_(modulo) {
    PrepararProgresoHttp();
}

void MotorSincro::PrepararProgresoHttp() {
    ProgresoHttp progreso;
    progreso.inicio = [this](int64_t total) {
        maximoHttp_ = total;
        informe_.ProgresoRegistros(0, total);
        informe_.Atender();
        ultimoPulso_.restart();
    };
    progreso.avance = [this](int64_t cuenta) { Avanzar(cuenta, maximoHttp_); };
    progreso.fin = [this] {
        informe_.ProgresoRegistros(maximoHttp_, maximoHttp_);
        informe_.Atender();
        ultimoPulso_.restart();
    };
    IdHTTP1.FijarProgreso(std::move(progreso));
}

void MotorSincro::Preparar(TipoSincro tipo) {
    Modo = tipo;
    FechaUltSincro = LeerIni(ArchivoGeneralIni(), kSeccion, kClaveFecha, QString());
    Tablas = TablasDelTipo(tipo, modulo_.CodigoCliente);
    Libre = true;
    UrlBase = UrlServidor();
}

QString MotorSincro::CarpetaTemporal() { return DirectorioAplicacion() + QStringLiteral("Temp/"); }

QString MotorSincro::Consulta() const {
    return QStringLiteral("/sync_cd/sync.server.php?version=1");
}

BaseDatos& MotorSincro::Base() { return modulo_.zcBase; }

QString MotorSincro::ArchivoBloqueo() {
    return DirectorioAplicacion() + QStringLiteral("sincro.lock");
}

bool MotorSincro::Correr() {
    if (!Libre) return false;
    informe_.LimpiarRegistro();
    informe_.MostrarTabla(kSinDato);
    informe_.MostrarPaso(kSinDato);
    informe_.ProgresoTablas(0, 0);
    informe_.ProgresoRegistros(0, 0);
    informe_.Ocupado(true);
    Libre = false;
    CandadoArchivo bloqueo(ArchivoBloqueo());
    const bool exito = TomarBloqueo(bloqueo) && CorrerBloqueada();
    informe_.MostrarTabla(kSinDato);
    informe_.MostrarPaso(kSinDato);
    informe_.ProgresoTablas(0, 0);
    informe_.ProgresoRegistros(0, 0);
    informe_.Ocupado(false);
    Libre = true;
    if (!exito) return false;
    try {
        if (Modo != TipoSincro::Silenciosa) GuardarFechaSincro();
    } catch (const std::exception& e) {
        Reportar(QStringLiteral("Los datos se actualizaron, pero no se pudo guardar la fecha de "
                                "la sincronización por la siguiente causa:\r"),
                 e, Orden::ErroresRegistroCaja);
        return false;
    }
    // Otra corrida no tiene por qué esperar a que se cierre el cuadro.
    bloqueo.Soltar();
    Informar(QStringLiteral("El proceso ha finalizado."));
    return true;
}

// Espera un rato a que termine otra corrida en la misma carpeta; si no termina,
// la corrida falla sin tocar nada. El bloqueo que dejó una caída no detiene.
bool MotorSincro::TomarBloqueo(CandadoArchivo& bloqueo) {
    QElapsedTimer espera;
    espera.start();
    for (;;) {
        const CandadoArchivo::Estado estado = bloqueo.Tomar(std::min(kPasoBloqueo, EsperaBloqueo));
        if (estado == CandadoArchivo::Estado::Tomado) return true;
        if (estado == CandadoArchivo::Estado::SinArchivo) {
            FallarSinComenzar(ErrorDeSistema(
                QStringLiteral("No se pudo crear el archivo %1").arg(ArchivoBloqueo()),
                bloqueo.ErrnoSinArchivo()));
            return false;
        }
        if (espera.elapsed() >= EsperaBloqueo.count()) {
            if (estado == CandadoArchivo::Estado::OcupadoEnOtroEquipo)
                return TomarBloqueoDeOtroEquipo(bloqueo);
            FallarSinComenzar(QStringLiteral(
                "Hay otra sincronización en curso. Intente nuevamente en unos minutos."));
            return false;
        }
        Pulsar();
    }
}

// Desde aquí no se sabe si la corrida de otro equipo sigue viva (una carpeta
// compartida) o si el equipo solo cambió de nombre: el bloqueo lo toma quien mira la
// corrida, si lo pide; la corrida silenciosa nunca.
bool MotorSincro::TomarBloqueoDeOtroEquipo(CandadoArchivo& bloqueo) {
    const QString enCurso =
        QStringLiteral("Hay otra sincronización en curso en el equipo %1.").arg(bloqueo.Equipo());
    const QString texto = enCurso + QStringLiteral(" Intente nuevamente en unos minutos.");
    if (Modo == TipoSincro::Silenciosa) {
        FallarSinComenzar(texto);
        return false;
    }
    if (!MensajePregunta(enCurso + QStringLiteral("\r¿Desea sincronizar de todas formas?"))) {
        RegistrarError(texto);
        informe_.Registrar(texto);
        return false;
    }
    if (bloqueo.TomarDeOtroEquipo()) return true;
    FallarSinComenzar(texto);
    return false;
}

// Como la falla del inicio: registro de errores, registro y cuadro.
void MotorSincro::FallarSinComenzar(const QString& texto) {
    RegistrarError(texto);
    informe_.Registrar(texto);
    Informar(texto);
}

void MotorSincro::FallarSinComenzar(const ErrorAplicacion& error) {
    RegistrarError(error);
    informe_.Registrar(error.Mensaje());
    Informar(error.Mensaje());
}

bool MotorSincro::CorrerBloqueada() {
    // Todo lo que la corrida escribe en su carpeta temporal es suyo: un enlace con uno de
    // sus nombres se reemplaza, nunca se sigue.
    const EnlacesReemplazadosEn enlaces(CarpetaTemporal());
    bool exito = false;
    try {
        VaciarCarpetaTemporal();
        exito = IniciarSincro();
        if (exito) informe_.ProgresoTablas(0, Tablas.size());
        for (int i = 0; exito && i < Tablas.size(); ++i) {
            exito = ProcesarTabla(Tablas.at(i));
            informe_.ProgresoTablas(i + 1, Tablas.size());
        }
    } catch (const std::exception& e) {
        // Errores que ningún paso informa: la corrida termina diciendo por qué.
        Reportar(QStringLiteral("La sincronización se detuvo por la siguiente causa:\r"), e,
                 Orden::ErroresRegistroCaja);
        exito = false;
    }
    try {
        BorrarArchivosPropios(CarpetaTemporal(), ArchivosPropios());
    } catch (const std::exception& e) {
        RegistrarError(e);
    }
    return exito;
}

// Un enlace llevaría los archivos de la corrida, y su limpieza, a otra carpeta que
// puede ser del usuario: la corrida no empieza.
void MotorSincro::VaciarCarpetaTemporal() {
    const QString carpeta = CarpetaTemporal();
    if (EsEnlace(carpeta))
        throw ErrorAplicacion(
            QStringLiteral("No se puede usar la carpeta temporal %1 porque es un enlace a otra "
                           "carpeta.")
                .arg(carpeta));
    if (!QDir().mkpath(carpeta))
        throw ErrorAplicacion(QStringLiteral("No se pudo crear la carpeta %1").arg(carpeta));
    BorrarArchivosPropios(carpeta, ArchivosPropios());
}

// Los de todas las tablas que una corrida puede pasar, no solo los de esta: una
// corrida de otro tipo pudo dejar los suyos.
QStringList MotorSincro::ArchivosPropios() const {
    const QStringList entradas = TablasDelTipo(TipoSincro::EnvioPedidos, QString()) +
                                 TablasDelTipo(TipoSincro::Silenciosa, QStringLiteral("-")) +
                                 Tablas;
    QStringList archivos;
    for (const QString& entrada : entradas)
        archivos += ArchivosDeTabla(ExtraerPalabra(1, entrada, QStringLiteral(";")));
    archivos.removeDuplicates();
    return archivos;
}

bool MotorSincro::ProcesarTabla(const QString& entrada) {
    const QString separador = QStringLiteral(";");
    const QString tabla = ExtraerPalabra(1, entrada, separador);
    const TransferenciaTabla transferencia =
        TransferenciaDeLetra(ExtraerPalabra(2, entrada, separador));
    const QString titulo = ExtraerPalabra(3, entrada, separador);
    const QString texto = QStringLiteral("Procesando la tabla %1.").arg(titulo);
    informe_.MostrarTabla(texto);
    informe_.Registrar(texto);
    QString campos, claves;
    ObtenerCampos(tabla, campos, claves);
    bool exito = true;
    if (transferencia != TransferenciaTabla::SoloBajada) exito = SubirTabla(tabla, campos, claves);
    if (exito && transferencia != TransferenciaTabla::SoloSubida)
        exito = BajarTabla(claves, tabla, campos, transferencia);
    return exito;
}

bool MotorSincro::IniciarSincro() {
    CausaError causa;
    try {
        // Unos pocos bytes: un servidor callado no retiene la corrida más que el plazo.
        const QByteArray recibida = IdHTTP1.Get(UrlBase + Consulta() + QStringLiteral("&mode=1"),
                                                PlazoTotal::ConsultaDeInicio);
        const QString respuesta = DesdeCp1252(TextoRespuesta(recibida));
        const QString separador = QStringLiteral("|");
        if (PalabraPresente(QStringLiteral("OK"), respuesta, separador)) {
            const QString sello = ExtraerPalabra(2, respuesta, separador);
            // Un sello que no es una fecha y hora arruinaría las subidas siguientes.
            if (EsFechaGuardada(ACp1252(sello))) {
                FechaInicio = sello;
                return true;
            }
            causa =
                CausaError(QStringLiteral("la fecha de inicio \"%1\" no es una fecha y hora válida")
                               .arg(sello));
        } else {
            causa = CausaError::DeRespuesta(recibida);
        }
    } catch (const std::exception& e) {
        causa = CausaError::DeExcepcion(e);
    }
    const QString texto = QStringLiteral("No se puede comenzar la sincronización: ");
    RegistrarError(texto + causa.ParaRegistro());
    informe_.Registrar(texto + causa.ParaCaja());
    Informar(texto + causa.ParaCaja());
    return false;
}

void MotorSincro::GuardarFechaSincro() {
    QDir().mkpath(DirectorioAplicacion() + QStringLiteral("Config"));
    GuardarFechaLista(modulo_.FechaServidor);
    EscribirIni(ArchivoGeneralIni(), kSeccion, kClaveFecha, FechaInicio);
}

void MotorSincro::ObtenerCampos(const QString& tabla, QString& campos, QString& claves) {
    MarcarLimpios = true;
    PurgarBorrados = true;
    campos.clear();
    claves.clear();
    if (tabla == QLatin1String("cd_consultas")) {
        campos = QStringLiteral("usuario_cd,fecha,tipo_busqueda,descripcion");
        claves = QStringLiteral("consulta");
        MarcarLimpios = false;
        PurgarBorrados = false;
        return;
    }
    Sentencia consulta(Base(), QStringLiteral("select * from %1 LIMIT 1 , 1").arg(tabla));
    QStringList nombres;
    for (int i = 0; i < consulta.Columnas(); ++i) nombres.append(consulta.NombreColumna(i));
    campos =
        QuitarElemento(nombres.join(QLatin1Char(',')), QStringLiteral("dirty"), QLatin1Char(','));
    if (tabla == QLatin1String("cd_pedidos")) claves = QStringLiteral("pedido,usuario_cd");
    if (tabla == QLatin1String("cd_detalle_pedidos"))
        claves = QStringLiteral("detalle_pedido,usuario_cd");
}

int MotorSincro::NivelCompresion(qint64 tamano) { return tamano <= kLimiteArchivoChico ? 9 : 6; }

void MotorSincro::Informar(const QString& texto) {
    if (Modo != TipoSincro::Silenciosa) MensajeInformacion(texto);
}

void MotorSincro::Reportar(const QString& caja, const std::exception& causa, Orden orden) {
    Reportar(caja, CausaError::DeExcepcion(causa), orden);
}

void MotorSincro::Reportar(const QString& caja, const CausaError& causa, Orden orden) {
    const QString corta = causa.ParaCaja();
    const QString larga = causa.ParaRegistro();
    switch (orden) {
        case Orden::ErroresRegistroCaja:
            RegistrarError(larga);
            informe_.Registrar(corta);
            Informar(caja + corta);
            break;
        case Orden::CajaRegistroErrores:
            Informar(caja + corta);
            informe_.Registrar(corta);
            RegistrarError(larga);
            break;
        case Orden::RegistroCajaErrores:
            informe_.Registrar(corta);
            Informar(caja + corta);
            RegistrarError(larga);
            break;
    }
}

void MotorSincro::MostrarPaso(const QString& texto) {
    informe_.MostrarPaso(texto);
    informe_.Registrar(texto);
}

void MotorSincro::Pulsar() {
    if (ultimoPulso_.isValid() && ultimoPulso_.elapsed() < kPulsoMs) return;
    informe_.Atender();
    ultimoPulso_.restart();
}

void MotorSincro::Avanzar(int64_t posicion, int64_t maximo) {
    if (ultimoPulso_.isValid() && ultimoPulso_.elapsed() < kPulsoMs) return;
    informe_.ProgresoRegistros(posicion, maximo);
    informe_.Atender();
    ultimoPulso_.restart();
}
