/*
 * Implements the shared data module: the startup server queries, the user login, the local
 * database connection and the current client's fields. Server replies are decoded from CP1252 and
 * split into "|"-separated fields, and the first field decides between "OK" and a rejection.
 * DataModuleCreate runs the date query and, only if the server answered, the indicator query under
 * one shared deadline, then opens the database. ValidarUsuario parses an accepted login and saves
 * it before touching any member, so a failure leaves the previous user and client intact. HTTP
 * progress reaches BarraProgreso through handlers wired in the constructor.
 */
#include "core/ModuloBase.h"

#include <QFileInfo>

#include "core/cp1252.h"
#include "core/errores.h"
#include "core/funciones.h"
#include "core/generalIni.h"
#include "core/mensajes.h"
#include "core/registros.h"
#include "core/reloj.h"
#include "core/respuestaServidor.h"

namespace {

// Binds values in order to positions starting at 1: the first value fills position 1, the second
// position 2.
void EnlazarTodos(Sentencia& sentencia, const QVariantList& valores) {
    for (int i = 0; i < valores.size(); ++i) sentencia.Enlazar(i + 1, valores.at(i));
}

// Prepares, binds and runs a statement without reading rows; nothing here catches its errors.
void EjecutarSentencia(BaseDatos& base, const QString& sql, const QVariantList& valores) {
    Sentencia sentencia(base, sql);
    EnlazarTodos(sentencia, valores);
    sentencia.Ejecutar();
}

// Server replies are read as fields split on this character.
const QString kSeparadorRespuesta = QStringLiteral("|");

// Quita los blancos y los caracteres de control de ambos extremos.
QString Recortar(const QString& texto) {
    // Trims by code unit: anything at or below 0x20 counts, so " ab\r\n" becomes "ab" and an
    // all-blank text becomes empty.
    qsizetype inicio = 0;
    qsizetype fin = texto.size();
    while (inicio < fin && texto.at(inicio).unicode() <= 0x20) ++inicio;
    while (fin > inicio && texto.at(fin - 1).unicode() <= 0x20) --fin;
    return texto.mid(inicio, fin - inicio);
}

// Llena un formato con "%s" y "%d" en orden, sin volver a mirar lo insertado.
QString LlenarFormato(const QString& formato, const QStringList& valores) {
    // Marks beyond the number of values stay literal, and a "%" not followed by s or d is copied
    // as is; e.g. "u=%s&t=%d" with {"ana","1"} gives "u=ana&t=1", and a value containing "%s" is
    // never expanded.
    QString resultado;
    qsizetype siguiente = 0;
    for (qsizetype i = 0; i < formato.size(); ++i) {
        const bool marca =
            formato.at(i) == QLatin1Char('%') && i + 1 < formato.size() &&
            (formato.at(i + 1) == QLatin1Char('s') || formato.at(i + 1) == QLatin1Char('d'));
        if (marca && siguiente < valores.size()) {
            resultado += valores.at(siguiente++);
            ++i;
        } else {
            resultado += formato.at(i);
        }
    }
    return resultado;
}

// Field n of a server reply, numbered as ExtraerPalabra numbers them.
QString Palabra(int n, const QString& respuesta) {
    return ExtraerPalabra(n, respuesta, kSeparadorRespuesta);
}

// Los datos de una respuesta de acceso aceptada, leídos y convertidos antes de
// asignar nada al módulo.
struct DatosLogin {
    QString codigo, nombre, cuit;
    // The texts are kept as received for saving; numeros holds their conversions for the module's
    // fields.
    QString textosNumeros[4];
    double numeros[4] = {0, 0, 0, 0};
};

// Field 1 is the status; fields 2 to 4 give code, name and CUIT, and fields 5 to 8 the four
// numbers, each trimmed before use.
DatosLogin LeerRespuestaLogin(const QString& respuesta) {
    DatosLogin datos;
    datos.codigo = Recortar(Palabra(2, respuesta));
    datos.nombre = Recortar(Palabra(3, respuesta));
    datos.cuit = Recortar(Palabra(4, respuesta));
    for (int i = 0; i < 4; ++i) {
        datos.textosNumeros[i] = Recortar(Palabra(5 + i, respuesta));
        datos.numeros[i] = ConvertirNumero(datos.textosNumeros[i]);
    }
    return datos;
}

// Removes every '0', but only when the text starts with one: "07" gives "7", while "10" is left
// alone.
QString SinCeros(QString texto) {
    if (texto.startsWith(QLatin1Char('0'))) texto.remove(QLatin1Char('0'));
    return texto;
}

// Takes the part of field 2 before the first space, splits it on "-" into year, month and day, and
// hands them with that raw text to ConvertirFecha.
QDate LeerFechaRespuesta(const QString& respuesta) {
    const QString fecha = ExtraerPalabra(1, Palabra(2, respuesta), QStringLiteral(" "));
    const QString separador = QStringLiteral("-");
    const int anio = ConvertirEntero(ExtraerPalabra(1, fecha, separador));
    const int mes = ConvertirEntero(SinCeros(ExtraerPalabra(2, fecha, separador)));
    const int dia = ConvertirEntero(SinCeros(ExtraerPalabra(3, fecha, separador)));
    return ConvertirFecha(anio, mes, dia, fecha);
}

// Each call starts a new deadline with the full configured seconds, so the parameterless readers
// never share one.
PlazoCompartido PlazoDelArranque() {
    return PlazoCompartido(std::chrono::seconds(PlazosHttpActuales().consultaDeInicioSegundos));
}

}  // namespace

// The handlers capture this, so the client drives this object's progress methods; the class cannot
// be copied.
TdmBase::TdmBase() {
    ProgresoHttp progreso;
    progreso.inicio = [this](int64_t total) { IdHTTP1WorkBegin(total); };
    progreso.avance = [this](int64_t cuenta) { IdHTTP1Work(cuenta); };
    progreso.fin = [this] { IdHTTP1WorkEnd(); };
    IdHTTP1.FijarProgreso(std::move(progreso));
}

void TdmBase::DataModuleCreate() {
    // Cleared before the queries so an unreachable server leaves the indicator off.
    IndicadorServidor = false;
    // Las dos consultas comparten un plazo: sin respuesta a la primera, el servidor se
    // da por inalcanzable y la segunda no se envía (el indicador queda apagado).
    const PlazoCompartido plazo = PlazoDelArranque();
    if (LeerFechaServidor(plazo)) LeerIndicadorServidor(plazo);
    try {
        ConectarBase();
    } catch (const std::exception&) {
        // Sin base abierta: el arranque vuelve a intentarlo después del lanzador.
    }
}

void TdmBase::ConectarBase() {
    const QString carpeta = DirectorioAplicacion();
    QString candidato;
    // info.db wins; datos.db is used only when info.db is missing from the application folder.
    if (QFileInfo::exists(carpeta + QStringLiteral("info.db"))) {
        candidato = carpeta + QStringLiteral("info.db");
    } else if (QFileInfo::exists(carpeta + QStringLiteral("datos.db"))) {
        candidato = carpeta + QStringLiteral("datos.db");
    }
    // With neither file present or a base already open nothing changes, so the close below only
    // runs on a base that is not open.
    if (candidato.isEmpty() || zcBase.Abierta()) return;
    DesconectarBase();
    zcBase.Abrir(candidato);
}

void TdmBase::DesconectarBase() { zcBase.Cerrar(); }

ResultadoValidacion TdmBase::ValidarUsuario(const QString& usuario, const QString& clave,
                                            int tipoLogin) {
    // Starts as SinValidar, so any path that never assigns it, such as an exception, ends as not
    // validated.
    ResultadoValidacion resultado = ResultadoValidacion::SinValidar;
    // Detail line of the not-validated dialog; a reply with only notices replaces it with that
    // reply's message.
    QString sinValidar = QStringLiteral("Verifique que tenga Internet e intente nuevamente.");
    try {
        // User and password are URL-encoded before filling the first two marks of the UrlLogin
        // format; the login type fills the third.
        const QString url = LlenarFormato(
            UrlLogin(),
            {CodificarTextoURL(usuario), CodificarTextoURL(clave), QString::number(tipoLogin)});
        const QByteArray recibida = IdHTTP1.Get(url);
        const QString respuesta = DesdeCp1252(TextoRespuesta(recibida));
        if (Palabra(1, respuesta) != QStringLiteral("OK")) {
            // Un rechazo del servidor no es un error; cualquier otra respuesta, sí.
            if (Palabra(1, respuesta) != QStringLiteral("ERROR"))
                RegistrarRespuestaRechazada(QStringLiteral("la validación del usuario"), recibida);
            // Any non-OK first field, "ERROR" included, counts as a rejection shown to the user.
            resultado = ResultadoValidacion::Rechazado;
        } else {
            const DatosLogin datos = LeerRespuestaLogin(respuesta);
            // Un acceso que no se puede guardar no entra: el programa lo lee de ahí.
            try {
                GuardarDatosUsuario(datos.codigo, datos.nombre, datos.cuit, datos.textosNumeros[0],
                                    datos.textosNumeros[1], datos.textosNumeros[2],
                                    datos.textosNumeros[3]);
            } catch (const std::exception& e) {
                AvisarAccesoNoGuardado(e);
                return ResultadoValidacion::SinValidar;
            }
            // Members change only after the save succeeded, so a failed save keeps the previous
            // user and client.
            CodigoLogueado = datos.codigo;
            NombreLogueado = datos.nombre;
            // Login type 1 also makes the user the current client; CUIT, discounts and percepción
            // are overwritten for every type.
            if (tipoLogin == 1) {
                CodigoCliente = datos.codigo;
                NombreCliente = datos.nombre;
            }
            CuitCliente = datos.cuit;
            Descuento1 = datos.numeros[0];
            Descuento2 = datos.numeros[1];
            Descuento3 = datos.numeros[2];
            PercepcionIngresosBrutos = datos.numeros[3];
            resultado = ResultadoValidacion::Aceptado;
        }
    } catch (const PeticionCancelada&) {
        // Quien canceló ya no espera nada: ni cuadro ni registro.
        return ResultadoValidacion::SinValidar;
    } catch (const RespuestaSoloAvisos& e) {
        // Internet anda: el servidor contestó, pero sin respuesta.
        RegistrarError(CausaError::DeExcepcion(e).ParaRegistro());
        // resultado is still SinValidar here, so only the dialog's detail changes.
        sinValidar = e.Mensaje();
    } catch (const std::exception& e) {
        RegistrarError(CausaError::DeExcepcion(e).ParaRegistro());
        resultado = ResultadoValidacion::SinValidar;
    }
    if (resultado == ResultadoValidacion::Rechazado) {
        // Both failure outcomes show a dialog and Aceptado shows none; the two early returns above
        // skip this step.
        MensajeError(QStringLiteral("Usuario o Contraseña incorrectos."));
    } else if (resultado == ResultadoValidacion::SinValidar) {
        MensajeError(QStringLiteral("No se pudieron validar los datos.\r") + sinValidar);
    }
    return resultado;
}

// Logs the cause in its registry form and shows it in its dialog form after the message, joined by
// "\r".
void AvisarAccesoNoGuardado(const std::exception& causa) {
    const CausaError texto = CausaError::DeExcepcion(causa);
    RegistrarError(QStringLiteral("No se pudo guardar el acceso: ") + texto.ParaRegistro());
    MensajeError(QStringLiteral("El servidor aceptó el acceso, pero no se pudo guardar:\r") +
                 texto.ParaCaja());
}

// Each wrapper gets its own full deadline and drops whether the server answered.
void TdmBase::LeerFechaServidor() { LeerFechaServidor(PlazoDelArranque()); }

void TdmBase::LeerIndicadorServidor() { LeerIndicadorServidor(PlazoDelArranque()); }

// Returns false only for ErrorSinRespuesta; a non-OK reply or any other error falls back to
// today's local date and still returns true.
bool TdmBase::LeerFechaServidor(const PlazoCompartido& plazo) {
    try {
        const QByteArray recibida = IdHTTP1.Get(UrlFechaServidor(), plazo);
        const QString respuesta = DesdeCp1252(TextoRespuesta(recibida));
        // Una respuesta sin "OK" cuenta como cualquier otro fallo: la fecha de hoy.
        const bool aceptada = Palabra(1, respuesta) == QStringLiteral("OK");
        if (!aceptada)
            RegistrarRespuestaRechazada(QStringLiteral("la consulta de la fecha"), recibida);
        FechaServidor = aceptada ? LeerFechaRespuesta(respuesta) : AhoraLocal().date();
    } catch (const ErrorSinRespuesta&) {
        FechaServidor = AhoraLocal().date();
        return false;
    } catch (const std::exception&) {
        // La consulta del arranque tiene su reserva: sin fecha del servidor vale la de
        // hoy, y el programa sigue sin avisar.
        FechaServidor = AhoraLocal().date();
    }
    return true;
}

// Same contract as the date query, but a failure never changes IndicadorServidor; only an OK reply
// sets it, true just for a trimmed "S".
bool TdmBase::LeerIndicadorServidor(const PlazoCompartido& plazo) {
    try {
        const QByteArray recibida = IdHTTP1.Get(UrlIndicadorServidor(), plazo);
        const QString respuesta = DesdeCp1252(TextoRespuesta(recibida));
        if (Palabra(1, respuesta) == QStringLiteral("OK")) {
            IndicadorServidor = Recortar(Palabra(2, respuesta)) == QStringLiteral("S");
        } else {
            RegistrarRespuestaRechazada(QStringLiteral("la consulta del indicador"), recibida);
        }
    } catch (const ErrorSinRespuesta&) {
        return false;
    } catch (const std::exception&) {
        // La consulta del arranque tiene su reserva: el indicador queda como estaba.
    }
    return true;
}

TdmBase::DatosCliente TdmBase::ClienteActual() const {
    // The braced initialisation follows DatosCliente's member order: code, name, CUIT, the three
    // discounts, then percepción.
    return {CodigoCliente, NombreCliente,           CuitCliente, Descuento1, Descuento2,
            Descuento3,    PercepcionIngresosBrutos};
}

void TdmBase::FijarCliente(const DatosCliente& cliente) {
    CodigoCliente = cliente.codigo;
    NombreCliente = cliente.nombre;
    CuitCliente = cliente.cuit;
    Descuento1 = cliente.descuento1;
    Descuento2 = cliente.descuento2;
    Descuento3 = cliente.descuento3;
    PercepcionIngresosBrutos = cliente.percepcion;
}

// Soft delete setting borrado and dirty to 'S' in both tables; Confirmar is reached only when both
// updates ran, since an exception from either skips it.
void TdmBase::BorrarPedido(int pedido) {
    Transaccion transaccion(zcBase);
    EjecutarSentencia(zcBase,
                      QStringLiteral("update cd_pedidos set borrado='S',dirty='S' where pedido=?;"),
                      {pedido});
    EjecutarSentencia(
        zcBase,
        QStringLiteral("update cd_detalle_pedidos set borrado='S',dirty='S' where pedido=?;"),
        {pedido});
    transaccion.Confirmar();
}

void TdmBase::IdHTTP1WorkBegin(int64_t total) {
    if (!BarraProgreso) return;
    // A zero total gets a fixed maximum of 400000 so the bar still has a range; with no
    // BarraProgreso set, all three handlers do nothing.
    BarraProgreso->FijarMaximo(total == 0 ? 400000 : total);
    BarraProgreso->FijarPosicion(0);
}

void TdmBase::IdHTTP1Work(int64_t cuenta) {
    if (BarraProgreso) BarraProgreso->FijarPosicion(cuenta);
}

void TdmBase::IdHTTP1WorkEnd() {
    // Fills the bar to whatever maximum WorkBegin set.
    if (BarraProgreso) BarraProgreso->FijarPosicion(BarraProgreso->Maximo());
}

QString ConsultaEscalar(BaseDatos& base, const QString& sql, const QVariantList& valores) {
    Sentencia consulta(base, sql);
    EnlazarTodos(consulta, valores);
    QString resultado;
    // Only the first row's first column is read; later rows are ignored.
    if (consulta.Paso() && !consulta.EsNulo(0)) resultado = consulta.Texto(0);
    return resultado.isEmpty() ? QStringLiteral("0") : resultado;
}

// Only std::exception is caught; anything else still propagates.
ResultadoSQL EjecutarSQL(BaseDatos& base, const QString& sql, const QVariantList& valores) {
    try {
        EjecutarSentencia(base, sql, valores);
        return ResultadoSQL::Ejecutada;
    } catch (const std::exception&) {
        // Así lo pide quien la usa: el fallo de esta sentencia no le importa.
        return ResultadoSQL::NoEjecutada;
    }
}
