/*
 * Converts a Documento into a QTextDocument by walking its paragraphs. Tables become QTextTable
 * objects whose cells are filled recursively, rule paragraphs become blocks with a full-width
 * trailing ruler, and text and images share one block per paragraph. PaginasDocumento runs that
 * conversion for the body and, when present, for the letterhead, and lays both out at the
 * printer's resolution and paper size. Preparar must run before Pintar, because it fixes the
 * header and body rectangles and the page count. Pintar then draws the same header on every page
 * and shifts the body layout up by one page height for each page.
 */
#include "ventanas/impresion/documentoQt.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>
#include <numeric>

#include "logica/impreso/documento.h"
#include "logica/impreso/rtfConMembrete.h"

namespace {

constexpr double kPixelesPorPulgada = 96.0;

// State shared across the whole recursive build: the target document that holds the image
// resources, the image width limit, and a counter that keeps resource names unique, including
// images inside table cells.
struct Armado {
    QTextDocument& texto;
    double anchoMaximoImagen;
    int imagenes = 0;
};

// Color and background are set only when valid; otherwise the text keeps the document's default
// colors.
QTextCharFormat FormatoCaracter(int estiloTexto) {
    const DefinicionEstiloTexto& estilo = DefinicionEstilo(estiloTexto);
    QTextCharFormat formato;
    formato.setFontFamilies({QString::fromLatin1(FuenteDocumento)});
    formato.setFontPointSize(estilo.puntos);
    formato.setFontWeight(estilo.negrita ? QFont::Bold : QFont::Normal);
    formato.setFontItalic(estilo.cursiva);
    formato.setFontUnderline(estilo.subrayado);
    if (estilo.color.isValid()) formato.setForeground(estilo.color);
    if (estilo.fondo.isValid()) formato.setBackground(estilo.fondo);
    return formato;
}

// Any paragraph style other than centered, right or justified falls back to left alignment. The
// top and bottom margins are zeroed so paragraphs stack with no extra spacing.
QTextBlockFormat FormatoBloque(int estiloParrafo) {
    QTextBlockFormat formato;
    switch (estiloParrafo) {
        case epCentrado:
            formato.setAlignment(Qt::AlignHCenter);
            break;
        case epDerecha:
            formato.setAlignment(Qt::AlignRight);
            break;
        case epJustificado:
            formato.setAlignment(Qt::AlignJustify);
            break;
        default:
            formato.setAlignment(Qt::AlignLeft);
            break;
    }
    formato.setTopMargin(0);
    formato.setBottomMargin(0);
    return formato;
}

// Line breaks inside one text element become Unicode line separators, which break the line without
// starting a new block. "\r\n" is replaced first so a CRLF pair gives one separator, not two.
QString TextoQt(QString texto) {
    texto.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    texto.replace(QLatin1Char('\r'), QChar::LineSeparator);
    texto.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return texto;
}

// Empieza un bloque con el formato: usa el bloque actual si todavía está libre.
void NuevoBloque(QTextCursor& cursor, bool& libre, const QTextBlockFormat& bloque,
                 const QTextCharFormat& caracter) {
    // The block is "free" when it is the empty block a document or cell starts with, or the one
    // after a table. Reusing it avoids a blank leading paragraph.
    if (libre) {
        cursor.setBlockFormat(bloque);
        cursor.setBlockCharFormat(caracter);
    } else {
        cursor.insertBlock(bloque, caracter);
    }
    libre = false;
}

// Forward declaration needed because tables and documents call each other recursively.
void InsertarDocumento(QTextCursor& cursor, const Documento& documento, Armado& armado);

void InsertarImagen(QTextCursor& cursor, const Imagen& imagen, Armado& armado) {
    QImage dibujo;
    dibujo.loadFromData(imagen.jpeg, "JPEG");
    // The pre-increment names the resources imagen1.jpg, imagen2.jpg and so on, one per inserted
    // image.
    const QString nombre = QStringLiteral("imagen%1.jpg").arg(++armado.imagenes);
    armado.texto.addResource(QTextDocument::ImageResource, QUrl(nombre), dibujo);
    double ancho = imagen.ancho;
    double alto = imagen.alto;
    // The image is scaled down keeping its aspect ratio. For example, 800x400 with a limit of 600
    // becomes 600x300; the ancho > 0 test keeps the division away from zero.
    if (ancho > armado.anchoMaximoImagen && ancho > 0) {
        alto = alto * armado.anchoMaximoImagen / ancho;
        ancho = armado.anchoMaximoImagen;
    }
    QTextImageFormat formato;
    formato.setName(nombre);
    formato.setWidth(ancho);
    formato.setHeight(alto);
    formato.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    cursor.insertImage(formato);
}

void InsertarTabla(QTextCursor& cursor, const TablaDocumento& tabla, Armado& armado) {
    QTextTableFormat formato;
    const std::vector<int> anchosReales = tabla.AnchosReales();
    // The table width is fixed to the sum of the column widths, for example 100+200+50 = 350.
    formato.setWidth(QTextLength(QTextLength::FixedLength,
                                 std::accumulate(anchosReales.begin(), anchosReales.end(), 0)));
    QList<QTextLength> anchos;
    for (int ancho : anchosReales) anchos << QTextLength(QTextLength::FixedLength, ancho);
    formato.setColumnWidthConstraints(anchos);
    formato.setBorder(tabla.anchoBorde);
    formato.setBorderStyle(tabla.anchoBorde > 0 ? QTextFrameFormat::BorderStyle_Solid
                                                : QTextFrameFormat::BorderStyle_None);
    formato.setBorderBrush(Qt::black);
    formato.setBorderCollapse(true);
    formato.setCellPadding(tabla.relleno);
    formato.setCellSpacing(0);
    formato.setMargin(0);
    formato.setAlignment(Qt::AlignLeft);
    // The title rows are marked as header rows, which Qt repeats when the table breaks across
    // pages.
    formato.setHeaderRowCount(tabla.filasTitulo);
    QTextTable* tablaQt = cursor.insertTable(tabla.filas, tabla.columnas, formato);
    for (int fila = 0; fila < tabla.filas; ++fila) {
        for (int columna = 0; columna < tabla.columnas; ++columna) {
            // Each cell's content is converted with InsertarDocumento from the cell's first cursor
            // position, so a cell can hold text, images or further tables.
            const Celda& celda = tabla.En(fila, columna);
            QTextTableCell celdaQt = tablaQt->cellAt(fila, columna);
            if (celda.fondo.isValid()) {
                QTextTableCellFormat formatoCelda = celdaQt.format().toTableCellFormat();
                formatoCelda.setBackground(celda.fondo);
                celdaQt.setFormat(formatoCelda);
            }
            QTextCursor enCelda = celdaQt.firstCursorPosition();
            InsertarDocumento(enCelda, *celda.contenido, armado);
        }
    }
    // Moves the cursor to the block after the table, so later paragraphs land outside it.
    cursor = tablaQt->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextBlock);
}

void InsertarDocumento(QTextCursor& cursor, const Documento& documento, Armado& armado) {
    bool libre = true;
    // Each paragraph covers the elements from desde up to, but not including, hasta. Its first
    // element decides whether it is a table, a rule or a text block, and sets the block's
    // character format.
    for (const Parrafo& parrafo : Parrafos(documento)) {
        const Elemento& primero = documento.elementos[parrafo.desde];
        if (primero.tipo == TipoElemento::Tabla) {
            InsertarTabla(cursor, *primero.tabla, armado);
            // The block following the table is empty, so the next paragraph reuses it instead of
            // adding a blank line.
            libre = true;
            continue;
        }
        QTextBlockFormat bloque = FormatoBloque(parrafo.estiloParrafo);
        const QTextCharFormat caracter = FormatoCaracter(primero.estiloTexto);
        // A rule paragraph produces only the ruled block; no other elements in its range are
        // inserted.
        if (primero.tipo == TipoElemento::Regla) {
            bloque.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                               QTextLength(QTextLength::PercentageLength, 100));
            NuevoBloque(cursor, libre, bloque, caracter);
            continue;
        }
        NuevoBloque(cursor, libre, bloque, caracter);
        for (size_t i = parrafo.desde; i < parrafo.hasta; ++i) {
            const Elemento& elemento = documento.elementos[i];
            if (elemento.tipo == TipoElemento::Imagen)
                InsertarImagen(cursor, elemento.imagen, armado);
            else if (elemento.tipo == TipoElemento::Texto)
                cursor.insertText(TextoQt(elemento.texto), FormatoCaracter(elemento.estiloTexto));
        }
    }
}

}  // namespace

// The document margin is zero so that only the rectangles computed in PaginasDocumento place the
// content. Text without its own format falls back to the document font at 10 points.
std::unique_ptr<QTextDocument> CrearDocumentoTexto(const Documento& documento,
                                                   double anchoMaximoImagen) {
    auto texto = std::make_unique<QTextDocument>();
    texto->setDocumentMargin(0);
    QFont fuente(QString::fromLatin1(FuenteDocumento));
    fuente.setPointSize(10);
    texto->setDefaultFont(fuente);
    Armado armado{*texto, anchoMaximoImagen};
    QTextCursor cursor(texto.get());
    InsertarDocumento(cursor, documento, armado);
    return texto;
}

PaginasDocumento::PaginasDocumento(const Documento& documento, const Documento* membrete)
    : documento_(documento), membrete_(membrete) {}

PaginasDocumento::~PaginasDocumento() = default;

// setFullPage(true) puts the painter's origin at the corner of the sheet, which matches the
// rectangles below. Margins are multiplied by the resolution, so they are in inches.
int PaginasDocumento::Preparar(QPrinter& impresora) {
    impresora.setFullPage(true);
    const double ppp = impresora.resolution();
    const QRectF hoja = impresora.pageLayout().fullRectPixels(impresora.resolution());
    const Margenes& m = documento_.margenes;
    const double izquierda = m.izquierdo * ppp;
    const double ancho = hoja.width() - (m.izquierdo + m.derecho) * ppp;
    // For example, Letter paper at 600 dpi is 5100 px wide. With 1-inch side margins the width is
    // 3900 px, and the image limit is 3900/600*96 = 624.
    const double anchoImagen = ancho / ppp * kPixelesPorPulgada;

    double altoEncabezado = 0;
    // Resetting the header means a second Preparar call, such as after a page setup change, does
    // not keep an old header when the letterhead is now missing or empty.
    encabezado_.reset();
    if (membrete_ && !RichViewVacio(*membrete_)) {
        encabezado_ = CrearDocumentoTexto(*membrete_, anchoImagen);
        // Using the printer as the paint device measures fonts at printer resolution. The header
        // wraps at the body width, and its laid-out height sets altoEncabezado.
        encabezado_->documentLayout()->setPaintDevice(&impresora);
        encabezado_->setTextWidth(ancho);
        altoEncabezado = encabezado_->size().height();
    }
    rectEncabezado_ = QRectF(izquierda, m.encabezado * ppp, ancho, altoEncabezado);
    // Un encabezado que pasa el margen superior corre el cuerpo hacia abajo.
    const double arriba =
        std::max(m.superior * ppp, altoEncabezado > 0 ? rectEncabezado_.bottom() + ppp / 16 : 0);
    // The body height is the sheet height minus the body top and the bottom margin. When the
    // header pushes the body down, a 1/16-inch gap separates them.
    rectCuerpo_ = QRectF(izquierda, arriba, ancho, hoja.height() - arriba - m.inferior * ppp);

    cuerpo_ = CrearDocumentoTexto(documento_, anchoImagen);
    cuerpo_->documentLayout()->setPaintDevice(&impresora);
    // Setting the page size makes the layout paginate at the body rectangle's height; pageCount
    // then gives the number of pages.
    cuerpo_->setPageSize(rectCuerpo_.size());
    cantidad_ = cuerpo_->pageCount();
    return cantidad_;
}

// Pages are numbered from 1. For example, with a body height of 6000 px, page 3 shifts the layout
// up by 12000 and draws only document y from 12000 to 18000.
void PaginasDocumento::PintarPagina(QPainter& pintor, int pagina) const {
    QAbstractTextDocumentLayout::PaintContext contexto;
    if (encabezado_) {
        pintor.save();
        pintor.translate(rectEncabezado_.topLeft());
        // The header is drawn whole, the same on every page.
        contexto.clip = QRectF(QPointF(0, 0), rectEncabezado_.size());
        encabezado_->documentLayout()->draw(&pintor, contexto);
        pintor.restore();
    }
    pintor.save();
    const double alto = rectCuerpo_.height();
    pintor.translate(rectCuerpo_.left(), rectCuerpo_.top() - (pagina - 1) * alto);
    contexto.clip = QRectF(0, (pagina - 1) * alto, rectCuerpo_.width(), alto);
    // The context clip limits what the layout draws, and the painter clip cuts any line that
    // straddles the page boundary.
    pintor.setClipRect(contexto.clip);
    cuerpo_->documentLayout()->draw(&pintor, contexto);
    pintor.restore();
}

void PaginasDocumento::Pintar(QPrinter& impresora, int desde, int hasta) const {
    // Nothing is painted before Preparar has built the body. The range is then clamped to the
    // pages that exist.
    if (!cuerpo_) return;
    desde = std::max(desde, 1);
    hasta = std::min(hasta, cantidad_);
    QPainter pintor(&impresora);
    for (int pagina = desde; pagina <= hasta; ++pagina) {
        // A new page is started only between pages, so the first page uses the page the painter
        // opened.
        if (pagina > desde) impresora.newPage();
        PintarPagina(pintor, pagina);
    }
}
