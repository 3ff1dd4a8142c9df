/*
 * Shows a print preview of a grid report. VistaInforme owns the printer, a MaquetaInforme that
 * splits the report rows into pages, and a LienzoInforme scroll area that paints those pages.
 * Comenzar builds a fresh layout for the printer's current page setup and starts a zero-interval
 * timer. Each timeout runs RepartirTramo, which distributes rows for about 30 ms and then
 * refreshes the progress bar, canvas and status line, so the window keeps handling events. Toolbar
 * actions, the page spin box and the vertical scroll bar all meet in IrAPagina and
 * ActualizarEstado, which keep the page number and the view in step.
 */
#include "componentes/grilla/vistaInforme.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QLocale>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QProgressBar>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>
#include <list>

#include "core/reloj.h"

namespace {
constexpr int kSeparacion = 12;            // pixeles entre páginas y alrededor
constexpr int kMilisegundosTramo = 30;     // cada tramo del reparto, entre eventos
constexpr int kFilasEntreControles = 256;  // filas repartidas entre miradas al reloj
constexpr int kImagenesGuardadas = 6;      // páginas dibujadas que se guardan
constexpr double kDpiPantalla = 96.0;
constexpr double kPasoZoom = 1.25;
constexpr double kZoomMinimo = 0.1;  // respecto del tamaño real en pantalla
constexpr double kZoomMaximo = 3.0;
}  // namespace

// Las páginas una debajo de otra, centradas. Solo se dibujan las que se ven; las
// últimas dibujadas se guardan como imágenes hasta que cambia el zoom o el reparto.
class LienzoInforme : public QAbstractScrollArea {
  public:
    // Ancho fits the sheet width to the viewport, Pagina fits the whole sheet, and Libre uses
    // zoom_ times the sheet's real size on screen.
    enum class Ajuste { Ancho, Pagina, Libre };

    explicit LienzoInforme(QWidget* padre) : QAbstractScrollArea(padre) {
        setObjectName(QStringLiteral("lienzo"));
        viewport()->setBackgroundRole(QPalette::Dark);
        viewport()->setAutoFillBackground(true);
    }

    // Called once for each page painted, cached or not; VistaInforme turns it into the
    // PaginaDibujada signal.
    std::function<void(int)> alDibujarPagina;

    // Las medidas en puntos de la impresora: la hoja entera y dónde empieza lo impreso.
    void FijarMaqueta(const MaquetaInforme* maqueta, QSizeF hoja, QPointF origen, double dpi) {
        maqueta_ = maqueta;
        hoja_ = hoja;
        origen_ = origen;
        dpi_ = dpi;
        // Cached images were drawn for the previous layout and sheet, so they cannot be reused.
        OlvidarImagenes();
    }

    // Llegaron páginas nuevas o se completaron los pies.
    void PaginasCambiadas(bool piesCompletos) {
        // While distribution goes on, pages already drawn keep their content and new pages only
        // extend the scroll range; images are redrawn only when the footers change at the end.
        if (piesCompletos) OlvidarImagenes();
        ActualizarBarras();
        viewport()->update();
    }

    void FijarAjuste(Ajuste ajuste) {
        ajuste_ = ajuste;
        Reajustar();
    }
    void Acercar(double factor) {
        // Converts the current effective scale into a zoom relative to real size and multiplies
        // it. For example, at 600 dpi EscalaReal is 96/600 = 0.16, so a fit-width scale of 0.2
        // becomes 0.2/0.16*1.25 = 1.5625. The result is clamped to 0.1–3.
        zoom_ = std::clamp(Escala() / EscalaReal() * factor, kZoomMinimo, kZoomMaximo);
        // Switching to Libre makes Escala use the new zoom_ instead of fitting again.
        ajuste_ = Ajuste::Libre;
        Reajustar();
    }

    int PaginaActual() const {
        const int alto = AltoPagina() + kSeparacion;
        const int medio = verticalScrollBar()->value() + viewport()->height() / 2;
        // Returns the page under the viewport's vertical middle. With pages 1000 high (1012 with
        // the gap), scroll 1500 and viewport 600, medio is 1800, giving page 1. max(alto,1) avoids
        // a division by zero, and the result stays within 0..pages-1.
        return std::clamp(medio / std::max(alto, 1), 0, std::max(Paginas() - 1, 0));
    }
    void IrAPagina(int pagina) {
        // Puts the gap above the page at the top of the view; the scroll bar clamps values beyond
        // its range.
        verticalScrollBar()->setValue(pagina * (AltoPagina() + kSeparacion));
    }
    int PaginasDibujadas() const { return dibujadas_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (!maqueta_ || Paginas() == 0) return;
        QPainter p(viewport());
        const int alto = AltoPagina() + kSeparacion;
        const int arriba = verticalScrollBar()->value();
        // Centres the page horizontally but keeps at least a kSeparacion margin when the page is
        // wider than the view, then shifts it by the horizontal scroll.
        const int x = std::max(kSeparacion, (viewport()->width() - AnchoPagina()) / 2) -
                      horizontalScrollBar()->value();
        // Starts at the first page that may still reach into the view. The loop stops at the first
        // page whose top lies below the viewport bottom, so only visible pages are drawn.
        const int desde = std::max(0, (arriba - kSeparacion) / alto);
        for (int i = desde; i < Paginas() && i * alto + kSeparacion < arriba + viewport()->height();
             ++i) {
            p.drawImage(x, i * alto + kSeparacion - arriba, Imagen(i));
            ++dibujadas_;
            if (alDibujarPagina) alDibujarPagina(i);
        }
    }
    void resizeEvent(QResizeEvent* evento) override {
        QAbstractScrollArea::resizeEvent(evento);
        Reajustar();
    }
    // Everything is painted from the scroll bar values, so a full repaint replaces the default
    // pixel scrolling.
    void scrollContentsBy(int, int) override { viewport()->update(); }

  private:
    int Paginas() const { return maqueta_ ? static_cast<int>(maqueta_->Paginas().size()) : 0; }
    double EscalaReal() const { return kDpiPantalla / dpi_; }  // el papel a su tamaño
    double Escala() const {
        // Before any sheet is known, the canvas falls back to real size.
        if (hoja_.isEmpty()) return EscalaReal();
        // The viewport width is kept at least 1, so a very narrow window still yields a positive
        // scale.
        const double ancho = std::max(viewport()->width() - 2 * kSeparacion, 1) / hoja_.width();
        switch (ajuste_) {
            case Ajuste::Ancho:
                return ancho;
            case Ajuste::Pagina:
                // Takes the smaller of the width and height fits, so the whole sheet is visible.
                return std::min(
                    ancho, std::max(viewport()->height() - 2 * kSeparacion, 1) / hoja_.height());
            case Ajuste::Libre:
                break;
        }
        return zoom_ * EscalaReal();
    }
    // Rounds up so the image covers the scaled sheet completely.
    int AnchoPagina() const { return static_cast<int>(std::ceil(hoja_.width() * Escala())); }
    int AltoPagina() const { return static_cast<int>(std::ceil(hoja_.height() * Escala())); }

    void Reajustar() {
        // The page is taken before the images and scroll bars are redone, so the view returns to
        // the same page after rescaling.
        const int pagina = PaginaActual();
        OlvidarImagenes();
        ActualizarBarras();
        IrAPagina(pagina);
        viewport()->update();
    }

    void ActualizarBarras() {
        // Every page takes its height plus one gap, with one more gap at the bottom. Three pages
        // of 1000 give 3*1012+12 = 3048, so a 600-high viewport scrolls over 0..2448.
        const int alto = Paginas() * (AltoPagina() + kSeparacion) + kSeparacion;
        verticalScrollBar()->setRange(0, std::max(0, alto - viewport()->height()));
        verticalScrollBar()->setPageStep(viewport()->height());
        // Each arrow step moves a twentieth of a page, and never less than one pixel.
        verticalScrollBar()->setSingleStep(std::max(1, AltoPagina() / 20));
        const int ancho = AnchoPagina() + 2 * kSeparacion;
        horizontalScrollBar()->setRange(0, std::max(0, ancho - viewport()->width()));
        horizontalScrollBar()->setPageStep(viewport()->width());
    }

    void OlvidarImagenes() { imagenes_.clear(); }

    // La página dibujada al zoom actual: la hoja blanca y lo impreso, en una imagen con
    // la resolución de la impresora, así los textos se miden y recortan como al imprimir.
    const QImage& Imagen(int indice) {
        const auto guardada =
            std::find_if(imagenes_.begin(), imagenes_.end(),
                         [indice](const auto& par) { return par.first == indice; });
        if (guardada != imagenes_.end()) {
            // On a hit, splice moves the entry to the front without copying the image, keeping the
            // list ordered by most recent use.
            imagenes_.splice(imagenes_.begin(), imagenes_, guardada);
            return imagenes_.front().second;
        }
        // When full, the least recently used page at the back is dropped before a new one is
        // drawn.
        if (imagenes_.size() >= kImagenesGuardadas) imagenes_.pop_back();
        QImage imagen(AnchoPagina(), AltoPagina(), QImage::Format_RGB32);
        // Converts dpi to dots per metre; for example, 600 dpi gives qRound(23622.05) = 23622.
        const int puntosPorMetro = qRound(dpi_ / 0.0254);
        imagen.setDotsPerMeterX(puntosPorMetro);
        imagen.setDotsPerMeterY(puntosPorMetro);
        imagen.fill(Qt::white);
        {
            QPainter p(&imagen);
            p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
            // Scaling comes first, so the translation to the printable origin is in printer points
            // and the printed area lands where it sits on the full sheet.
            p.scale(Escala(), Escala());
            p.translate(origen_);
            maqueta_->PintarPagina(p, indice);
        }
        imagenes_.emplace_front(indice, std::move(imagen));
        return imagenes_.front().second;
    }

    // Not owned by the canvas; VistaInforme owns the layout and detaches it here before replacing
    // it.
    const MaquetaInforme* maqueta_ = nullptr;
    QSizeF hoja_;
    QPointF origen_;
    double dpi_ = kDpiPantalla;
    Ajuste ajuste_ = Ajuste::Ancho;
    double zoom_ = 1.0;
    std::list<std::pair<int, QImage>> imagenes_;  // la más reciente primero
    int dibujadas_ = 0;
};

VistaInforme::VistaInforme(const InformeGrilla& informe, QWidget* padre)
    : QDialog(padre), informe_(informe) {
    setObjectName(QStringLiteral("VistaInforme"));
    setWindowTitle(QStringLiteral("Vista Preliminar"));
    // Runs before Comenzar, which reads the printer's resolution and page layout.
    informe_.Preparar(impresora_);
    CrearComponentes();
    // With interval 0, the timer fires whenever the event loop has processed pending events, so
    // chunks alternate with window events.
    tramos_.setInterval(0);
    connect(&tramos_, &QTimer::timeout, this, &VistaInforme::RepartirTramo);
    Comenzar();
    // The window is maximised; the resize reaches the canvas through resizeEvent, which refits the
    // pages.
    setWindowState(Qt::WindowMaximized);
}

VistaInforme::~VistaInforme() = default;

namespace {
QAction* Accion(QWidget* ventana, const char* nombre, const QString& texto, const QString& icono) {
    // Icons come from the desktop theme by name, and an icon is empty if the theme lacks it.
    // Adding each action to the window keeps its shortcut active there.
    auto* accion = new QAction(QIcon::fromTheme(icono), texto, ventana);
    accion->setObjectName(QString::fromLatin1(nombre));
    ventana->addAction(accion);
    return accion;
}
}  // namespace

void VistaInforme::CrearComponentes() {
    auto* barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("tbVista"));
    acImprimir =
        Accion(this, "acImprimir", QStringLiteral("Imprimir"), QStringLiteral("document-print"));
    acImprimir->setShortcut(QKeySequence::Print);
    acConfigurarPagina = Accion(this, "acConfigurarPagina", QStringLiteral("Configurar página"),
                                QStringLiteral("document-page-setup"));
    QAction* acAjustarAncho = Accion(this, "acAjustarAncho", QStringLiteral("Ajustar al ancho"),
                                     QStringLiteral("zoom-fit-width"));
    QAction* acAjustarPagina = Accion(this, "acAjustarPagina", QStringLiteral("Página entera"),
                                      QStringLiteral("zoom-fit-best"));
    QAction* acAcercar =
        Accion(this, "acAcercar", QStringLiteral("Acercar"), QStringLiteral("zoom-in"));
    QAction* acAlejar =
        Accion(this, "acAlejar", QStringLiteral("Alejar"), QStringLiteral("zoom-out"));
    QAction* acPrimera =
        Accion(this, "acPrimera", QStringLiteral("Primera página"), QStringLiteral("go-first"));
    QAction* acAnterior = Accion(this, "acAnterior", QStringLiteral("Página anterior"),
                                 QStringLiteral("go-previous"));
    QAction* acSiguiente =
        Accion(this, "acSiguiente", QStringLiteral("Página siguiente"), QStringLiteral("go-next"));
    QAction* acUltima =
        Accion(this, "acUltima", QStringLiteral("Última página"), QStringLiteral("go-last"));
    edPagina = new QSpinBox(barra);
    edPagina->setObjectName(QStringLiteral("edPagina"));
    // Starts with a single page until the layout reports more. With keyboard tracking off, typing
    // a number jumps only when editing ends, not on each digit.
    edPagina->setRange(1, 1);
    edPagina->setKeyboardTracking(false);
    barra->addAction(acImprimir);
    barra->addAction(acConfigurarPagina);
    barra->addSeparator();
    barra->addAction(acAjustarAncho);
    barra->addAction(acAjustarPagina);
    barra->addAction(acAcercar);
    barra->addAction(acAlejar);
    barra->addSeparator();
    barra->addAction(acPrimera);
    barra->addAction(acAnterior);
    barra->addWidget(edPagina);
    barra->addAction(acSiguiente);
    barra->addAction(acUltima);

    lienzo_ = new LienzoInforme(this);
    lienzo_->alDibujarPagina = [this](int pagina) { emit PaginaDibujada(pagina); };
    auto* estado = new QStatusBar(this);
    estado->setObjectName(QStringLiteral("sbVista"));
    estado->setSizeGripEnabled(false);
    lbPaginas = new QLabel(estado);
    lbPaginas->setObjectName(QStringLiteral("lbPaginas"));
    pbReparto = new QProgressBar(estado);
    pbReparto->setObjectName(QStringLiteral("pbReparto"));
    pbReparto->setMaximumWidth(250);
    estado->addWidget(lbPaginas, 1);
    estado->addPermanentWidget(pbReparto);

    auto* capas = new QVBoxLayout(this);
    capas->setContentsMargins(0, 0, 0, 0);
    capas->setSpacing(0);
    capas->addWidget(barra);
    capas->addWidget(lienzo_, 1);
    capas->addWidget(estado);

    connect(acImprimir, &QAction::triggered, this, &VistaInforme::acImprimirExecute);
    connect(acConfigurarPagina, &QAction::triggered, this,
            &VistaInforme::acConfigurarPaginaExecute);
    connect(acAjustarAncho, &QAction::triggered, this,
            [this] { lienzo_->FijarAjuste(LienzoInforme::Ajuste::Ancho); });
    connect(acAjustarPagina, &QAction::triggered, this,
            [this] { lienzo_->FijarAjuste(LienzoInforme::Ajuste::Pagina); });
    connect(acAcercar, &QAction::triggered, this, [this] { lienzo_->Acercar(kPasoZoom); });
    connect(acAlejar, &QAction::triggered, this, [this] { lienzo_->Acercar(1 / kPasoZoom); });
    connect(acPrimera, &QAction::triggered, this, [this] { IrAPagina(0); });
    connect(acAnterior, &QAction::triggered, this, [this] { IrAPagina(PaginaActual() - 1); });
    connect(acSiguiente, &QAction::triggered, this, [this] { IrAPagina(PaginaActual() + 1); });
    connect(acUltima, &QAction::triggered, this,
            [this] { IrAPagina(static_cast<int>(maqueta_->Paginas().size()) - 1); });
    // The spin box counts from 1, while pages are indexed from 0.
    connect(edPagina, &QSpinBox::valueChanged, this, [this](int pagina) { IrAPagina(pagina - 1); });
    // Any scroll, by wheel, bar or jump, refreshes the page number and status text.
    connect(lienzo_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &VistaInforme::ActualizarEstado);
}

int VistaInforme::PaginaActual() const { return lienzo_->PaginaActual(); }
int VistaInforme::PaginasDibujadas() const { return lienzo_->PaginasDibujadas(); }

void VistaInforme::Comenzar() {
    // The timer stops and the canvas drops its pointer before the old layout is destroyed by the
    // assignment below, so neither can touch a deleted layout.
    tramos_.stop();
    lienzo_->FijarMaqueta(nullptr, {}, {}, kDpiPantalla);
    maqueta_ = std::make_unique<MaquetaInforme>(informe_, impresora_, AhoraLocal());
    const int dpi = impresora_.resolution();
    const QPageLayout pagina = impresora_.pageLayout();
    // The full sheet size and the top-left of the printable area are taken in printer pixels at
    // the printer's resolution.
    lienzo_->FijarMaqueta(maqueta_.get(), pagina.fullRectPixels(dpi).size(),
                          pagina.paintRectPixels(dpi).topLeft(), dpi);
    // Keeps the maximum at least 1, because a 0..0 range makes QProgressBar show a busy indicator
    // instead of progress.
    pbReparto->setRange(0, std::max(maqueta_->FilasTotales(), 1));
    pbReparto->setValue(0);
    pbReparto->setVisible(true);
    // Passes false because no footer has been completed yet.
    lienzo_->PaginasCambiadas(false);
    ActualizarEstado();
    tramos_.start();
}

// Reparte filas durante un tramo corto; la ventana atiende sus eventos entre tramos.
void VistaInforme::RepartirTramo() {
    QElapsedTimer reloj;
    reloj.start();
    bool completa = false;
    // Asks for 256 rows at a time and checks the clock between batches; Repartir returning true
    // ends distribution.
    while (!completa && reloj.elapsed() < kMilisegundosTramo)
        completa = maqueta_->Repartir(kFilasEntreControles);
    if (completa) tramos_.stop();
    pbReparto->setValue(maqueta_->FilasRepartidas());
    pbReparto->setVisible(!completa);
    // When distribution completes, cached images are dropped so pages are redrawn with their
    // finished footers.
    lienzo_->PaginasCambiadas(completa);
    ActualizarEstado();
}

void VistaInforme::ActualizarEstado() {
    if (!maqueta_) return;
    const int paginas = static_cast<int>(maqueta_->Paginas().size());
    // Shows the page from 1, clamped to the page count, and 1 while there are still no pages.
    const int actual = std::min(PaginaActual() + 1, std::max(paginas, 1));
    // Blocks the spin box's signals so setting its range and value does not call IrAPagina and
    // scroll the view again.
    const QSignalBlocker bloqueo(edPagina);
    edPagina->setRange(1, std::max(paginas, 1));
    edPagina->setValue(actual);
    const QLocale local;
    if (maqueta_->Completa())
        lbPaginas->setText(
            QStringLiteral("Página %1 de %2").arg(local.toString(actual), local.toString(paginas)));
    else
        lbPaginas->setText(QStringLiteral("Preparando las páginas: %1 de %2 filas")
                               .arg(local.toString(maqueta_->FilasRepartidas()),
                                    local.toString(maqueta_->FilasTotales())));
}

void VistaInforme::IrAPagina(int pagina) {
    const int paginas = static_cast<int>(maqueta_->Paginas().size());
    // Clamps out-of-range requests, such as Previous on the first page, to the existing pages.
    lienzo_->IrAPagina(std::clamp(pagina, 0, std::max(paginas - 1, 0)));
    ActualizarEstado();
}

void VistaInforme::acImprimirExecute() {
    QPrintDialog dialogo(&impresora_, this);
    // Printing goes through the report with the printer as set in the dialog, not through the
    // preview images.
    if (dialogo.exec() == QDialog::Accepted) informe_.Imprimir(&impresora_);
}

void VistaInforme::acConfigurarPaginaExecute() {
    QPageSetupDialog dialogo(&impresora_, this);
    // A new page setup changes sizes and page breaks, so the whole layout is built again.
    if (dialogo.exec() == QDialog::Accepted) Comenzar();
}
