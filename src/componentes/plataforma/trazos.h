#pragma once
#include <QColor>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <initializer_list>

// Pinceles y formas comunes a todos los dibujos del programa (listas de imágenes, iconos de
// la barra principal, banner). Los dibujos chicos trabajan sobre una grilla de 16 × 16
// unidades y EnCaja los lleva al tamaño pedido.
using Dibujo = void (*)(QPainter&);

inline const QColor kVerde(0x2e, 0xa0, 0x3c);
inline const QColor kRojo(0xdc, 0x2a, 0x2a);
inline const QColor kAzul(0x2a, 0x64, 0xd0);
inline const QColor kGrisOscuro(0x4a, 0x4e, 0x58);
inline const QColor kGrisLineas(0x86, 0x98, 0xb4);
inline const QColor kMadera(0xa8, 0x64, 0x2c);

QPen Pluma(const QColor& color, qreal ancho);
QPainterPath Poligono(const QList<QPointF>& puntos);
QPainterPath Rectangulo(const QRectF& rect, qreal radio = 0);
QPainterPath Linea(QPointF desde, QPointF hasta);

// Relleno con un borde del mismo color más oscuro.
void Rellenar(QPainter& p, const QPainterPath& forma, const QColor& relleno, qreal borde = 1.0);
void Trazar(QPainter& p, const QPainterPath& linea, const QColor& color, qreal ancho);
// Trazo grueso con un contorno más oscuro, para que se lea sobre cualquier fondo.
void TrazoRealzado(QPainter& p, const QPainterPath& linea, const QColor& color, qreal ancho);
// Renglones horizontales de una hoja escrita, de x0 a x1.
void Renglones(QPainter& p, qreal x0, qreal x1, std::initializer_list<qreal> alturas,
               qreal ancho = 0.9);

// Dibuja en la caja un dibujo hecho sobre la grilla de 16 × 16.
void EnCaja(QPainter& p, const QRectF& caja, Dibujo dibujo);
// Figura principal con una insignia (lupa, cruz, flecha) en el ángulo inferior derecho.
void ConInsignia(QPainter& p, Dibujo figura, Dibujo insignia);
