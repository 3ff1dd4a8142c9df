/*
 * Provides the launcher dialog and also serves as the Actualizador's PantallaLanzador. FormCreate
 * builds the Actualizador on this object and stores whether Crear succeeded. Ejecutar opens the
 * modal loop only in that case. Each show restarts a 500 ms timer, and the first timeout runs
 * ActualizarArchivos synchronously. The result closes the dialog as accepted or rejected. While
 * the run is in progress, the PantallaLanzador overrides update the labels, the details log and
 * the two bars, and most of them pump events so the window keeps painting.
 */
#include "ventanas/lanzador/vistaLanzador.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <limits>

#include "componentes/plataforma/cargarImagen.h"
#include "core/errores.h"
#include "core/funciones.h"
#include "core/registros.h"
#include "ventanas/lanzador/vistaPreguntaLanzador.h"

TfmLanzador::TfmLanzador(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("fmLanzador"));
    // Frameless, so there is no close box; together with the empty reject override, only done()
    // ends the dialog.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    CrearComponentes();
    FormCreate();
}

TfmLanzador::~TfmLanzador() = default;

void TfmLanzador::CrearComponentes() {
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("TfmLanzador { background: white; }"));
    setFixedSize(454, 219);
    auto nombrar = [](QObject* objeto, const char* nombre) {
        objeto->setObjectName(QLatin1String(nombre));
    };
    Image1 = new QLabel(this);
    nombrar(Image1, "Image1");
    Image1->setAlignment(Qt::AlignCenter);
    laLanzador = new QLabel(this);
    nombrar(laLanzador, "laLanzador");
    pbProgresoWeb = new QProgressBar(this);
    nombrar(pbProgresoWeb, "pbProgresoWeb");
    pbProgresoWeb->setRange(0, 0);  // sin rango: la barra se anima sola
    pbProgresoWeb->setTextVisible(false);
    // The indeterminate bar appears only from FormShow until TerminarEspera.
    pbProgresoWeb->hide();
    pbLanzador = new QProgressBar(this);
    nombrar(pbLanzador, "pbLanzador");
    pbLanzador->setRange(0, 0);
    laRecibiendo = new QLabel(this);
    nombrar(laRecibiendo, "laRecibiendo");
    QFont negrita = laLanzador->font();
    negrita.setBold(true);
    laLanzador->setFont(negrita);
    laRecibiendo->setFont(negrita);
    meDetalles = new QPlainTextEdit(this);
    nombrar(meDetalles, "meDetalles");
    // Hidden, but every status text is still appended to it as a running log.
    meDetalles->hide();
    tiempoShow = new QTimer(this);
    nombrar(tiempoShow, "tiempoShow");
    // Not single-shot; tiempoShowTimer stops the timer itself on its first timeout.
    tiempoShow->setInterval(500);
    connect(tiempoShow, &QTimer::timeout, this, &TfmLanzador::tiempoShowTimer);

    auto* principal = new QVBoxLayout(this);
    principal->addWidget(Image1, 1);
    principal->addWidget(laLanzador);
    principal->addWidget(pbProgresoWeb);
    principal->addWidget(pbLanzador);
    principal->addWidget(laRecibiendo);
}

void TfmLanzador::FormCreate() {
    const QString carpeta = DirectorioAplicacion();
    try {
        if (QFileInfo::exists(carpeta + QStringLiteral("splash.jpg")))
            CargarImagen(Image1, QStringLiteral("splash.jpg"));
    } catch (const std::exception& e) {
        RegistrarError(e);
    }
    // The icon is set for the whole application, not just this window, and only when the file is
    // present.
    if (QFileInfo::exists(carpeta + QStringLiteral("icono.ico")))
        QApplication::setWindowIcon(QIcon(carpeta + QStringLiteral("icono.ico")));
    PantallaLanzador& pantalla = *this;
    // The Actualizador is given this object through its PantallaLanzador base and calls back into
    // the overrides below.
    actualizador_ = std::make_unique<Actualizador>(pantalla);
    // The labels are cleared before Crear, so any message Crear sends through MostrarEstado stays
    // visible.
    laLanzador->clear();
    meDetalles->clear();
    creado_ = actualizador_->Crear();
}

bool TfmLanzador::Ejecutar() {
    // When Crear failed, the dialog is never shown and the update run never starts.
    if (!creado_) return false;
    return exec() == QDialog::Accepted;
}

void TfmLanzador::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    if (QScreen* pantalla = screen())
        move(pantalla->availableGeometry().center() - rect().center());
    FormShow();
}

void TfmLanzador::FormShow() {
    laRecibiendo->clear();
    pbLanzador->hide();
    pbLanzador->setRange(0, 0);
    pbLanzador->setValue(0);
    // Pending events are handled before pbLanzador's width is read; pbProgresoWeb is then given
    // that same width.
    QCoreApplication::processEvents();
    pbProgresoWeb->setFixedWidth(pbLanzador->width());
    pbProgresoWeb->show();
    tiempoShow->start();
}

void TfmLanzador::tiempoShowTimer() {
    tiempoShow->stop();
    // PrimeraVez makes the update run happen once, even if the dialog is shown again and the timer
    // restarts.
    if (!PrimeraVez) return;
    PrimeraVez = false;
    const FinLanzador fin = actualizador_->ActualizarArchivos();
    // done() is used because the overridden reject() does nothing.
    done(fin == FinLanzador::Exito ? QDialog::Accepted : QDialog::Rejected);
}

void TfmLanzador::MostrarEstado(const QString& texto, bool soloDetalle) {
    if (!soloDetalle) laLanzador->setText(texto);
    // Texts flagged soloDetalle go only to the log; the others also replace the main label.
    meDetalles->appendPlainText(texto);
    QCoreApplication::processEvents();
}

void TfmLanzador::MostrarBarra(int64_t maximo) {
    constexpr int64_t kTope = std::numeric_limits<int>::max();
    escalaBarra_ = maximo > kTope ? maximo / kTope + 1 : 1;
    // Negative maxima are clamped to 0. Totals above the int range are divided by a scale, for
    // example 5,000,000,000 uses a scale of 3.
    pbLanzador->setRange(0, static_cast<int>(std::max<int64_t>(maximo, 0) / escalaBarra_));
    pbLanzador->show();
    QCoreApplication::processEvents();
}

void TfmLanzador::MoverBarra(int64_t posicion) {
    // Positions are clamped and divided by the scale set in the last MostrarBarra call.
    pbLanzador->setValue(static_cast<int>(std::max<int64_t>(posicion, 0) / escalaBarra_));
    QCoreApplication::processEvents();
}

void TfmLanzador::OcultarBarra() { pbLanzador->hide(); }

void TfmLanzador::MostrarRecibido(const QString& texto) {
    laRecibiendo->setText(texto);
    QCoreApplication::processEvents();
}

void TfmLanzador::TerminarEspera() {
    pbProgresoWeb->hide();
    QCoreApplication::processEvents();
}

void TfmLanzador::MostrarTitulo(const QString& titulo) { setWindowTitle(titulo); }

void TfmLanzador::ProcesarPendientes() { QCoreApplication::processEvents(); }

// Shows the modal question and returns true when changing the configuration was chosen.
bool TfmLanzador::Preguntar() {
    TfmPreguntaLanzador pregunta;
    return pregunta.Preguntar();
}
