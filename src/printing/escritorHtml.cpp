/*
 * Writes a Documento as an HTML page encoded in Windows-1252, saving each image as a separate JPEG
 * beside the page. GuardarHtml opens and closes the page, and EscribirDocumento walks the
 * paragraphs and emits tables, rules, text runs and images. EscribirTabla recurses back into
 * EscribirDocumento for each cell. One Escritura carries the output text, the target folder, the
 * image-name prefix and the image counter through the whole walk, nested cells included.
 */
#include "escritorHtml.h"

#include <QFileInfo>

#include "cp1252.h"
#include "documento.h"
#include "escritorRtf.h"

namespace {

// Shared state of one write; imagenes counts the images written so far, so names stay distinct
// across nested tables.
struct Escritura {
    QString carpeta;  // la del HTML, terminada en "/"
    QString prefijo;
    int imagenes = 0;
    QString html;
};

QString Color(const QColor& color) { return color.name(QColor::HexRgb); }

// toHtmlEscaped runs first, so &, <, > and quotes become entities. After that, a character above
// U+00FF that Windows-1252 cannot hold becomes a numeric reference instead of turning into "?"
// when the page is encoded.
QString Escapar(const QString& texto) {
    QString salida;
    // Lo que no entra en Windows-1252 va como referencia numérica.
    for (const QChar c : texto.toHtmlEscaped()) {
        if (c.unicode() > 0xFF && c != QLatin1Char('?') && ACp1252(QString(c)) == "?")
            salida += QStringLiteral("&#%1;").arg(c.unicode());
        else
            salida += c;
    }
    // CR LF is replaced before lone CR and LF, so a Windows line break yields one <br>, not two.
    salida.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    salida.replace(QLatin1Char('\r'), QLatin1String("<br>"));
    salida.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return salida;
}

// Tamaño de <font size>: 10 puntos es 2, 16 puntos es 4.
int TamanoHtml(int puntos) { return puntos >= 16 ? 4 : puntos >= 12 ? 3 : 2; }

// Tags close in reverse order of opening: bold plus italic gives <font
// ...><b><i>text</i></b></font>. A 12-point style maps to size 3, and the color attribute appears
// only for a valid style color.
QString TextoHtml(const Elemento& elemento) {
    const DefinicionEstiloTexto& estilo = DefinicionEstilo(elemento.estiloTexto);
    QString abre = QStringLiteral("<font face=\"%1\" size=\"%2\"")
                       .arg(QLatin1String(FuenteDocumento))
                       .arg(TamanoHtml(estilo.puntos));
    if (estilo.color.isValid()) abre += QStringLiteral(" color=\"%1\"").arg(Color(estilo.color));
    abre += QLatin1Char('>');
    QString cierra = QStringLiteral("</font>");
    if (estilo.negrita) abre += QStringLiteral("<b>"), cierra.prepend(QStringLiteral("</b>"));
    if (estilo.cursiva) abre += QStringLiteral("<i>"), cierra.prepend(QStringLiteral("</i>"));
    if (estilo.subrayado) abre += QStringLiteral("<u>"), cierra.prepend(QStringLiteral("</u>"));
    QString texto = Escapar(elemento.texto);
    // An empty run is written as a non-breaking space.
    if (texto.isEmpty()) texto = QStringLiteral("&nbsp;");
    return abre + texto + cierra;
}

// With prefix "ab", the first image is saved as ab1.jpg in the page's folder and referenced by
// that bare name, so the page and its images must stay in the same folder.
QString ImagenHtml(const Imagen& imagen, Escritura& escritura) {
    const QString nombre =
        escritura.prefijo + QString::number(++escritura.imagenes) + QStringLiteral(".jpg");
    GuardarBytes(imagen.jpeg, escritura.carpeta + nombre);
    return QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\" alt=\"\">")
        .arg(nombre.toHtmlEscaped())
        .arg(imagen.ancho)
        .arg(imagen.alto);
}

QString Alineacion(int estiloParrafo) {
    switch (estiloParrafo) {
        case epCentrado:
            return QStringLiteral("center");
        case epDerecha:
            return QStringLiteral("right");
        case epJustificado:
            return QStringLiteral("justify");
        default:
            return QStringLiteral("left");
    }
}

void EscribirDocumento(const Documento& documento, Escritura& escritura);

// Cell widths come from AnchosReales indexed by column, so it must give one width per column;
// cellspacing is always 0.
void EscribirTabla(const Tabla& tabla, Escritura& escritura) {
    const std::vector<int> anchos = tabla.AnchosReales();
    escritura.html += QStringLiteral(
                          "<table width=\"%1\" border=\"%2\" cellpadding=\"%3\" "
                          "cellspacing=\"0\">\r\n")
                          .arg(tabla.anchoPreferido)
                          .arg(tabla.anchoBorde)
                          .arg(tabla.relleno);
    for (int fila = 0; fila < tabla.filas; ++fila) {
        escritura.html += QStringLiteral("<tr>\r\n");
        for (int columna = 0; columna < tabla.columnas; ++columna) {
            const Celda& celda = tabla.En(fila, columna);
            escritura.html += QStringLiteral("<td width=\"%1\"").arg(anchos[columna]);
            if (celda.fondo.isValid())
                escritura.html += QStringLiteral(" bgcolor=\"%1\"").arg(Color(celda.fondo));
            escritura.html += QLatin1Char('>');
            // Cell contents recurse through EscribirDocumento with the same Escritura, so the
            // image numbering continues inside tables.
            EscribirDocumento(*celda.contenido, escritura);
            escritura.html += QStringLiteral("</td>\r\n");
        }
        escritura.html += QStringLiteral("</tr>\r\n");
    }
    escritura.html += QStringLiteral("</table>\r\n");
}

void EscribirDocumento(const Documento& documento, Escritura& escritura) {
    // A paragraph whose first element is a table or a rule produces only that table or rule.
    // Inside ordinary paragraphs only images and text are written, and other element types produce
    // nothing.
    for (const Parrafo& parrafo : Parrafos(documento)) {
        const Elemento& primero = documento.elementos[parrafo.desde];
        if (primero.tipo == TipoElemento::Tabla) {
            EscribirTabla(*primero.tabla, escritura);
            continue;
        }
        if (primero.tipo == TipoElemento::Regla) {
            escritura.html += QStringLiteral("<hr size=\"1\">\r\n");
            continue;
        }
        escritura.html += QStringLiteral("<p align=\"%1\">").arg(Alineacion(parrafo.estiloParrafo));
        for (size_t i = parrafo.desde; i < parrafo.hasta; ++i) {
            const Elemento& elemento = documento.elementos[i];
            if (elemento.tipo == TipoElemento::Imagen)
                escritura.html += ImagenHtml(elemento.imagen, escritura);
            else if (elemento.tipo == TipoElemento::Texto)
                escritura.html += TextoHtml(elemento);
        }
        escritura.html += QStringLiteral("</p>\r\n");
    }
}

}  // namespace

void GuardarHtml(const Documento& documento, const QString& archivo, const QString& titulo,
                 const QString& prefijoImagenes) {
    Escritura escritura;
    // Images go into the HTML file's own folder, with a trailing slash so file names can be
    // appended.
    escritura.carpeta = QFileInfo(archivo).absolutePath() + QLatin1Char('/');
    escritura.prefijo = prefijoImagenes;
    escritura.html = QStringLiteral(
                         "<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" "
                         "content=\"text/html; charset=windows-1252\">\r\n<title>%1</title>\r\n"
                         "</head>\r\n<body>\r\n")
                         .arg(titulo.toHtmlEscaped());
    EscribirDocumento(documento, escritura);
    escritura.html += QStringLiteral("</body>\r\n</html>\r\n");
    // The whole page is encoded at once, matching the windows-1252 charset declared in its head.
    GuardarBytes(ACp1252(escritura.html), archivo);
}
