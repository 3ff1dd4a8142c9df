/*
 * A start-up dialog asks whether to keep the stored price list or update prices; FechaDeLista
 * turns the stored day, month and year strings into a QDate for both this dialog and the main
 * window. The constructor builds the widgets and loads the splash image and the site and mail
 * links. ElegirLista fills in the list date and runs the dialog modally. "Actualizar Precios"
 * accepts and "Abrir Lista Vieja" rejects, so ElegirLista returns true only for an update.
 */
#include "ventanas/principal/vistaTipoInicio.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "componentes/plataforma/botonAccion.h"
#include "componentes/plataforma/cargarImagen.h"
#include "componentes/plataforma/estiloVentanas.h"
#include "componentes/plataforma/etiquetaEnlace.h"
#include "componentes/plataforma/listasImagenes.h"
#include "core/errores.h"
#include "core/funciones.h"
#include "core/generalIni.h"
#include "core/registros.h"

// Each part is converted to an integer for ConvertirFecha, which also receives the parts joined as
// "day/month/year", just as stored.
QDate FechaDeLista(const QString& dia, const QString& mes, const QString& anio) {
    return ConvertirFecha(ConvertirEntero(anio), ConvertirEntero(mes), ConvertirEntero(dia),
                          dia + QLatin1Char('/') + mes + QLatin1Char('/') + anio);
}

TfmTipoInicio::TfmTipoInicio(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("fmTipoInicio"));
    setWindowTitle(QStringLiteral("Lista de Precios"));
    MarcoFijoConCierre(this);
    CrearComponentes();
    FormCreate();
}

void TfmTipoInicio::CrearComponentes() {
    setAutoFillBackground(true);
    // The selector names the class, so the white background does not reach child widgets such as
    // the buttons.
    setStyleSheet(QStringLiteral("TfmTipoInicio { background: white; }"));
    setFixedSize(454, 235);
    auto nombrar = [](QObject* objeto, const char* nombre) {
        objeto->setObjectName(QLatin1String(nombre));
    };
    Image1 = new QLabel(this);
    nombrar(Image1, "Image1");
    Image1->setFixedSize(454, 92);
    Image1->setAlignment(Qt::AlignCenter);
    Label1 = new QLabel(QStringLiteral("Seleccione la Lista de Precios que desea abrir"), this);
    nombrar(Label1, "Label1");
    QFont negrita = Label1->font();
    negrita.setBold(true);
    Label1->setFont(negrita);
    Shape1 = new QLabel(this);
    nombrar(Shape1, "Shape1");
    Shape1->setFixedHeight(2);
    // This 2-pixel label with a red background draws the separator line under the heading.
    Shape1->setStyleSheet(QStringLiteral("background: red;"));

    acListaVieja = new QAction(QStringLiteral("Abrir Lista Vieja"), this);
    nombrar(acListaVieja, "acListaVieja");
    acDescuentosNuevos = new QAction(QStringLiteral("Actualizar Precios"), this);
    nombrar(acDescuentosNuevos, "acDescuentosNuevos");
    // Both icons are taken only when ilbotones holds index 13, which also covers 11; otherwise
    // both actions stay without icons.
    if (ilbotones().size() > 13) {
        acListaVieja->setIcon(ilbotones().at(11));
        acDescuentosNuevos->setIcon(ilbotones().at(13));
    }
    btVieja = new QPushButton(this);
    nombrar(btVieja, "btVieja");
    btDescuentos = new QPushButton(this);
    nombrar(btDescuentos, "btDescuentos");
    VincularBoton(btVieja, acListaVieja);
    VincularBoton(btDescuentos, acDescuentosNuevos);
    // Enter pulsa el botón con el foco, como en Windows; al abrir, "Abrir Lista Vieja".
    btVieja->setAutoDefault(true);
    btDescuentos->setAutoDefault(true);
    btVieja->setDefault(true);
    connect(acListaVieja, &QAction::triggered, this, &TfmTipoInicio::acListaViejaExecute);
    connect(acDescuentosNuevos, &QAction::triggered, this,
            &TfmTipoInicio::acDescuentosNuevosExecute);

    lbFechaLista = new QLabel(QStringLiteral("---"), this);
    nombrar(lbFechaLista, "lbFechaLista");
    lb_url = new EtiquetaEnlace(this);
    nombrar(lb_url, "lb_url");
    lb_mail = new EtiquetaEnlace(this);
    nombrar(lb_mail, "lb_mail");

    auto* botones = new QHBoxLayout;
    botones->addWidget(btVieja);
    botones->addWidget(btDescuentos);
    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 6);
    principal->addWidget(Image1);
    auto* cuerpo = new QVBoxLayout;
    cuerpo->setContentsMargins(12, 0, 12, 0);
    cuerpo->addWidget(Label1);
    cuerpo->addWidget(Shape1);
    cuerpo->addLayout(botones);
    cuerpo->addWidget(lbFechaLista);
    cuerpo->addWidget(lb_url, 0, Qt::AlignHCenter);
    cuerpo->addWidget(lb_mail, 0, Qt::AlignHCenter);
    principal->addLayout(cuerpo);
}

void TfmTipoInicio::FormCreate() {
    // Sin la imagen el diálogo funciona igual: el fallo queda en el registro.
    try {
        CargarImagen(Image1, QStringLiteral("splash.jpg"));
        EncajarImagen(Image1);
    } catch (const std::exception& e) {
        RegistrarError(e);
    }
    // lb_url shows the site address as both text and link; lb_mail's link is a mailto address
    // built from the same contact email.
    lb_url->FijarEnlace(UrlSitioWeb(), UrlSitioWeb());
    lb_mail->FijarEnlace(EmailContacto(), QStringLiteral("mailto:") + EmailContacto());
}

void TfmTipoInicio::PrepararEleccion() {
    setWindowTitle(QApplication::applicationName());
    // Cleared on each call so no stale date shows; with no stored date the label stays empty.
    lbFechaLista->clear();
    QString dia, mes, anio;
    LeerFechaLista(dia, mes, anio);
    if (dia.isEmpty()) return;
    lbFechaLista->setText(QStringLiteral("Fecha Lista de Precios: ") +
                          FechaDeLista(dia, mes, anio).toString(QStringLiteral("dd/MM/yyyy")));
}

bool TfmTipoInicio::ElegirLista() {
    PrepararEleccion();
    // Closing the dialog from its frame also rejects, so only "Actualizar Precios" returns true.
    return exec() == QDialog::Accepted;
}

void TfmTipoInicio::acListaViejaExecute() { reject(); }

void TfmTipoInicio::acDescuentosNuevosExecute() { accept(); }
