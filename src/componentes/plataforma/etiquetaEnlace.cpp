/*
 * A label styled as a link that stores a destination and, on a left-button release, opens it
 * through the desktop service. It shows placeholder text and ignores clicks until FijarEnlace sets
 * a destination.
 */
#include "componentes/plataforma/etiquetaEnlace.h"

#include <QMouseEvent>

#include "core/plataforma.h"

EtiquetaEnlace::EtiquetaEnlace(QWidget* padre) : QLabel(padre) {
    setStyleSheet(
        QStringLiteral("color: blue; font-family: Verdana; font-weight: bold; "
                       "text-decoration: underline;"));
    setCursor(Qt::PointingHandCursor);
    setText(QStringLiteral("N/A"));
}

void EtiquetaEnlace::FijarEnlace(const QString& texto, const QString& destino) {
    setText(texto);
    destino_ = destino;
}

void EtiquetaEnlace::mouseReleaseEvent(QMouseEvent* evento) {
    // An empty destination is ignored. The base handler runs for every release, opened or not.
    if (evento->button() == Qt::LeftButton && !destino_.isEmpty()) {
        EscritorioActual().Abrir(destino_);
    }
    QLabel::mouseReleaseEvent(evento);
}
