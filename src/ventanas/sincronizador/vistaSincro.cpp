/*
 * Dialog that shows a MotorSincro run through the InformeSincro callbacks. The engine writes log
 * lines, table and step captions and two progress bars, and asks for event processing while it
 * works. Sincronizar prepares the engine, then either runs it at once without showing the window
 * (silent mode) or opens it modally. In the modal case a 500 ms timer, started on show, triggers
 * acAceptar to begin the run. Afterwards Sincronizar frees the engine and returns exito_. While
 * motor_.Libre is false, the close button, Escape and the Close action are all refused.
 */
#include "ventanas/sincronizador/vistaSincro.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "componentes/plataforma/botonAccion.h"
#include "componentes/plataforma/dialogosArchivo.h"
#include "componentes/plataforma/listasImagenes.h"
#include "core/ModuloBase.h"
#include "core/errores.h"
#include "core/funciones.h"
#include "core/mensajes.h"
#include "core/registros.h"
#include "ventanas/sincronizador/animacionCopia.h"

namespace {

// QProgressBar takes int, so a negative 64-bit value becomes 0 and anything past INT_MAX becomes
// INT_MAX.
int Acotar(int64_t valor) { return int(std::clamp<int64_t>(valor, 0, INT_MAX)); }

void Nombrar(QObject* objeto, const char* nombre) { objeto->setObjectName(QLatin1String(nombre)); }

}  // namespace

TfmSincronizador::TfmSincronizador(TdmBase& modulo, QWidget* padre)
    : QDialog(padre), motor_(*this, modulo) {
    setObjectName(QStringLiteral("fmSincronizador"));
    setWindowTitle(QStringLiteral("Descargar datos"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    CrearComponentes();
}

void TfmSincronizador::CrearComponentes() {
    setFixedSize(365, 346);
    anProgreso = new AnimacionCopia(this);
    Nombrar(anProgreso, "anProgreso");
    lbTabla = new QLabel(QStringLiteral("----"), this);
    Nombrar(lbTabla, "lbTabla");
    lbTabla->setWordWrap(true);
    pbTablas = new QProgressBar(this);
    Nombrar(pbTablas, "pbTablas");
    laRegistros = new QLabel(QStringLiteral("---"), this);
    Nombrar(laRegistros, "laRegistros");
    pbRegistros = new QProgressBar(this);
    Nombrar(pbRegistros, "pbRegistros");
    // Both bars start at 0 of 1, so they show empty until the engine first reports.
    for (QProgressBar* barra : {pbTablas, pbRegistros}) {
        barra->setRange(0, 1);
        barra->setValue(0);
        barra->setTextVisible(false);
    }
    meDetalles = new QPlainTextEdit(this);
    Nombrar(meDetalles, "meDetalles");
    meDetalles->setReadOnly(true);
    meDetalles->setFocusPolicy(Qt::NoFocus);
    meDetalles->setBackgroundRole(QPalette::Button);
    meDetalles->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    btGuardar = new QPushButton(this);
    Nombrar(btGuardar, "btGuardar");
    Bevel1 = new QFrame(this);
    Nombrar(Bevel1, "Bevel1");
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Panel1 = new QWidget(this);
    Nombrar(Panel1, "Panel1");
    Panel1->setFixedHeight(41);
    BitBtn1 = new QPushButton(Panel1);
    Nombrar(BitBtn1, "BitBtn1");
    BitBtn2 = new QPushButton(Panel1);
    Nombrar(BitBtn2, "BitBtn2");

    acAceptar = new QAction(QStringLiteral("&Enviar"), this);
    Nombrar(acAceptar, "acAceptar");
    acSalir = new QAction(QStringLiteral("&Cerrar"), this);
    Nombrar(acSalir, "acSalir");
    acGuardar = new QAction(QStringLiteral("&Guardar"), this);
    Nombrar(acGuardar, "acGuardar");
    // at(8) is the highest index used, so icons are set only when the list holds at least nine;
    // otherwise the actions keep just their text.
    if (ilbotones().size() > 8) {
        acAceptar->setIcon(ilbotones().at(0));
        acSalir->setIcon(ilbotones().at(4));
        acGuardar->setIcon(ilbotones().at(8));
    }
    VincularBoton(BitBtn1, acAceptar);
    VincularBoton(BitBtn2, acSalir);
    VincularBoton(btGuardar, acGuardar);
    BitBtn1->setDefault(true);
    connect(acAceptar, &QAction::triggered, this, &TfmSincronizador::acAceptarExecute);
    connect(acSalir, &QAction::triggered, this, &TfmSincronizador::acSalirExecute);
    connect(acGuardar, &QAction::triggered, this, &TfmSincronizador::acGuardarExecute);

    tmShow = new QTimer(this);
    Nombrar(tmShow, "tmShow");
    // The delay lets the modal window paint before the run begins; tmShowTimer then starts the run
    // through acAceptar.
    tmShow->setInterval(500);
    connect(tmShow, &QTimer::timeout, this, &TfmSincronizador::tmShowTimer);

    auto* botones = new QHBoxLayout(Panel1);
    botones->setContentsMargins(0, 0, 0, 0);
    botones->addStretch();
    botones->addWidget(BitBtn1);
    botones->addWidget(BitBtn2);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(anProgreso);
    principal->addWidget(lbTabla);
    principal->addWidget(pbTablas);
    principal->addWidget(laRegistros);
    principal->addWidget(pbRegistros);
    principal->addWidget(meDetalles, 1);
    principal->addWidget(btGuardar, 0, Qt::AlignLeft);
    principal->addWidget(Bevel1);
    principal->addWidget(Panel1);
    // No log lines exist yet, so Save starts disabled.
    acGuardarUpdate();
}

void TfmSincronizador::PrepararSincronizacion(TipoSincro tipo) {
    // Reset so that false is reported unless this run succeeds, including when the window is
    // closed before it finishes.
    exito_ = false;
    motor_.Preparar(tipo);
    if (tipo == TipoSincro::EnvioPedidos) setWindowTitle(QStringLiteral("Enviar Pedidos..."));
}

bool TfmSincronizador::Sincronizar(TipoSincro tipo) {
    PrepararSincronizacion(tipo);
    // Silent runs never show the window: the run happens right here and exec is skipped.
    if (tipo == TipoSincro::Silenciosa)
        acAceptarExecute();
    else
        exec();
    // Reached after either path, once the run has finished or the modal dialog has closed.
    motor_.Liberar();
    return exito_;
}

void TfmSincronizador::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // Centres the dialog on the available area of its screen each time it is shown.
    if (const QScreen* pantalla = screen())
        move(pantalla->availableGeometry().center() - rect().center());
    FormShow();
}

void TfmSincronizador::FormShow() {
    if (motor_.Modo != TipoSincro::Silenciosa) tmShow->start();
}

void TfmSincronizador::tmShowTimer() {
    // Stopped before triggering so the run is started once, not every 500 ms.
    tmShow->stop();
    acAceptar->trigger();
}

void TfmSincronizador::acAceptarExecute() {
    // Atender processes events during a run, so a second trigger can arrive while the engine is
    // busy; such a trigger is ignored.
    if (!motor_.Libre) return;
    exito_ = motor_.Correr();
    // A failed run leaves the window open with its log. In silent mode the window is not visible,
    // so done is not called.
    if (exito_ && isVisible()) done(QDialog::Accepted);
}

void TfmSincronizador::acSalirExecute() {
    // Ignored while the engine is running.
    if (motor_.Libre) done(QDialog::Rejected);
}

void TfmSincronizador::closeEvent(QCloseEvent* evento) {
    // The window close button is ignored mid-run; the close event can arrive from the
    // processEvents call in Atender.
    if (!motor_.Libre) {
        evento->ignore();
        return;
    }
    QDialog::closeEvent(evento);
}

void TfmSincronizador::reject() {
    // Escape goes through reject and is refused mid-run, just as the close button is.
    if (motor_.Libre) QDialog::reject();
}

// Save is enabled only once at least one line has been logged.
void TfmSincronizador::acGuardarUpdate() { acGuardar->setEnabled(lineasRegistro_ > 0); }

void TfmSincronizador::acGuardarExecute() {
    const auto eleccion =
        PedirArchivoGuardar(this, QStringLiteral("sincronizador"),
                            QStringLiteral("Archivos de texto|*.txt"), QStringLiteral("txt"));
    // A cancelled file dialog writes nothing.
    if (!eleccion) return;
    const QString archivo = eleccion->archivo;
    try {
        // The log is split on line feeds, one element per appended log line.
        EscribirLineas(archivo, meDetalles->toPlainText().split(QLatin1Char('\n')));
    } catch (const std::exception& e) {
        // Como los demás avisos de la ventana, en un cuadro de información.
        InformarError(QStringLiteral("No se pudo guardar el registro:\r"), e,
                      TipoMensaje::Informacion);
    }
}

void TfmSincronizador::Registrar(const QString& texto) {
    meDetalles->appendPlainText(texto);
    ++lineasRegistro_;
    acGuardarUpdate();
}

void TfmSincronizador::LimpiarRegistro() {
    meDetalles->clear();
    lineasRegistro_ = 0;
    acGuardarUpdate();
}

void TfmSincronizador::MostrarTabla(const QString& texto) { lbTabla->setText(texto); }

void TfmSincronizador::MostrarPaso(const QString& texto) { laRegistros->setText(texto); }

void TfmSincronizador::ProgresoTablas(int posicion, int maximo) {
    // The maximum is raised to at least 1 and the position is held inside 0..maximum. A report of
    // 0 of 0 shows an empty bar at 0 of 1 instead of the busy indicator QProgressBar uses for a
    // 0..0 range, and 7 of 5 shows a full bar.
    pbTablas->setRange(0, std::max(1, maximo));
    pbTablas->setValue(std::clamp(posicion, 0, std::max(1, maximo)));
}

void TfmSincronizador::ProgresoRegistros(int64_t posicion, int64_t maximo) {
    // Both values pass through Acotar first. For example, 5000000000 of 6000000000 are both cut to
    // INT_MAX, so the bar shows full.
    const int tope = std::max(1, Acotar(maximo));
    pbRegistros->setRange(0, tope);
    pbRegistros->setValue(std::min(Acotar(posicion), tope));
}

void TfmSincronizador::Ocupado(bool ocupado) {
    if (ocupado)
        anProgreso->Iniciar();
    else
        anProgreso->Detener();
    // Send stays disabled during the run, so the Enter default button cannot start it again.
    acAceptar->setEnabled(!ocupado);
}

void TfmSincronizador::Atender() {
    // repaint paints at once; processEvents then handles pending timer and input events. These
    // include the animation's frames and clicks on Close, which acSalirExecute refuses while busy.
    repaint();
    QCoreApplication::processEvents();
}
