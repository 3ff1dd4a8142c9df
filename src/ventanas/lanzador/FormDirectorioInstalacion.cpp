/*
 * Asks for an installation folder and runs the installation when Aceptar is pressed. The
 * constructor hands the Instalador three progress callbacks. Each callback drives pbLanzador and
 * then pumps the event queue, so the dialog stays live during the download. instalando_ keeps a
 * second installation from starting while one runs. The dialog is accepted only when Instalar
 * returns without throwing.
 */
#include "ventanas/lanzador/FormDirectorioInstalacion.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "componentes/plataforma/botonAccion.h"
#include "componentes/plataforma/dialogosArchivo.h"
#include "componentes/plataforma/estiloVentanas.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/registros.h"

TfmDirectorioInstalacion::TfmDirectorioInstalacion(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("fmDirectorioInstalacion"));
    setWindowTitle(QStringLiteral("Directorio Instalación"));
    MarcoFijoConCierre(this);
    CrearComponentes();
    // The callbacks use pbLanzador, so CrearComponentes must have built it before the installer
    // can report any progress.
    instalador_.FijarProgreso(ProgresoHttp{[this](int64_t total) { IdHTTP1WorkBegin(total); },
                                           [this](int64_t cuenta) { IdHTTP1Work(cuenta); },
                                           [this] { IdHTTP1WorkEnd(); }});
}

void TfmDirectorioInstalacion::CrearComponentes() {
    setFixedSize(453, 139);
    auto nombrar = [](QObject* objeto, const char* nombre) {
        objeto->setObjectName(QLatin1String(nombre));
    };
    Label1 = new QLabel(
        QStringLiteral("Por favor especifique el directorio donde desea instalar la aplicación"),
        this);
    nombrar(Label1, "Label1");
    QFont negrita = Label1->font();
    negrita.setBold(true);
    Label1->setFont(negrita);
    Label1->setWordWrap(true);
    Shape1 = new QFrame(this);
    nombrar(Shape1, "Shape1");
    Shape1->setFixedHeight(1);
    Shape1->setStyleSheet(QStringLiteral("background: red;"));
    // The default folder is a fixed subfolder of the user's home directory. The field is
    // read-only, so the folder chooser is the only way to change it.
    edConfig = new QLineEdit(QDir::homePath() + QStringLiteral("/Tarvinex"), this);
    nombrar(edConfig, "edConfig");
    edConfig->setReadOnly(true);
    btMultimedia = new QToolButton(this);
    nombrar(btMultimedia, "btMultimedia");
    btMultimedia->setText(QStringLiteral("..."));
    pbLanzador = new QProgressBar(this);
    nombrar(pbLanzador, "pbLanzador");
    // A 0..0 range shows Qt's busy animation. The bar stays hidden until a download reports its
    // total.
    pbLanzador->setRange(0, 0);
    pbLanzador->hide();
    acAceptar = new QAction(QStringLiteral("&Aceptar"), this);
    nombrar(acAceptar, "acAceptar");
    bbAceptar = new QPushButton(this);
    nombrar(bbAceptar, "bbAceptar");
    VincularBoton(bbAceptar, acAceptar);
    bbAceptar->setDefault(true);
    connect(acAceptar, &QAction::triggered, this, &TfmDirectorioInstalacion::acAceptarExecute);
    connect(btMultimedia, &QToolButton::clicked, this,
            &TfmDirectorioInstalacion::btMultimediaClick);
    // Setting the path from the chooser emits textChanged, which updates whether Aceptar is
    // enabled.
    connect(edConfig, &QLineEdit::textChanged, this, &TfmDirectorioInstalacion::acAceptarUpdate);

    auto* carpeta = new QHBoxLayout;
    carpeta->addWidget(edConfig, 1);
    carpeta->addWidget(btMultimedia);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(bbAceptar);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(Label1);
    principal->addWidget(Shape1);
    principal->addLayout(carpeta);
    principal->addLayout(botones);
    principal->addWidget(pbLanzador);
    // Sets the initial enabled state. The default path is not empty, so Aceptar starts enabled.
    acAceptarUpdate();
}

bool TfmDirectorioInstalacion::Mostrar() { return exec() == QDialog::Accepted; }

void TfmDirectorioInstalacion::acAceptarUpdate() {
    // Aceptar is enabled only while no installation is running and the path is not empty.
    acAceptar->setEnabled(!instalando_ && !edConfig->text().isEmpty());
}

void TfmDirectorioInstalacion::btMultimediaClick() {
    const QString elegida =
        DialogosArchivoActuales().ElegirCarpeta(this, windowTitle(), edConfig->text());
    // An empty result means the chooser was cancelled, and the current path is kept.
    if (!elegida.isEmpty()) edConfig->setText(elegida);
}

void TfmDirectorioInstalacion::acAceptarExecute() {
    if (instalando_) return;
    // Mientras se descarga la ventana atiende eventos: no debe empezar otra instalación.
    instalando_ = true;
    acAceptarUpdate();
    // This becomes true only if Instalar returns normally. Any exception leaves the dialog open so
    // the user can try another folder.
    bool instalado = false;
    try {
        instalador_.Instalar(edConfig->text());
        instalado = true;
    } catch (const Instalador::ErrorDescarga& e) {
        // Download errors are reported with the simple message type. Any other std::exception goes
        // through the default report.
        InformarError(e, TipoMensaje::Simple);
    } catch (const std::exception& e) {
        InformarError(e);
    }
    // Cleared on both outcomes, so Aceptar becomes usable again after a failure.
    instalando_ = false;
    acAceptarUpdate();
    if (instalado) accept();
}

void TfmDirectorioInstalacion::IdHTTP1WorkBegin(int64_t total) {
    constexpr int64_t kTope = std::numeric_limits<int>::max();
    // QProgressBar counts in int, so large totals are divided by a scale. For example, with total
    // 5,000,000,000, total / 2,147,483,647 is 2, plus 1 gives a scale of 3 and a range of
    // 0..1,666,666,666. Totals that fit keep a scale of 1.
    escalaBarra_ = total > kTope ? total / kTope + 1 : 1;
    pbLanzador->setRange(0, static_cast<int>(total / escalaBarra_));
    pbLanzador->setValue(0);
    pbLanzador->show();
    QCoreApplication::processEvents();
}

void TfmDirectorioInstalacion::IdHTTP1Work(int64_t cuenta) {
    // Each byte count is divided by the same scale as the range, so the bar still reaches its
    // maximum at the end.
    pbLanzador->setValue(static_cast<int>(cuenta / escalaBarra_));
    QCoreApplication::processEvents();
}

void TfmDirectorioInstalacion::IdHTTP1WorkEnd() {
    pbLanzador->hide();
    QCoreApplication::processEvents();
}

void TfmDirectorioInstalacion::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // The base showEvent runs first so the final size is known. The dialog is then moved so its
    // center sits on the center of the screen's available area.
    if (QScreen* pantalla = screen())
        move(pantalla->availableGeometry().center() - rect().center());
}
