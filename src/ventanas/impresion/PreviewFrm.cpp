/*
 * Print-preview dialog for a Documento with an optional letterhead. The constructor creates a
 * printer from ImpresorasActuales and builds a toolbar over a QPrintPreviewWidget that draws on
 * that printer. Preparar lays out PaginasDocumento for the printer, and each preview refresh
 * paints those pages through PintarVista. Navigation, zoom, page setup, printing and saving all
 * share paginas_, impresora_ and pagina_. Saving and the fallback report read the documents
 * through rvImprimir and membrete_, so those must outlive the dialog; MostrarVistaPrevia runs
 * Preparar and then a maximized modal exec.
 */
#include "ventanas/impresion/PreviewFrm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "componentes/plataforma/dialogosArchivo.h"
#include "core/errores.h"
#include "core/funciones.h"
#include "core/mensajes.h"
#include "core/plataforma.h"
#include "core/registros.h"
#include "logica/impreso/escritorHtml.h"
#include "logica/impreso/rtfConMembrete.h"
#include "ventanas/impresion/documentoQt.h"
#include "ventanas/impresion/impresoras.h"

namespace {

// These are the two zoom entries that are not percentages; AplicarZoom compares the combo text
// against them.
const QString kAnchoPagina = QStringLiteral("Ancho Pág.");
const QString kPaginaCompleta = QStringLiteral("Pág. Completa");
// Description and pattern pairs separated by "|": one RTF entry followed by two HTML entries. The
// number of the chosen entry picks the format in acGuardarExecute.
const QString kFiltros = QStringLiteral(
    "Archivos RTF (*.rtf)|*.rtf|Archivos HTML con CSS (*.htm;*.html)|*.htm;*.html|Archivos "
    "HTML (*.htm;*.html)|*.htm;*.html");

// Cursor de espera mientras vive; vuelve el normal también si algo lanza.
struct CursorOcupado {
    CursorOcupado() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorOcupado() { QApplication::restoreOverrideCursor(); }
};

// The button mirrors its action's text, icon and enabled state.
QToolButton* Boton(QWidget* padre, const QString& nombre, QAction* accion) {
    auto* boton = new QToolButton(padre);
    boton->setObjectName(nombre);
    boton->setDefaultAction(accion);
    boton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return boton;
}

// Navigation buttons have no action, so the caller connects clicked to a handler.
QToolButton* BotonNavegar(QWidget* padre, const QString& nombre, const QString& pista,
                          QStyle::StandardPixmap dibujo) {
    auto* boton = new QToolButton(padre);
    boton->setObjectName(nombre);
    boton->setToolTip(pista);
    boton->setIcon(padre->style()->standardIcon(dibujo));
    return boton;
}

}  // namespace

TfrmPreview::TfrmPreview(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(QStringLiteral("Vista Preliminar"));
    // The printer must exist before CrearComponentes, which builds the preview widget on it.
    impresora_ = ImpresorasActuales().Crear();
    CrearComponentes();
}

TfrmPreview::~TfrmPreview() {
    // Las páginas usan la impresora como dispositivo: se van antes que ella.
    paginas_.reset();
}

void TfrmPreview::CrearComponentes() {
    acimprimir = new QAction(QIcon::fromTheme(QStringLiteral("document-print")),
                             QStringLiteral("I&mprimir"), this);
    acimprimir->setObjectName(QStringLiteral("acimprimir"));
    acCerrar = new QAction(style()->standardIcon(QStyle::SP_DialogCloseButton),
                           QStringLiteral("&Cerrar"), this);
    acCerrar->setObjectName(QStringLiteral("acCerrar"));
    acGuardar = new QAction(style()->standardIcon(QStyle::SP_DialogSaveButton),
                            QStringLiteral("&Guardar"), this);
    acGuardar->setObjectName(QStringLiteral("acGuardar"));
    rvActionPageSetup1 = new QAction(QIcon::fromTheme(QStringLiteral("document-page-setup")),
                                     QStringLiteral("Configurar"), this);
    rvActionPageSetup1->setObjectName(QStringLiteral("rvActionPageSetup1"));
    // Page setup is available only when some printer is installed.
    rvActionPageSetup1->setEnabled(ImpresorasActuales().HayInstaladas());
    connect(acimprimir, &QAction::triggered, this, &TfrmPreview::acimprimirExecute);
    connect(acCerrar, &QAction::triggered, this, &TfrmPreview::acCerrarExecute);
    connect(acGuardar, &QAction::triggered, this, &TfrmPreview::acGuardarExecute);
    // Pages are laid out again only when the setup dialog reports a change.
    connect(rvActionPageSetup1, &QAction::triggered, this, [this] {
        if (ImpresorasActuales().ConfigurarPagina(this, *impresora_)) rvActionPageSetup1Change();
    });

    auto* barra = new QWidget(this);
    barra->setFixedHeight(44);
    auto* fila = new QHBoxLayout(barra);
    cmb = new QComboBox(barra);
    cmb->setObjectName(QStringLiteral("cmb"));
    cmb->setMaxVisibleItems(20);
    cmb->addItems({QStringLiteral("200%"), QStringLiteral("150%"), QStringLiteral("100%"),
                   QStringLiteral("75%"), QStringLiteral("50%"), QStringLiteral("25%"),
                   QStringLiteral("10%"), kAnchoPagina, kPaginaCompleta});
    // The preview starts by showing the whole page.
    cmb->setCurrentText(kPaginaCompleta);
    // The filter lets focus loss and Enter apply a typed zoom value.
    cmb->installEventFilter(this);
    // activated fires on a user choice, not on the changes rvppZoomChanged makes itself.
    connect(cmb, &QComboBox::activated, this, &TfrmPreview::cmbExit);
    fila->addWidget(cmb);
    fila->addWidget(Boton(barra, QStringLiteral("btConfigurar"), rvActionPageSetup1));
    fila->addWidget(Boton(barra, QStringLiteral("btImprimir"), acimprimir));
    fila->addWidget(Boton(barra, QStringLiteral("btGuardar"), acGuardar));
    fila->addSpacing(16);
    // Each row gives the name, tooltip, standard icon and member handler of one navigation button;
    // the loop below creates and connects them.
    const struct {
        const char* nombre;
        const char* pista;
        QStyle::StandardPixmap dibujo;
        void (TfrmPreview::*manejador)();
    } navegacion[] = {
        {"Button1", "Inicio", QStyle::SP_MediaSkipBackward, &TfrmPreview::Button1Click},
        {"Button2", "Anterior", QStyle::SP_MediaSeekBackward, &TfrmPreview::Button2Click},
        {"Button3", "Siguiente", QStyle::SP_MediaSeekForward, &TfrmPreview::Button3Click},
        {"Button4", "Fin", QStyle::SP_MediaSkipForward, &TfrmPreview::Button4Click},
    };
    for (const auto& boton : navegacion) {
        QToolButton* control = BotonNavegar(barra, QString::fromLatin1(boton.nombre),
                                            QString::fromLatin1(boton.pista), boton.dibujo);
        connect(control, &QToolButton::clicked, this, boton.manejador);
        fila->addWidget(control);
    }
    fila->addWidget(Boton(barra, QStringLiteral("btCerrar"), acCerrar));
    Label1 = new QLabel(barra);
    Label1->setObjectName(QStringLiteral("Label1"));
    fila->addWidget(Label1);
    fila->addStretch();

    // The widget paints onto the dialog's printer, so impresora_ has to stay alive as long as
    // rvpp.
    rvpp = new QPrintPreviewWidget(impresora_.get(), this);
    rvpp->setObjectName(QStringLiteral("rvpp"));
    rvpp->setViewMode(QPrintPreviewWidget::SinglePageView);
    connect(rvpp, &QPrintPreviewWidget::paintRequested, this, &TfrmPreview::PintarVista);
    // previewChanged keeps the combo text in step with the widget's actual zoom.
    connect(rvpp, &QPrintPreviewWidget::previewChanged, this, &TfrmPreview::rvppZoomChanged);

    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->addWidget(barra);
    columna->addWidget(rvpp, 1);
}

// Zero before Preparar, or when page creation failed.
int TfrmPreview::CantidadPaginas() const { return paginas_ ? paginas_->Cantidad() : 0; }

void TfrmPreview::PintarVista(QPrinter* impresora) {
    // Every refresh paints all pages; with no pages nothing is drawn.
    if (paginas_) paginas_->Pintar(*impresora, 1, paginas_->Cantidad());
}

bool TfrmPreview::Preparar(const QString& nombre, const Documento& documento,
                           const Documento* membrete) {
    // Only pointers are kept, so documento and membrete must outlive the dialog.
    nombre_ = nombre;
    rvImprimir = &documento;
    membrete_ = membrete;
    try {
        // Without a default printer, the catch below logs the error and offers an RTF file
        // instead.
        if (!ImpresorasActuales().HayPredeterminada())
            throw ErrorAplicacion(QStringLiteral("No hay ninguna impresora predeterminada"));
        paginas_ = std::make_unique<PaginasDocumento>(documento, membrete);
        // Zero pages returns false without offering the file.
        if (paginas_->Preparar(*impresora_) <= 0) return false;
        // El combo conserva su texto hasta que AplicarZoom lo aplica.
        preparando_ = true;
        rvpp->updatePreview();
        preparando_ = false;
        // The view goes back to page 1, and then the combo's zoom is applied, which also syncs the
        // combo text.
        Button1Click();
        AplicarZoom();
        return true;
    } catch (const std::exception& e) {
        // Sin páginas que mostrar queda el reporte en un archivo, y el porqué en el registro.
        RegistrarError(e);
        OfrecerReporte();
        return false;
    }
}

void TfrmPreview::MostrarVistaPrevia(const QString& nombre, const Documento& documento,
                                     const Documento* membrete) {
    if (!Preparar(nombre, documento, membrete)) return;
    // Shown maximized and modal; this call returns when the dialog closes.
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
}

void TfrmPreview::OfrecerReporte() {
    if (!MensajeConfirmacion(QStringLiteral(
            "No hay ninguna impresora predeterminada. ¿Desea abrir el reporte desde el procesador "
            "de textos?")))
        return;
    // The file has a fixed name in the application folder and the old one is removed first. A
    // failed write is reported, and then nothing is opened.
    const QString archivo = DirectorioAplicacion() + QStringLiteral("reporte_rii.rtf");
    QFile::remove(archivo);
    try {
        GuardarRTFConMembrete(*rvImprimir, membrete_, archivo);
    } catch (const std::exception& e) {
        InformarError(e);
        return;
    }
    EscritorioActual().Abrir(archivo);
}

void TfrmPreview::IrAPagina(int pagina) {
    // Clamp example: with 5 pages, 7 becomes 5 and 0 becomes 1. With no pages the target is 1, and
    // the label reads "1 de 0".
    pagina_ = std::clamp(pagina, 1, std::max(CantidadPaginas(), 1));
    rvpp->setCurrentPage(pagina_);
    Label1->setText(QString::asprintf("%d de %d", pagina_, CantidadPaginas()));
}

void TfrmPreview::Button1Click() { IrAPagina(1); }

void TfrmPreview::Button2Click() {
    // Does nothing on the first page.
    if (pagina_ > 1) IrAPagina(pagina_ - 1);
}

void TfrmPreview::Button3Click() {
    // Does nothing on the last page.
    if (pagina_ < CantidadPaginas()) IrAPagina(pagina_ + 1);
}

// With no pages this asks for page 0, which IrAPagina clamps to 1.
void TfrmPreview::Button4Click() { IrAPagina(CantidadPaginas()); }

void TfrmPreview::AplicarZoom() {
    // Example: "75%" loses its % sign and becomes factor 0.75, while "abc" parses as 0 and leaves
    // the zoom unchanged.
    QString texto = cmb->currentText().trimmed();
    if (texto == kAnchoPagina) {
        rvpp->setZoomMode(QPrintPreviewWidget::FitToWidth);
    } else if (texto == kPaginaCompleta) {
        rvpp->setZoomMode(QPrintPreviewWidget::FitInView);
    } else {
        if (texto.endsWith(QLatin1Char('%'))) texto.chop(1);
        const int porcentaje = texto.toInt();
        // Un porcentaje nulo o ilegible deja el zoom como estaba.
        if (porcentaje > 0) rvpp->setZoomFactor(porcentaje / 100.0);
    }
    // The combo is then rewritten from the widget's real factor, so the fit modes end up showing
    // their computed percentage.
    rvppZoomChanged();
}

void TfrmPreview::cmbExit() { AplicarZoom(); }

// El combo muestra el porcentaje del zoom; uno que no está entre los suyos ocupa un
// elemento extra al final, que se reemplaza la próxima vez.
void TfrmPreview::rvppZoomChanged() {
    // Suppressed while Preparar refreshes the preview, so the chosen combo entry survives until
    // AplicarZoom reads it.
    if (preparando_) return;
    const QString texto = QStringLiteral("%1%").arg(qRound(rvpp->zoomFactor() * 100));
    // The number of entries added in CrearComponentes, which must match that list.
    constexpr int kFijos = 9;
    int indice = cmb->findText(texto);
    // Example: factor 0.8 gives "80%", which is not a fixed entry, so it goes into a tenth item
    // that is created once and overwritten afterwards. A match at index 9 is that item itself.
    if (indice < 0 || indice >= kFijos) {
        if (cmb->count() > kFijos)
            cmb->setItemText(kFijos, texto);
        else
            cmb->addItem(texto);
        indice = kFijos;
    }
    cmb->setCurrentIndex(indice);
}

bool TfrmPreview::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == cmb) {
        // Losing focus applies the zoom but lets the event continue, while Enter and Return are
        // consumed after applying it.
        if (evento->type() == QEvent::FocusOut) {
            cmbExit();
        } else if (evento->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent*>(evento)->key();
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
                AplicarZoom();
                return true;
            }
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void TfrmPreview::rvActionPageSetup1Change() {
    // Before Preparar there is nothing to lay out.
    if (!paginas_) return;
    // A new page setup can change the page count, so the view returns to page 1.
    paginas_->Preparar(*impresora_);
    rvpp->updatePreview();
    Button1Click();
}

void TfrmPreview::acimprimirExecute() {
    if (!paginas_) return;
    const int cantidad = paginas_->Cantidad();
    // The print dialog starts with the full page range.
    impresora_->setFromTo(1, cantidad);
    if (!ImpresorasActuales().ElegirImpresion(this, *impresora_)) return;
    // Pages are laid out again for the printer chosen in the dialog. A page range then prints only
    // fromPage to toPage under the name Lista, and otherwise all pages print under RII.
    paginas_->Preparar(*impresora_);
    if (impresora_->printRange() == QPrinter::PageRange) {
        impresora_->setDocName(QStringLiteral("Lista"));
        paginas_->Pintar(*impresora_, impresora_->fromPage(), impresora_->toPage());
    } else {
        impresora_->setDocName(QStringLiteral("RII"));
        paginas_->Pintar(*impresora_, 1, paginas_->Cantidad());
    }
}

void TfrmPreview::acGuardarExecute() {
    // Proposes nombre_ as the file name with RTF as the default extension; an empty result means
    // the user cancelled.
    const auto eleccion = PedirArchivoGuardar(this, nombre_, kFiltros, QStringLiteral("RTF"));
    if (!eleccion) return;
    const QString archivo = eleccion->archivo;
    try {
        // The wait cursor is restored when the try block ends, even on an exception.
        CursorOcupado ocupado;
        // La entrada del filtro decide el formato, sea cual sea la extensión.
        if (eleccion->filtro > 1)
            GuardarHTML(*rvImprimir, membrete_, archivo);
        else
            GuardarRTFConMembrete(*rvImprimir, membrete_, archivo);
    } catch (const std::exception& e) {
        // After a failed save the user is not asked to open anything.
        InformarError(e);
        return;
    }
    if (MensajePregunta(QStringLiteral("¿Desea abrir el archivo generado?")))
        EscritorioActual().Abrir(archivo);
}

void TfrmPreview::GuardarHTML(const Documento& documento, const Documento* membrete,
                              const QString& archivo) {
    // Prefix for the image file names written beside the HTML.
    const QString prefijo = NumeroAleatorio(4);
    // A missing or empty letterhead writes the document on its own.
    if (!membrete || RichViewVacio(*membrete)) {
        GuardarHtml(documento, archivo, QStringLiteral("rii"), prefijo);
        return;
    }
    // El membrete arriba y el documento a continuación, en un documento de paso.
    Documento junto = documento;
    // The copy keeps the document's other fields, but its elements are replaced by the
    // letterhead's.
    junto.elementos = membrete->elementos;
    const size_t inicio = junto.elementos.size();
    junto.elementos.insert(junto.elementos.end(), documento.elementos.begin(),
                           documento.elementos.end());
    // The document's first element starts a new paragraph, so it does not join the letterhead's
    // last one. For example, 3 letterhead elements and 5 document elements give 8, with index 3
    // marked.
    if (junto.elementos.size() > inicio) junto.elementos[inicio].nuevoParrafo = true;
    GuardarHtml(junto, archivo, QStringLiteral("rii"), prefijo);
}

// Closing the modal dialog ends the exec started by MostrarVistaPrevia.
void TfrmPreview::acCerrarExecute() { close(); }
