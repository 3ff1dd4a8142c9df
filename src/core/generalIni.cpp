#include "core/generalIni.h"

#include <QDir>
#include <QFileInfo>

#include "core/archivosPrograma.h"
#include "core/cp1252.h"
#include "core/errores.h"
#include "core/funciones.h"
#include "core/registros.h"

namespace {
constexpr qsizetype kLargoMaximoValor = 2047;
// Las entradas más largas de Codificar y Decodificar se cortan en este largo.
constexpr qsizetype kLargoMaximoCodificacion = 10000;
// Reemplaza al relleno "=" de Base64: "$" no es carácter de Base64 y no tiene
// significado en un archivo INI (no abre comentario ni sección).
constexpr char kSustitutoRelleno = '$';

// --- Archivo de perfil ---

bool EsSeccion(const QString& linea, QString& nombre) {
    const QString texto = linea.trimmed();
    if (!texto.startsWith(QLatin1Char('['))) return false;
    const qsizetype cierre = texto.indexOf(QLatin1Char(']'));
    nombre = texto.mid(1, cierre < 0 ? -1 : cierre - 1).trimmed();
    return true;
}

bool EsClave(const QString& linea, const QString& clave, QString* valor = nullptr) {
    const qsizetype igual = linea.indexOf(QLatin1Char('='));
    if (igual < 0) return false;
    if (linea.left(igual).trimmed().compare(clave, Qt::CaseInsensitive) != 0) return false;
    if (valor) *valor = linea.mid(igual + 1).trimmed();
    return true;
}

// Renglones de la primera sección con ese nombre: su encabezado, la clave buscada y
// el último renglón no vacío (donde se agrega una clave nueva). -1: no está.
struct Ubicacion {
    qsizetype seccion = -1;
    qsizetype clave = -1;
    qsizetype ultimo = -1;
};

// La marca de orden de bytes de UTF-8 leída como Windows-1252: la que un editor
// deja al comienzo del archivo.
const QString& MarcaOrdenBytes() {
    static const QString marca = QStringLiteral("\u00EF\u00BB\u00BF");
    return marca;
}

// El renglón sin la marca de orden de bytes, solo en el primero del archivo. El
// renglón guardado la conserva: el archivo se reescribe como estaba.
QString SinMarcaInicial(const QStringList& lineas, qsizetype i) {
    if (i == 0 && lineas[0].startsWith(MarcaOrdenBytes()))
        return lineas[0].mid(MarcaOrdenBytes().size());
    return lineas[i];
}

Ubicacion Ubicar(const QStringList& lineas, const QString& seccion, const QString& clave) {
    Ubicacion ubicacion;
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        QString nombre;
        if (EsSeccion(SinMarcaInicial(lineas, i), nombre)) {
            if (ubicacion.seccion >= 0) break;
            if (nombre.compare(seccion, Qt::CaseInsensitive) == 0)
                ubicacion.seccion = ubicacion.ultimo = i;
        } else if (ubicacion.seccion >= 0) {
            if (!lineas[i].trimmed().isEmpty()) ubicacion.ultimo = i;
            if (ubicacion.clave < 0 && EsClave(lineas[i], clave)) ubicacion.clave = i;
        }
    }
    return ubicacion;
}

// --- General.ini ---

const QString& SeccionGeneral() {
    static const QString seccion = QStringLiteral("general");
    return seccion;
}

QString Leer(const QString& clave) {
    return LeerIni(ArchivoGeneralIni(), SeccionGeneral(), clave, QString());
}

void Escribir(const QString& clave, const QString& valor) {
    EscribirIni(ArchivoGeneralIni(), SeccionGeneral(), clave, valor);
}

QString LeerCodificado(const QString& clave) {
    const QString valor = Leer(clave);
    return valor.isEmpty() ? QString() : Decodificar(valor);
}

void EscribirCodificado(const QString& clave, const QString& texto) {
    Escribir(clave, Codificar(texto));
}

void CrearCarpetaConfig() { QDir().mkpath(DirectorioAplicacion() + QStringLiteral("Config")); }

void RegistrarValorInvalido(const QString& clave, const QString& causa) {
    RegistrarError(QStringLiteral("General.ini, %1: %2").arg(clave, causa));
}

// Un número guardado que no se puede leer vale 0 y queda en el registro de errores.
double LeerNumero(const QString& clave) {
    const QString valor = Leer(clave);
    if (valor.isEmpty()) return 0.0;
    try {
        return ConvertirNumero(Decodificar(valor));
    } catch (const ErrorAplicacion& error) {
        RegistrarValorInvalido(clave, error.Mensaje());
        return 0.0;
    }
}
}  // namespace

QString LeerIni(const QString& archivo, const QString& seccion, const QString& clave,
                const QString& porOmision) {
    QStringList lineas;
    try {
        lineas = LeerLineas(archivo);
    } catch (const ErrorAplicacion&) {
        // Un archivo de perfil que falta o no se lee da el valor por omisión, como en
        // Windows; quien lo escribe después sí informa su fallo.
        return porOmision;
    }
    const Ubicacion ubicacion = Ubicar(lineas, seccion, clave);
    if (ubicacion.clave < 0) return porOmision;
    QString valor;
    EsClave(lineas[ubicacion.clave], clave, &valor);
    return valor.left(kLargoMaximoValor);
}

void EscribirIni(const QString& archivo, const QString& seccion, const QString& clave,
                 const QString& valor) {
    QStringList lineas;
    if (QFileInfo::exists(archivo)) lineas = LeerLineas(archivo);
    // Un valor es un solo renglón: un salto de línea agregaría claves al archivo.
    QString renglon = clave + QLatin1Char('=') + valor;
    renglon.replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
    const Ubicacion ubicacion = Ubicar(lineas, seccion, clave);
    if (ubicacion.clave >= 0)
        lineas[ubicacion.clave] = renglon;
    else if (ubicacion.seccion >= 0)
        lineas.insert(ubicacion.ultimo + 1, renglon);
    else
        lineas << QLatin1Char('[') + seccion + QLatin1Char(']') << renglon;
    // General.ini guarda el usuario y su clave: solo su dueño lo lee, también si
    // venía de antes con otros permisos y cualquiera sea la ruta que lleva a él.
    EscribirLineas(archivo, lineas,
                   MismoArchivo(archivo, ArchivoGeneralIni()) ? PermisosArchivo::SoloPropietario
                                                              : PermisosArchivo::ComoElAnterior);
}

QString ArchivoGeneralIni() {
    return DirectorioAplicacion() + QStringLiteral("Config/General.ini");
}

QString Codificar(const QString& texto) {
    QByteArray base64 = ACp1252(texto.left(kLargoMaximoCodificacion)).toBase64();
    base64.replace('=', kSustitutoRelleno);
    return QString::fromLatin1(base64);
}

QString Decodificar(const QString& valor) {
    QByteArray base64 = valor.left(kLargoMaximoCodificacion).toLatin1();
    base64.replace(kSustitutoRelleno, '=');
    // Un valor que no es Base64 válido se lee como texto vacío.
    const auto resultado =
        QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    return resultado ? DesdeCp1252(resultado.decoded) : QString();
}

void LeerLogin(QString& usuario, QString& clave) {
    usuario = LeerCodificado(QStringLiteral("usuario_logueado"));
    clave = LeerCodificado(QStringLiteral("clave_logueado"));
}

void GuardarLogin(const QString& usuario, const QString& clave) {
    CrearCarpetaConfig();
    EscribirCodificado(QStringLiteral("usuario_logueado"), usuario);
    EscribirCodificado(QStringLiteral("clave_logueado"), clave);
}

void LeerDatosUsuario(QString& codigo, QString& nombre, QString& cuit, double& descuento1,
                      double& descuento2, double& descuento3, double& percepcion) {
    codigo = LeerCodificado(QStringLiteral("codigo"));
    nombre = LeerCodificado(QStringLiteral("nombre"));
    cuit = LeerCodificado(QStringLiteral("cuit"));
    descuento1 = LeerNumero(QStringLiteral("descuento_1"));
    descuento2 = LeerNumero(QStringLiteral("descuento_2"));
    descuento3 = LeerNumero(QStringLiteral("descuento_3"));
    percepcion = LeerNumero(QStringLiteral("percepcion_ingresos_brutos"));
}

void GuardarDatosUsuario(const QString& codigo, const QString& nombre, const QString& cuit,
                         const QString& descuento1, const QString& descuento2,
                         const QString& descuento3, const QString& percepcion) {
    CrearCarpetaConfig();
    EscribirCodificado(QStringLiteral("codigo"), codigo);
    EscribirCodificado(QStringLiteral("nombre"), nombre);
    EscribirCodificado(QStringLiteral("cuit"), cuit);
    EscribirCodificado(QStringLiteral("descuento_1"), descuento1);
    EscribirCodificado(QStringLiteral("descuento_2"), descuento2);
    EscribirCodificado(QStringLiteral("descuento_3"), descuento3);
    EscribirCodificado(QStringLiteral("percepcion_ingresos_brutos"), percepcion);
}

void LeerFechaLista(QString& dia, QString& mes, QString& anio) {
    dia = Leer(QStringLiteral("dia"));
    mes = Leer(QStringLiteral("mes"));
    anio = Leer(QStringLiteral("anio"));
}

void GuardarFechaLista(const QDate& fechaServidor) {
    // Una fecha nula es la fecha cero: 30 de diciembre de 1899.
    const QDate fecha = fechaServidor.isValid() ? fechaServidor : QDate(1899, 12, 30);
    Escribir(QStringLiteral("dia"), QString::number(fecha.day()));
    Escribir(QStringLiteral("mes"), QString::number(fecha.month()));
    Escribir(QStringLiteral("anio"), QString::number(fecha.year()));
}

void BorrarFechaLista() {
    Escribir(QStringLiteral("dia"), QString());
    Escribir(QStringLiteral("mes"), QString());
    Escribir(QStringLiteral("anio"), QString());
}

int LeerTipoLogin() {
    const QString clave = QStringLiteral("tipo_logueado");
    const QString valor = Leer(clave);
    if (valor.isEmpty()) return 1;
    const QString texto = Decodificar(valor);
    bool esEntero = false;
    const int tipo = texto.toInt(&esEntero, 10);
    if (esEntero) return tipo;
    RegistrarValorInvalido(clave, QStringLiteral("\"%1\" no es un número entero").arg(texto));
    return 1;
}

bool EsVendedor() { return LeerTipoLogin() == 2; }

void GuardarTipoLogin(bool vendedor) {
    CrearCarpetaConfig();
    EscribirCodificado(QStringLiteral("tipo_logueado"),
                       vendedor ? QStringLiteral("2") : QStringLiteral("1"));
}

bool ImagenesBarraOcultas() {
    return LeerCodificado(QStringLiteral("imagenes_barra")) == QLatin1String("S");
}

void AlternarImagenesBarra() {
    EscribirCodificado(QStringLiteral("imagenes_barra"),
                       ImagenesBarraOcultas() ? QStringLiteral("N") : QStringLiteral("S"));
}
