/*
 * Writes the document as attribute-formatted HTML in Windows-1252 and saves every image as its own
 * JPEG file beside the page. GuardarHtml fills a single Escritura whose html string grows as
 * EscribirDocumento walks the paragraphs. Tables call EscribirDocumento again for each cell with
 * that same Escritura, so images inside cells share the image counter and the width limit. Each
 * image file is written as soon as it is met, and the page itself is saved last.
 */
#include "logica/impreso/escritorHtml.h"

#include <QFileInfo>
#include <QSize>
#include <algorithm>
#include <numeric>

#include "core/cp1252.h"
#include "logica/impreso/documento.h"
#include "logica/impreso/escritorRtf.h"

namespace {

// Screen pixels per inch, used to turn an image's own dots per inch into its on-screen size.
constexpr double kPixelesPorPulgada = 96.0;

struct Escritura {
    QString carpeta;  // la del HTML, terminada en "/"
    QString prefijo;
    int anchoMaximoImagen = 0;  // 0: sin límite
    // Each new image takes the next number, so the files are named prefix1.jpg, prefix2.jpg and so
    // on.
    int imagenes = 0;
    QString html;
};

struct Resolucion {
    double x = 0;  // puntos por pulgada; 0: el archivo no la dice
    double y = 0;
};

// La resolución de la cabecera JFIF, que sigue al comienzo del JPEG: "JFIF\0", la
// versión, la unidad (1 por pulgada, 2 por centímetro) y los puntos en x e y.
Resolucion ResolucionJpeg(const QByteArray& jpeg) {
    // Enough bytes to reach the y density at offsets 16 and 17.
    constexpr int kLargoCabecera = 18;
    if (jpeg.size() < kLargoCabecera || !jpeg.startsWith("\xFF\xD8\xFF\xE0") ||
        jpeg.mid(6, 5) != QByteArray("JFIF\0", 5))
        return {};
    const auto byte = [&jpeg](int i) { return static_cast<uchar>(jpeg[i]); };
    // Densities are big-endian 16-bit values. Unit 2 is dots per centimetre and is scaled by 2.54,
    // so 118 per cm gives 299.72 dpi. Any other unit, or a zero density, means there is no usable
    // resolution.
    const int unidad = byte(13);
    const double x = byte(14) << 8 | byte(15);
    const double y = byte(16) << 8 | byte(17);
    const double factor = unidad == 1 ? 1.0 : unidad == 2 ? 2.54 : 0.0;
    if (factor == 0 || x == 0 || y == 0) return {};
    return {x * factor, y * factor};
}

// Tamaño del dibujo en píxeles de pantalla: el que le da su resolución, como lo ubican
// los procesadores de texto al leer el RTF, y nunca más ancho que el máximo.
QSize TamanoImagen(const Imagen& imagen, int anchoMaximo) {
    const Resolucion resolucion = ResolucionJpeg(imagen.jpeg);
    double ancho = imagen.ancho;
    double alto = imagen.alto;
    // ResolucionJpeg gives both densities or neither, so checking x is enough. For example, 600 x
    // 300 pixels at 192 dpi become 300 x 150, and a maximum of 200 then gives 200 x 100.
    if (resolucion.x > 0) {
        ancho = ancho * kPixelesPorPulgada / resolucion.x;
        alto = alto * kPixelesPorPulgada / resolucion.y;
    }
    if (anchoMaximo > 0 && ancho > anchoMaximo) {
        alto = alto * anchoMaximo / ancho;
        ancho = anchoMaximo;
    }
    // Each side is at least 1 pixel, so a tiny image never gets a width or height of 0.
    return {std::max(1, qRound(ancho)), std::max(1, qRound(alto))};
}

// El ancho de la tabla más ancha del documento; 0 si no tiene tablas.
int AnchoTablas(const Documento& documento) {
    int ancho = 0;
    for (const Elemento& elemento : documento.elementos)
        if (elemento.tipo == TipoElemento::Tabla)
            ancho = std::max(ancho, elemento.tabla->anchoPreferido);
    return ancho;
}

QString Color(const QColor& color) { return color.name(QColor::HexRgb); }

QString Escapar(const QString& texto) {
    QString salida;
    // Lo que no entra en Windows-1252 va como referencia numérica.
    for (const QChar c : texto.toHtmlEscaped()) {
        if (c.unicode() > 0xFF && c != QLatin1Char('?') && ACp1252(QString(c)) == "?")
            salida += QStringLiteral("&#%1;").arg(c.unicode());
        else
            salida += c;
    }
    // The CRLF pair is replaced first, so a Windows line break gives one <br>, not two.
    salida.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    salida.replace(QLatin1Char('\r'), QLatin1String("<br>"));
    salida.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return salida;
}

// Tamaño de <font size>: 10 puntos es 2, 16 puntos es 4.
int TamanoHtml(int puntos) { return puntos >= 16 ? 4 : puntos >= 12 ? 3 : 2; }

QString TextoHtml(const Elemento& elemento) {
    const DefinicionEstiloTexto& estilo = DefinicionEstilo(elemento.estiloTexto);
    QString abre = QStringLiteral("<font face=\"%1\" size=\"%2\"")
                       .arg(QLatin1String(FuenteDocumento))
                       .arg(TamanoHtml(estilo.puntos));
    // Only the text color is written; this writer does not use the style's background.
    if (estilo.color.isValid()) abre += QStringLiteral(" color=\"%1\"").arg(Color(estilo.color));
    abre += QLatin1Char('>');
    QString cierra = QStringLiteral("</font>");
    // Each closing tag is put in front of the closer, so tags close in reverse order:
    // <b><i>…</i></b></font>.
    if (estilo.negrita) abre += QStringLiteral("<b>"), cierra.prepend(QStringLiteral("</b>"));
    if (estilo.cursiva) abre += QStringLiteral("<i>"), cierra.prepend(QStringLiteral("</i>"));
    if (estilo.subrayado) abre += QStringLiteral("<u>"), cierra.prepend(QStringLiteral("</u>"));
    QString texto = Escapar(elemento.texto);
    // An empty text becomes a non-breaking space so the paragraph never ends up empty.
    if (texto.isEmpty()) texto = QStringLiteral("&nbsp;");
    return abre + texto + cierra;
}

QString ImagenHtml(const Imagen& imagen, Escritura& escritura) {
    const QString nombre =
        escritura.prefijo + QString::number(++escritura.imagenes) + QStringLiteral(".jpg");
    // The file is written at once into the page's folder, and src uses the bare name so it
    // resolves next to the page.
    GuardarBytes(imagen.jpeg, escritura.carpeta + nombre);
    const QSize tamano = TamanoImagen(imagen, escritura.anchoMaximoImagen);
    return QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\" alt=\"\">")
        .arg(nombre.toHtmlEscaped())
        .arg(tamano.width())
        .arg(tamano.height());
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

void EscribirTabla(const TablaDocumento& tabla, Escritura& escritura) {
    // AnchosReales can be wider than anchoPreferido when unbreakable cells need more room; the
    // table width is the sum of the columns, so it matches them.
    const std::vector<int> anchos = tabla.AnchosReales();
    escritura.html += QStringLiteral(
                          "<table width=\"%1\" border=\"%2\" cellpadding=\"%3\" "
                          "cellspacing=\"0\">\r\n")
                          .arg(std::accumulate(anchos.begin(), anchos.end(), 0))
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
            // Each cell holds a whole Documento written recursively, so a cell can contain
            // paragraphs, images and nested tables.
            EscribirDocumento(*celda.contenido, escritura);
            escritura.html += QStringLiteral("</td>\r\n");
        }
        escritura.html += QStringLiteral("</tr>\r\n");
    }
    escritura.html += QStringLiteral("</table>\r\n");
}

void EscribirDocumento(const Documento& documento, Escritura& escritura) {
    for (const Parrafo& parrafo : Parrafos(documento)) {
        const Elemento& primero = documento.elementos[parrafo.desde];
        // A paragraph that starts with a table or a rule is written on its own; no other element
        // in that span is output.
        if (primero.tipo == TipoElemento::Tabla) {
            EscribirTabla(*primero.tabla, escritura);
            continue;
        }
        if (primero.tipo == TipoElemento::Regla) {
            escritura.html += QStringLiteral("<hr size=\"1\">\r\n");
            continue;
        }
        escritura.html += QStringLiteral("<p align=\"%1\">").arg(Alineacion(parrafo.estiloParrafo));
        // Inside a text paragraph only images and texts are written; a rule or table that does not
        // start a paragraph is skipped.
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
    escritura.carpeta = QFileInfo(archivo).absolutePath() + QLatin1Char('/');
    escritura.prefijo = prefijoImagenes;
    // Images are never wider than the widest table's preferred width. With no tables the value is
    // 0 and images keep their own size.
    escritura.anchoMaximoImagen = AnchoTablas(documento);
    escritura.html = QStringLiteral(
                         "<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" "
                         "content=\"text/html; charset=windows-1252\">\r\n<title>%1</title>\r\n"
                         "</head>\r\n<body>\r\n")
                         .arg(titulo.toHtmlEscaped());
    EscribirDocumento(documento, escritura);
    escritura.html += QStringLiteral("</body>\r\n</html>\r\n");
    // The whole page is converted to Windows-1252 to match the charset in the meta tag. Text that
    // went through Escapar already carries its unmappable characters as numeric references.
    GuardarBytes(ACp1252(escritura.html), archivo);
}
