#include "componentes/grilla/informeGrilla.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

#include "componentes/grilla/grilla.h"
#include "core/reloj.h"

namespace {
constexpr double kDpiPantalla = 96.0;  // los anchos de columna están en píxeles de pantalla

QFont Fuente(double puntos, bool negrita = false) {
    QFont fuente(QStringLiteral("Liberation Sans"));
    fuente.setPointSizeF(puntos);
    fuente.setBold(negrita);
    return fuente;
}

QString TextoMomento(const QDateTime& momento) {
    return QLocale::system().toString(momento.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           momento.toString(QStringLiteral("HH:mm"));
}
}  // namespace

QString TextoPaginaInforme(int pagina, int total) {
    return QStringLiteral("Página %1 de %2").arg(pagina).arg(total);
}

struct InformeGrilla::Medidas {
    QRectF pagina;
    QFont fuente = Fuente(8);
    QFont fuenteCabecera = Fuente(8, true);
    QFont fuenteTitulo = Fuente(12, true);
    double altoFila = 0;
    double altoTitulo = 0;
    double altoPie = 0;
    QList<int> columnas;
    QList<double> anchos;
    int filasPrimera = 1;
    int filasResto = 1;
};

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
    m.altoFila = std::ceil(metricas.height() * 1.4);
    m.altoTitulo = std::ceil(QFontMetricsF(m.fuenteTitulo, &impresora).height() * 2);
    m.altoPie = std::ceil(metricas.height() * 2);
    double total = 0;
    if (grilla_) {
        m.columnas = grilla_->ColumnasVisibles();
        for (const int c : m.columnas) total += grilla_->AnchoColumna(c);
    }
    double escala = impresora.resolution() / kDpiPantalla;
    if (total * escala > m.pagina.width() && total > 0) escala = m.pagina.width() / total;
    for (const int c : m.columnas) m.anchos << grilla_->AnchoColumna(c) * escala;
    const double cuerpo = m.pagina.height() - m.altoPie - m.altoFila;
    m.filasPrimera = std::max(1, static_cast<int>((cuerpo - m.altoTitulo) / m.altoFila));
    m.filasResto = std::max(1, static_cast<int>(cuerpo / m.altoFila));
    return m;
}

QList<PaginaInforme> InformeGrilla::Paginar(QPrinter& impresora) const {
    return Paginar(Medir(impresora), AhoraLocal());
}

QList<PaginaInforme> InformeGrilla::Paginar(const Medidas& medidas,
                                            const QDateTime& momento) const {
    const int filas = grilla_ ? grilla_->CantidadFilas() : 0;
    QList<PaginaInforme> paginas;
    int fila = 0;
    do {
        const int capacidad = paginas.isEmpty() ? medidas.filasPrimera : medidas.filasResto;
        const int cantidad = std::min(capacidad, filas - fila);
        paginas.append({fila, cantidad, TextoMomento(momento), QString()});
        fila += cantidad;
    } while (fila < filas);
    for (int i = 0; i < paginas.size(); ++i)
        paginas[i].pieCentro = TextoPaginaInforme(i + 1, static_cast<int>(paginas.size()));
    return paginas;
}

namespace {
void PintarFila(QPainter& p, const QList<int>& columnas, const QList<double>& anchos, double y,
                double alto, const std::function<QString(int)>& texto,
                const std::function<Qt::Alignment(int)>& alineacion) {
    double x = 0;
    const double margen = alto * 0.15;
    for (int i = 0; i < columnas.size(); ++i) {
        const QRectF celda(x, y, anchos[i], alto);
        p.drawRect(celda);
        const QRectF interior = celda.adjusted(margen, 0, -margen, 0);
        const QString elidido =
            p.fontMetrics().elidedText(texto(columnas[i]), Qt::ElideRight, interior.width());
        p.drawText(interior, alineacion(columnas[i]) | Qt::AlignVCenter, elidido);
        x += anchos[i];
    }
}
}  // namespace

void InformeGrilla::Imprimir(QPrinter* impresora) const {
    if (!impresora) return;
    const Medidas m = Medir(*impresora);
    const QList<PaginaInforme> paginas = Paginar(m, AhoraLocal());
    QPainter p(impresora);
    if (!p.isActive()) return;
    p.setPen(QPen(Qt::gray, 0));
    for (int i = 0; i < paginas.size(); ++i) {
        if (i > 0) impresora->newPage();
        double y = 0;
        if (i == 0) {
            p.setFont(m.fuenteTitulo);
            p.setPen(Qt::black);
            p.drawText(QRectF(0, 0, m.pagina.width(), m.altoTitulo), Qt::AlignCenter, titulo_);
            y = m.altoTitulo;
        }
        p.setPen(QPen(Qt::gray, 0));
        p.setFont(m.fuenteCabecera);
        p.fillRect(QRectF(0, y, std::accumulate(m.anchos.begin(), m.anchos.end(), 0.0), m.altoFila),
                   QColor(0xe0, 0xe0, 0xe0));
        PintarFila(
            p, m.columnas, m.anchos, y, m.altoFila,
            [this](int c) { return grilla_->TituloColumna(c); },
            [](int) { return Qt::AlignHCenter; });
        y += m.altoFila;
        p.setFont(m.fuente);
        const PaginaInforme& pagina = paginas[i];
        for (int f = pagina.primeraFila; f < pagina.primeraFila + pagina.cantidadFilas; ++f) {
            PintarFila(
                p, m.columnas, m.anchos, y, m.altoFila,
                [this, f](int c) { return grilla_->TextoCelda(f, c); },
                [this](int c) {
                    return grilla_->Proxy()->ColumnaNumerica(c) ? Qt::AlignRight : Qt::AlignLeft;
                });
            y += m.altoFila;
        }
        const QRectF pie(0, m.pagina.height() - m.altoPie, m.pagina.width(), m.altoPie);
        p.drawText(pie, Qt::AlignLeft | Qt::AlignVCenter, pagina.pieIzquierda);
        p.drawText(pie, Qt::AlignHCenter | Qt::AlignVCenter, pagina.pieCentro);
    }
}

// --- Presentador ---

namespace {
class PresentadorInformeQt : public PresentadorInforme {
  public:
    void Previsualizar(const InformeGrilla& informe, QWidget* padre) override {
        QPrinter impresora(QPrinter::HighResolution);
        informe.Preparar(impresora);
        QPrintPreviewDialog vista(&impresora, padre);
        vista.setWindowTitle(QStringLiteral("Vista Preliminar"));
        QObject::connect(&vista, &QPrintPreviewDialog::paintRequested, &vista,
                         [&informe](QPrinter* destino) { informe.Imprimir(destino); });
        vista.setWindowState(Qt::WindowMaximized);
        vista.exec();
    }
    void Imprimir(const InformeGrilla& informe, QWidget* padre) override {
        QPrinter impresora(QPrinter::HighResolution);
        informe.Preparar(impresora);
        QPrintDialog dialogo(&impresora, padre);
        if (dialogo.exec() == QDialog::Accepted) informe.Imprimir(&impresora);
    }
};

std::shared_ptr<PresentadorInforme>& Actual() {
    static std::shared_ptr<PresentadorInforme> actual = std::make_shared<PresentadorInformeQt>();
    return actual;
}
}  // namespace

std::shared_ptr<PresentadorInforme> InstalarPresentadorInforme(
    std::shared_ptr<PresentadorInforme> presentador) {
    auto anterior = Actual();
    Actual() = presentador ? std::move(presentador) : std::make_shared<PresentadorInformeQt>();
    return anterior;
}

PresentadorInforme& PresentadorInformeActual() { return *Actual(); }
