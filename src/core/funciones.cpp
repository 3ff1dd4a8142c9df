/*
 * Holds the program's shared helpers: the program folder, server addresses, URL encoding, and
 * number, integer and date parsing that throw ErrorAplicacion. It also splits text into words and
 * reads and writes Windows-1252 text files. Every server URL is built on OrigenServidor, which
 * takes TARVINEX_SERVIDOR when set and the compiled origin otherwise. File names taken from
 * config.xml go through LeerLineas, and EscribirLineas hands its bytes to EscribirArchivoSeguro.
 */
#include "core/funciones.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/Brkapart.h"
#include "core/archivoSeguro.h"
#include "core/configuracionCompilacion.h"
#include "core/cp1252.h"
#include "core/errores.h"
#include "core/reloj.h"

namespace {
// A function-local static, so the override starts empty and is shared by DirectorioAplicacion and
// FijarDirectorioAplicacion.
QString& DirectorioFijado() {
    static QString carpeta;
    return carpeta;
}

QString ConBarraFinal(QString carpeta) {
    if (!carpeta.endsWith(QLatin1Char('/'))) carpeta += QLatin1Char('/');
    return carpeta;
}

QString OrigenServidor() {
    // After trimming, a value made only of blanks counts as unset.
    const QString entorno = qEnvironmentVariable("TARVINEX_SERVIDOR").trimmed();
    // Every trailing slash is then dropped, so the paths appended below, all starting with "/",
    // never produce a double slash.
    QString origen = entorno.isEmpty() ? QStringLiteral(TARVINEX_ORIGEN_SERVIDOR) : entorno;
    while (origen.endsWith(QLatin1Char('/'))) origen.chop(1);
    return origen;
}
}  // namespace

// An override set with FijarDirectorioAplicacion wins, and it already ends in "/".
QString DirectorioAplicacion() {
    if (!DirectorioFijado().isEmpty()) return DirectorioFijado();
    return ConBarraFinal(QCoreApplication::applicationDirPath());
}

void FijarDirectorioAplicacion(const QString& carpeta) {
    // An empty folder clears the override, and any other folder gets a "/" appended if it lacks
    // one.
    DirectorioFijado() = carpeta.isEmpty() ? QString() : ConBarraFinal(carpeta);
}

// Both return the same origin.
QString UrlSitioWeb() { return OrigenServidor(); }
QString UrlServidor() { return OrigenServidor(); }

QString UrlDescargas() {
    const QString entorno = qEnvironmentVariable("TARVINEX_SERVIDOR").trimmed();
    // With TARVINEX_SERVIDOR set, downloads come from that same origin. Otherwise the compiled
    // download host is returned unchanged.
    if (!entorno.isEmpty()) return OrigenServidor();
    return QStringLiteral(TARVINEX_HOST_DESCARGAS);
}

QString EmailContacto() { return QStringLiteral(TARVINEX_EMAIL_CONTACTO); }

// Returns a printf-style pattern, and the caller fills the two %s and the %d in that order.
QString UrlLogin() {
    return UrlServidor() +
           QStringLiteral("/sync_cd/get_login.php?usuario=%s&clave=%s&tipo_login=%d&mode=6");
}
QString UrlLanzador() { return UrlServidor() + QStringLiteral("/sync_cd/lanzador.php?mode=6"); }
QString UrlFechaServidor() {
    return UrlServidor() + QStringLiteral("/sync_cd/sync.server.php?version=1") +
           QStringLiteral("&mode=1");
}
QString UrlIndicadorServidor() {
    return UrlServidor() + QStringLiteral("/sync_cd/sync.server.php?version=1") +
           QStringLiteral("&mode=8");
}
QString UrlProducto(const QString& articulo) {
    return UrlSitioWeb() + QStringLiteral("/producto.php?articulo=") + articulo;
}

QString CodificarTextoURL(const QString& texto) {
    // "&" y "+" también se codifican: sin ello una clave con esos caracteres no
    // llegaría entera al servidor y "&" agregaría parámetros a la consulta.
    static constexpr std::string_view kCodificados = " *#%<>&+";
    static constexpr char kHex[] = "0123456789ABCDEF";
    QByteArray resultado;
    // Works on the Windows-1252 bytes, so characters outside the code page arrive already as "?".
    // Every byte from 0x80 up and every listed character becomes % plus two uppercase hex digits,
    // so "a&b" gives "a%26b".
    for (const char c : ACp1252(texto)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || kCodificados.find(c) != std::string_view::npos) {
            resultado += '%';
            resultado += kHex[byte >> 4];
            resultado += kHex[byte & 0x0F];
        } else {
            resultado += c;
        }
    }
    // After encoding, every byte left is ASCII, so reading it as Latin-1 keeps it unchanged.
    return QString::fromLatin1(resultado);
}

namespace {
bool ConvertirConIdioma(const QString& texto, const QLocale& idioma, double& valor) {
    bool correcto = false;
    valor = idioma.toDouble(texto, &correcto);
    // A parse that gives infinity or NaN counts as a failure.
    return correcto && std::isfinite(valor);
}
}  // namespace

double ConvertirNumero(const QString& texto, const QLocale& idioma) {
    // Sin separadores de miles: "1.234,5" no es número con ningún separador decimal.
    QLocale estricto(idioma);
    estricto.setNumberOptions(QLocale::RejectGroupSeparator);
    double valor = 0.0;
    // The first attempt turns every '.' into ','; in a locale with comma decimals this reads "1.5"
    // as 1.5. If that fails, the text is tried unchanged.
    if (ConvertirConIdioma(QString(texto).replace(QLatin1Char('.'), QLatin1Char(',')), estricto,
                           valor))
        return valor;
    if (ConvertirConIdioma(texto, estricto, valor)) return valor;
    // Empty text also ends here.
    throw ErrorAplicacion(QStringLiteral("\"%1\" no es un número válido").arg(texto));
}

double ConvertirNumero(const QString& texto) { return ConvertirNumero(texto, QLocale::system()); }

void RechazarEntero(const QString& texto) {
    throw ErrorAplicacion(QStringLiteral("\"%1\" no es un número entero válido").arg(texto));
}

int ConvertirEntero(const QString& texto) {
    bool ok = false;
    // Base 10 only. Empty text and values outside the int range set ok to false and then throw.
    const int valor = texto.toInt(&ok, 10);
    if (!ok) RechazarEntero(texto);
    return valor;
}

QDate ConvertirFecha(int anio, int mes, int dia, const QString& texto) {
    // QDate rejects impossible combinations such as month 2, day 30. The message quotes the
    // caller's text rather than the numbers.
    const QDate fecha(anio, mes, dia);
    if (!fecha.isValid())
        throw ErrorAplicacion(QStringLiteral("\"%1\" no es una fecha válida").arg(texto));
    return fecha;
}

QStringList Separar(const QString& texto, const QString& separador, bool conservarVacios) {
    // Delegates to TBrkApart, whose fields are set before BreakApart runs; conservarVacios decides
    // whether empty pieces are kept.
    TBrkApart partidor;
    partidor.BaseString = texto;
    partidor.BreakString = separador;
    partidor.AllowEmptyString = conservarVacios;
    partidor.BreakApart();
    return partidor.StringList;
}

QString QuitarElemento(const QString& lista, const QString& elemento, QChar separador) {
    QString resultado;
    // split keeps empty pieces, and every piece equal to `elemento` is dropped, duplicates
    // included.
    for (const QString& trozo : lista.split(separador, Qt::KeepEmptyParts)) {
        if (trozo == elemento) continue;
        // While the result is still empty, the next piece replaces it instead of being joined, so
        // empty pieces at the front drop out: removing "a" from "a,,b" gives "b".
        if (resultado.isEmpty())
            resultado = trozo;
        else
            resultado += separador + trozo;
    }
    return resultado;
}

QString NumeroAleatorio(int n) {
    // Zero or a negative count gives an empty string.
    if (n <= 0) return {};
    // Longer requests are built from chunks of at most 10 digits, joined in order.
    if (n > 10) {
        const QString primeros = NumeroAleatorio(10);
        return primeros + NumeroAleatorio(n - 10);
    }
    // x is 10^n times the value of AleatorioUniforme, truncated toward zero.
    const auto x = static_cast<qint64>(std::pow(10.0, n) * AleatorioUniforme());
    // Padding on the left with ten zeros and keeping the last n characters gives n digits when x
    // has at most n digits: n = 3 and x = 7 give "007".
    return (QStringLiteral("0000000000") + QString::number(x)).right(n);
}

namespace {
QStringList Palabras(const QString& texto, const QString& separadores) {
    QStringList palabras;
    QString actual;
    // A run of separators ends the current word only once, and empty words are never added, so
    // leading, trailing and repeated separators produce nothing.
    for (const QChar c : texto) {
        if (!separadores.contains(c)) {
            actual += c;
        } else if (!actual.isEmpty()) {
            palabras.append(actual);
            actual.clear();
        }
    }
    if (!actual.isEmpty()) palabras.append(actual);
    return palabras;
}
}  // namespace

QString CeldaTextoTabulado(QString texto) {
    // Casi ninguna celda tiene saltos ni tabuladores: sin ellos no hace falta el patrón.
    const auto separadores = [](QChar c) { return c == u'\r' || c == u'\n' || c == u'\t'; };
    // The fast path returns the text untouched when it has no CR, LF or tab.
    if (std::none_of(texto.cbegin(), texto.cend(), separadores)) return texto;
    // CRLF is listed first so that a Windows line break becomes one blank, not two.
    static const QRegularExpression separador(QStringLiteral("\r\n|\r|\n|\t"));
    return texto.replace(separador, QStringLiteral(" "));
}

int CantidadPalabras(const QString& texto, const QString& separadores) {
    return static_cast<int>(Palabras(texto, separadores).size());
}

QString ExtraerPalabra(int n, const QString& texto, const QString& separadores) {
    const QStringList palabras = Palabras(texto, separadores);
    // An out-of-range n, including 0, gives an empty string.
    return (n >= 1 && n <= palabras.size()) ? palabras.at(n - 1) : QString();
}

bool PalabraPresente(const QString& palabra, const QString& texto, const QString& separadores) {
    // Whole-word, case-sensitive match: "ab" is not found in "abc".
    return Palabras(texto, separadores).contains(palabra, Qt::CaseSensitive);
}

QString ArchivoMembrete() { return DirectorioAplicacion() + QStringLiteral("Config/membrete.jpg"); }

QString ArchivoServidor(const QString& marcaCarpeta) {
    const QString noEncontrado = QStringLiteral("not_found.txt");
    // Only the first config.xml line containing the marker is used, and LeerLineas throws if the
    // file cannot be read.
    for (const QString& linea : LeerLineas(DirectorioAplicacion() + QStringLiteral("config.xml"))) {
        if (!linea.contains(marcaCarpeta)) continue;
        // The name is what follows the last '/', '\' or ':': a line "x/cd_manual/guia.pdf" with
        // the marker "/cd_manual/" gives "guia.pdf".
        const qsizetype corte =
            std::max({linea.lastIndexOf(QLatin1Char('/')), linea.lastIndexOf(QLatin1Char('\\')),
                      linea.lastIndexOf(QLatin1Char(':'))});
        const QString nombre = linea.mid(corte + 1);
        // Un nombre vacío, "." o ".." nombraría la carpeta misma o la de arriba.
        if (nombre.isEmpty() || nombre == QLatin1String(".") || nombre == QLatin1String(".."))
            return noEncontrado;
        return nombre;
    }
    // No matching line also gives not_found.txt.
    return noEncontrado;
}

QString ArchivoMembreteServidor() {
    return DirectorioAplicacion() + QStringLiteral("membrete/") +
           ArchivoServidor(QStringLiteral("/cd_membrete/"));
}

QString ArchivoManual() {
    return DirectorioAplicacion() + QStringLiteral("manual/") +
           ArchivoServidor(QStringLiteral("/cd_manual/"));
}

QStringList LeerLineas(const QString& archivo) {
    // The whole file is read first and then split as bytes, with each line decoded separately.
    const QByteArray contenido = LeerArchivoEntero(archivo);
    QStringList lineas;
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < contenido.size(); ++i) {
        if (contenido[i] != '\r' && contenido[i] != '\n') continue;
        lineas.append(DesdeCp1252(contenido.constData() + inicio, i - inicio));
        // A CR followed by LF counts as one break, as does a lone CR or LF, so "a\n\nb" yields
        // "a", "" and "b".
        if (contenido[i] == '\r' && i + 1 < contenido.size() && contenido[i + 1] == '\n') ++i;
        inicio = i + 1;
    }
    // Text after the last break is kept, and a final break adds no empty line.
    if (inicio < contenido.size())
        lineas.append(DesdeCp1252(contenido.constData() + inicio, contenido.size() - inicio));
    return lineas;
}

void EscribirLineas(const QString& archivo, const QStringList& lineas, PermisosArchivo permisos) {
    QByteArray contenido;
    // Every line, the last one included, ends in CR LF.
    for (const QString& linea : lineas) contenido += ACp1252(linea) + "\r\n";
    EscribirArchivoSeguro(archivo, contenido, permisos);
}
