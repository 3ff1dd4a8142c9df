#include "core/respuestaServidor.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <utility>

#include "core/cp1252.h"
#include "core/errores.h"
#include "core/gzip.h"
#include "core/mensajes.h"
#include "core/registros.h"

namespace {

const QByteArray kMarcaOrdenBytes = "\xEF\xBB\xBF";
// Hasta dónde se busca el fin de un aviso de PHP: uno es una sola línea.
constexpr qsizetype kLargoMaximoAviso = 8192;

bool Blanco(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Las clases de aviso de PHP que se dejan pasar antes de la respuesta: la única lista.
// Los errores (fatales o de sintaxis) no están: cortan la respuesta y son el fallo.
constexpr std::array<QLatin1StringView, 3> kClasesAviso{
    QLatin1StringView("Notice"), QLatin1StringView("Warning"), QLatin1StringView("Deprecated")};

QString ClasesAvisoEnPatron() {
    QStringList clases;
    for (const QLatin1StringView clase : kClasesAviso) clases << clase;
    return QStringLiteral("(?:") + clases.join(QLatin1Char('|')) + QLatin1Char(')');
}

// Los avisos que PHP escribe antes de seguir: con html_errors y sin él. El mensaje y
// el archivo no traen saltos de línea; el número de línea sí o sí.
const QRegularExpression& AvisoHtml() {
    static const QRegularExpression aviso(
        QStringLiteral("\\A<br />\\n<b>") + ClasesAvisoEnPatron() +
        QStringLiteral("</b>:  [^\\n]*? in <b>[^\\n]*?</b> on line <b>\\d+</b><br />\\n"));
    return aviso;
}

const QRegularExpression& AvisoTexto() {
    static const QRegularExpression aviso(QStringLiteral("\\A\\n") + ClasesAvisoEnPatron() +
                                          QStringLiteral(": [^\\n]*? in [^\\n]*? on line \\d+\\n"));
    return aviso;
}

// Una mirada rápida antes de los patrones: ¿empieza ahí algo que puede ser un aviso?
bool PuedeSerAviso(QByteArrayView resto, bool& html) {
    html = resto.startsWith("<br />\n<b>");
    if (html) return true;
    if (!resto.startsWith("\n")) return false;
    const QByteArrayView despues = resto.sliced(1);
    for (const QLatin1StringView clase : kClasesAviso) {
        if (despues.startsWith(QByteArrayView(clase.data(), clase.size())) &&
            despues.sliced(clase.size()).startsWith(": "))
            return true;
    }
    return false;
}

// Las entidades de un texto HTML: las numéricas y las pocas con nombre que usan las
// páginas de error y los avisos de PHP.
QString Entidades(const QString& texto) {
    static const QRegularExpression numerica(QStringLiteral("&#(x[0-9a-fA-F]{1,6}|[0-9]{1,7});"));
    QString resultado;
    qsizetype desde = 0;
    for (auto it = numerica.globalMatch(texto); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString cifras = m.captured(1);
        bool bien = false;
        const uint codigo = cifras.startsWith(QLatin1Char('x')) ? cifras.mid(1).toUInt(&bien, 16)
                                                                : cifras.toUInt(&bien, 10);
        resultado += texto.mid(desde, m.capturedStart() - desde);
        const char32_t caracter = codigo;
        resultado += bien && codigo > 0 && codigo <= 0x10FFFF ? QString::fromUcs4(&caracter, 1)
                                                              : m.captured();
        desde = m.capturedEnd();
    }
    resultado += texto.mid(desde);
    resultado.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&apos;"), QLatin1String("'"))
        .replace(QLatin1String("&nbsp;"), QLatin1String(" "))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
    return resultado;
}

// El texto de un fragmento HTML: sin guiones, estilos, comentarios ni etiquetas
// (las de bloque cortan la línea), las entidades leídas, una línea por renglón no
// vacío y los blancos de más quitados.
QString SinEtiquetas(const QString& html) {
    static const QRegularExpression ocultos(
        QStringLiteral("<(script|style)\\b.*?</\\1\\s*>|<!--.*?-->"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression bloque(
        QStringLiteral("<(?:br|/?p|/?div|/?h[1-6]|/?title|/?tr|/?li|hr|/?table|/?center|/?pre)"
                       "\\b[^>]*>"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression etiqueta(QStringLiteral("<[^>]*>"));
    QString texto = html;
    texto.remove(ocultos).replace(bloque, QStringLiteral("\n")).remove(etiqueta);
    texto = Entidades(texto);
    QStringList lineas;
    for (const QString& linea : texto.split(QLatin1Char('\n'))) {
        const QString limpia = linea.simplified();
        if (!limpia.isEmpty()) lineas.append(limpia);
    }
    return lineas.join(QLatin1Char('\n'));
}

bool EsHtml(const QString& texto) {
    static const QRegularExpression comienzo(
        QStringLiteral("\\A\\s*<(?:!doctype\\s+html|html|head|body|title|h[1-6]|p|div|br|center|"
                       "pre|table)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return comienzo.match(texto).hasMatch();
}

// Largo del aviso de PHP que empieza en `posicion` (0 si no hay uno ahí).
qsizetype AvisoEn(QByteArrayView respuesta, qsizetype posicion, QStringList& avisos) {
    const QByteArrayView resto = respuesta.sliced(posicion);
    bool html = false;
    if (!PuedeSerAviso(resto, html)) return 0;
    const QString ventana =
        QString::fromLatin1(resto.first(std::min(resto.size(), kLargoMaximoAviso)));
    const QRegularExpressionMatch aviso = (html ? AvisoHtml() : AvisoTexto()).match(ventana);
    if (!aviso.hasMatch()) return 0;
    const QString texto = DesdeCp1252(resto.data(), aviso.capturedLength());
    avisos.append(html ? SinEtiquetas(texto) : texto.trimmed());
    return aviso.capturedLength();
}

// Hasta `caracteres` caracteres y `lineas` líneas; si algo sobra, "… (N bytes)".
QString Acotar(const QString& texto, qsizetype bytes, qsizetype caracteres, qsizetype lineas) {
    qsizetype corte = std::min(texto.size(), caracteres);
    qsizetype saltos = 0;
    for (qsizetype i = 0; i < corte; ++i) {
        if (texto.at(i) == QLatin1Char('\n') && ++saltos == lineas) corte = i;
    }
    // Un par sustituto no se parte.
    if (corte > 0 && corte < texto.size() && texto.at(corte - 1).isHighSurrogate()) --corte;
    if (corte == texto.size()) return texto;
    return texto.left(corte) + QStringLiteral("… (%1 bytes)").arg(bytes);
}

// Los primeros bytes de unos datos, legibles en una línea: ASCII imprimible tal
// cual y lo demás como \xHH.
QString Extracto(QByteArrayView datos, qsizetype bytes) {
    QString extracto;
    for (const char c : datos.first(std::min(datos.size(), bytes))) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F && u != '\\')
            extracto += QLatin1Char(c);
        else
            extracto += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
    }
    if (datos.size() > bytes) extracto += QStringLiteral("…");
    return extracto;
}

const QString kSoloAvisos = QStringLiteral("El servidor respondió solo con avisos de PHP");

// Los avisos van a "Errores.log"; si no había nada más, la respuesta no sirve.
void RegistrarAvisosYExigirRespuesta(const RespuestaLeida& leida) {
    if (leida.avisos.isEmpty()) return;
    const QString prefijo =
        leida.SoloAvisos() ? kSoloAvisos + QStringLiteral(": ")
                           : QStringLiteral("Avisos de PHP antes de la respuesta del servidor: ");
    RegistrarError(prefijo + CausaError(leida.avisos.join(QLatin1Char('\n'))).ParaRegistro());
    if (leida.SoloAvisos()) throw RespuestaSoloAvisos();
}

}  // namespace

RespuestaLeida LeerRespuesta(QByteArrayView respuesta) {
    RespuestaLeida leida;
    qsizetype posicion = 0;
    bool conMarca = false;
    while (posicion < respuesta.size()) {
        if (const qsizetype aviso = AvisoEn(respuesta, posicion, leida.avisos); aviso > 0) {
            posicion += aviso;
        } else if (!conMarca && respuesta.sliced(posicion).startsWith(kMarcaOrdenBytes)) {
            conMarca = true;
            posicion += kMarcaOrdenBytes.size();
        } else if (Blanco(respuesta[posicion])) {
            ++posicion;
        } else {
            break;
        }
    }
    qsizetype fin = respuesta.size();
    while (fin > posicion && Blanco(respuesta[fin - 1])) --fin;
    leida.inicio = posicion;
    leida.fin = fin;
    return leida;
}

RespuestaSoloAvisos::RespuestaSoloAvisos()
    : ErrorAplicacion(kSoloAvisos + QStringLiteral(" (anotados en Errores.log).")) {}

QByteArray TextoRespuesta(const QByteArray& respuesta) {
    const RespuestaLeida leida = LeerRespuesta(respuesta);
    RegistrarAvisosYExigirRespuesta(leida);
    return respuesta.mid(leida.inicio, leida.fin - leida.inicio);
}

QByteArray DatosRespuesta(const QByteArray& respuesta) {
    const RespuestaLeida leida = LeerRespuesta(respuesta);
    RegistrarAvisosYExigirRespuesta(leida);
    return respuesta.mid(leida.inicio);
}

void RegistrarRespuestaRechazada(const QString& peticion, const QByteArray& respuesta) {
    RegistrarError(QStringLiteral("Respuesta no aceptada del servidor a %1: %2")
                       .arg(peticion, CausaError::DeRespuesta(respuesta).ParaRegistro()));
}

bool EsTexto(QByteArrayView datos) {
    if (EsComprimido(datos)) return false;
    qsizetype controles = 0;
    for (const char c : datos) {
        const auto u = static_cast<unsigned char>(c);
        if (u == 0) return false;
        if ((u < 0x20 && !Blanco(c) && u != '\f' && u != '\v') || u == 0x7F) ++controles;
    }
    // Un carácter de control suelto no hace binario a un texto; muchos, sí.
    return controles * 20 <= datos.size();
}

CausaError::CausaError(const QString& texto)
    : CausaError(TextoImprimible(texto.trimmed()), texto.toUtf8().size()) {}

CausaError::CausaError(QString texto, qsizetype bytes, QString registro)
    : texto_(std::move(texto)), registro_(std::move(registro)), bytes_(bytes) {}

CausaError CausaError::DeRespuesta(const QByteArray& respuesta) {
    const RespuestaLeida leida = LeerRespuesta(respuesta);
    if (leida.SoloAvisos()) {
        const QString causa = RespuestaSoloAvisos().Mensaje();
        return CausaError(causa, respuesta.size(),
                          kSoloAvisos + QStringLiteral(": ") +
                              TextoImprimible(leida.avisos.join(QLatin1Char('\n'))));
    }
    const QByteArrayView datos =
        QByteArrayView(respuesta).sliced(leida.inicio, leida.fin - leida.inicio);
    if (!EsTexto(datos)) {
        const QString causa =
            QStringLiteral("El servidor respondió con datos que no son texto (%1 bytes)")
                .arg(respuesta.size());
        return CausaError(causa, respuesta.size(),
                          causa + QStringLiteral(": ") + Extracto(datos, kBytesExtracto));
    }
    QString texto = DesdeCp1252(datos.data(), datos.size());
    if (EsHtml(texto)) texto = SinEtiquetas(texto);
    return CausaError(TextoImprimible(texto.trimmed()), respuesta.size());
}

QString CausaError::ParaCaja() const {
    return Acotar(texto_, bytes_, kCaracteresCaja, kLineasCaja);
}

CausaError CausaError::DeExcepcion(const std::exception& e) {
    const QString texto = TextoExcepcion(e);
    return CausaError(TextoImprimible(texto.trimmed()), texto.toUtf8().size(),
                      TextoImprimible(TextoRegistro(e).trimmed()));
}

QString CausaError::ParaRegistro() const {
    return Acotar(registro_.isEmpty() ? texto_ : registro_, bytes_, kCaracteresRegistro,
                  kCaracteresRegistro);
}
