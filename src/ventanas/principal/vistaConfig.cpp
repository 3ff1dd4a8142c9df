/*
 * Lets the user pick a JPEG as the letterhead image, preview it or remove it. Only on Aceptar is
 * the chosen file copied to ArchivoMembrete's path, or the stored one deleted. ArchivoElegido
 * holds a newly picked file, and HayMembrete says whether the preview shows an image. The action
 * handlers change both, and TerminarEleccion reads them after exec. ElegirMembrete runs
 * PrepararEleccion, exec and TerminarEleccion in that order, and PrepararEleccion resets both
 * fields so each run starts from the saved file.
 */
#include "ventanas/principal/vistaConfig.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "componentes/plataforma/botonAccion.h"
#include "componentes/plataforma/dialogosArchivo.h"
#include "componentes/plataforma/estiloVentanas.h"
#include "componentes/plataforma/listasImagenes.h"
#include "core/archivoSeguro.h"
#include "core/errores.h"
#include "core/funciones.h"
#include "core/mensajes.h"
#include "core/registros.h"

namespace {

bool EsJpeg(const QString& archivo) {
    QImageReader lector(archivo);
    lector.setDecideFormatFromContent(true);
    // The format is detected from the content, not the extension, so a PNG renamed to .jpg is
    // rejected.
    return lector.format() == "jpeg" && lector.canRead();
}

QAction* NuevaAccion(QObject* duenio, const char* nombre, const QString& texto, int imagen) {
    auto* accion = new QAction(texto, duenio);
    accion->setObjectName(QLatin1String(nombre));
    // An index outside the shared image list leaves the action without an icon instead of failing.
    if (imagen >= 0 && imagen < ilbotones().size()) accion->setIcon(ilbotones().at(imagen));
    return accion;
}

QPushButton* NuevoBoton(QWidget* padre, const char* nombre, QAction* accion) {
    auto* boton = new QPushButton(padre);
    boton->setObjectName(QLatin1String(nombre));
    VincularBoton(boton, accion);
    return boton;
}

}  // namespace

TfmConfig::TfmConfig(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("fmConfig"));
    setWindowTitle(QStringLiteral("Elegir Membrete"));
    MarcoFijoConCierre(this);
    setFixedSize(676, 244);
    CrearComponentes();
}

void TfmConfig::CrearComponentes() {
    acSeleccionar = NuevaAccion(this, "acSeleccionar", QStringLiteral("Elegir imagen"), 5);
    acQuitarMembrete = NuevaAccion(this, "acQuitarMembrete", QStringLiteral("Quitar imagen"), 8);
    acAceptar = NuevaAccion(this, "acAceptar", QStringLiteral("Aceptar"), 0);
    acCancelar = NuevaAccion(this, "acCancelar", QStringLiteral("Cancelar"), 1);
    connect(acSeleccionar, &QAction::triggered, this, &TfmConfig::acSeleccionarExecute);
    connect(acQuitarMembrete, &QAction::triggered, this, &TfmConfig::acQuitarMembreteExecute);
    // Aceptar and Cancelar only end exec; TerminarEleccion then acts on the result.
    connect(acAceptar, &QAction::triggered, this, &QDialog::accept);
    connect(acCancelar, &QAction::triggered, this, &QDialog::reject);

    auto* titulo =
        new QLabel(QStringLiteral("Seleccione la imagen de membrete para sus Impresiones"), this);
    QFont negrita = titulo->font();
    negrita.setBold(true);
    titulo->setFont(negrita);
    auto* linea = new QFrame(this);
    linea->setFixedHeight(2);
    linea->setStyleSheet(QStringLiteral("background: navy;"));
    BitBtn3 = NuevoBoton(this, "BitBtn3", acSeleccionar);
    BitBtn4 = NuevoBoton(this, "BitBtn4", acQuitarMembrete);
    imMembrete = new QLabel(this);
    imMembrete->setObjectName(QStringLiteral("imMembrete"));
    imMembrete->setFixedSize(657, 97);
    // The preview box is fixed, and any image is stretched to 657x97 whatever its proportions.
    imMembrete->setScaledContents(true);
    BitBtn1 = NuevoBoton(this, "BitBtn1", acAceptar);
    BitBtn2 = NuevoBoton(this, "BitBtn2", acCancelar);
    BitBtn1->setDefault(true);

    auto* eleccion = new QHBoxLayout;
    eleccion->addWidget(BitBtn3);
    eleccion->addWidget(BitBtn4);
    eleccion->addStretch();
    auto* pie = new QHBoxLayout;
    pie->addStretch();
    pie->addWidget(BitBtn1);
    pie->addWidget(BitBtn2);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(titulo);
    principal->addWidget(linea);
    principal->addLayout(eleccion);
    principal->addWidget(new QLabel(QStringLiteral("Imagen seleccionada"), this));
    principal->addWidget(imMembrete);
    principal->addLayout(pie);
}

void TfmConfig::ElegirMembrete() {
    PrepararEleccion();
    exec();
    TerminarEleccion();
}

void TfmConfig::PrepararEleccion() {
    ArchivoElegido.clear();
    HayMembrete = false;
    imMembrete->clear();
    // An existing saved file is shown and counts as a letterhead, which enables Quitar.
    if (QFileInfo::exists(ArchivoMembrete())) MostrarImagen(ArchivoMembrete());
    acQuitarMembreteUpdate();
}

void TfmConfig::TerminarEleccion() {
    // Hasta "Aceptar" nada toca el archivo: se guarda lo que el diálogo muestra.
    if (result() != QDialog::Accepted) return;
    // There are three cases. A new pick is copied over the saved file. No pick with nothing shown,
    // after Quitar, deletes the saved file. No pick with the saved image still shown leaves the
    // file as it is.
    if (!ArchivoElegido.isEmpty())
        GuardarElegido();
    else if (!HayMembrete)
        BorrarGuardado();
}

void TfmConfig::GuardarElegido() {
    const QString destino = ArchivoMembrete();
    // The destination folder is created first, in case it doesn't exist yet.
    QDir().mkpath(QFileInfo(destino).absolutePath());
    try {
        // The whole chosen file is read into memory and written to the destination. Any exception
        // is reported after the dialog has already closed.
        EscribirArchivoSeguro(destino, LeerArchivoEntero(ArchivoElegido));
    } catch (const std::exception& e) {
        InformarError(QStringLiteral("No se pudo guardar el membrete:\r"), e);
    }
}

void TfmConfig::BorrarGuardado() {
    QFile guardado(ArchivoMembrete());
    // A file that doesn't exist counts as removed. Only a failed remove is reported, with the file
    // name and the error text.
    if (!guardado.exists() || guardado.remove()) return;
    InformarError(QStringLiteral("No se pudo quitar el membrete."),
                  QStringLiteral("%1: %2").arg(guardado.fileName(), guardado.errorString()));
}

void TfmConfig::MostrarImagen(const QString& archivo) {
    QPixmap imagen(archivo);
    imMembrete->setPixmap(imagen);
    imMembrete->setVisible(true);
    // HayMembrete is set by this call, not by whether the pixmap actually loaded.
    HayMembrete = true;
}

void TfmConfig::acSeleccionarExecute() {
    const QString archivo = DialogosArchivoActuales().AbrirArchivo(
        this, QStringLiteral("Elegir imagen"), QStringLiteral("Archivos JPG (*.jpg)"));
    // An empty name means the file dialog was cancelled; the previous pick stays.
    if (archivo.isEmpty()) return;
    // El membrete se inserta en los documentos como JPEG: otra cosa no sirve.
    if (!EsJpeg(archivo)) {
        MensajeError(QStringLiteral("El archivo elegido no es una imagen JPG."));
        return;
    }
    // Only a JPEG replaces ArchivoElegido. A rejected file leaves the previous pick and preview
    // unchanged.
    ArchivoElegido = archivo;
    MostrarImagen(archivo);
    acQuitarMembreteUpdate();
}

void TfmConfig::acQuitarMembreteExecute() {
    // Removing also drops any pending pick, so Aceptar after this deletes the saved file. The
    // preview is hidden, not cleared.
    ArchivoElegido.clear();
    HayMembrete = false;
    imMembrete->setVisible(false);
    acQuitarMembreteUpdate();
}

// Quitar is usable only while an image is shown.
void TfmConfig::acQuitarMembreteUpdate() { acQuitarMembrete->setEnabled(HayMembrete); }
