/*
 * A QTableView over a ProxyGrilla, with a header that draws sort arrows and filter buttons, a
 * footer with per-column counts or sums, a delegate that applies per-row colors, and a popup list
 * for column filters. The header and footer read the grid's state (Orden, FiltrosActivos, Proxy)
 * each time they paint. For that reason, every change to sorting or filters is followed by
 * AsegurarAnchosTitulos, which makes room for the marks, and by a header repaint. Widths of hidden
 * columns are kept in anchosOcultos_ and restored when the column is shown. The footer lives in a
 * bottom viewport margin that updateGeometries reserves.
 */
#include "componentes/grilla/grilla.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>

#include "componentes/grilla/formatoNumero.h"

// --- Título: botones de filtro y flechas de orden ---

class CabeceraGrilla : public QHeaderView {
  public:
    // Clickable sections drive sorting through ClicEnTitulo; movable sections let the user drag
    // columns, which the grid reports with ColumnasCambiadas.
    CabeceraGrilla(Grilla* grilla) : QHeaderView(Qt::Horizontal, grilla), grilla_(grilla) {
        setSectionsClickable(true);
        setSectionsMovable(true);
        setHighlightSections(false);
        setDefaultAlignment(Qt::AlignCenter);
    }

    // Lo que necesita la sección para mostrar el título entero junto a sus marcas.
    int AnchoTitulo(int columna) const { return sectionSizeFromContents(columna).width(); }

    QRect RectanguloBoton(int columna) const {
        // The button takes the last kBoton pixels of the section, in viewport coordinates so it
        // follows horizontal scrolling, and the full header height.
        const int x = sectionViewportPosition(columna) + sectionSize(columna) - kBoton;
        return QRect(x, 0, kBoton, height());
    }

  protected:
    // El título se centra en lo que dejan libre las marcas de orden y de filtro.
    void paintSection(QPainter* p, const QRect& rect, int columna) const override {
        if (!rect.isValid()) return;
        QStyleOptionHeader opcion;
        initStyleOption(&opcion);
        initStyleOptionForIndex(&opcion, columna);
        opcion.rect = rect;
        p->save();
        style()->drawControl(QStyle::CE_HeaderSection, &opcion, p, this);
        QStyleOptionHeader titulo = opcion;
        // The background covers the whole section, but the label is drawn in a rectangle shortened
        // by the marks, so its center sits left of the arrow and button.
        titulo.rect = rect.adjusted(0, 0, -ReservaMarcas(columna), 0);
        style()->drawControl(QStyle::CE_HeaderLabel, &titulo, p, this);
        p->restore();
        PintarOrden(p, rect, columna);
        if (grilla_->FiltrosActivos()) PintarBoton(p, rect, columna);
    }

    // Adding the reserve to the size hint makes AnchoTitulo include the marks; AsegurarAnchoTitulo
    // uses that width as the section minimum.
    QSize sectionSizeFromContents(int columna) const override {
        QSize tamanio = QHeaderView::sectionSizeFromContents(columna);
        tamanio.rwidth() += ReservaMarcas(columna);
        return tamanio;
    }

    void mousePressEvent(QMouseEvent* evento) override {
        const int columna = logicalIndexAt(evento->position().toPoint());
        // The press is taken only with filters active and inside the button; it returns without
        // reaching QHeaderView.
        if (evento->button() == Qt::LeftButton && columna >= 0 && grilla_->FiltrosActivos() &&
            RectanguloBoton(columna).contains(evento->position().toPoint())) {
            grilla_->AbrirFiltro(columna);
            return;
        }
        QHeaderView::mousePressEvent(evento);
    }

  private:
    static constexpr int kBoton = Grilla::kAnchoBotonFiltro;
    static constexpr int kFlecha = Grilla::kAnchoFlechaOrden;

    // The pointer points into the list passed in, so callers keep that list in a local copy for as
    // long as they use it.
    const ClaveOrden* ClaveDe(int columna, const QList<ClaveOrden>& orden) const {
        const auto clave = std::find_if(orden.begin(), orden.end(), [columna](const ClaveOrden& c) {
            return c.columna == columna;
        });
        return clave == orden.end() ? nullptr : &*clave;
    }

    int AnchoBoton() const { return grilla_->FiltrosActivos() ? kBoton : 0; }

    // Lo que ocupan a la derecha de la sección las marcas que se ven en ella.
    int ReservaMarcas(int columna) const {
        const QList<ClaveOrden> orden = grilla_->Orden();
        // For a sorted column with filters active this is kBoton + kFlecha; for an unsorted column
        // with filters off it is 0.
        return AnchoBoton() + (ClaveDe(columna, orden) ? kFlecha : 0);
    }

    void PintarOrden(QPainter* p, const QRect& rect, int columna) const {
        const QList<ClaveOrden> orden = grilla_->Orden();
        const ClaveOrden* clave = ClaveDe(columna, orden);
        if (!clave) return;
        // The arrow sits just left of the button space. Descending draws the base on top and the
        // tip below; ascending is the reverse.
        const int x = rect.right() - AnchoBoton() - kFlecha + 2;
        const int y = rect.center().y();
        QPolygon flecha;
        if (clave->descendente)
            flecha << QPoint(x, y - 2) << QPoint(x + 7, y - 2) << QPoint(x + 3, y + 2);
        else
            flecha << QPoint(x, y + 2) << QPoint(x + 7, y + 2) << QPoint(x + 3, y - 2);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        p->setBrush(palette().color(QPalette::WindowText));
        p->drawPolygon(flecha);
        p->restore();
    }

    void PintarBoton(QPainter* p, const QRect& rect, int columna) const {
        const QRect boton(rect.right() - kBoton + 1, rect.top(), kBoton, rect.height());
        // Blue marks a column with filter values set; otherwise the palette's Mid color is used.
        const bool filtrada = !grilla_->Proxy()->FiltroColumna(columna).isEmpty();
        const QPoint centro = boton.center();
        QPolygon flecha;
        flecha << QPoint(centro.x() - 3, centro.y() - 1) << QPoint(centro.x() + 3, centro.y() - 1)
               << QPoint(centro.x(), centro.y() + 2);
        p->save();
        p->setPen(Qt::NoPen);
        p->setBrush(filtrada ? QColor(Qt::blue) : palette().color(QPalette::Mid));
        p->drawPolygon(flecha);
        p->restore();
    }

    Grilla* grilla_;
};

// --- Pie de resúmenes ---

class PieGrilla : public QWidget {
  public:
    explicit PieGrilla(Grilla* grilla) : QWidget(grilla), grilla_(grilla) {
        setObjectName(QStringLiteral("pieGrilla"));
        hide();
    }

    struct Resumen {
        TipoResumen tipo = TipoResumen::Ninguno;
        QString formato;
    };
    QHash<int, Resumen> resumenes;

    int Alto() const { return fontMetrics().height() + 8; }

    QString Texto(int columna) const {
        const Resumen resumen = resumenes.value(columna);
        const ProxyGrilla* proxy = grilla_->Proxy();
        // Cuenta counts the proxy's rows, that is, rows left after filtering. Suma adds the
        // model's numbers for those rows, mapped to model rows and read by the column's field. Any
        // other type shows nothing.
        if (resumen.tipo == TipoResumen::Cuenta) return QString::number(proxy->rowCount());
        if (resumen.tipo != TipoResumen::Suma) return {};
        const int campo = proxy->CampoColumna(columna);
        double suma = 0.0;
        for (int f = 0; f < proxy->rowCount(); ++f)
            suma += proxy->Modelo()->Numero(proxy->FilaModelo(f), campo);
        // An empty format makes FormatoNumero fall back to TextoNumero.
        return FormatoNumero(suma, resumen.formato);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, 0, width(), 0);
        const QHeaderView* cabecera = grilla_->horizontalHeader();
        for (const int columna : grilla_->ColumnasVisibles()) {
            const QString texto = Texto(columna);
            if (texto.isEmpty()) continue;
            // The text is right-aligned inside the column's span, inset 2 pixels on the left and 4
            // on the right. It uses viewport positions, so the connections to the scroll bar and
            // the header keep it aligned.
            const QRect celda(cabecera->sectionViewportPosition(columna) + 2, 1,
                              cabecera->sectionSize(columna) - 6, height() - 2);
            p.setPen(palette().color(QPalette::ButtonText));
            p.drawText(celda, Qt::AlignRight | Qt::AlignVCenter, texto);
        }
    }

  private:
    Grilla* grilla_;
};

// --- Celdas: colores de fila de la ventana ---

namespace {
class DelegadoGrilla : public QStyledItemDelegate {
  public:
    explicit DelegadoGrilla(Grilla* grilla) : QStyledItemDelegate(grilla), grilla_(grilla) {}

  protected:
    void initStyleOption(QStyleOptionViewItem* opcion, const QModelIndex& indice) const override {
        QStyledItemDelegate::initStyleOption(opcion, indice);
        // The callback receives the model row, not the view row, so a style stays with its record
        // after sorting or filtering. Without a style the default look is kept.
        const bool seleccionada = opcion->state & QStyle::State_Selected;
        const auto estilo =
            grilla_->EstiloDeFila(grilla_->Proxy()->FilaModelo(indice.row()), seleccionada);
        if (!estilo) return;
        // A selected row recolors the highlight palette, and an unselected one gets a background
        // brush; bold applies in both cases.
        if (seleccionada) {
            opcion->palette.setColor(QPalette::Highlight, estilo->fondo);
            opcion->palette.setColor(QPalette::HighlightedText, estilo->texto);
        } else {
            opcion->backgroundBrush = estilo->fondo;
            opcion->palette.setColor(QPalette::Text, estilo->texto);
        }
        opcion->font.setBold(estilo->negrita);
    }

  private:
    Grilla* grilla_;
};

// Lista de valores de una columna bajo su título: "(Todos)" quita el filtro; cada
// valor marcado o desmarcado se aplica al instante.
class ListaFiltro : public QFrame {
  public:
    // As a Qt::Popup the list closes when the user clicks outside it, and WA_DeleteOnClose then
    // deletes it, so the bare new in AbrirFiltro does not accumulate widgets.
    ListaFiltro(Grilla* grilla, int columna) : QFrame(grilla, Qt::Popup) {
        setAttribute(Qt::WA_DeleteOnClose);
        setFrameStyle(QFrame::Box | QFrame::Plain);
        auto* lista = new QListWidget(this);
        lista->setObjectName(QStringLiteral("lbFiltro"));
        auto* diseno = new QVBoxLayout(this);
        diseno->setContentsMargins(1, 1, 1, 1);
        diseno->addWidget(lista);
        lista->addItem(QStringLiteral("(Todos)"));
        const QStringList marcadas = grilla->Proxy()->FiltroColumna(columna);
        for (const ValorFiltro& valor : grilla->Proxy()->ValoresColumna(columna)) {
            auto* item = new QListWidgetItem(
                valor.texto.isEmpty() ? QStringLiteral("(Vacíos)") : valor.texto, lista);
            item->setData(Qt::UserRole, valor.clave);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            // Check states are set before the signals are connected, so filling the list does not
            // call FijarFiltroColumna.
            item->setCheckState(marcadas.contains(valor.clave) ? Qt::Checked : Qt::Unchecked);
        }
        connect(lista, &QListWidget::itemClicked, this, [this, grilla, lista, columna](auto* item) {
            if (lista->row(item) == 0) {
                grilla->FijarFiltroColumna(columna, {});
                close();
            }
        });
        connect(lista, &QListWidget::itemChanged, this, [grilla, lista, columna] {
            QStringList claves;
            for (int i = 1; i < lista->count(); ++i)
                if (lista->item(i)->checkState() == Qt::Checked)
                    claves << lista->item(i)->data(Qt::UserRole).toString();
            grilla->FijarFiltroColumna(columna, claves);
        });
        // At least 160 pixels wide even for narrow columns.
        resize(std::max(grilla->AnchoColumna(columna), 160), 240);
    }
};
}  // namespace

// --- Grilla ---

QString TextoEstado(const QString& titulo, int fila, int cantidad, bool filtrado) {
    // For example, "Clientes", 3, 10 and true give "Clientes, 3 de 10 filtrado."
    const QString formato =
        filtrado ? QStringLiteral("%1, %2 de %3 filtrado.") : QStringLiteral("%1, %2 de %3");
    return formato.arg(titulo).arg(fila).arg(cantidad);
}

Grilla::Grilla(QWidget* padre)
    : QTableView(padre),
      proxy_(new ProxyGrilla(this)),
      cabecera_(new CabeceraGrilla(this)),
      pie_(new PieGrilla(this)) {
    // The custom header is installed before the model, so the header created by the view is never
    // the one tied to the proxy.
    setHorizontalHeader(cabecera_);
    setModel(proxy_);
    setItemDelegate(new DelegadoGrilla(this));
    // Selection works on whole rows, with Shift and Ctrl extending it; cells are read-only.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Las flechas recorren las celdas; Tab pasa al control siguiente.
    setTabKeyNavigation(false);
    setFrameShape(QFrame::NoFrame);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height of the font height plus 4.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setMinimumWidth(12);
    connect(cabecera_, &QHeaderView::sectionClicked, this, &Grilla::ClicEnTitulo);
    // The footer's cells follow the sections, so a column move repaints it.
    connect(cabecera_, &QHeaderView::sectionMoved, this, [this] {
        pie_->update();
        emit ColumnasCambiadas();
    });
    connect(cabecera_, &QHeaderView::sectionResized, pie_, qOverload<>(&QWidget::update));
    // A section the user shrinks below its title is widened again right away.
    connect(cabecera_, &QHeaderView::sectionResized, this,
            [this](int columna) { AsegurarAnchoTitulo(columna); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, pie_, qOverload<>(&QWidget::update));
    connect(proxy_, &QAbstractItemModel::modelReset, this, &Grilla::ModeloReiniciado);
    connect(proxy_, &QAbstractItemModel::layoutChanged, pie_, qOverload<>(&QWidget::update));
    connect(proxy_, &QAbstractItemModel::dataChanged, pie_, qOverload<>(&QWidget::update));
    connect(proxy_, &ProxyGrilla::FiltroCambiado, this, &Grilla::FiltroDelProxyCambiado);
    // FilaCambiada reports view rows, previous first, with -1 for no row.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& actual, const QModelIndex& anterior) {
                emit FilaCambiada(anterior.isValid() ? anterior.row() : -1,
                                  actual.isValid() ? actual.row() : -1);
            });
}

Grilla::~Grilla() = default;

void Grilla::FijarModelo(ModeloGrilla* modelo) { proxy_->FijarModelo(modelo); }

int Grilla::AgregarColumna(const QString& campo, int ancho, bool visible, const QString& titulo) {
    // The proxy assigns the column index. The width is applied and widened to fit the title before
    // hiding, and a hidden column keeps the requested width in anchosOcultos_.
    const int columna = proxy_->AgregarColumna(campo, titulo);
    cabecera_->resizeSection(columna, ancho);
    AsegurarAnchoTitulo(columna);
    if (!visible) {
        anchosOcultos_.insert(columna, ancho);
        cabecera_->setSectionHidden(columna, true);
    }
    emit ColumnasCambiadas();
    return columna;
}

bool Grilla::ColumnaVisible(int columna) const { return !cabecera_->isSectionHidden(columna); }

void Grilla::FijarColumnaVisible(int columna, bool visible) {
    if (ColumnaVisible(columna) == visible) return;
    // The width is stored before hiding, and showing the column takes it back out of the map.
    if (!visible) anchosOcultos_.insert(columna, cabecera_->sectionSize(columna));
    cabecera_->setSectionHidden(columna, !visible);
    if (visible) cabecera_->resizeSection(columna, anchosOcultos_.take(columna));
    AsegurarAnchoTitulo(columna);
    pie_->update();
    emit ColumnasCambiadas();
}

int Grilla::PosicionColumna(int columna) const { return cabecera_->visualIndex(columna); }

void Grilla::MoverColumna(int columna, int posicion) {
    // moveSection works with visual indices, so posicion is the target visual place and columna is
    // translated first.
    cabecera_->moveSection(cabecera_->visualIndex(columna), posicion);
}

int Grilla::AnchoColumna(int columna) const {
    // A hidden column returns its stored width, or 0 when none was stored.
    if (!ColumnaVisible(columna)) return anchosOcultos_.value(columna);
    return cabecera_->sectionSize(columna);
}

void Grilla::FijarAnchoColumna(int columna, int ancho) {
    if (ColumnaVisible(columna))
        cabecera_->resizeSection(columna, ancho);
    else
        anchosOcultos_.insert(columna, ancho);
    AsegurarAnchoTitulo(columna);
}

int Grilla::AnchoTitulo(int columna) const { return cabecera_->AnchoTitulo(columna); }

// Una sección visible nunca queda más angosta que su título con sus marcas: ni al
// crearla o fijarla, ni al ordenar o activar los filtros, ni cuando la achica el usuario.
void Grilla::AsegurarAnchoTitulo(int columna) {
    // Out-of-range and hidden columns are skipped.
    if (columna < 0 || columna >= CantidadColumnas() || !ColumnaVisible(columna)) return;
    const int minimo = AnchoTitulo(columna);
    if (cabecera_->sectionSize(columna) < minimo) cabecera_->resizeSection(columna, minimo);
}

void Grilla::AsegurarAnchosTitulos() {
    for (const int columna : ColumnasVisibles()) AsegurarAnchoTitulo(columna);
}

void Grilla::AjustarColumnaAlContenido(int columna) {
    columnasAlContenido_.insert(columna);
    AmpliarColumnasAlContenido();
}

// Ancho en que entra el texto de cada fila de la columna sin recortarse, con los
// márgenes y la fuente con que se dibuja cada una (las filas en negrita, más anchas).
int Grilla::AnchoContenido(int columna) const {
    QStyleOptionViewItem opcion;
    initViewItemOption(&opcion);
    int ancho = 0;
    for (int fila = 0; fila < CantidadFilas(); ++fila)
        ancho =
            std::max(ancho, itemDelegate()->sizeHint(opcion, proxy_->index(fila, columna)).width());
    // One extra pixel for the grid line when the grid is drawn.
    return showGrid() ? ancho + 1 : ancho;
}

void Grilla::AmpliarColumnasAlContenido() {
    // These columns only grow and never shrink; the call after a model reset lets new data widen
    // them.
    for (const int columna : std::as_const(columnasAlContenido_)) {
        const int contenido = AnchoContenido(columna);
        if (AnchoColumna(columna) < contenido) FijarAnchoColumna(columna, contenido);
    }
}

QList<int> Grilla::ColumnasEnOrden() const {
    QList<int> columnas;
    // Logical indices in visual order, hidden columns included.
    for (int posicion = 0; posicion < cabecera_->count(); ++posicion)
        columnas << cabecera_->logicalIndex(posicion);
    return columnas;
}

QList<int> Grilla::ColumnasVisibles() const {
    QList<int> columnas = ColumnasEnOrden();
    columnas.removeIf([this](int columna) { return !ColumnaVisible(columna); });
    return columnas;
}

// --- Filas ---

int Grilla::FilaEnfocada() const {
    const QModelIndex actual = currentIndex();
    return actual.isValid() ? actual.row() : -1;
}

int Grilla::FilaModeloEnfocada() const {
    const int fila = FilaEnfocada();
    return fila < 0 ? -1 : proxy_->FilaModelo(fila);
}

namespace {
int PrimeraColumnaVisible(const Grilla& grilla) {
    const QList<int> visibles = grilla.ColumnasVisibles();
    return visibles.isEmpty() ? 0 : visibles.first();
}
}  // namespace

void Grilla::EnfocarFila(int fila) {
    if (fila < 0 || fila >= CantidadFilas() || CantidadColumnas() == 0) return;
    // Keeps the current column when moving to another row; NoUpdate changes the current index
    // without touching the selection.
    const int columna =
        currentIndex().isValid() ? currentIndex().column() : PrimeraColumnaVisible(*this);
    selectionModel()->setCurrentIndex(proxy_->index(fila, columna), QItemSelectionModel::NoUpdate);
}

void Grilla::SeleccionarFila(int fila, bool agregar) {
    if (fila < 0 || fila >= CantidadFilas() || CantidadColumnas() == 0) return;
    EnfocarFila(fila);
    const auto modo =
        (agregar ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect) |
        QItemSelectionModel::Rows;
    // With the Rows flag, index (fila, 0) selects the whole row; without agregar, every other
    // selected row is cleared.
    selectionModel()->select(proxy_->index(fila, 0), modo);
}

QList<int> Grilla::FilasSeleccionadas() const {
    QList<int> filas;
    for (const QModelIndex& indice : selectionModel()->selectedRows()) filas << indice.row();
    // View rows in ascending order, since selectedRows gives no guaranteed order.
    std::sort(filas.begin(), filas.end());
    return filas;
}

void Grilla::Ordenar(const QList<ClaveOrden>& claves) {
    proxy_->Ordenar(claves);
    AsegurarAnchosTitulos();
    cabecera_->viewport()->update();
}

// Un clic ordena por esa columna (otro clic invierte el sentido); con Mayúsculas la
// agrega al orden o invierte su sentido sin tocar las demás.
void Grilla::ClicEnTitulo(int columna) {
    QList<ClaveOrden> orden = proxy_->Orden();
    const auto clave = std::find_if(orden.begin(), orden.end(), [columna](const ClaveOrden& c) {
        return c.columna == columna;
    });
    if (QApplication::keyboardModifiers() & Qt::ShiftModifier) {
        if (clave != orden.end())
            clave->descendente = !clave->descendente;
        else
            orden.append({columna, false});
    } else {
        // For example, with the grid sorted only by column 2 ascending, a click on column 2 makes
        // it descending and another click makes it ascending again. With several keys, a click
        // resets the sort to that column ascending. The clave pointer is used only when invertir
        // shows that it was found.
        const bool invertir = orden.size() == 1 && clave != orden.end();
        orden = {{columna, invertir && !clave->descendente}};
    }
    Ordenar(orden);
}

void Grilla::FijarFiltroColumna(int columna, const QStringList& claves) {
    proxy_->FijarFiltroColumna(columna, claves);
}

void Grilla::FijarFiltrosActivos(bool activos) {
    filtrosActivos_ = activos;
    AsegurarAnchosTitulos();
    cabecera_->viewport()->update();
}

void Grilla::AbrirFiltro(int columna) {
    // The popup opens under the section's left edge, converted to global coordinates.
    auto* lista = new ListaFiltro(this, columna);
    const QPoint abajo(cabecera_->sectionViewportPosition(columna), cabecera_->height());
    lista->move(cabecera_->mapToGlobal(abajo));
    lista->show();
}

// Como en una grilla ligada a datos, con filas siempre hay una fila actual.
void Grilla::ModeloReiniciado() {
    // The current index moves to row 0 in the first visible column, while the selection is left as
    // it is.
    if (CantidadFilas() > 0 && CantidadColumnas() > 0)
        selectionModel()->setCurrentIndex(proxy_->index(0, PrimeraColumnaVisible(*this)),
                                          QItemSelectionModel::NoUpdate);
    AmpliarColumnasAlContenido();
    pie_->update();
}

void Grilla::FiltroDelProxyCambiado() {
    cabecera_->viewport()->update();
    emit FiltroCambiado(TextoFiltro());
}

// --- Pie ---

void Grilla::MostrarPie(bool mostrar) {
    pie_->setVisible(mostrar);
    updateGeometries();
}

bool Grilla::PieVisible() const { return !pie_->isHidden(); }

void Grilla::FijarResumen(int columna, TipoResumen tipo, const QString& formato) {
    pie_->resumenes.insert(columna, {tipo, formato});
    pie_->update();
}

QString Grilla::TextoPie(int columna) const { return pie_->Texto(columna); }

// El pie ocupa un margen bajo el área de las filas, como el título ocupa uno arriba.
void Grilla::updateGeometries() {
    QTableView::updateGeometries();
    // The bottom margin is changed only when it differs. The footer is placed right under the
    // viewport, with the viewport's left edge and width.
    const int alto = PieVisible() ? pie_->Alto() : 0;
    const QMargins margenes = viewportMargins();
    if (margenes.bottom() != alto)
        setViewportMargins(margenes.left(), margenes.top(), margenes.right(), alto);
    if (alto > 0) {
        const QRect area = viewport()->geometry();
        pie_->setGeometry(area.left(), area.bottom() + 1, area.width(), alto);
    }
}

// --- Estilos, copia y búsqueda ---

void Grilla::FijarEstiloFilas(std::function<std::optional<EstiloFila>(int, bool)> estilo) {
    estilo_ = std::move(estilo);
    viewport()->update();
}

std::optional<EstiloFila> Grilla::EstiloDeFila(int filaModelo, bool seleccionada) const {
    if (!estilo_) return std::nullopt;
    return estilo_(filaModelo, seleccionada);
}

void Grilla::CopiarSeleccion() const {
    QList<int> filas = FilasSeleccionadas();
    // With nothing selected, the focused row is copied. Cells are separated by tabs and rows by
    // "\n", taking visible columns in visual order and their shown texts.
    if (filas.isEmpty() && FilaEnfocada() >= 0) filas << FilaEnfocada();
    QStringList lineas;
    const QList<int> columnas = ColumnasVisibles();
    for (const int fila : filas) {
        QStringList celdas;
        for (const int columna : columnas) celdas << TextoCelda(fila, columna);
        lineas << celdas.join(QLatin1Char('\t'));
    }
    QApplication::clipboard()->setText(lineas.join(QLatin1Char('\n')));
}

void Grilla::keyPressEvent(QKeyEvent* evento) {
    // Only the Copy key sequence is intercepted; every other key keeps the table's default
    // handling.
    if (evento->matches(QKeySequence::Copy)) {
        CopiarSeleccion();
        return;
    }
    QTableView::keyPressEvent(evento);
}

// Busca desde la fila actual la primera cuyo texto en la columna actual empieza con
// lo escrito (sin distinguir mayúsculas); las teclas seguidas amplían la búsqueda.
void Grilla::keyboardSearch(const QString& texto) {
    if (texto.isEmpty()) return;
    const int filas = CantidadFilas();
    if (filas == 0 || CantidadColumnas() == 0) return;
    const int columna =
        currentIndex().isValid() ? currentIndex().column() : PrimeraColumnaVisible(*this);
    // A key extends the search only in the same column and within the keyboard input interval; for
    // example, "a" then "b" typed quickly searches "ab", and a pause starts again from "b".
    const bool seguida = columna == columnaBusqueda_ && relojBusqueda_.isValid() &&
                         relojBusqueda_.elapsed() < QApplication::keyboardInputInterval();
    busqueda_ = seguida ? busqueda_ + texto : texto;
    columnaBusqueda_ = columna;
    relojBusqueda_.start();
    // The search starts at the focused row itself and wraps around, so a longer prefix that still
    // matches the current row stays on it.
    const int inicio = std::max(0, FilaEnfocada());
    for (int i = 0; i < filas; ++i) {
        const int fila = (inicio + i) % filas;
        if (TextoCelda(fila, columna).trimmed().startsWith(busqueda_, Qt::CaseInsensitive)) {
            setCurrentIndex(proxy_->index(fila, columna));
            return;
        }
    }
}
