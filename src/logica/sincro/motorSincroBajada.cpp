// Bajada de una tabla y su importación.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <vector>

#include "core/ModuloBase.h"
#include "core/archivoSeguro.h"
#include "core/cp1252.h"
#include "core/errores.h"
#include "core/funciones.h"
#include "core/generalIni.h"
#include "core/gzip.h"
#include "core/registros.h"
#include "core/respuestaServidor.h"
#include "logica/sincro/importacionSqlite.h"
#include "logica/sincro/motorSincro.h"
#include "logica/sincro/valoresSincro.h"

namespace {

bool EsMasiva(const QString& tabla) {
    return tabla == QLatin1String("productos") || tabla == QLatin1String("clientes") ||
           tabla == QLatin1String("clientes_cc");
}

QString NombreBase(const QString& ruta) {
    return ruta.mid(
        std::max(ruta.lastIndexOf(QLatin1Char('/')), ruta.lastIndexOf(QLatin1Char('\\'))) + 1);
}

// Llama a `hacer` con cada línea no vacía (fin CR LF, LF o CR) y su número.
template <typename Hacer>
void ParaCadaLinea(QByteArrayView datos, Hacer&& hacer) {
    qsizetype inicio = 0;
    int64_t numero = 0;
    for (qsizetype i = 0; i <= datos.size(); ++i) {
        if (i < datos.size() && datos[i] != '\r' && datos[i] != '\n') continue;
        ++numero;
        if (i > inicio) hacer(datos.sliced(inicio, i - inicio), numero);
        if (i + 1 < datos.size() && datos[i] == '\r' && datos[i + 1] == '\n') ++i;
        inicio = i + 1;
    }
}

int64_t ContarLineas(QByteArrayView datos) {
    int64_t lineas = 0;
    ParaCadaLinea(datos, [&](QByteArrayView, int64_t) { ++lineas; });
    return lineas;
}

struct Columnas {
    QStringList nombres;
    std::vector<ClaseColumna> clases;
};

Columnas LeerColumnas(BaseDatos& base, const QString& tabla, const QString& campos) {
    Sentencia consulta(base, QStringLiteral("select %1 from %2 limit 0").arg(campos, tabla));
    Columnas columnas;
    for (int i = 0; i < consulta.Columnas(); ++i) {
        columnas.nombres.append(consulta.NombreColumna(i));
        columnas.clases.push_back(ClaseDeclarada(consulta.TipoDeclarado(i)));
    }
    return columnas;
}

bool TieneColumna(BaseDatos& base, const QString& tabla, const QString& columna) {
    Sentencia consulta(base, QStringLiteral("select * from %1 limit 0").arg(tabla));
    for (int i = 0; i < consulta.Columnas(); ++i)
        if (consulta.NombreColumna(i).compare(columna, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Una fila guardada, y si espera subirse (`dirty` "S").
struct FilaGuardada {
    int64_t rowid;
    bool pendiente;
};

// Filas ya guardadas por su clave (la primera de cada clave, como una búsqueda).
QHash<QByteArray, FilaGuardada> FilasPorClave(BaseDatos& base, const QString& tabla,
                                              const QString& clave) {
    const QString pendiente = TieneColumna(base, tabla, QStringLiteral("dirty"))
                                  ? QStringLiteral("dirty='S'")
                                  : QStringLiteral("0");
    QHash<QByteArray, FilaGuardada> filas;
    Sentencia consulta(base,
                       QStringLiteral("select rowid, %1, %2 from %3").arg(clave, pendiente, tabla));
    while (consulta.Paso()) {
        const QByteArray valor = ClaveGuardada(consulta, 1);
        if (!valor.isEmpty() && !filas.contains(valor))
            filas.insert(valor, {consulta.Entero(0), consulta.Entero(2) != 0});
    }
    return filas;
}

QString Marcas(int n) {
    QStringList marcas;
    for (int i = 0; i < n; ++i) marcas.append(QStringLiteral("?"));
    return marcas.join(QLatin1Char(','));
}

QString Asignaciones(const QStringList& nombres) {
    QStringList asignaciones;
    for (const QString& nombre : nombres) asignaciones.append(nombre + QStringLiteral("=?"));
    return asignaciones.join(QLatin1Char(','));
}

// Escribe las líneas del archivo bajado en la tabla: una fila nueva por línea, o la
// fila guardada con la misma clave cuando la tabla tiene clave (también las que
// agregó este mismo archivo, así una clave repetida da una sola fila). Una fila
// guardada que espera subirse (cambiada o borrada mientras subía la de esta
// corrida, o después) no se toca: lo local va al servidor con la próxima
// sincronización. Con `marcarLimpias` cada fila escrita queda con dirty='N'.
class EscritorFilas {
  public:
    EscritorFilas(BaseDatos& base, const QString& tabla, const QString& campos,
                  const QString& clave, bool marcarLimpias)
        : base_(base),
          columnas_(LeerColumnas(base, tabla, campos)),
          n_(int(columnas_.nombres.size())),
          agregar_(base, QStringLiteral("insert into %1 (%2%3) values (%4%5)")
                             .arg(tabla, campos, QLatin1String(marcarLimpias ? ",dirty" : ""),
                                  Marcas(n_), QLatin1String(marcarLimpias ? ",'N'" : ""))),
          cambiar_(base, QStringLiteral("update %1 set %2%3 where rowid=?")
                             .arg(tabla, Asignaciones(columnas_.nombres),
                                  QLatin1String(marcarLimpias ? ",dirty='N'" : ""))),
          memorias_(n_),
          convertidos_(n_) {
        if (clave.isEmpty()) return;
        indiceClave_ = int(columnas_.nombres.indexOf(clave));
        if (indiceClave_ < 0)
            throw ErrorAplicacion(
                QStringLiteral("La lista de campos no tiene la clave %1").arg(clave));
        filas_ = FilasPorClave(base, tabla, clave);
    }

    void Escribir(QByteArrayView linea, int64_t numero) {
        Convertir(linea, numero);
        const QByteArray clave =
            indiceClave_ >= 0 ? ClaveDeValor(convertidos_[indiceClave_]) : QByteArray();
        const auto existente = clave.isEmpty() ? filas_.cend() : filas_.constFind(clave);
        const bool nueva = existente == filas_.cend();
        if (!nueva && existente->pendiente) return;
        Sentencia& sentencia = nueva ? agregar_ : cambiar_;
        for (int i = 0; i < n_; ++i) EnlazarValorBajado(sentencia, i + 1, convertidos_[i]);
        if (!nueva) sentencia.Enlazar(n_ + 1, existente->rowid);
        sentencia.Ejecutar();
        if (nueva && !clave.isEmpty()) filas_.insert(clave, {base_.UltimoIdInsertado(), false});
    }

  private:
    void Convertir(QByteArrayView linea, int64_t numero) {
        const qsizetype presentes = SepararLinea(linea, valores_);
        for (int i = 0; i < n_; ++i) {
            try {
                convertidos_[i] = ConvertirValorBajada(i < presentes ? valores_[i] : vacio_,
                                                       columnas_.clases[i], memorias_[i]);
            } catch (const ErrorAplicacion& error) {
                throw ErrorAplicacion(QStringLiteral("línea %1, columna %2: %3")
                                          .arg(numero)
                                          .arg(columnas_.nombres.at(i), error.Mensaje()));
            }
        }
    }

    BaseDatos& base_;
    const Columnas columnas_;
    const int n_;
    Sentencia agregar_, cambiar_;
    int indiceClave_ = -1;
    QHash<QByteArray, FilaGuardada> filas_;
    std::vector<QByteArray> valores_, memorias_;
    std::vector<ValorBajado> convertidos_;
    const QByteArray vacio_;
};

// Un CSV guardado con marca de orden de bytes UTF-8 la trae delante del primer
// valor: no es dato, y se quita del archivo antes de importarlo (fila por fila o
// con el intérprete, que la tomaría como parte del primer campo).
void QuitarMarcaOrden(const QString& archivo) {
    constexpr qint64 kBloque = 1 << 20;
    QFile entrada(archivo);
    if (!entrada.open(QIODevice::ReadOnly))
        throw ErrorAplicacion(QStringLiteral("No se pudo leer el archivo %1: %2")
                                  .arg(archivo, entrada.errorString()));
    if (entrada.peek(3) != "\xEF\xBB\xBF") return;
    entrada.seek(3);
    ArchivoSeguro salida(archivo);
    salida.Abrir();
    while (!entrada.atEnd()) {
        const QByteArray bloque = entrada.read(kBloque);
        if (bloque.isEmpty())
            throw ErrorAplicacion(QStringLiteral("No se pudo leer el archivo %1: %2")
                                      .arg(archivo, entrada.errorString()));
        salida.Escribir(bloque);
    }
    salida.Confirmar();
}

// Los avisos de una importación que se confirmó van al registro de errores, los
// primeros enteros y de los demás solo cuántos fueron.
void RegistrarAvisos(const QString& tabla, const QStringList& avisos) {
    constexpr qsizetype kAvisosRegistrados = 5;
    const QString prefijo = QStringLiteral("Aviso de sqlite3 al importar la tabla %1: ").arg(tabla);
    for (qsizetype i = 0; i < std::min(avisos.size(), kAvisosRegistrados); ++i)
        RegistrarError(prefijo + CausaError(avisos.at(i)).ParaRegistro());
    if (avisos.size() > kAvisosRegistrados)
        RegistrarError(prefijo +
                       QStringLiteral("%1 avisos más").arg(avisos.size() - kAvisosRegistrados));
}

}  // namespace

bool MotorSincro::BajarTabla(const QString& claves, const QString& tabla, const QString& campos,
                             TransferenciaTabla transferencia) {
    const QString archivo = CarpetaTemporal() + tabla;
    MostrarPaso(QStringLiteral("Descargando información..."));
    informe_.ProgresoRegistros(0, 0);
    bool extraido = false;
    if (!ObtenerDatos(campos, tabla, archivo, extraido)) return false;
    // Lo que esta bajada extrajo tiene que estar: si falta, CargarDatos falla.
    return !extraido || CargarDatos(claves, archivo, transferencia, tabla, campos);
}

bool MotorSincro::ObtenerDatos(const QString& campos, const QString& tabla, const QString& archivo,
                               bool& extraido) {
    extraido = false;
    CausaError causa;
    try {
        // Solo se importa lo que extraiga esta bajada.
        if (QFileInfo::exists(archivo) && !QFile::remove(archivo))
            throw ErrorAplicacion(QStringLiteral("No se pudo borrar el archivo %1").arg(archivo));
        const QString url = UrlBase + Consulta() + QStringLiteral("&mode=3&table=") + tabla +
                            QStringLiteral("&fec_ult_act=") + CodificarTextoURL(FechaUltSincro) +
                            QStringLiteral("&fields=") + campos + QStringLiteral("&username=") +
                            CodificarTextoURL(modulo_.CodigoCliente) +
                            QStringLiteral("&tipo_login=") + QString::number(LeerTipoLogin()) +
                            QStringLiteral("&codigo_vendedor=") +
                            CodificarTextoURL(modulo_.CodigoLogueado);
        const QByteArray respuesta = IdHTTP1.Get(url);
        // Lo que un servidor PHP escribe antes de los datos (una marca de orden,
        // líneas vacías, sus avisos) no es parte de ellos.
        const QByteArray datos = DatosRespuesta(respuesta);
        if (datos.isEmpty() || EsComprimido(datos)) {
            const QString comprimido = archivo + QStringLiteral(".gz");
            GuardarArchivo(comprimido, datos);
            if (datos.isEmpty()) return true;
            // El nombre guardado en el gzip solo se compara: otro nombre no trae nada
            // que importar, y lo extraído va siempre al archivo de la tabla.
            const QString guardado = NombreGuardadoGzip(comprimido);
            if (guardado.isEmpty() || NombreBase(guardado) == tabla) {
                AvisarSobrantes(comprimido, ExtraerGzip(comprimido, archivo));
                extraido = true;
            }
            return true;
        }
        causa = CausaError::DeRespuesta(respuesta);
    } catch (const std::exception& e) {
        causa = CausaError::DeExcepcion(e);
    }
    Reportar(QStringLiteral("No se pudo obtener los datos a actualizar por la siguiente causa:\r"),
             causa, Orden::CajaRegistroErrores);
    return false;
}

void MotorSincro::AvisarSobrantes(const QString& comprimido, qint64 sobrantes) {
    if (sobrantes <= 0) return;
    RegistrarError(
        QStringLiteral("Se ignoraron los bytes que seguían a los datos comprimidos de %1 "
                       "(cantidad: %2)")
            .arg(NombreBase(comprimido))
            .arg(sobrantes));
}

void MotorSincro::GuardarArchivo(const QString& archivo, const QByteArray& texto) {
    QDir().mkpath(QFileInfo(archivo).absolutePath());
    EscribirArchivoSeguro(archivo, texto);
}

bool MotorSincro::CargarDatos(const QString& claves, const QString& archivo,
                              TransferenciaTabla transferencia, const QString& tabla,
                              const QString& campos) {
    try {
        if (!QFileInfo(archivo).isFile())
            throw ErrorAplicacion(QStringLiteral("No se pudo leer el archivo %1").arg(archivo));
        QuitarMarcaOrden(archivo);
        if (transferencia == TransferenciaTabla::SoloBajada && QFileInfo(archivo).size() == 0) {
            Base().Ejecutar(QStringLiteral("delete from %1;").arg(tabla));
            return true;
        }
        if (EsMasiva(tabla))
            ImportarConSqlite(tabla, campos);
        else
            ImportarFilas(claves, archivo, transferencia, tabla, campos);
        return true;
    } catch (const std::exception& e) {
        Reportar(QStringLiteral("Error carga datos: "), e, Orden::RegistroCajaErrores);
        return false;
    }
}

void MotorSincro::ImportarConSqlite(const QString& tabla, const QString& campos) {
    ImportacionSqlite importacion;
    importacion.programa = ProgramaSqlite;
    importacion.baseDatos = Base().Archivo();
    importacion.carpeta = DirectorioAplicacion();
    importacion.archivo = QStringLiteral("Temp/") + tabla;
    importacion.tabla = tabla;
    const int columnasTabla =
        Sentencia(Base(), QStringLiteral("select * from %1 limit 0").arg(tabla)).Columnas();
    const int cantidadCampos = int(campos.split(QLatin1Char(',')).size());
    if (cantidadCampos < columnasTabla) importacion.campos = campos;
    // Un archivo que no se puede leer no debe llegar al intérprete (lo tomaría vacío).
    const QString ruta = importacion.carpeta + importacion.archivo;
    QFile datos(ruta);
    if (!QFileInfo(ruta).isFile() || !datos.open(QIODevice::ReadOnly))
        throw ErrorAplicacion(QStringLiteral("No se pudo leer el archivo %1").arg(ruta));
    datos.close();
    const QStringList avisos = ImportarConInterprete(importacion, [this] { Pulsar(); });
    RegistrarAvisos(tabla, avisos);
}

void MotorSincro::ImportarFilas(const QString& claves, const QString& archivo,
                                TransferenciaTabla transferencia, const QString& tabla,
                                const QString& campos) {
    const QByteArray datos = LeerArchivoEntero(archivo);
    const int64_t lineas = ContarLineas(datos);
    MostrarPaso(QStringLiteral("Leyendo información..."));
    informe_.ProgresoRegistros(0, lineas);
    // Todo o nada: un valor malo deja la tabla como estaba.
    Transaccion transaccion(Base());
    if (transferencia == TransferenciaTabla::SoloBajada)
        Base().Ejecutar(QStringLiteral("delete from %1;").arg(tabla));
    EscritorFilas escritor(Base(), tabla, campos, claves.section(QLatin1Char(','), 0, 0),
                           MarcarLimpios);
    int64_t leidas = 0;
    ParaCadaLinea(datos, [&](QByteArrayView linea, int64_t numero) {
        escritor.Escribir(linea, numero);
        Avanzar(++leidas, lineas);
    });
    if (PurgarBorrados) PurgarEnviados(tabla);
    transaccion.Confirmar();
}
