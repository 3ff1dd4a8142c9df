/*
 * Writes a grid's export table in five formats: xlsx through libxlsxwriter, tab-separated text,
 * HTML, XML and semicolon-separated text. Each writer walks the TablaExportacion row by row and,
 * after each row, stores the count of rows done in the optional Avance counter. The xlsx path runs
 * the workbook in constant-memory mode, writes it to ArchivoSeguro's temporary file and confirms
 * only after a clean close. The other formats build the whole text in memory and hand it to
 * EscribirArchivo. FormatosExportacion ties each format to its dialog filter, pattern, extension
 * and writer, and the lookup functions map formats and dialog entries back to those records.
 */
#include "componentes/grilla/exportacionesGrilla.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include "componentes/grilla/funcionesGrilla.h"
#include "componentes/grilla/grilla.h"
#include "componentes/grilla/tablaExportacion.h"
#include "core/archivoSeguro.h"
#include "core/carpetaTemporal.h"
#include "core/causasFallo.h"
#include "core/cp1252.h"
#include "core/errores.h"
#include "core/funciones.h"

namespace {
// TextosDeHoja cuts text cells to this many UTF-16 units before they reach the sheet.
constexpr int kLargoMaximoCeldaHoja = 32767;  // límite de texto de una celda de la hoja

void Avanzar(Avance* avance, int fila) {
    // Stores the count of rows done, so after row 0 the counter reads 1. A null avance is allowed.
    // Relaxed order is enough because no other data is published through the counter.
    if (avance) avance->store(fila + 1, std::memory_order_relaxed);
}

bool EsNumerico(TipoCampo tipo) { return tipo == TipoCampo::Entero || tipo == TipoCampo::Real; }

// Texto para HTML y XML: solo ASCII; lo demás como referencia numérica, así el
// archivo se lee igual en cualquier codificación.
QString Escapar(const QString& texto) {
    // Fast path: printable ASCII without the four special characters is returned unchanged. Tab,
    // newline and carriage return fail this test, so they always take the slow path.
    const bool tal_cual = std::all_of(texto.begin(), texto.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return u >= 0x20 && u < 0x80 && u != u'&' && u != u'<' && u != u'>' && u != u'"';
    });
    if (tal_cual) return texto;
    QString resultado;
    resultado.reserve(texto.size());
    // toUcs4 joins surrogate pairs, so a character outside the BMP becomes one reference. For
    // example, U+1F600 becomes &#128512; rather than two references.
    for (const char32_t c : texto.toUcs4()) {
        switch (c) {
            case U'&':
                resultado += QStringLiteral("&amp;");
                break;
            case U'<':
                resultado += QStringLiteral("&lt;");
                break;
            case U'>':
                resultado += QStringLiteral("&gt;");
                break;
            case U'"':
                resultado += QStringLiteral("&quot;");
                break;
            // Como referencia: un salto suelto se leería como blanco en un atributo.
            case U'\n':
                resultado += QStringLiteral("&#10;");
                break;
            case U'\r':
                resultado += QStringLiteral("&#13;");
                break;
            default:
                // Non-ASCII characters become decimal references; for example, é (0xE9) becomes
                // &#233;. Control characters below 0x20 other than tab, newline and return are
                // dropped.
                if (c >= 0x80)
                    resultado += QStringLiteral("&#%1;").arg(static_cast<uint>(c));
                else if (c >= 0x20 || c == U'\t')
                    resultado += QChar(static_cast<char16_t>(c));
        }
    }
    return resultado;
}

const QRegularExpression& SaltoDeLinea() {
    static const QRegularExpression salto(QStringLiteral("\r\n|\r|\n"));
    return salto;
}

bool TieneSalto(const QString& texto) {
    return texto.contains(QLatin1Char('\n')) || texto.contains(QLatin1Char('\r'));
}

// Una celda HTML: cada salto de línea del texto pasa a ser un <br>.
QString CeldaHtml(const QString& texto) {
    if (!TieneSalto(texto)) return Escapar(texto);
    // The pattern tries \r\n first, so a Windows line break yields one <br>. For example, "a\r\nb"
    // becomes "a<br>b".
    QStringList lineas = texto.split(SaltoDeLinea());
    for (QString& linea : lineas) linea = Escapar(linea);
    return lineas.join(QStringLiteral("<br>"));
}

QString CeldaTexto(const QString& texto) { return CeldaTextoTabulado(texto); }

// Nombre de elemento XML para un campo; los campos del programa ya lo son.
QString NombreElemento(const QString& campo) {
    // Names that fail the pattern, such as one starting with a digit or holding a space, all
    // become "campo". The real name still goes, escaped, into the campo attribute of the column
    // header.
    static const QRegularExpression valido(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.-]*$"));
    return valido.match(campo).hasMatch() ? campo : QStringLiteral("campo");
}

// --- Hoja de cálculo ---

struct FalloArchivo {
    CausaFallo causa;
    QString tecnico;
};

// Owns one libxlsxwriter workbook with its single sheet "Hoja1". If the object dies without
// Cerrar, for example while an exception unwinds, the destructor still closes the workbook but its
// result is ignored.
class LibroXlsx {
  public:
    LibroXlsx(const QString& archivo, const QByteArray& carpetaTemporal) {
        lxw_workbook_options opciones{};
        // In constant-memory mode the library flushes rows as it goes. Rows must therefore be
        // written in ascending order, and LlenarLibro keeps to that.
        opciones.constant_memory = LXW_TRUE;
        carpeta_ = carpetaTemporal;
        // tmpdir points into the member's bytes, which live as long as the object. An empty path
        // passes null and leaves the library's default.
        opciones.tmpdir = carpeta_.isEmpty() ? nullptr : carpeta_.data();
        libro_ = workbook_new_opt(QFile::encodeName(archivo).constData(), &opciones);
        // A null workbook means the library could not start the file. The errno from that failure
        // becomes part of the error.
        if (!libro_)
            throw ErrorDeSistema(QStringLiteral("No se pudo crear el libro \"%1\"").arg(archivo),
                                 errno);
        hoja_ = workbook_add_worksheet(libro_, "Hoja1");
    }
    ~LibroXlsx() {
        if (libro_) workbook_close(libro_);
    }
    LibroXlsx(const LibroXlsx&) = delete;
    LibroXlsx& operator=(const LibroXlsx&) = delete;

    // Un formato por combinación; el mismo pedido devuelve el mismo formato.
    lxw_format* Formato(const QByteArray& numero, bool negrita = false, bool ajustar = false) {
        // The key is the number format, a bar and two digit flags. For example, "0.00" bold
        // without wrap gives "0.00|10".
        const QByteArray clave = numero + '|' + char('0' + negrita) + char('0' + ajustar);
        // A reference into the map lets a miss create and fill the entry with one lookup. The
        // format objects themselves belong to the workbook.
        lxw_format*& formato = formatos_[clave];
        if (formato) return formato;
        formato = workbook_add_format(libro_);
        if (!numero.isEmpty()) format_set_num_format(formato, numero.constData());
        if (negrita) format_set_bold(formato);
        if (ajustar) format_set_text_wrap(formato);
        return formato;
    }
    lxw_worksheet* Hoja() const { return hoja_; }

    // Cierra el libro y lo escribe; devuelve la causa del error, si lo hubo.
    std::optional<FalloArchivo> Cerrar() {
        // errno is cleared first so that a value left by earlier calls is not taken as this
        // close's cause.
        errno = 0;
        const lxw_error error = workbook_close(libro_);
        const int numero = errno;
        // Nulled whatever the result, so the destructor never closes the workbook a second time.
        libro_ = nullptr;
        if (error == LXW_NO_ERROR) return std::nullopt;
        // Los errores de archivo y de zip de la biblioteca vienen de una llamada al
        // sistema que dejó su errno: ese dice la causa.
        QString tecnico = QString::fromUtf8(lxw_strerror(error));
        // The library message loses its final full stop before ": " and the system text are
        // appended.
        if (tecnico.endsWith(QLatin1Char('.'))) tecnico.chop(1);
        if (numero != 0)
            tecnico += QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(numero));
        return FalloArchivo{CausaDeErrno(numero), tecnico};
    }

  private:
    QByteArray carpeta_;
    std::map<QByteArray, lxw_format*> formatos_;
    lxw_workbook* libro_ = nullptr;
    lxw_worksheet* hoja_ = nullptr;
};

QByteArray CarpetaTemporalLibro() {
    try {
        // Encoded for the file system, since the library takes a byte path.
        return QFile::encodeName(CarpetaTemporalSistema());
    } catch (const ErrorAplicacion&) {
        return {};  // la biblioteca usa entonces la del sistema
    }
}

// Formato de hoja para una fecha con las partes que muestra la grilla: las del formato
// del campo o, sin formato, la fecha y la hora con segundos si no es medianoche.
QByteArray FormatoFechaHoja(const QString& formatoCampo, const QTime& hora) {
    static const QRegularExpression partesFecha(QStringLiteral("[dMy]"));
    static const QRegularExpression partesHora(QStringLiteral("[hH]"));
    const bool propio = !formatoCampo.isEmpty();
    const bool conFecha = !propio || formatoCampo.contains(partesFecha);
    // Examples: no field format and 14:30:05 give "dd/mm/yyyy hh:mm:ss", while midnight gives just
    // "dd/mm/yyyy". A field format "HH:mm" has no d, M or y, so it gives "hh:mm" alone.
    const bool conHora = propio ? formatoCampo.contains(partesHora) : hora != QTime(0, 0);
    const bool conSegundos = !propio || formatoCampo.contains(QLatin1Char('s'));
    QByteArrayList partes;
    // A format with neither date nor hour parts still gets the date, so the result is never empty.
    if (conFecha || !conHora) partes << "dd/mm/yyyy";
    if (conHora) partes << (conSegundos ? "hh:mm:ss" : "hh:mm");
    return partes.join(' ');
}

void EscribirFecha(LibroXlsx& libro, lxw_row_t fila, lxw_col_t columna, const QDateTime& momento,
                   const QString& formatoCampo) {
    const QDate dia = momento.date();
    const QTime hora = momento.time();
    // Milliseconds go into the fractional seconds, so 10:00:01.250 gives 1.25.
    lxw_datetime fecha{dia.year(),  dia.month(),   dia.day(),
                       hora.hour(), hora.minute(), hora.second() + hora.msec() / 1000.0};
    // Formato caches by key, so every cell with the same date pattern shares one format.
    worksheet_write_datetime(libro.Hoja(), fila, columna, &fecha,
                             libro.Formato(FormatoFechaHoja(formatoCampo, hora)));
}

bool EsTextoDeHoja(const ColumnaExportada& exportada) {
    return !EsNumerico(exportada.tipo) && exportada.tipo != TipoCampo::FechaHora;
}

// `texto` es el de la celda cuando la columna es de texto.
void EscribirCelda(LibroXlsx& libro, const ModeloGrilla& modelo, int filaModelo, lxw_row_t fila,
                   lxw_col_t columna, const ColumnaExportada& exportada, lxw_format* formato,
                   const QString& texto) {
    // A null value leaves the cell blank, whatever the column's type.
    if (modelo.Nulo(filaModelo, exportada.campo)) return;
    if (EsNumerico(exportada.tipo)) {
        worksheet_write_number(libro.Hoja(), fila, columna,
                               modelo.Numero(filaModelo, exportada.campo), formato);
    } else if (exportada.tipo == TipoCampo::FechaHora) {
        EscribirFecha(libro, fila, columna, modelo.Valor(filaModelo, exportada.campo).toDateTime(),
                      modelo.Campos()[exportada.campo].formato);
    } else {
        // Un texto de varias líneas se ajusta a la celda: sin eso se dibuja sobre la fila
        // de arriba.
        if (TieneSalto(texto)) formato = libro.Formato({}, false, true);
        // Only text columns reach this branch, and LlenarLibro gives them a null format, so
        // switching to the wrap format loses nothing. Empty text also leaves the cell blank.
        if (!texto.isEmpty())
            worksheet_write_string(libro.Hoja(), fila, columna, texto.toUtf8().constData(),
                                   formato);
    }
}

// Los textos de las columnas de texto de la fila, cortados al límite de la celda (vacío
// en las demás y en los nulos).
void TextosDeHoja(const TablaExportacion& tabla, int fila, std::vector<QString>& textos) {
    const std::vector<ColumnaExportada>& columnas = tabla.Columnas();
    const int filaModelo = tabla.FilaModelo(fila);
    textos.resize(columnas.size());
    for (size_t i = 0; i < columnas.size(); ++i) {
        const bool texto =
            EsTextoDeHoja(columnas[i]) && !tabla.Modelo().Nulo(filaModelo, columnas[i].campo);
        // The cut happens before both the row height and the cell use the text, so both see the
        // same lines.
        textos[i] =
            texto ? tabla.Modelo().Texto(filaModelo, columnas[i].campo).left(kLargoMaximoCeldaHoja)
                  : QString();
    }
}

// Las planillas no ajustan la altura de una fila al abrir el libro: una fila con textos
// de varias líneas lleva la altura de su texto más largo (con el tope de la hoja).
void AjustarAlturaFila(LibroXlsx& libro, lxw_row_t fila, const std::vector<QString>& textos) {
    // Row height is capped at 409 points.
    constexpr double kAlturaMaximaFila = 409.0;
    qsizetype lineas = 1;
    for (const QString& texto : textos)
        if (TieneSalto(texto)) lineas = std::max(lineas, texto.split(SaltoDeLinea()).size());
    // A row whose texts are all single-line keeps the default height, with no call made.
    if (lineas > 1)
        worksheet_set_row(
            libro.Hoja(), fila,
            std::min(kAlturaMaximaFila, static_cast<double>(lineas) * LXW_DEF_ROW_HEIGHT), nullptr);
}

void LlenarLibro(LibroXlsx& libro, const TablaExportacion& tabla, Avance* avance) {
    const std::vector<ColumnaExportada>& columnas = tabla.Columnas();
    const ModeloGrilla& modelo = tabla.Modelo();
    // Bold format for the header row.
    lxw_format* titulo = libro.Formato({}, true);
    std::vector<lxw_format*> formatos;
    for (lxw_col_t i = 0; i < columnas.size(); ++i) {
        const ColumnaExportada& c = columnas[i];
        lxw_format* formato = nullptr;
        // Number formats come from the field's display format through FormatoHojaCalculo. Only
        // numeric columns with a non-empty result get one; all other columns keep a null format.
        const QByteArray numero = FormatoHojaCalculo(modelo.Campos()[c.campo].formato).toUtf8();
        if (EsNumerico(c.tipo) && !numero.isEmpty()) formato = libro.Formato(numero);
        formatos.push_back(formato);
        // The pixel width divided by 7 converts to the sheet's character units, so a 140-pixel
        // column becomes 20.
        worksheet_set_column(libro.Hoja(), i, i, c.ancho / 7.0, nullptr);
    }
    // Titles fill row 0, so data row f lands on sheet row f + 1.
    for (lxw_col_t i = 0; i < columnas.size(); ++i)
        worksheet_write_string(libro.Hoja(), 0, i, columnas[i].titulo.toUtf8().constData(), titulo);
    std::vector<QString> textos;
    for (int f = 0; f < tabla.CantidadFilas(); ++f) {
        const int filaModelo = tabla.FilaModelo(f);
        const auto fila = static_cast<lxw_row_t>(f + 1);
        TextosDeHoja(tabla, f, textos);
        // La hoja se escribe fila por fila: la altura va antes que las celdas.
        AjustarAlturaFila(libro, fila, textos);
        for (lxw_col_t i = 0; i < columnas.size(); ++i)
            EscribirCelda(libro, modelo, filaModelo, fila, i, columnas[i], formatos[i], textos[i]);
        Avanzar(avance, f);
    }
}
}  // namespace

// Only the part before the first ";" counts, and without a 0 or # the result is empty. Decimals
// count the 0s and #s after the first ".", and any "," selects grouping. For example,
// "#,##0.00;-#,##0.00" gives "#,##0.00" and "0.#" gives "0.0".
QString FormatoHojaCalculo(const QString& formato) {
    const QString primera = formato.section(QLatin1Char(';'), 0, 0);
    if (!primera.contains(QLatin1Char('0')) && !primera.contains(QLatin1Char('#'))) return {};
    const qsizetype punto = primera.indexOf(QLatin1Char('.'));
    int decimales = 0;
    for (qsizetype i = punto + 1; punto >= 0 && i < primera.size(); ++i)
        if (primera[i] == QLatin1Char('0') || primera[i] == QLatin1Char('#')) ++decimales;
    QString resultado =
        primera.contains(QLatin1Char(',')) ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimales > 0) resultado += QLatin1Char('.') + QString(decimales, QLatin1Char('0'));
    return resultado;
}

void ExportarTablaExcel(const TablaExportacion& tabla, const QString& archivo, Avance* avance) {
    const QFileInfo info(archivo);
    // The folder is created before ArchivoSeguro opens its output there.
    if (!QDir().mkpath(info.absolutePath()))
        throw ErrorAplicacion(
            QStringLiteral("No se pudo crear la carpeta \"%1\"").arg(info.absolutePath()));
    // La biblioteca escribe el libro por su nombre: lo escribe en el temporal, que
    // reemplaza al destino solo si quedó entero.
    ArchivoSeguro salida(archivo);
    salida.Abrir();
    std::optional<FalloArchivo> error;
    {
        // If LlenarLibro throws, the destructor still closes the workbook and Confirmar is never
        // reached.
        LibroXlsx libro(salida.Temporal(), CarpetaTemporalLibro());
        LlenarLibro(libro, tabla, avance);
        error = libro.Cerrar();
    }
    if (error)
        throw ErrorPorCausa(QStringLiteral("No se pudo escribir el archivo \"%1\"").arg(archivo),
                            error->causa, error->tecnico);
    // Reached only after Cerrar reported no error.
    salida.Confirmar();
}

void ExportarTablaTexto(const TablaExportacion& tabla, const QString& archivo, Avance* avance) {
    QString texto;
    QStringList celdas;
    // Header titles go through the same cell conversion as the data, and lines end in CRLF.
    for (const auto& c : tabla.Columnas()) celdas << CeldaTexto(c.titulo);
    texto += celdas.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    std::vector<QString> textos;
    for (int f = 0; f < tabla.CantidadFilas(); ++f) {
        // Textos fills textos for row f, reusing the vector's storage on every row.
        tabla.Textos(f, textos);
        for (size_t i = 0; i < textos.size(); ++i) {
            if (i > 0) texto += QLatin1Char('\t');
            texto += CeldaTexto(textos[i]);
        }
        texto += QStringLiteral("\r\n");
        Avanzar(avance, f);
    }
    // The whole text is converted to code page 1252 only once, at the end.
    EscribirArchivo(archivo, ACp1252(texto));
}

void ExportarTablaHtml(const TablaExportacion& tabla, const QString& archivo, Avance* avance) {
    const std::vector<ColumnaExportada>& columnas = tabla.Columnas();
    QString html = QStringLiteral(
        "<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
        "charset=windows-1252\">\r\n</head>\r\n<body>\r\n"
        "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\r\n<tr>");
    for (const auto& c : columnas)
        html += QStringLiteral("<th>") + CeldaHtml(c.titulo) + QStringLiteral("</th>");
    html += QStringLiteral("</tr>\r\n");
    std::vector<QString> textos;
    for (int f = 0; f < tabla.CantidadFilas(); ++f) {
        tabla.Textos(f, textos);
        html += QStringLiteral("<tr>");
        for (size_t i = 0; i < columnas.size(); ++i) {
            // Numeric columns are right-aligned, and all others keep the default alignment.
            html += EsNumerico(columnas[i].tipo) ? QStringLiteral("<td align=\"right\">")
                                                 : QStringLiteral("<td>");
            html += CeldaHtml(textos[i]);
            html += QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>\r\n");
        Avanzar(avance, f);
    }
    html += QStringLiteral("</table>\r\n</body>\r\n</html>\r\n");
    // The header declares windows-1252, but Escapar leaves only ASCII, so toLatin1 loses nothing.
    EscribirArchivo(archivo, html.toLatin1());
}

void ExportarTablaXml(const TablaExportacion& tabla, const QString& archivo, Avance* avance) {
    const std::vector<ColumnaExportada>& columnas = tabla.Columnas();
    QStringList aperturas;
    QStringList cierres;
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
        "<grilla>\r\n<columnas>\r\n");
    for (const auto& c : columnas) {
        // Tags are built once per column, before the rows. Data goes in elements and the header
        // keeps the real name and the title as escaped attributes.
        const QString nombre = NombreElemento(c.nombreCampo);
        aperturas << QLatin1Char('<') + nombre + QLatin1Char('>');
        cierres << QStringLiteral("</") + nombre + QLatin1Char('>');
        xml += QStringLiteral("<columna campo=\"%1\" titulo=\"%2\"/>\r\n")
                   .arg(Escapar(c.nombreCampo), Escapar(c.titulo));
    }
    xml += QStringLiteral("</columnas>\r\n<filas>\r\n");
    std::vector<QString> textos;
    for (int f = 0; f < tabla.CantidadFilas(); ++f) {
        tabla.Textos(f, textos);
        xml += QStringLiteral("<fila>");
        for (size_t i = 0; i < columnas.size(); ++i) {
            xml += aperturas[qsizetype(i)];
            xml += Escapar(textos[i]);
            xml += cierres[qsizetype(i)];
        }
        xml += QStringLiteral("</fila>\r\n");
        Avanzar(avance, f);
    }
    xml += QStringLiteral("</filas>\r\n</grilla>\r\n");
    // The content is all ASCII, so the declared encoding reads it unchanged.
    EscribirArchivo(archivo, xml.toLatin1());
}

// --- Texto separado por ";" ---

namespace {
QString Citar(QString texto) {
    // Embedded quotes are doubled, so a"b becomes "a""b".
    texto.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + texto + QLatin1Char('"');
}

// Una línea del texto: cada celda entre comillas y seguida de ";" salvo la última
// columna de la grilla.
void AgregarLineaCsv(QString& texto, const std::vector<ColumnaExportada>& columnas,
                     const std::vector<QString>& celdas) {
    for (size_t i = 0; i < columnas.size(); ++i) {
        const QString& celda = celdas[i];
        // Only texts that hold a quote go through the copy in Citar; all others are wrapped
        // directly.
        if (celda.contains(QLatin1Char('"'))) {
            texto += Citar(celda);
        } else {
            texto += QLatin1Char('"');
            texto += celda;
            texto += QLatin1Char('"');
        }
        // The separator depends on the column's ultima flag, not on its index, so no ";" follows
        // the column marked as last.
        if (!columnas[i].ultima) texto += QLatin1Char(';');
    }
    texto += QStringLiteral("\r\n");
}
}  // namespace

TablaExportacion TablaExportarGrilla(const Grilla& grilla) {
    QList<int> filas = grilla.FilasSeleccionadas();
    // Two or more selected rows are exported as they are. With zero or one selected row, every row
    // of the grid goes out.
    if (filas.size() < 2) {
        filas.clear();
        for (int f = 0; f < grilla.CantidadFilas(); ++f) filas << f;
    }
    return TablaExportacion(grilla, filas);
}

void ExportarTablaCsv(const TablaExportacion& tabla, const QString& archivo, Avance* avance) {
    const std::vector<ColumnaExportada>& columnas = tabla.Columnas();
    QString texto;
    // With no columns the file is still written, empty.
    if (!columnas.empty()) {
        std::vector<QString> celdas;
        for (const ColumnaExportada& c : columnas) celdas.push_back(c.titulo);
        AgregarLineaCsv(texto, columnas, celdas);
        for (int f = 0; f < tabla.CantidadFilas(); ++f) {
            tabla.Textos(f, celdas);
            AgregarLineaCsv(texto, columnas, celdas);
            if (avance) avance->store(f + 1, std::memory_order_relaxed);
        }
    }
    EscribirArchivo(archivo, ACp1252(texto));
}

void ExportarGrilla(Grilla& grilla, const QString& archivo) {
    CursorEspera espera;
    ExportarTablaCsv(TablaExportarGrilla(grilla), archivo);
    // After the export, focus moves to the grid's first row.
    grilla.EnfocarFila(0);
}

void ExportarExcel(const Grilla& grilla, const QString& archivo) {
    // These wrappers build the table with TablaExportacion(grilla), not the selection rule of
    // TablaExportarGrilla.
    ExportarTablaExcel(TablaExportacion(grilla), archivo);
}

void ExportarTexto(const Grilla& grilla, const QString& archivo) {
    ExportarTablaTexto(TablaExportacion(grilla), archivo);
}

void ExportarHtml(const Grilla& grilla, const QString& archivo) {
    ExportarTablaHtml(TablaExportacion(grilla), archivo);
}

void ExportarXml(const Grilla& grilla, const QString& archivo) {
    ExportarTablaXml(TablaExportacion(grilla), archivo);
}

// --- Los formatos de "Guardar" ---

std::span<const DatosFormatoExportacion> FormatosExportacion() {
    // The array's order sets the dialog's entries: entry 1 is xlsx and entry 5 is csv.
    static const DatosFormatoExportacion kFormatos[] = {
        {FormatoExportacion::Excel, QStringLiteral("Archivos de Microsoft Excel(*.xlsx)"),
         QStringLiteral("*.xlsx"), QStringLiteral("xlsx"), false, &ExportarTablaExcel},
        {FormatoExportacion::Texto, QStringLiteral("Archivos de texto(*.txt)"),
         QStringLiteral("*.txt"), QStringLiteral("txt"), false, &ExportarTablaTexto},
        {FormatoExportacion::Html, QStringLiteral("Archivos HTML(*.htm; *.html)"),
         QStringLiteral("*.htm"), QStringLiteral("htm"), false, &ExportarTablaHtml},
        {FormatoExportacion::Xml, QStringLiteral("Archivos XML(*.xml)"), QStringLiteral("*.xml"),
         QStringLiteral("xml"), false, &ExportarTablaXml},
        {FormatoExportacion::Csv, QStringLiteral("Archivos CSV(*.csv)"), QStringLiteral("*.csv"),
         QStringLiteral("csv"), true, &ExportarTablaCsv},
    };
    return kFormatos;
}

const DatosFormatoExportacion& DatosDeFormato(FormatoExportacion formato) {
    for (const DatosFormatoExportacion& datos : FormatosExportacion())
        if (datos.formato == formato) return datos;
    // An unknown format falls back to the first record, xlsx.
    return FormatosExportacion().front();
}

QString FiltroExportacion() {
    QStringList entradas;
    for (const DatosFormatoExportacion& datos : FormatosExportacion())
        entradas << datos.descripcion + QLatin1Char('|') + datos.patron;
    // Descriptions and patterns alternate, all joined by "|", as in
    // "description|*.xlsx|description|*.txt".
    return entradas.join(QLatin1Char('|'));
}

FormatoExportacion FormatoDeEntrada(int entrada) {
    const auto formatos = FormatosExportacion();
    // Entries are 1-based. 0, negative values or values past the end give the first format, xlsx,
    // and entry 3 gives Html.
    if (entrada < 1 || entrada > static_cast<int>(formatos.size())) return formatos.front().formato;
    return formatos[static_cast<size_t>(entrada - 1)].formato;
}
