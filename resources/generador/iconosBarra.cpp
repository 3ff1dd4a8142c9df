/*
 * Paints each toolbar icon as vector shapes on a 32 × 32 image filled with the bar background, and
 * pairs it with the .bmp name it is saved under. IconosBarra walks a fixed table of names and
 * drawing functions, and Pintar gives each function a fresh antialiased painter. Composite icons
 * call smaller helpers in sequence, so shapes drawn later cover earlier ones.
 */
#include "iconosBarra.h"

#include <QRadialGradient>
#include <cmath>

#include "componentes/plataforma/trazos.h"
#include "fuenteDibujos.h"

// Los iconos de la barra se dibujan directamente en pixeles, sobre 32 × 32.
namespace {
const QColor kPapel(Qt::white);
const QColor kAmarillo(0xf2, 0xb0, 0x2e);
const QColor kCarton(0xd2, 0xa0, 0x5a);
const QColor kLadrillo(0xc8, 0x5a, 0x32);
const QColor kCeleste(0x8e, 0xbc, 0xe6);

// Text is bold in the drawing font and centered in its box. If the font is substituted, the glyph
// may not fit the box.
void Texto(QPainter& p, const QRectF& caja, const QString& texto, int pixeles,
           const QColor& color) {
    p.setFont(FuenteDibujos(pixeles, true));
    p.setPen(color);
    p.drawText(caja, Qt::AlignCenter, texto);
}

// Hoja con el ángulo superior derecho doblado.
void Hoja(QPainter& p, const QRectF& r, qreal doblez) {
    // The outline cuts the top-right corner by doblez on both axes, and a grey triangle fills the
    // fold. For Hoja(p, {5, 2, 19, 27}, 5), x1 is 24, so the cut runs from (19, 2) to (24, 7).
    const qreal x0 = r.left(), y0 = r.top(), x1 = r.right(), y1 = r.bottom();
    Rellenar(p, Poligono({{x0, y0}, {x1 - doblez, y0}, {x1, y0 + doblez}, {x1, y1}, {x0, y1}}),
             kPapel);
    Rellenar(p, Poligono({{x1 - doblez, y0}, {x1 - doblez, y0 + doblez}, {x1, y0 + doblez}}),
             QColor(0xdd, 0xdd, 0xdd));
}

void Precios(QPainter& p) {
    Hoja(p, {5, 2, 19, 27}, 5);
    Renglones(p, 8, 21, {10, 13, 16, 19}, 1.2);
    // save and restore keep the translate and rotate local. The tag is drawn in its own
    // coordinates around (18, 22) and tilted 35 degrees counterclockwise.
    p.save();
    p.translate(18, 22);
    p.rotate(-35);
    // The tag's point faces left, with its tip at (-5, 0); the hole at (-1.8, 0) sits just inside
    // that tip.
    Rellenar(p, Poligono({{-5, 0}, {0, -6}, {11, -6}, {11, 6}, {0, 6}}), kAmarillo);
    p.setPen(Pluma(kAmarillo.darker(170), 0.8));
    p.setBrush(kPapel);
    p.drawEllipse(QPointF(-1.8, 0), 1.3, 1.3);
    Texto(p, QRectF(0, -6, 11, 12), QStringLiteral("$"), 11, QColor(0x1e, 0x6a, 0x2c));
    p.restore();
}

// Builds a star with 2 × puntas vertices that alternate between the outer and inner radius, spaced
// π / puntas apart. Angle 0 points straight up because x uses sin and y uses -cos. With 12 points,
// the vertices are 15° apart and the tips fall every 30°.
void Estallido(QPainter& p, QPointF centro, qreal exterior, qreal interior, int puntas,
               const QColor& color) {
    QList<QPointF> vertices;
    for (int i = 0; i < puntas * 2; ++i) {
        const qreal r = i % 2 == 0 ? exterior : interior;
        const qreal angulo = i * M_PI / puntas;
        vertices << centro + QPointF(r * std::sin(angulo), -r * std::cos(angulo));
    }
    Rellenar(p, Poligono(vertices), color);
}

void Ofertas(QPainter& p) {
    Rellenar(p, Rectangulo({3, 2, 21, 25}), QColor(0xff, 0xf6, 0xd0));
    p.setPen(Qt::NoPen);
    p.setBrush(kAzul);
    p.drawRect(QRectF(3.5, 2.5, 20, 5));
    Renglones(p, 6, 14, {12, 15, 18, 21}, 1.2);
    // The burst is drawn after the card and lines so it covers the lower-right corner; the white %
    // is centered on it.
    Estallido(p, {20, 19}, 11.5, 8.5, 12, kRojo);
    Texto(p, QRectF(12, 11, 16, 16), QStringLiteral("%"), 12, Qt::white);
}

void Carro(QPainter& p) {
    Rellenar(p, Poligono({{6, 9}, {30, 9}, {27, 23}, {8.5, 23}}), kCeleste);
    QPainterPath rejilla = Linea({14, 9}, {14.5, 23});
    rejilla.addPath(Linea({22, 9}, {21, 23}));
    rejilla.addPath(Linea({7.3, 16}, {28.5, 16}));
    Trazar(p, rejilla, kGrisOscuro, 0.9);
    QPainterPath manija(QPointF(1.5, 4));
    manija.lineTo(5, 4);
    manija.lineTo(9.5, 26);
    manija.lineTo(27, 26);
    Trazar(p, manija, kGrisOscuro, 2);
    p.setBrush(kGrisOscuro);
    p.drawEllipse(QPointF(12, 29), 2.2, 2.2);
    p.drawEllipse(QPointF(25, 29), 2.2, 2.2);
}

void Compras(QPainter& p) {
    // The boxes are painted before Carro, so the cart basket covers their lower parts.
    Rellenar(p, Rectangulo({8, 3, 10, 8}), kCarton);
    Rellenar(p, Rectangulo({17, 1, 10, 10}), kCarton.darker(112));
    Trazar(p, Linea({22, 1.5}, {22, 5}), kPapel, 1.2);
    Carro(p);
}

void Calculadora(QPainter& p) {
    // The calculator sits in the lower right, over the clipboard. Its 3 × 3 keys step 3.2 across
    // and 2.8 down, so the last column starts at 25.4 and ends at 27.6, inside the 19–28 display
    // width. The bottom-right key is amber.
    Rellenar(p, Rectangulo({17, 13, 13, 17}, 1.5), kGrisOscuro);
    Rellenar(p, Rectangulo({19, 15, 9, 4}), QColor(0xb8, 0xe0, 0xa0), 0.6);
    p.setPen(Qt::NoPen);
    for (int fila = 0; fila < 3; ++fila) {
        for (int columna = 0; columna < 3; ++columna) {
            p.setBrush(fila == 2 && columna == 2 ? kAmarillo : QColor(0xe0, 0xe4, 0xea));
            p.drawRect(QRectF(19 + columna * 3.2, 21 + fila * 2.8, 2.2, 1.8));
        }
    }
}

void Presupuestos(QPainter& p) {
    Rellenar(p, Rectangulo({4, 3, 20, 27}, 2), kMadera);
    Rellenar(p, Rectangulo({6.5, 6.5, 15, 21}), kPapel, 0.8);
    Renglones(p, 9, 19, {11, 14, 17, 20, 23}, 1.2);
    // The clip is drawn after the paper so it overlaps the top edge of the sheet.
    Rellenar(p, Rectangulo({9, 1.5, 10, 5}, 1.5), QColor(0xb8, 0xbe, 0xc8));
    Calculadora(p);
}

void Sobre(QPainter& p) {
    Rellenar(p, Rectangulo({2, 6, 25, 19}), QColor(0xff, 0xf1, 0xc8));
    QPainterPath pliegues(QPointF(2.5, 6.5));
    pliegues.lineTo(14.5, 16);
    pliegues.lineTo(26.5, 6.5);
    pliegues.addPath(Linea({2.5, 24.5}, {11, 14}));
    pliegues.addPath(Linea({26.5, 24.5}, {18, 14}));
    Trazar(p, pliegues, QColor(0xa8, 0x84, 0x3c), 1.2);
}

void Pedidos(QPainter& p) {
    Sobre(p);
    // The arrow is drawn after the envelope so it stands in front of it.
    Rellenar(p,
             Poligono({{13, 19.5},
                       {21.5, 19.5},
                       {21.5, 15},
                       {30.5, 23},
                       {21.5, 31},
                       {21.5, 26.5},
                       {13, 26.5}}),
             kVerde);
}

void Libro(QPainter& p) {
    Rellenar(p, Rectangulo({11, 2, 19, 22}, 1), QColor(0xe4, 0xf2, 0xdc));
    p.setPen(Qt::NoPen);
    p.setBrush(kVerde);
    p.drawRect(QRectF(11.5, 2.5, 18, 4));
    Renglones(p, 18, 28, {10, 13, 16, 19}, 1.1);
    Trazar(p, Linea({24, 7}, {24, 23}), kVerde.darker(130), 0.8);
}

void Persona(QPainter& p) {
    Rellenar(p, Rectangulo({1.5, 17, 19, 13.5}, 6), kAzul);
    Rellenar(p, Rectangulo({8, 13, 6, 6}), QColor(0xf2, 0xc4, 0x9a), 0.8);
    p.setPen(Pluma(QColor(0xf2, 0xc4, 0x9a).darker(150), 0.8));
    p.setBrush(QColor(0xf2, 0xc4, 0x9a));
    p.drawEllipse(QPointF(11, 10), 6, 6);
    Trazar(p, Linea({8, 17.5}, {11, 21}), Qt::white, 1.2);
    Trazar(p, Linea({14, 17.5}, {11, 21}), Qt::white, 1.2);
}

void Monedas(QPainter& p) {
    const QColor oro(0xf2, 0xc2, 0x2e);
    // Coins are drawn from the bottom, y = 28, upward, so each higher coin covers the one below it
    // and forms a stack.
    for (qreal y : {28.0, 25.0, 22.0}) {
        Rellenar(p, Rectangulo({19.5, y - 1.5, 11, 3.5}, 1.5), oro.darker(115), 0.8);
        p.setPen(Pluma(oro.darker(170), 0.8));
        p.setBrush(oro);
        p.drawEllipse(QPointF(25, y - 1.5), 5.5, 1.8);
    }
}

void ClientesCC(QPainter& p) {
    // Layer order: the book first, then the person over its left side, then the coins on top.
    Libro(p);
    Persona(p);
    Monedas(p);
}

void Sitio(QPainter& p) {
    // The gradient center is offset to (12, 11) from the globe center (16, 16), which places the
    // highlight toward the upper left.
    QRadialGradient brillo(QPointF(12, 11), 18);
    brillo.setColorAt(0, QColor(0x8c, 0xcc, 0xf8));
    brillo.setColorAt(1, QColor(0x1e, 0x5a, 0xb4));
    p.setPen(Pluma(QColor(0x1a, 0x3f, 0x7a), 1.2));
    p.setBrush(brillo);
    p.drawEllipse(QPointF(16, 16), 13.5, 13.5);
    QPainterPath grilla = Linea({16, 2.5}, {16, 29.5});
    // The narrow ellipse draws the meridians; the straight lines draw the equator and two
    // parallels.
    grilla.addEllipse(QPointF(16, 16), 6.5, 13.5);
    grilla.addPath(Linea({2.5, 16}, {29.5, 16}));
    grilla.addPath(Linea({4.2, 9.5}, {27.8, 9.5}));
    grilla.addPath(Linea({4.2, 22.5}, {27.8, 22.5}));
    // The grid is white with alpha 200, so a little of the globe's blue shows through.
    Trazar(p, grilla, QColor(255, 255, 255, 200), 1);
}

void Salir(QPainter& p) {
    Rellenar(p, Rectangulo({3, 2, 22, 28}), QColor(0x6e, 0x6e, 0x74));
    Rellenar(p, Rectangulo({5.5, 4.5, 17, 25.5}), QColor(0x2a, 0x2a, 0x30), 0.6);
    // The open door is a lighter quadrilateral hinged on the left edge of the dark doorway, and
    // the knob is drawn on it.
    Rellenar(p, Poligono({{5.5, 4.5}, {14, 7}, {14, 27.5}, {5.5, 30}}), kMadera, 0.8);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf2, 0xc2, 0x2e));
    p.drawEllipse(QPointF(12, 17.5), 1.1, 1.1);
    Rellenar(p,
             Poligono({{13, 13.5},
                       {21.5, 13.5},
                       {21.5, 8.5},
                       {30.5, 16.5},
                       {21.5, 24.5},
                       {21.5, 19.5},
                       {13, 19.5}}),
             kRojo);
}

// Clips to the pile rectangle, shifts every odd row left by half a brick and alternates two tones
// like a checkerboard. The outline is drawn after restore so the clip does not cut it. In Acopios,
// rows start at y = 5, 10, 15 and 20; row 1 starts at x = -2, giving bricks at -2, 7, 16 and 25,
// each clipped to the pile.
void Ladrillos(QPainter& p, const QRectF& pila, qreal alto, qreal largo) {
    p.save();
    p.setClipRect(pila);
    int fila = 0;
    for (qreal y = pila.top(); y < pila.bottom(); y += alto, ++fila) {
        const qreal desfase = fila % 2 == 0 ? 0 : largo / 2;
        int columna = 0;
        for (qreal x = pila.left() - desfase; x < pila.right(); x += largo, ++columna) {
            const QColor tono = (fila + columna) % 2 == 0 ? kLadrillo : kLadrillo.lighter(115);
            Rellenar(p, Rectangulo({x, y, largo, alto}), tono, 0.9);
        }
    }
    p.restore();
    Trazar(p, Rectangulo(pila), kLadrillo.darker(170), 1);
}

void Acopios(QPainter& p) {
    const QColor tabla(0xc8, 0x96, 0x5a);
    Ladrillos(p, {2.5, 5, 27, 20}, 5, 9);
    Rellenar(p, Rectangulo({1.5, 25, 29, 2.5}), tabla, 0.8);
    for (qreal x : {2.5, 14.0, 25.5})
        Rellenar(p, Rectangulo({x, 27.5, 4, 2.5}), tabla.darker(120), 0.8);
}

QImage Pintar(Dibujo dibujo) {
    // Format_RGB32 has no alpha, so every icon is opaque over kFondoBarra.
    QImage imagen(32, 32, QImage::Format_RGB32);
    imagen.fill(kFondoBarra);
    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    dibujo(p);
    return imagen;
}
}  // namespace

QList<IconoBarra> IconosBarra() {
    // The table's order is the order of the returned list.
    const std::pair<const char*, Dibujo> dibujos[] = {
        {"precios.bmp", Precios}, {"ofertas.bmp", Ofertas},
        {"compras.bmp", Compras}, {"presupuestos.bmp", Presupuestos},
        {"pedidos.bmp", Pedidos}, {"clientes_cc.bmp", ClientesCC},
        {"site.bmp", Sitio},      {"salir.bmp", Salir},
        {"acopios.bmp", Acopios}};
    QList<IconoBarra> iconos;
    for (const auto& [archivo, dibujo] : dibujos)
        iconos.append({QString::fromLatin1(archivo), Pintar(dibujo)});
    return iconos;
}
