/*
 * Builds the fixed-size About dialog: a painted gradient background, the application name, contact
 * lines with a mail link, the executable version and one button that closes it. The background is
 * a label covering the whole client area. It is created first, so the widgets created after it are
 * drawn above it. The version text is filled in on every show, not at construction.
 */
#include "ventanas/principal/vistaAcercade.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "componentes/plataforma/botonAccion.h"
#include "componentes/plataforma/estiloVentanas.h"
#include "componentes/plataforma/etiquetaEnlace.h"
#include "componentes/plataforma/listasImagenes.h"
#include "core/funciones.h"
#include "core/registros.h"

namespace {
// Window size in pixels. The background pixmap and the dialog share these values, so the gradient
// fills it exactly.
constexpr int kAncho = 352;
constexpr int kAlto = 343;

// Fondo de la ventana: blanco que pasa a un celeste suave hacia abajo.
QPixmap Fondo() {
    QPixmap fondo(kAncho, kAlto);
    QPainter p(&fondo);
    // Vertical gradient from y 0 to kAlto: white at the top, the light blue at the bottom.
    QLinearGradient degradado(0, 0, 0, kAlto);
    degradado.setColorAt(0, Qt::white);
    degradado.setColorAt(1, QColor(0xd8, 0xe8, 0xf8));
    p.fillRect(fondo.rect(), degradado);
    return fondo;
}
}  // namespace

TfmAcercade::TfmAcercade(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("fmAcercade"));
    setWindowTitle(QStringLiteral("Acerca de..."));
    MarcoFijoConCierre(this);
    CrearComponentes();
}

void TfmAcercade::CrearComponentes() {
    setFixedSize(kAncho, kAlto);
    auto nombrar = [](QObject* objeto, const char* nombre) {
        objeto->setObjectName(QLatin1String(nombre));
    };
    ProgramIcon = new QLabel(this);
    nombrar(ProgramIcon, "ProgramIcon");
    // Placed by geometry and kept out of the layout, so the layout never moves or resizes it.
    ProgramIcon->setGeometry(0, 0, kAncho, kAlto);
    ProgramIcon->setPixmap(Fondo());

    lbNombre = new QLabel(QApplication::applicationName(), this);
    nombrar(lbNombre, "lbNombre");
    QFont titulo = lbNombre->font();
    titulo.setBold(true);
    // The title is four points larger than the label's default font.
    titulo.setPointSize(titulo.pointSize() + 4);
    lbNombre->setFont(titulo);
    lbContacto =
        new QLabel(QStringLiteral("Tarvinex S.A.\nDesarrollo y soporte: ") + UrlSitioWeb(), this);
    nombrar(lbContacto, "lbContacto");
    lb_mail = new EtiquetaEnlace(this);
    nombrar(lb_mail, "lb_mail");
    lb_mail->FijarEnlace(EmailContacto(), QStringLiteral("mailto:") + EmailContacto());
    // Placeholder until FormShow writes the real version.
    lbversion = new QLabel(QStringLiteral("Version: 0.0.0.0"), this);
    nombrar(lbversion, "lbversion");
    QFont negrita = lbversion->font();
    negrita.setBold(true);
    lbversion->setFont(negrita);

    acAceptar = new QAction(QStringLiteral("&Aceptar"), this);
    nombrar(acAceptar, "acAceptar");
    // The icon is set only when the shared image list has at least one entry.
    if (!ilbotones().isEmpty()) acAceptar->setIcon(ilbotones().at(0));
    bbAceptar = new QPushButton(this);
    nombrar(bbAceptar, "bbAceptar");
    VincularBoton(bbAceptar, acAceptar);
    connect(acAceptar, &QAction::triggered, this, &TfmAcercade::acAceptarExecute);

    auto* pie = new QHBoxLayout;
    pie->addWidget(lbversion, 0, Qt::AlignBottom);
    pie->addStretch();
    pie->addWidget(bbAceptar);
    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(16, 16, 12, 12);
    principal->addWidget(lbNombre, 0, Qt::AlignHCenter);
    // The two stretches centre the contact block and push the version row to the bottom.
    principal->addStretch();
    principal->addWidget(lbContacto, 0, Qt::AlignHCenter);
    principal->addWidget(lb_mail, 0, Qt::AlignHCenter);
    principal->addStretch();
    principal->addLayout(pie);
}

void TfmAcercade::showEvent(QShowEvent* evento) {
    // FormShow runs before the base handler, so the label already holds the version when the
    // dialog appears.
    FormShow();
    QDialog::showEvent(evento);
}

void TfmAcercade::FormShow() {
    lbversion->setText(QStringLiteral("Versión ") + VersionEjecutable());
}

// Closes the dialog instead of calling accept().
void TfmAcercade::acAceptarExecute() { close(); }
