/*
 * Loads images from under the program folder into labels, and shrinks a label's picture to fit its
 * frame.
 */
#include "componentes/plataforma/cargarImagen.h"

#include <QLabel>
#include <QPixmap>

#include "core/errores.h"
#include "core/funciones.h"

void CargarImagen(QLabel* imagen, const QString& archivo, const QString& subcarpeta) {
    // The parts are joined as plain strings, with no separator added between them.
    const QString ruta = DirectorioAplicacion() + subcarpeta + archivo;
    QPixmap dibujo;
    if (!dibujo.load(ruta)) {
        throw ErrorAplicacion(QStringLiteral("No se puede abrir la imagen %1").arg(ruta));
    }
    imagen->setPixmap(dibujo);
}

void EncajarImagen(QLabel* imagen) {
    const QPixmap dibujo = imagen->pixmap();
    const QSize marco = imagen->contentsRect().size();
    if (dibujo.isNull() || marco.isEmpty()) return;
    // A picture that already fits is left untouched; a 400x200 picture in a 100x100 frame becomes
    // 100x50.
    if (dibujo.width() <= marco.width() && dibujo.height() <= marco.height()) return;
    imagen->setPixmap(dibujo.scaled(marco, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
