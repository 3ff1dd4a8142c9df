// Subida de las filas cambiadas de una tabla.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <vector>

#include "core/ModuloBase.h"
#include "core/archivoSeguro.h"
#include "core/cp1252.h"
#include "core/errores.h"
#include "core/funciones.h"
#include "core/generalIni.h"
#include "core/gzip.h"
#include "core/respuestaServidor.h"
#include "logica/sincro/motorSincro.h"
#include "logica/sincro/valoresSincro.h"

namespace {

constexpr qsizetype kBloqueEscritura = 1 << 20;

bool EsConsultas(const QString& tabla) { return tabla == QLatin1String("cd_consultas"); }

QString ArchivoBusquedas() { return DirectorioAplicacion() + QStringLiteral("search.db"); }

// Aceptada: vacía, con la palabra "OK" entre ":", o el comienzo de un gzip.
bool RespuestaAceptada(const QByteArray& recibida) {
    const QByteArray respuesta = TextoRespuesta(recibida);
    return respuesta.isEmpty() ||
           PalabraPresente(QStringLiteral("OK"), DesdeCp1252(respuesta), QStringLiteral(":")) ||
           EsGzip(respuesta);
}

void ExigirArchivo(const QString& nombre) {
    if (!QFileInfo(nombre).isFile())
        throw ErrorAplicacion(QStringLiteral("No se encontró el archivo %1").arg(nombre));
}

// Copia las búsquedas guardadas al archivo a subir y devuelve lo copiado; sin
// búsquedas no escribe nada.
std::optional<QByteArray> CopiarBusquedas(const QString& destino) {
    const QString origen = ArchivoBusquedas();
    if (!QFileInfo::exists(origen)) return std::nullopt;
    const QByteArray busquedas = LeerArchivoEntero(origen);
    QDir().mkpath(QFileInfo(destino).absolutePath());
    // Como search.db, lleva el usuario: solo su dueño la lee.
    EscribirArchivoSeguro(destino, busquedas, PermisosArchivo::SoloPropietario);
    return busquedas;
}

// Saca de las búsquedas guardadas las que se subieron. Las que se guardaron
// mientras tanto quedan para la próxima sincronización; si el archivo ya no
// empieza con lo subido queda entero (mejor repetidas que perdidas).
void QuitarBusquedasSubidas(const QByteArray& subidas) {
    const QString archivo = ArchivoBusquedas();
    if (!QFileInfo::exists(archivo)) return;
    const QByteArray actuales = LeerArchivoEntero(archivo);
    if (!actuales.startsWith(subidas)) return;
    if (actuales.size() == subidas.size())
        QFile::remove(archivo);
    else
        EscribirArchivoSeguro(archivo, actuales.mid(subidas.size()),
                              PermisosArchivo::SoloPropietario);
}

std::vector<ClaseColumna> ClasesDesde(const Sentencia& filas, int primera) {
    std::vector<ClaseColumna> clases;
    for (int i = primera; i < filas.Columnas(); ++i)
        clases.push_back(ClaseDeclarada(filas.TipoDeclarado(i)));
    return clases;
}

// La fila tal como va en el archivo a subir, sin su fin "|\r\n"; sus columnas
// empiezan en `primera`.
void AgregarLinea(QByteArray& bloque, const Sentencia& fila, int primera,
                  const std::vector<ClaseColumna>& clases) {
    for (int i = 0; i < int(clases.size()); ++i) {
        if (i > 0) bloque += ',';
        AgregarValorSubida(bloque, fila, primera + i, clases[i]);
    }
}

QByteArray Huella(QByteArrayView linea) {
    return QCryptographicHash::hash(linea, QCryptographicHash::Md5);
}

}  // namespace

bool MotorSincro::SubirTabla(const QString& tabla, const QString& campos, const QString& claves) {
    const QString archivo = CarpetaTemporal() + tabla + QStringLiteral("up");
    if (!GenerarArchivo(tabla, archivo, campos)) return false;
    // Sin búsquedas guardadas no hay archivo; cualquier otro lo escribió esta
    // corrida y tiene que estar hasta el envío.
    const bool hayArchivo = !EsConsultas(tabla) || busquedasSubidas_.has_value();
    const bool comprimido = !hayArchivo || ComprimirArchivo(archivo);
    MostrarPaso(QStringLiteral("Subiendo información..."));
    informe_.ProgresoRegistros(0, 0);
    if (!comprimido || (hayArchivo && !EnviarArchivo(archivo, campos, claves, tabla))) return false;
    return MarcarEnviadas(tabla, campos);
}

// Lo que el servidor ya aceptó deja de estar pendiente. Si no se puede marcar, queda
// pendiente y se envía de nuevo con la próxima sincronización.
bool MotorSincro::MarcarEnviadas(const QString& tabla, const QString& campos) {
    try {
        if (EsConsultas(tabla)) {
            if (busquedasSubidas_) QuitarBusquedasSubidas(*busquedasSubidas_);
            return true;
        }
        Transaccion transaccion(Base());
        if (MarcarLimpios) MarcarSubidas(tabla, campos);
        if (PurgarBorrados) PurgarEnviados(tabla);
        transaccion.Confirmar();
        return true;
    } catch (const std::exception& e) {
        Reportar(QStringLiteral("El servidor recibió los datos, pero no se pudieron marcar como "
                                "enviados (se enviarán de nuevo en la próxima sincronización) "
                                "por la siguiente causa:\r"),
                 e, Orden::ErroresRegistroCaja);
        return false;
    }
}

// Solo las filas que fueron en el archivo y siguen como se subieron: una fila
// guardada o cambiada después sigue pendiente y va con la próxima sincronización.
void MotorSincro::MarcarSubidas(const QString& tabla, const QString& campos) {
    Sentencia fila(
        Base(), QStringLiteral("select %1 from %2 where rowid=? and dirty='S'").arg(campos, tabla));
    Sentencia marcar(Base(), QStringLiteral("update %1 set dirty='N' where rowid=?").arg(tabla));
    const std::vector<ClaseColumna> clases = ClasesDesde(fila, 0);
    QByteArray linea;
    for (const FilaSubida& subida : filasSubidas_) {
        fila.Reiniciar();
        fila.Enlazar(1, subida.rowid);
        bool igual = false;
        if (fila.Paso()) {
            linea.resize(0);
            try {
                AgregarLinea(linea, fila, 0, clases);
                igual = Huella(linea) == subida.huella;
            } catch (const ErrorAplicacion&) {
                // Un valor que ya no se puede escribir: la fila cambió.
            }
        }
        fila.Reiniciar();
        if (!igual) continue;
        marcar.Enlazar(1, subida.rowid);
        marcar.Ejecutar();
    }
}

void MotorSincro::PurgarEnviados(const QString& tabla) {
    // Un borrado que todavía no se subió no se purga: el servidor no lo sabe.
    Base().Ejecutar(QStringLiteral("delete from %1 where borrado='S' and dirty='N';").arg(tabla));
}

bool MotorSincro::GenerarArchivo(const QString& tabla, const QString& archivo,
                                 const QString& campos) {
    filasSubidas_.clear();
    busquedasSubidas_.reset();
    try {
        if (EsConsultas(tabla)) {
            busquedasSubidas_ = CopiarBusquedas(archivo);
            return true;
        }
        MostrarPaso(QStringLiteral("Generando archivo..."));
        informe_.ProgresoRegistros(0, 0);
        // Una tabla sin esa columna no impide la subida.
        EjecutarSQL(Base(),
                    QStringLiteral("update %1 set fec_ult_act=? where dirty='S'").arg(tabla),
                    {FechaInicio});
        EscribirFilas(tabla, campos, archivo);
        return true;
    } catch (const std::exception& e) {
        Reportar(QStringLiteral("No se pudo generar el archivo a subir por la siguiente causa:\r"),
                 e, Orden::CajaRegistroErrores);
        return false;
    }
}

void MotorSincro::EscribirFilas(const QString& tabla, const QString& campos,
                                const QString& archivo) {
    const int64_t total =
        ConsultaEscalar(Base(),
                        QStringLiteral("select count(*) from %1 where dirty='S';").arg(tabla))
            .toLongLong();
    Sentencia filas(Base(),
                    QStringLiteral("select rowid, %1 from %2 where dirty='S';").arg(campos, tabla));
    const std::vector<ClaseColumna> clases = ClasesDesde(filas, 1);
    QDir().mkpath(QFileInfo(archivo).absolutePath());
    ArchivoSeguro salida(archivo);
    salida.Abrir();
    std::vector<FilaSubida> escritas;
    QByteArray bloque;
    bloque.reserve(kBloqueEscritura + 64 * 1024);
    while (filas.Paso()) {
        const qsizetype inicio = bloque.size();
        AgregarLinea(bloque, filas, 1, clases);
        escritas.push_back({filas.Entero(0), Huella(QByteArrayView(bloque).sliced(inicio))});
        bloque += "|\r\n";
        if (bloque.size() >= kBloqueEscritura) {
            salida.Escribir(bloque);
            bloque.resize(0);
        }
        Avanzar(int64_t(escritas.size()), total);
    }
    salida.Escribir(bloque);
    salida.Confirmar();
    filasSubidas_ = std::move(escritas);
}

bool MotorSincro::ComprimirArchivo(const QString& archivo) {
    try {
        ExigirArchivo(archivo);
        ComprimirGzip(archivo, archivo + QStringLiteral(".gz"),
                      NivelCompresion(QFileInfo(archivo).size()));
        return true;
    } catch (const std::exception& e) {
        Reportar(
            QStringLiteral("No se pudo comprimir el archivo a subir por la siguiente causa:\r"), e,
            Orden::CajaRegistroErrores);
        return false;
    }
}
bool MotorSincro::EnviarArchivo(const QString& archivo, const QString& campos,
                                const QString& claves, const QString& tabla) {
    const QString comprimido = archivo + QStringLiteral(".gz");
    CausaError causa;
    try {
        ExigirArchivo(archivo);
        ExigirArchivo(comprimido);
        // Sin filas cambiadas no hay nada que enviar.
        if (QFileInfo(archivo).size() == 0) return true;
        const QString url = UrlBase + Consulta() + QStringLiteral("&mode=2&table=") + tabla +
                            QStringLiteral("&fec_ult_act=") + CodificarTextoURL(FechaUltSincro) +
                            QStringLiteral("&username=") +
                            CodificarTextoURL(modulo_.CodigoCliente) +
                            QStringLiteral("&tipo_login=") + QString::number(LeerTipoLogin());
        const QString textoPlano = QStringLiteral("text/plain");
        const QList<ParteMultipart> partes = {
            {QStringLiteral("datafile"), LeerArchivoEntero(comprimido),
             QFileInfo(comprimido).fileName(), QStringLiteral("application/x-gzip")},
            {QStringLiteral("fields"), ACp1252(campos), QString(), textoPlano},
            {QStringLiteral("fields_pk"), ACp1252(claves), QString(), textoPlano},
        };
        const QByteArray respuesta = IdHTTP1.PostMultipart(url, partes);
        if (RespuestaAceptada(respuesta)) return true;
        causa = CausaError::DeRespuesta(respuesta);
    } catch (const std::exception& e) {
        causa = CausaError::DeExcepcion(e);
    }
    Reportar(QStringLiteral("No se pudo subir el archivo al servidor por la siguiente causa:\r"),
             causa, Orden::ErroresRegistroCaja);
    return false;
}
