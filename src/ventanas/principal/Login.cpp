/*
 * Runs the login dialog: it prefills the saved user, password and vendor flag, sends the entered
 * credentials to the data module for validation, and on acceptance saves them before closing.
 * Aceptar is enabled only while both fields have text and no validation is running.
 * acAceptarUpdate recomputes this on each edit and around the validation call. validando_ and
 * cancelado_ are shared between acAceptarExecute and reject, so a cancel that runs before
 * ValidarUsuario returns aborts the HTTP request, and the late answer is ignored. Ingresar calls
 * PrepararIngreso and then exec.
 */
#include "ventanas/principal/Login.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "componentes/plataforma/botonAccion.h"
#include "componentes/plataforma/cargarImagen.h"
#include "componentes/plataforma/estiloVentanas.h"
#include "componentes/plataforma/etiquetaEnlace.h"
#include "componentes/plataforma/listasImagenes.h"
#include "core/ModuloBase.h"
#include "core/errores.h"
#include "core/funciones.h"
#include "core/generalIni.h"
#include "core/registros.h"

TfmLogin::TfmLogin(TdmBase& modulo, QWidget* padre) : QDialog(padre), modulo_(modulo) {
    setObjectName(QStringLiteral("fmLogin"));
    // Placeholder title; PrepararIngreso replaces it with the application name each time.
    setWindowTitle(QStringLiteral("-----"));
    MarcoFijoConCierre(this);
    CrearComponentes();
    FormCreate();
}

void TfmLogin::CrearComponentes() {
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("TfmLogin { background: white; }"));
    setFixedSize(454, 319);

    auto nombrar = [](QObject* objeto, const char* nombre) {
        objeto->setObjectName(QLatin1String(nombre));
    };
    Image1 = new QLabel(this);
    nombrar(Image1, "Image1");
    Image1->setAlignment(Qt::AlignCenter);
    Label1 = new QLabel(QStringLiteral("&Usuario"), this);
    nombrar(Label1, "Label1");
    edUsuario = new QLineEdit(this);
    nombrar(edUsuario, "edUsuario");
    // The buddies make Alt+U and Alt+O move focus to the matching field.
    Label1->setBuddy(edUsuario);
    Label2 = new QLabel(QStringLiteral("C&ontraseña"), this);
    nombrar(Label2, "Label2");
    edClave = new QLineEdit(this);
    nombrar(edClave, "edClave");
    edClave->setEchoMode(QLineEdit::Password);
    Label2->setBuddy(edClave);
    cbEsVendedor = new QCheckBox(QStringLiteral("Ingresar como Vendedor"), this);
    nombrar(cbEsVendedor, "cbEsVendedor");
    lb_url = new EtiquetaEnlace(this);
    nombrar(lb_url, "lb_url");
    lb_mail = new EtiquetaEnlace(this);
    nombrar(lb_mail, "lb_mail");

    acAceptar = new QAction(QStringLiteral("&Aceptar"), this);
    nombrar(acAceptar, "acAceptar");
    acCancelar = new QAction(QStringLiteral("&Cancelar"), this);
    nombrar(acCancelar, "acCancelar");
    if (ilbotones().size() > 1) {
        acAceptar->setIcon(ilbotones().at(0));
        acCancelar->setIcon(ilbotones().at(1));
    }
    BitBtn1 = new QPushButton(this);
    nombrar(BitBtn1, "BitBtn1");
    BitBtn2 = new QPushButton(this);
    nombrar(BitBtn2, "BitBtn2");
    // The buttons are tied to the actions, and the handlers below are connected to the actions,
    // not to the buttons.
    VincularBoton(BitBtn1, acAceptar);
    VincularBoton(BitBtn2, acCancelar);
    BitBtn1->setDefault(true);
    BitBtn1->setAutoDefault(true);
    BitBtn2->setAutoDefault(false);
    connect(acAceptar, &QAction::triggered, this, &TfmLogin::acAceptarExecute);
    connect(acCancelar, &QAction::triggered, this, &TfmLogin::acCancelarExecute);
    // A change in either field recomputes whether Aceptar may be used.
    connect(edUsuario, &QLineEdit::textChanged, this, &TfmLogin::acAceptarUpdate);
    connect(edClave, &QLineEdit::textChanged, this, &TfmLogin::acAceptarUpdate);

    auto* campos = new QGridLayout;
    campos->addWidget(Label1, 0, 0);
    campos->addWidget(edUsuario, 0, 1);
    campos->addWidget(Label2, 1, 0);
    campos->addWidget(edClave, 1, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BitBtn1);
    botones->addWidget(BitBtn2);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(Image1, 1);
    principal->addLayout(campos);
    principal->addWidget(cbEsVendedor);
    principal->addWidget(lb_url, 0, Qt::AlignHCenter);
    principal->addWidget(lb_mail, 0, Qt::AlignHCenter);
    principal->addLayout(botones);

    // La casilla antes de los botones: tras la contraseña, Espacio la marca y no envía.
    setTabOrder(edUsuario, edClave);
    setTabOrder(edClave, cbEsVendedor);
    setTabOrder(cbEsVendedor, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    // Aceptar starts disabled, since both fields are still empty here.
    acAceptarUpdate();
}

void TfmLogin::FormCreate() {
    // Sin la imagen el diálogo funciona igual: el fallo queda en el registro.
    try {
        CargarImagen(Image1, QStringLiteral("splash.jpg"));
    } catch (const std::exception& e) {
        RegistrarError(e);
    }
    // The site link shows the address itself. The mail link adds the mailto: prefix so the target
    // is a mail address.
    lb_url->FijarEnlace(UrlSitioWeb(), UrlSitioWeb());
    lb_mail->FijarEnlace(EmailContacto(), QStringLiteral("mailto:") + EmailContacto());
}

void TfmLogin::PrepararIngreso() {
    setWindowTitle(QApplication::applicationName());
    QString usuario, clave;
    // Prefilling both fields emits textChanged, so a saved login enables Aceptar right away.
    LeerLogin(usuario, clave);
    edUsuario->setText(usuario);
    edClave->setText(clave);
    cbEsVendedor->setChecked(EsVendedor());
}

bool TfmLogin::Ingresar() {
    PrepararIngreso();
    return exec() == QDialog::Accepted;
}

void TfmLogin::acAceptarUpdate() {
    // All three conditions must hold: for example, a filled user with an empty password leaves
    // Aceptar disabled.
    acAceptar->setEnabled(!validando_ && !edUsuario->text().isEmpty() &&
                          !edClave->text().isEmpty());
}

void TfmLogin::acAceptarExecute() {
    // validando_ is true only during the ValidarUsuario call below, so a trigger reaching here
    // then is ignored.
    if (validando_) return;
    // Type 2 is sent for a vendor login, 1 otherwise.
    const int tipo = cbEsVendedor->isChecked() ? 2 : 1;
    // Mientras el servidor contesta no se puede empezar otra validación.
    validando_ = true;
    // Cleared first so a cancel from an earlier attempt can't hide this answer.
    cancelado_ = false;
    acAceptarUpdate();
    const ResultadoValidacion resultado =
        modulo_.ValidarUsuario(edUsuario->text(), edClave->text(), tipo);
    // The flag is restored before the result is examined, so Aceptar becomes usable again whatever
    // the outcome.
    validando_ = false;
    acAceptarUpdate();
    // Cancelado mientras esperaba: la respuesta no cambia nada.
    if (cancelado_) return;
    // The dialog closes only if the server accepted and the credentials were stored; a failed save
    // keeps it open.
    if (resultado == ResultadoValidacion::Aceptado && GuardarAcceso()) {
        accept();
        return;
    }
    // On rejection or save failure, the password field takes focus for another try; both fields
    // keep what was typed.
    edClave->setFocus();
}

bool TfmLogin::GuardarAcceso() {
    try {
        // Both the credentials and the vendor flag are saved. An exception from either goes to
        // AvisarAccesoNoGuardado and turns the acceptance into a failure.
        GuardarLogin(edUsuario->text(), edClave->text());
        GuardarTipoLogin(cbEsVendedor->isChecked());
        return true;
    } catch (const std::exception& e) {
        AvisarAccesoNoGuardado(e);
        return false;
    }
}

void TfmLogin::acCancelarExecute() { reject(); }

// Esc, "Cancelar" y el cierre de la ventana: con la validación en curso, la
// petición se abandona.
void TfmLogin::reject() {
    // This runs only while ValidarUsuario is in progress. cancelado_ tells acAceptarExecute to
    // drop the answer, and the pending HTTP request is cancelled.
    if (validando_) {
        cancelado_ = true;
        modulo_.IdHTTP1.Cancelar();
    }
    // The dialog is rejected in every case, whether validating or not.
    QDialog::reject();
}
