/*
 * Shows the supplier's flyers in a fixed-size modal dialog, one image at a time. PrepararFlyers
 * resets the state, and ObtenerFlyers downloads a newline-separated list of addresses from the
 * sync server into Urls. MostrarFlyer then downloads the address at Indice and shows either the
 * image or a notice in the same label. The previous and next actions move Indice, and
 * ActualizarAcciones enables them only while a neighbour exists, which keeps Indice inside Urls.
 */
#include "ventanas/principal/vistaOfertas.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include "componentes/plataforma/botonAccion.h"
#include "componentes/plataforma/estiloVentanas.h"
#include "componentes/plataforma/listasImagenes.h"
#include "core/cp1252.h"
#include "core/errores.h"
#include "core/funciones.h"
#include "core/mensajes.h"
#include "core/registros.h"
#include "core/respuestaServidor.h"

namespace {

// 20 MiB, that is 20,971,520 bytes, set as the HTTP client's byte limit for the list and for every
// image.
constexpr int64_t kTamanoMaximoFlyer = 20 * 1024 * 1024;

QStringList PartirEnLineas(const QString& texto) {
    QString normalizado = texto;
    // "\r\n" is replaced before lone "\r" so it does not become two breaks. For example,
    // "a\r\nb\n" becomes "a\nb\n", which splits into "a", "b", "" before the final empty entry is
    // dropped. Empty lines in the middle stay and later fail EsDireccionWeb.
    normalizado.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalizado.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lineas = normalizado.split(QLatin1Char('\n'));
    // Un salto de línea final no agrega una entrada.
    if (normalizado.endsWith(QLatin1Char('\n'))) lineas.removeLast();
    return lineas;
}

// Una lista que no se puede leer (no es texto, o solo trae avisos de PHP): su causa
// se muestra y no se lee ninguna dirección.
class ListaIlegible : public ErrorAplicacion {
  public:
    using ErrorAplicacion::ErrorAplicacion;
};

bool EsDireccionWeb(const QString& direccion) {
    const QUrl url(direccion, QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (esquema == QLatin1String("http") || esquema == QLatin1String("https"));
}

}  // namespace

TfmOfertas::TfmOfertas(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("fmOfertas"));
    setWindowTitle(QStringLiteral("Flyers"));
    MarcoFijoConCierre(this);
    setFixedSize(543, 508);
    IdHTTP1.FijarLimiteBytes(kTamanoMaximoFlyer);
    CrearComponentes();
}

void TfmOfertas::CrearComponentes() {
    auto crearAccion = [this](const char* nombre, const QString& texto, const QIcon& icono) {
        auto* accion = new QAction(icono, texto, this);
        accion->setObjectName(QLatin1String(nombre));
        return accion;
    };
    acAnterior = crearAccion("acAnterior", QString(), style()->standardIcon(QStyle::SP_ArrowLeft));
    acSiguiente =
        crearAccion("acSiguiente", QString(), style()->standardIcon(QStyle::SP_ArrowRight));
    acCerrar = crearAccion("acCerrar", QStringLiteral("Cerrar"),
                           ilbotones().size() > 10 ? ilbotones().at(10) : QIcon());
    connect(acAnterior, &QAction::triggered, this, &TfmOfertas::acAnteriorExecute);
    connect(acSiguiente, &QAction::triggered, this, &TfmOfertas::acSiguienteExecute);
    connect(acCerrar, &QAction::triggered, this, &QDialog::reject);

    auto crearBoton = [this](const char* nombre, QAction* accion) {
        auto* boton = new QPushButton(this);
        boton->setObjectName(QLatin1String(nombre));
        boton->setAutoDefault(false);
        VincularBoton(boton, accion);
        return boton;
    };
    BitBtn1 = crearBoton("BitBtn1", acAnterior);
    BitBtn3 = crearBoton("BitBtn3", acSiguiente);
    BitBtn2 = crearBoton("BitBtn2", acCerrar);
    BitBtn1->setFixedSize(39, 36);
    BitBtn3->setFixedSize(39, 36);

    wbNavegador = new QScrollArea(this);
    wbNavegador->setObjectName(QStringLiteral("wbNavegador"));
    wbNavegador->setAlignment(Qt::AlignCenter);
    imagen_ = new QLabel;
    imagen_->setObjectName(QStringLiteral("imFlyer"));
    imagen_->setAlignment(Qt::AlignCenter);
    imagen_->setWordWrap(true);
    wbNavegador->setWidget(imagen_);
    wbNavegador->setWidgetResizable(true);
    edUrl = new QLineEdit(this);
    edUrl->setObjectName(QStringLiteral("edUrl"));
    edUrl->setVisible(false);

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(BitBtn1);
    arriba->addWidget(BitBtn3);
    arriba->addStretch();
    auto* abajo = new QHBoxLayout;
    abajo->addWidget(edUrl);
    abajo->addStretch();
    abajo->addWidget(BitBtn2);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(arriba);
    principal->addWidget(wbNavegador, 1);
    principal->addLayout(abajo);
    ActualizarAcciones();
}

void TfmOfertas::MostrarFlyers() {
    // Urls is emptied after the dialog closes, and also when there was nothing to show.
    if (PrepararFlyers()) exec();
    Urls.clear();
}

bool TfmOfertas::PrepararFlyers() {
    Indice = 0;
    Urls.clear();
    try {
        ObtenerFlyers();
    } catch (const ListaIlegible& error) {
        MensajeInformacion(
            QStringLiteral("No se pudo leer la lista de Flyers por la siguiente causa:\r") +
            error.Mensaje());
        return false;
    } catch (const std::exception& e) {
        InformarError(QStringLiteral("Debe tener Internet para ver los Flyers."), TextoRegistro(e),
                      TipoMensaje::Informacion);
        return false;
    }
    // An empty body leaves Urls empty and ends here.
    if (Urls.isEmpty()) {
        MensajeInformacion(QStringLiteral("No hay Flyers disponibles"));
        return false;
    }
    MostrarFlyer();
    return true;
}

void TfmOfertas::ObtenerFlyers() {
    const QString url = UrlServidor() + QStringLiteral("/sync_cd/sync.server.php?version=1") +
                        QStringLiteral("&mode=4");
    const QByteArray recibida = IdHTTP1.Get(url);
    QByteArray texto;
    try {
        // A response carrying only PHP notices is rethrown as ListaIlegible with their message.
        texto = TextoRespuesta(recibida);
    } catch (const RespuestaSoloAvisos& e) {
        throw ListaIlegible(e.Mensaje());
    }
    if (!EsTexto(texto)) {
        // A body that is not text is logged whole, and the cause shown is built from that
        // response.
        RegistrarRespuestaRechazada(QStringLiteral("la lista de Flyers"), recibida);
        throw ListaIlegible(CausaError::DeRespuesta(recibida).ParaCaja());
    }
    const QString respuesta = DesdeCp1252(texto);
    // The text is decoded by DesdeCp1252; an empty result leaves Urls as PrepararFlyers cleared
    // it.
    if (!respuesta.isEmpty()) Urls = PartirEnLineas(respuesta);
}

void TfmOfertas::MostrarFlyer() {
    // Urls.value gives an empty string for an index out of range, which then fails EsDireccionWeb.
    // The actions are updated before the download so they match Indice even when loading fails.
    edUrl->setText(Urls.value(Indice));
    ActualizarAcciones();
    const QString direccion = edUrl->text();
    if (!EsDireccionWeb(direccion)) {
        MostrarAviso(QStringLiteral("No se puede mostrar esta dirección:\n%1").arg(direccion));
        return;
    }
    QImage dibujo;
    try {
        // QImage::fromData detects the format from the bytes; a body it cannot decode gives a null
        // image.
        dibujo = QImage::fromData(IdHTTP1.Get(direccion));
    } catch (const std::exception& e) {
        RegistrarError(QStringLiteral("Flyer %1: ").arg(direccion), e);
        MostrarAviso(QStringLiteral("No se pudo cargar el flyer:\n%1").arg(direccion));
        return;
    }
    if (dibujo.isNull()) {
        MostrarAviso(QStringLiteral("La dirección no es una imagen:\n%1").arg(direccion));
        return;
    }
    // setPixmap replaces any notice text left by an earlier failure.
    imagen_->setPixmap(QPixmap::fromImage(dibujo));
}

void TfmOfertas::MostrarAviso(const QString& texto) {
    // The pixmap is cleared so that only the notice shows, not the previous flyer.
    imagen_->setPixmap(QPixmap());
    imagen_->setText(texto);
}

void TfmOfertas::acSiguienteExecute() {
    // There is no bound check here: the action is disabled at the last address, so Indice only
    // moves while a neighbour exists.
    ++Indice;
    MostrarFlyer();
}

void TfmOfertas::acAnteriorExecute() {
    --Indice;
    MostrarFlyer();
}

void TfmOfertas::ActualizarAcciones() {
    // With 3 addresses, Indice 0 enables only next, Indice 2 enables only previous, and an empty
    // list disables both.
    acSiguiente->setEnabled(!Urls.isEmpty() && Indice < Urls.size() - 1);
    acAnterior->setEnabled(!Urls.isEmpty() && Indice > 0);
}
