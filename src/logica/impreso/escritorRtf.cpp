/*
 * Builds an RTF file in memory from the document and saves it; GuardarBytes is also how the HTML
 * page and its images are saved. Cabecera opens the outer group with the font table, a fixed color
 * table and the margins, and EscribirRtf closes that group after the body. EscribirDocumento
 * splits the elements into paragraphs and writes each one with EscribirParrafo. A table goes to
 * EscribirTabla, which calls EscribirDocumento again for each cell with enTabla set, so cell
 * paragraphs carry \intbl and the last one is ended by \cell.
 */
#include "logica/impreso/escritorRtf.h"

#include <array>

#include "core/archivoSeguro.h"
#include "core/cp1252.h"
#include "core/errores.h"
#include "logica/impreso/documento.h"

namespace {

// 1440 twips per inch divided by 96 pixels per inch gives 15.
constexpr int kTwipsPorPixel = 15;  // 96 píxeles por pulgada
constexpr int kTwipsPorPulgada = 1440;

// Colores de la tabla de colores, desde el índice 1; 0 es el color automático.
const std::array<QColor, 7>& Colores() {
    static const std::array<QColor, 7> colores{
        QColor(0, 0, 0),   QColor(0, 0, 255),     QColor(0, 0, 128),    QColor(128, 0, 0),
        QColor(0, 128, 0), QColor(255, 255, 255), QColor(192, 192, 192)};
    return colores;
}

int IndiceColor(const QColor& color) {
    // An invalid color maps to 0, the automatic color; a color that is not in the table falls back
    // to index 1, the first entry.
    if (!color.isValid()) return 0;
    const auto& colores = Colores();
    for (size_t i = 0; i < colores.size(); ++i)
        if (colores[i].rgb() == color.rgb()) return static_cast<int>(i) + 1;
    return 1;
}

QByteArray Numero(int n) { return QByteArray::number(n); }

QByteArray Cabecera(const Documento& documento) {
    // Only one font, f0, is declared and every run selects it; \ansicpg1252 makes \' escapes read
    // as Windows-1252 bytes.
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss\\fcharset0 ";
    rtf += FuenteDocumento;
    // The empty entry before the first ";" is index 0, the automatic color, so the seven colors
    // take indexes 1 to 7 as IndiceColor expects.
    rtf += ";}}{\\colortbl;";
    for (const QColor& color : Colores())
        rtf += "\\red" + Numero(color.red()) + "\\green" + Numero(color.green()) + "\\blue" +
               Numero(color.blue()) + ";";
    rtf += "}";
    const Margenes& m = documento.margenes;
    // Inches become twips, so 0.5 gives 720 and 1.0 gives 1440.
    auto twips = [](double pulgadas) { return Numero(qRound(pulgadas * kTwipsPorPulgada)); };
    rtf += "\\margl" + twips(m.izquierdo) + "\\margr" + twips(m.derecho) + "\\margt" +
           twips(m.superior) + "\\margb" + twips(m.inferior) + "\\headery" + twips(m.encabezado) +
           "\\footery" + twips(m.pie);
    // The outer group is left open here; EscribirRtf closes it.
    return rtf;
}

QByteArray TextoRtf(const QString& texto) {
    QByteArray salida;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
            salida += '\\';
            salida += c.toLatin1();
        } else if (c == QLatin1Char('\t')) {
            salida += "\\tab ";
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // A CR LF pair, a lone CR or a lone LF each give exactly one \line.
            if (c == QLatin1Char('\r') && i + 1 < texto.size() &&
                texto.at(i + 1) == QLatin1Char('\n'))
                ++i;
            salida += "\\line ";
        } else if (c.unicode() >= 0x20 && c.unicode() < 0x80) {
            salida += c.toLatin1();
        } else {
            const QByteArray byte = ACp1252(QString(c));
            if (byte != "?" && c.unicode() >= 0x20)
                salida += "\\'" + byte.toHex();
            else if (c.unicode() >= 0x20)
                salida += "\\u" + Numero(static_cast<int16_t>(c.unicode())) + "?";
        }
    }
    return salida;
}

QByteArray FormatoTexto(int estiloTexto) {
    const DefinicionEstiloTexto& estilo = DefinicionEstilo(estiloTexto);
    // \plain clears the previous run's format, and \fs is in half-points, so 10 points gives
    // \fs20.
    QByteArray formato = "\\plain\\f0\\fs" + Numero(estilo.puntos * 2);
    if (estilo.negrita) formato += "\\b";
    if (estilo.cursiva) formato += "\\i";
    if (estilo.subrayado) formato += "\\ul";
    if (estilo.color.isValid()) formato += "\\cf" + Numero(IndiceColor(estilo.color));
    if (estilo.fondo.isValid()) formato += "\\highlight" + Numero(IndiceColor(estilo.fondo));
    // The trailing blank ends the last control word so the text that follows is not read as part
    // of it.
    return formato + " ";
}

QByteArray Alineacion(int estiloParrafo) {
    switch (estiloParrafo) {
        case epCentrado:
            return "\\qc";
        case epDerecha:
            return "\\qr";
        case epJustificado:
            return "\\qj";
        default:
            return "\\ql";
    }
}

QByteArray ImagenRtf(const Imagen& imagen) {
    // picw and pich give the size in image pixels, and the JPEG bytes follow as hex.
    return "{\\pict\\jpegblip\\picw" + Numero(imagen.ancho) + "\\pich" + Numero(imagen.alto) + " " +
           imagen.jpeg.toHex() + "}";
}

void EscribirDocumento(const Documento& documento, bool enTabla, QByteArray& rtf);

QByteArray BordeCelda(int ancho) {
    // A width of 0 or less writes no border words, so the cells have no borders.
    if (ancho <= 0) return {};
    const QByteArray borde = "\\brdrs\\brdrw" + Numero(ancho * kTwipsPorPixel);
    return "\\clbrdrt" + borde + "\\clbrdrl" + borde + "\\clbrdrb" + borde + "\\clbrdrr" + borde;
}

void EscribirTabla(const TablaDocumento& tabla, QByteArray& rtf) {
    const std::vector<int> anchos = tabla.AnchosReales();
    const int relleno = tabla.relleno * kTwipsPorPixel;
    for (int fila = 0; fila < tabla.filas; ++fila) {
        // Cada fila entera en una página; las de títulos, repetidas en cada una.
        rtf += "\\trowd\\trkeep";
        if (fila < tabla.filasTitulo) rtf += "\\trhdr";
        // Padding is the relleno in twips on all four sides (the f3 units), and \trgaph uses the
        // same value.
        rtf += "\\trgaph" + Numero(relleno) + "\\trleft0\\trpaddl" + Numero(relleno) + "\\trpaddr" +
               Numero(relleno) + "\\trpaddt" + Numero(relleno) + "\\trpaddb" + Numero(relleno) +
               "\\trpaddfl3\\trpaddfr3\\trpaddft3\\trpaddfb3";
        int borde = 0;
        for (int columna = 0; columna < tabla.columnas; ++columna) {
            const Celda& celda = tabla.En(fila, columna);
            rtf += BordeCelda(tabla.anchoBorde);
            if (celda.fondo.isValid()) rtf += "\\clcbpat" + Numero(IndiceColor(celda.fondo));
            // \cellx takes each cell's right edge measured from the row's left edge, so widths of
            // 100 and 50 px give 1500 and 2250.
            borde += anchos[columna] * kTwipsPorPixel;
            rtf += "\\cellx" + Numero(borde);
        }
        rtf += "\r\n";
        for (int columna = 0; columna < tabla.columnas; ++columna) {
            EscribirDocumento(*tabla.En(fila, columna).contenido, true, rtf);
            rtf += "\\cell\r\n";
        }
        rtf += "\\row\r\n";
    }
    // \pard after the last row resets paragraph properties, so the paragraphs that follow are
    // outside the table.
    rtf += "\\pard\r\n";
}

void EscribirParrafo(const Documento& documento, const Parrafo& parrafo, bool enTabla, bool ultimo,
                     QByteArray& rtf) {
    const Elemento& primero = documento.elementos[parrafo.desde];
    if (primero.tipo == TipoElemento::Tabla) {
        EscribirTabla(*primero.tabla, rtf);
        return;
    }
    rtf += "\\pard";
    if (enTabla) rtf += "\\intbl";
    rtf += Alineacion(parrafo.estiloParrafo) + "\\sb0\\sa0";
    if (primero.tipo == TipoElemento::Regla) {
        // A rule is an empty paragraph with a 1-pixel bottom border and a 1-point font (\fs2), so
        // it takes almost no height.
        rtf += "\\brdrb\\brdrs\\brdrw" + Numero(kTwipsPorPixel) + "\\brsp0\\plain\\fs2 \\par\r\n";
        return;
    }
    // La marca de párrafo toma el formato de fuera de los grupos: el del primer texto,
    // así un párrafo vacío tiene la altura de su estilo.
    rtf += FormatoTexto(primero.estiloTexto);
    for (size_t i = parrafo.desde; i < parrafo.hasta; ++i) {
        const Elemento& elemento = documento.elementos[i];
        if (elemento.tipo == TipoElemento::Imagen) {
            rtf += ImagenRtf(elemento.imagen);
        } else if (elemento.tipo == TipoElemento::Texto) {
            // Each run sits in its own group, so its format ends with the group.
            rtf += "{" + FormatoTexto(elemento.estiloTexto) + TextoRtf(elemento.texto) + "}";
        }
    }
    // Dentro de una celda el último párrafo lo cierra "\cell".
    if (!(enTabla && ultimo)) rtf += "\\par";
    rtf += "\r\n";
}

void EscribirDocumento(const Documento& documento, bool enTabla, QByteArray& rtf) {
    const std::vector<Parrafo> parrafos = Parrafos(documento);
    // A cell with no paragraphs still needs a paragraph marked \intbl before its \cell.
    if (parrafos.empty() && enTabla) rtf += "\\pard\\intbl";
    for (size_t i = 0; i < parrafos.size(); ++i)
        EscribirParrafo(documento, parrafos[i], enTabla, i + 1 == parrafos.size(), rtf);
}

}  // namespace

QByteArray EscribirRtf(const Documento& documento) {
    QByteArray rtf = Cabecera(documento) + "\r\n";
    // \* marks this as a group that a reader may skip if it does not know it.
    rtf += "{\\*\\generator Tarvinex;}\r\n";
    EscribirDocumento(documento, false, rtf);
    rtf += "}\r\n";
    return rtf;
}

void GuardarBytes(const QByteArray& datos, const QString& archivo) {
    EscribirArchivoSeguro(archivo, datos);
}

void GuardarRtf(const Documento& documento, const QString& archivo) {
    GuardarBytes(EscribirRtf(documento), archivo);
}
