/*
 * Paints a small copy animation with two folders at the bottom corners. While the timer runs, a
 * sheet hops along an arc from the left folder to the right. The 60 ms timer moves cuadro_ through
 * 0..kCuadros-1 and repaints. Iniciar restarts at frame 0, and Detener parks on the stop frame,
 * where only the folders are drawn.
 */
#include "ventanas/sincronizador/animacionCopia.h"

#include <QPainter>
#include <QPainterPath>

namespace {

void Carpeta(QPainter& p, const QPointF& origen) {
    // The folder outline spans x 0..28 and y 2..30 from the origin, with a tab on the top edge, so
    // placing the origin at base - 30 sets its bottom on base.
    p.setPen(QPen(QColor(0x8a, 0x6d, 0x1e), 1));
    p.setBrush(QColor(0xf2, 0xc9, 0x4c));
    QPainterPath carpeta;
    carpeta.moveTo(origen + QPointF(0, 6));
    carpeta.lineTo(origen + QPointF(12, 6));
    carpeta.lineTo(origen + QPointF(15, 2));
    carpeta.lineTo(origen + QPointF(28, 2));
    carpeta.lineTo(origen + QPointF(28, 30));
    carpeta.lineTo(origen + QPointF(0, 30));
    carpeta.closeSubpath();
    p.drawPath(carpeta);
}

void Hoja(QPainter& p, const QPointF& centro) {
    p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(centro - QPointF(6, 8), QSizeF(12, 16)));
    p.setPen(QPen(QColor(0x4a, 0x78, 0xc8), 1));
    for (int renglon = 0; renglon < 3; ++renglon)
        p.drawLine(centro + QPointF(-3, -3 + 3 * renglon), centro + QPointF(3, -3 + 3 * renglon));
}

}  // namespace

AnimacionCopia::AnimacionCopia(QWidget* padre) : QWidget(padre) {
    reloj_.setInterval(60);
    connect(&reloj_, &QTimer::timeout, this, [this] {
        cuadro_ = (cuadro_ + 1) % kCuadros;
        update();
    });
}

void AnimacionCopia::Iniciar() {
    cuadro_ = 0;
    reloj_.start();
    update();
}

void AnimacionCopia::Detener() {
    reloj_.stop();
    cuadro_ = kCuadroParada;
    update();
}

void AnimacionCopia::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The folders take x 30..58 and width-58..width-30, the same margin on each side.
    const qreal izquierda = 30, derecha = width() - 58.0, base = height() - 14.0;
    Carpeta(p, QPointF(izquierda, base - 30));
    Carpeta(p, QPointF(derecha, base - 30));
    if (cuadro_ == kCuadroParada) return;
    // La hoja sigue un arco de una carpeta a la otra.
    const qreal t = qreal(cuadro_) / (kCuadros - 2);
    const qreal x = izquierda + 14 + t * (derecha - izquierda);
    // A parabola peaking at t = 0.5. With height 60, base is 46, so the sheet starts at y 26 and
    // rises to 26 - 12.8 = 13.2.
    const qreal y = base - 20 - 4 * (base - 30) * t * (1 - t) * 0.8;
    Hoja(p, QPointF(x, y));
}
