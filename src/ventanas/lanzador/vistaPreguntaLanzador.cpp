/*
 * Builds the modal question shown after a failed download: a message, two radio options and an
 * Aceptar button. Preguntar clears PuedeCerrar before exec, so Escape and the close box are
 * ignored. The window then closes only through acAceptarExecute, which sets the flag again before
 * accepting. The answer is read from the checked radio button after exec returns.
 */
#include "ventanas/lanzador/vistaPreguntaLanzador.h"

#include <QAction>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "componentes/plataforma/botonAccion.h"
#include "componentes/plataforma/estiloVentanas.h"
#include "componentes/plataforma/listasImagenes.h"

TfmPreguntaLanzador::TfmPreguntaLanzador(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("fmPreguntaLanzador"));
    setWindowTitle(QStringLiteral("Pregunta"));
    MarcoFijoConCierre(this);
    CrearComponentes();
}

void TfmPreguntaLanzador::CrearComponentes() {
    setFixedSize(317, 153);
    Label1 = new QLabel(
        QStringLiteral("No se ha podido descargar un archivo desde Internet. Desea..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    rgAccion = new QGroupBox(this);
    rgAccion->setObjectName(QStringLiteral("rgAccion"));
    rbContinuar =
        new QRadioButton(QStringLiteral("Continuar con la ejecución del programa"), rgAccion);
    rbCambiar = new QRadioButton(QStringLiteral("Cambiar la configuración del programa"), rgAccion);
    // "Continue" is the preselected answer.
    rbContinuar->setChecked(true);
    auto* opciones = new QVBoxLayout(rgAccion);
    opciones->addWidget(rbContinuar);
    opciones->addWidget(rbCambiar);
    // The option group is created disabled.
    rgAccion->setEnabled(false);

    acAceptar = new QAction(QStringLiteral("&Aceptar"), this);
    acAceptar->setObjectName(QStringLiteral("acAceptar"));
    // The first shared button image is used only when the list has one.
    if (!ilbotones().isEmpty()) acAceptar->setIcon(ilbotones().at(0));
    bbAceptar = new QPushButton(this);
    bbAceptar->setObjectName(QStringLiteral("bbAceptar"));
    VincularBoton(bbAceptar, acAceptar);
    bbAceptar->setDefault(true);
    connect(acAceptar, &QAction::triggered, this, &TfmPreguntaLanzador::acAceptarExecute);

    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(bbAceptar);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(Label1);
    principal->addWidget(rgAccion);
    principal->addLayout(botones);
}

int TfmPreguntaLanzador::ItemIndex() const {
    if (rbContinuar->isChecked()) return 0;
    // Returns 0 for continue and 1 for change. It returns -1 only if neither button is checked.
    return rbCambiar->isChecked() ? 1 : -1;
}

bool TfmPreguntaLanzador::Preguntar() {
    // Cleared before the modal loop so the reject and close overrides block every exit except
    // Aceptar.
    PuedeCerrar = false;
    exec();
    // The exec result is not used; only the checked option matters.
    return ItemIndex() == 1;
}

// The flag is set before accept() so the close that follows is not blocked.
void TfmPreguntaLanzador::acAceptarExecute() {
    PuedeCerrar = true;
    accept();
}

void TfmPreguntaLanzador::reject() {
    // Escape y la caja de cierre no sirven mientras se espera la respuesta.
    if (PuedeCerrar) QDialog::reject();
}

// While PuedeCerrar is false, the close event is ignored and the window stays open.
void TfmPreguntaLanzador::closeEvent(QCloseEvent* evento) {
    if (!PuedeCerrar) {
        evento->ignore();
        return;
    }
    QDialog::closeEvent(evento);
}

// After the base handling, the dialog is centered on the available area of its screen.
void TfmPreguntaLanzador::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    if (QScreen* pantalla = screen())
        move(pantalla->availableGeometry().center() - rect().center());
}
