/*
 * Lays out a grid's visible rows as a landscape report and prints or previews it. InformeGrilla
 * measures the page once: fonts, row heights, and column widths converted from screen pixels to
 * printer units, with date columns widened. MaquetaInforme then splits the grid's rows into pages
 * through Repartir, and PintarPagina draws one page: the title on the first, the column headings,
 * the rows, and a footer with the time and the page count. Footer page numbers exist only after
 * Repartir has reached the last row. Preview and printing go through a replaceable
 * PresentadorInforme, with a Qt dialog-based one as the default.
 */
#include "componentes/grilla/informeGrilla.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

#include "componentes/grilla/grilla.h"
#include "componentes/grilla/vistaInforme.h"
#include "core/reloj.h"

namespace {
constexpr double kDpiPantalla = 96.0;  // los anchos de columna están en píxeles de pantalla

QFont Fuente(double puntos, bool negrita = false) {
    QFont fuente(QStringLiteral("Liberation Sans"));
    fuente.setPointSizeF(puntos);
    fuente.setBold(negrita);
    return fuente;
}

// Gives the footer text: the short local date followed by the 24-hour time.
QString TextoMomento(const QDateTime& momento) {
    return QLocale::system().toString(momento.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           momento.toString(QStringLiteral("HH:mm"));
}

// Líneas de un texto: "\r\n", "\r" y "\n" pasan a la línea siguiente.
int LineasTexto(const QString& texto) {
    // A lone "\r", a lone "\n" and the pair "\r\n" each add one line. For "a\r\nb\rc", the "\r" at
    // index 1 is followed by "\n" and is skipped, giving 3 lines. An empty text still has one
    // line.
    int lineas = 1;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const bool cr = texto[i] == QLatin1Char('\r');
        if (texto[i] == QLatin1Char('\n') ||
            (cr && (i + 1 == texto.size() || texto[i + 1] != QLatin1Char('\n'))))
            ++lineas;
    }
    return lineas;
}

// El texto de una celda con cada línea recortada al ancho, separadas por "\n". Un
// tabulador se imprime como un blanco: recortado, cortaría la línea en él.
QString LineasRecortadas(const QString& texto, const QFontMetrics& metricas, double ancho) {
    // Splits on the same breaks LineasTexto counts, so the printed lines match the height AltoFila
    // reserves. Elision uses the width truncated to whole pixels.
    static const QRegularExpression salto(QStringLiteral("\r\n|\r|\n"));
    QStringList lineas = texto.split(salto);
    for (QString& linea : lineas)
        linea = metricas.elidedText(linea.replace(QLatin1Char('\t'), QLatin1Char(' ')),
                                    Qt::ElideRight, static_cast<int>(ancho));
    return lineas.join(QLatin1Char('\n'));
}

// Una columna de fechas recibe al menos el ancho de su fecha con hora más larga; lo que
// le falta sale del ancho libre de la página y, si no alcanza, de las demás columnas en
// proporción a su ancho.
void AgrandarColumnasFecha(const Grilla& grilla, const QList<int>& columnas, QList<double>& anchos,
                           const QFontMetricsF& metricas, double margen, double anchoPagina) {
    const ProxyGrilla& proxy = *grilla.Proxy();
    const auto esFecha = [&proxy](int c) {
        return proxy.Modelo()->Campos()[proxy.CampoColumna(c)].tipo == TipoCampo::FechaHora;
    };
    // Free width is taken before any date column grows, so it is the slack left by the scaled
    // columns.
    const double libre = anchoPagina - std::accumulate(anchos.begin(), anchos.end(), 0.0);
    double falta = 0;
    double otras = 0;
    for (int i = 0; i < columnas.size(); ++i) {
        if (!esFecha(columnas[i])) {
            otras += anchos[i];
            continue;
        }
        double necesario = 0;
        for (int f = 0; f < grilla.CantidadFilas(); ++f)
            necesario =
                std::max(necesario, metricas.horizontalAdvance(grilla.TextoCelda(f, columnas[i])));
        // Widest cell text plus both inner margins, rounded up, plus one more unit.
        necesario = std::ceil(necesario + 2 * margen) + 1;
        if (anchos[i] < necesario) {
            falta += necesario - anchos[i];
            anchos[i] = necesario;
        }
    }
    // Example: date columns need 60 more, 20 are free and the other columns total 400. That leaves
    // falta 40, factor (400-40)/400 = 0.9, so each other column shrinks by 10%. If falta exceeds
    // otras, the factor clamps to 0.
    falta -= std::max(0.0, libre);
    if (falta <= 0 || otras <= 0) return;
    const double factor = std::max(0.0, (otras - falta) / otras);
    for (int i = 0; i < columnas.size(); ++i)
        if (!esFecha(columnas[i])) anchos[i] *= factor;
}
}  // namespace

QString TextoPaginaInforme(int pagina, int total) {
    return QStringLiteral("Página %1 de %2").arg(pagina).arg(total);
}

// All sizes are in printer pixels and are computed once per layout. columnas and anchos are
// parallel lists in visual order.
struct InformeGrilla::Medidas {
    QRectF pagina;
    QFont fuente = FuenteFilas();
    QFont fuenteCabecera = Fuente(8, true);
    QFont fuenteTitulo = Fuente(12, true);
    double altoFila = 0;   // una fila de una línea
    double altoLinea = 0;  // lo que crece por cada línea más
    double margen = 0;     // entre el borde y el texto de una celda
    double altoTitulo = 0;
    double altoPie = 0;
    QList<int> columnas;
    QList<double> anchos;
    double cuerpoPrimera = 0;  // alto para las filas bajo los títulos de columna
    double cuerpoResto = 0;
};

QFont InformeGrilla::FuenteFilas() { return Fuente(8); }

InformeGrilla::InformeGrilla(const Grilla* grilla, QString titulo)
    : grilla_(grilla), titulo_(std::move(titulo)) {}

void InformeGrilla::Preparar(QPrinter& impresora) const {
    impresora.setPageOrientation(QPageLayout::Landscape);
    impresora.setDocName(titulo_);
}

InformeGrilla::Medidas InformeGrilla::Medir(QPrinter& impresora) const {
    Medidas m;
    m.pagina = QRectF(QPointF(0, 0),
                      impresora.pageLayout().paintRectPixels(impresora.resolution()).size());
    const QFontMetricsF metricas(m.fuente, &impresora);
    // A one-line row is 1.4 font heights, the cell margin is 15% of that, and each extra line adds
    // one line spacing.
    m.altoFila = std::ceil(metricas.height() * 1.4);
    m.altoLinea = std::ceil(metricas.lineSpacing());
    m.margen = m.altoFila * 0.15;
    m.altoTitulo = std::ceil(QFontMetricsF(m.fuenteTitulo, &impresora).height() * 2);
    m.altoPie = std::ceil(metricas.height() * 2);
    double total = 0;
    if (grilla_) {
        m.columnas = grilla_->ColumnasVisibles();
        for (const int c : m.columnas) total += grilla_->AnchoColumna(c);
    }
    double escala = impresora.resolution() / kDpiPantalla;
    // Scales down only when the printer-sized columns would not fit. Example: 1500 screen pixels
    // at 600 dpi need 9375 units; on a 6000-wide page, escala becomes 4.
    if (total * escala > m.pagina.width() && total > 0) escala = m.pagina.width() / total;
    // With no grid, columnas is empty, so grilla_ is never dereferenced here.
    for (const int c : m.columnas) m.anchos << grilla_->AnchoColumna(c) * escala;
    if (grilla_)
        AgrandarColumnasFecha(*grilla_, m.columnas, m.anchos, metricas, m.margen, m.pagina.width());
    // The body leaves room for the footer and the heading row; the first page also gives up the
    // title's height.
    const double cuerpo = m.pagina.height() - m.altoPie - m.altoFila;
    m.cuerpoPrimera = cuerpo - m.altoTitulo;
    m.cuerpoResto = cuerpo;
    return m;
}

// Measures the page again on every call, unlike the overload that takes precomputed Medidas.
double InformeGrilla::AltoFila(QPrinter& impresora, int fila) const {
    return AltoFila(Medir(impresora), fila);
}

// Una fila crece con la celda de más líneas; las columnas numéricas tienen una sola.
double InformeGrilla::AltoFila(const Medidas& medidas, int fila) const {
    // Without a grid, every row has the one-line height.
    if (!grilla_) return medidas.altoFila;
    int lineas = 1;
    for (const int c : medidas.columnas)
        if (!grilla_->Proxy()->ColumnaNumerica(c))
            lineas = std::max(lineas, LineasTexto(grilla_->TextoCelda(fila, c)));
    return medidas.altoFila + (lineas - 1) * medidas.altoLinea;
}

QList<PaginaInforme> InformeGrilla::Paginar(QPrinter& impresora) const {
    MaquetaInforme maqueta(*this, impresora, AhoraLocal());
    maqueta.Repartir(FilasGrilla());
    return maqueta.Paginas();
}

int InformeGrilla::FilasGrilla() const { return grilla_ ? grilla_->CantidadFilas() : 0; }

// --- Maqueta ---

MaquetaInforme::MaquetaInforme(const InformeGrilla& informe, QPrinter& impresora,
                               const QDateTime& momento)
    : informe_(informe),
      medidas_(std::make_unique<InformeGrilla::Medidas>(informe.Medir(impresora))),
      momento_(TextoMomento(momento)),
      filas_(informe.FilasGrilla()) {}

MaquetaInforme::~MaquetaInforme() = default;

QSizeF MaquetaInforme::TamanioPagina() const { return medidas_->pagina.size(); }

// Handles at most `filas` rows per call, so the layout can be spread over several calls. Returns
// false while rows remain, and true once the last page is closed and numbered. After completion,
// further calls do nothing.
bool MaquetaInforme::Repartir(int filas) {
    if (completa_) return true;
    const InformeGrilla::Medidas& m = *medidas_;
    // filas_ only shrinks, so rows removed from the grid between calls are never laid out.
    filas_ = std::min(filas_, informe_.FilasGrilla());  // si la grilla perdió filas entre tramos
    for (int hechas = 0; hechas < filas && fila_ < filas_; ++hechas, ++fila_) {
        // Cada página lleva al menos una fila, aunque una sola no quepa entera.
        const double disponible = paginas_.isEmpty() ? m.cuerpoPrimera : m.cuerpoResto;
        const double alto = informe_.AltoFila(m, fila_);
        // fila_ > inicio_ keeps at least one row on every page, so a row taller than the body
        // overflows alone. Example: with a body of 100 and rows of 40, 40 and 40, the third
        // reaches 120 and closes a page holding two rows.
        if (fila_ > inicio_ && usado_ + alto > disponible) CerrarPagina();
        usado_ += alto;
    }
    if (fila_ < filas_) return false;
    CerrarPagina();
    for (int i = 0; i < paginas_.size(); ++i)
        paginas_[i].pieCentro = TextoPaginaInforme(i + 1, static_cast<int>(paginas_.size()));
    completa_ = true;
    return true;
}

void MaquetaInforme::CerrarPagina() {
    // The left footer gets the time text; the centre footer stays empty until Repartir numbers the
    // pages.
    paginas_.append({inicio_, fila_ - inicio_, momento_, QString()});
    inicio_ = fila_;
    usado_ = 0;
}

// Caches elided text per column key. Body cells use their position, and headings use -1-posicion
// because they are drawn in another font. The width is not part of the key, since each column's
// width is fixed for the whole layout.
QString MaquetaInforme::Recortado(int clave, const QString& texto, const QPainter& p,
                                  double ancho) const {
    // Con 100.000 filas casi todas las descripciones son distintas: lo guardado se olvida
    // antes de que crezca sin medida.
    constexpr qsizetype kMaximoPorColumna = 20'000;
    QHash<QString, QString>& guardados = recortes_[clave];
    const auto encontrado = guardados.constFind(texto);
    if (encontrado != guardados.constEnd()) return *encontrado;
    // Clears the whole column cache at the limit rather than evicting single entries.
    if (guardados.size() >= kMaximoPorColumna) guardados.clear();
    return *guardados.insert(texto, LineasRecortadas(texto, p.fontMetrics(), ancho));
}

namespace {
// `recortado` da el texto de la celda en la posición i recortado a su ancho.
void PintarFila(QPainter& p, const QList<int>& columnas, const QList<double>& anchos, double y,
                double alto, double margen, const std::function<QString(int)>& texto,
                const std::function<Qt::Alignment(int)>& alineacion,
                const std::function<QString(int, const QString&, double)>& recortado) {
    // Cells are placed left to right, with x accumulating widths. Text is vertically centred
    // inside the margins and elided per line.
    double x = 0;
    for (int i = 0; i < columnas.size(); ++i) {
        const QRectF celda(x, y, anchos[i], alto);
        // A pen width of 0 is Qt's cosmetic one-device-pixel line.
        p.setPen(QPen(Qt::gray, 0));  // bordes grises, texto negro
        p.drawRect(celda);
        const QRectF interior = celda.adjusted(margen, 0, -margen, 0);
        p.setPen(Qt::black);
        p.drawText(interior, alineacion(columnas[i]) | Qt::AlignVCenter,
                   recortado(i, texto(columnas[i]), interior.width()));
        x += anchos[i];
    }
}
}  // namespace

// Layout is done before the painter opens. If the painter cannot start on the printer, nothing is
// printed.
void InformeGrilla::Imprimir(QPrinter* impresora) const {
    if (!impresora) return;
    MaquetaInforme maqueta(*this, *impresora, AhoraLocal());
    maqueta.Repartir(FilasGrilla());
    QPainter p(impresora);
    if (!p.isActive()) return;
    for (int i = 0; i < maqueta.Paginas().size(); ++i) {
        // Each page after the first starts a new printer page first.
        if (i > 0) impresora->newPage();
        maqueta.PintarPagina(p, i);
    }
}

void MaquetaInforme::PintarPagina(QPainter& p, int i) const {
    const InformeGrilla::Medidas& m = *medidas_;
    const Grilla* grilla = informe_.grilla_;
    // Draws nothing without a grid or for a page index outside the layout.
    if (!grilla || i < 0 || i >= paginas_.size()) return;
    p.save();
    double y = 0;
    if (i == 0) {
        p.setFont(m.fuenteTitulo);
        p.setPen(Qt::black);
        p.drawText(QRectF(0, 0, m.pagina.width(), m.altoTitulo), Qt::AlignCenter, informe_.titulo_);
        y = m.altoTitulo;
    }
    p.setPen(QPen(Qt::gray, 0));
    p.setFont(m.fuenteCabecera);
    // The grey heading background spans only the columns' total width and is filled before borders
    // and text.
    p.fillRect(QRectF(0, y, std::accumulate(m.anchos.begin(), m.anchos.end(), 0.0), m.altoFila),
               QColor(0xe0, 0xe0, 0xe0));
    PintarFila(
        p, m.columnas, m.anchos, y, m.altoFila, m.margen,
        [grilla](int c) { return grilla->TituloColumna(c); }, [](int) { return Qt::AlignHCenter; },
        [this, &p](int posicion, const QString& texto, double ancho) {
            return Recortado(-1 - posicion, texto, p, ancho);
        });
    y += m.altoFila;
    p.setFont(m.fuente);
    const PaginaInforme& pagina = paginas_[i];
    // Clamps to the grid's current row count in case rows were removed after layout.
    const int hasta = std::min(pagina.primeraFila + pagina.cantidadFilas, informe_.FilasGrilla());
    for (int f = pagina.primeraFila; f < hasta; ++f) {
        const double alto = informe_.AltoFila(m, f);
        PintarFila(
            p, m.columnas, m.anchos, y, alto, m.margen,
            [grilla, f](int c) { return grilla->TextoCelda(f, c); },
            [grilla](int c) {
                return grilla->Proxy()->ColumnaNumerica(c) ? Qt::AlignRight : Qt::AlignLeft;
            },
            [this, &p](int posicion, const QString& texto, double ancho) {
                return Recortado(posicion, texto, p, ancho);
            });
        y += alto;
    }
    // The footer band sits at the bottom of every page, whatever rows filled it.
    const QRectF pie(0, m.pagina.height() - m.altoPie, m.pagina.width(), m.altoPie);
    p.setPen(Qt::black);
    p.drawText(pie, Qt::AlignLeft | Qt::AlignVCenter, pagina.pieIzquierda);
    p.drawText(pie, Qt::AlignHCenter | Qt::AlignVCenter, pagina.pieCentro);
    p.restore();
}

// --- Presentador ---

namespace {
// Default presenter: preview opens a modal VistaInforme; printing prepares a high-resolution
// landscape printer and prints only if the dialog is accepted.
class PresentadorInformeQt : public PresentadorInforme {
  public:
    void Previsualizar(const InformeGrilla& informe, QWidget* padre) override {
        VistaInforme vista(informe, padre);
        vista.exec();
    }
    void Imprimir(const InformeGrilla& informe, QWidget* padre) override {
        QPrinter impresora(QPrinter::HighResolution);
        informe.Preparar(impresora);
        QPrintDialog dialogo(&impresora, padre);
        if (dialogo.exec() == QDialog::Accepted) informe.Imprimir(&impresora);
    }
};

// A function-local static holds the current presenter, created on first use.
std::shared_ptr<PresentadorInforme>& Actual() {
    static std::shared_ptr<PresentadorInforme> actual = std::make_shared<PresentadorInformeQt>();
    return actual;
}
}  // namespace

// Installing null restores the Qt default. The previous presenter is returned so the caller can
// put it back.
std::shared_ptr<PresentadorInforme> InstalarPresentadorInforme(
    std::shared_ptr<PresentadorInforme> presentador) {
    auto anterior = Actual();
    Actual() = presentador ? std::move(presentador) : std::make_shared<PresentadorInformeQt>();
    return anterior;
}

// Dereferencing is sound because Actual never holds null: it starts with the default, and
// installing null puts the default back.
PresentadorInforme& PresentadorInformeActual() { return *Actual(); }
