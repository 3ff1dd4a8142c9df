/*
 * Drawing primitives shared by the icon code: builders for polygon, rectangle and line paths, and
 * helpers that fill or stroke with round-capped pens. Every drawing is laid out on a 16-unit grid
 * that EnCaja scales to any box.
 */
#include "componentes/plataforma/trazos.h"

namespace {
constexpr qreal kGrilla = 16.0;
}

QPen Pluma(const QColor& color, qreal ancho) {
    return QPen(color, ancho, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QPainterPath Poligono(const QList<QPointF>& puntos) {
    QPainterPath forma;
    forma.addPolygon(QPolygonF(puntos));
    forma.closeSubpath();
    return forma;
}

QPainterPath Rectangulo(const QRectF& rect, qreal radio) {
    QPainterPath forma;
    forma.addRoundedRect(rect, radio, radio);
    return forma;
}

QPainterPath Linea(QPointF desde, QPointF hasta) {
    QPainterPath linea(desde);
    linea.lineTo(hasta);
    return linea;
}

void Rellenar(QPainter& p, const QPainterPath& forma, const QColor& relleno, qreal borde) {
    p.setPen(Pluma(relleno.darker(170), borde));
    p.setBrush(relleno);
    p.drawPath(forma);
}

void Trazar(QPainter& p, const QPainterPath& linea, const QColor& color, qreal ancho) {
    p.setPen(Pluma(color, ancho));
    p.setBrush(Qt::NoBrush);
    p.drawPath(linea);
}

void TrazoRealzado(QPainter& p, const QPainterPath& linea, const QColor& color, qreal ancho) {
    // The outline is 1.2 wider and drawn first, so 0.6 of the darker colour shows on each side of
    // the colour stroke.
    Trazar(p, linea, color.darker(160), ancho + 1.2);
    Trazar(p, linea, color, ancho);
}

void Renglones(QPainter& p, qreal x0, qreal x1, std::initializer_list<qreal> alturas, qreal ancho) {
    QPainterPath renglones;
    for (qreal y : alturas) renglones.addPath(Linea({x0, y}, {x1, y}));
    Trazar(p, renglones, kGrisLineas, ancho);
}

void EnCaja(QPainter& p, const QRectF& caja, Dibujo dibujo) {
    p.save();
    p.translate(caja.topLeft());
    // A 20-pixel box makes each grid unit 1.25 pixels. The save/restore pair keeps the transform
    // local.
    p.scale(caja.width() / kGrilla, caja.height() / kGrilla);
    dibujo(p);
    p.restore();
}

void ConInsignia(QPainter& p, Dibujo figura, Dibujo insignia) {
    figura(p);
    // The badge shrinks the whole grid into the bottom-right square from 6.5 to 16, a factor of
    // 9.5/16.
    EnCaja(p, QRectF(6.5, 6.5, 9.5, 9.5), insignia);
}
