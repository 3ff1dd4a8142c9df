/*
 * Draws both icon lists as vector paths on the 16-unit grid from trazos. Each drawing function
 * paints one figure. Icono renders a figure into a transparent square pixmap of the requested
 * side, and Dibujar turns an ordered list of figures into icons. Combined icons are lambdas that
 * lay a badge over a figure through ConInsignia. Each public list is built on its first call and
 * kept for the rest of the program.
 */
#include "componentes/plataforma/listasImagenes.h"

#include <QPixmap>
#include <QtMath>
#include <cmath>
#include <initializer_list>

#include "componentes/plataforma/trazos.h"

namespace {
void Tilde(QPainter& p) {
    QPainterPath tilde(QPointF(2.5, 8.5));
    tilde.lineTo(6.3, 12.3);
    tilde.lineTo(13.5, 4);
    TrazoRealzado(p, tilde, kVerde, 2.4);
}

// Both diagonals share one path, so TrazoRealzado draws the dark outline of both before the colour
// layer, and no outline cuts through the crossing.
void Aspa(QPainter& p, const QColor& color) {
    QPainterPath aspa = Linea({3.5, 3.5}, {12.5, 12.5});
    aspa.addPath(Linea({12.5, 3.5}, {3.5, 12.5}));
    TrazoRealzado(p, aspa, color, 2.6);
}

void AspaRoja(QPainter& p) { Aspa(p, kRojo); }
void AspaAzul(QPainter& p) { Aspa(p, kAzul); }

void Menos(QPainter& p) { TrazoRealzado(p, Linea({3, 8}, {13, 8}), kRojo, 3); }

void Mas(QPainter& p) {
    QPainterPath mas = Linea({3, 8}, {13, 8});
    mas.addPath(Linea({8, 3}, {8, 13}));
    TrazoRealzado(p, mas, kRojo, 3);
}

// A right-pointing arrow with seven vertices: the shaft runs from x 1.5 to 8 between y 5.8 and
// 10.2, and the head reaches its tip at (14.5, 8). It is symmetric about y = 8, so it can be
// turned around the grid centre.
QPainterPath FlechaDerecha() {
    return Poligono({{1.5, 5.8}, {8, 5.8}, {8, 2}, {14.5, 8}, {8, 14}, {8, 10.2}, {1.5, 10.2}});
}

void FlechaVerde(QPainter& p) { Rellenar(p, FlechaDerecha(), kVerde); }
void FlechaAzul(QPainter& p) { Rellenar(p, FlechaDerecha(), kAzul); }

// Rotating by -90° around the grid centre (8, 8) turns the right-pointing arrow upward. The
// save/restore pair keeps the rotation out of later drawings.
void FlechaArriba(QPainter& p) {
    p.save();
    p.translate(8, 8);
    p.rotate(-90);
    p.translate(-8, -8);
    Rellenar(p, FlechaDerecha(), kRojo);
    p.restore();
}

// A white page with a folded top-right corner. The corner triangle is painted grey over the page,
// and then four ruled lines are added.
void Pagina(QPainter& p) {
    Rellenar(p, Poligono({{2.5, 1}, {9.5, 1}, {13, 4.5}, {13, 15}, {2.5, 15}}), Qt::white);
    Rellenar(p, Poligono({{9.5, 1}, {9.5, 4.5}, {13, 4.5}}), QColor(0xdd, 0xdd, 0xdd));
    Renglones(p, 4.5, 11, {6.5, 8.5, 10.5, 12.5});
}

// The handle is drawn first so the lens covers its inner end. drawArc takes sixteenths of a
// degree, so the white gloss starts at 100° and sweeps 70° counterclockwise from three o'clock.
void Lupa(QPainter& p) {
    Trazar(p, Linea({10, 10}, {14.2, 14.2}), QColor(0x5a, 0x3a, 0x1e), 3.2);
    p.setPen(Pluma(kGrisOscuro, 1.8));
    p.setBrush(QColor(0xcc, 0xe6, 0xff));
    p.drawEllipse(QPointF(6.5, 6.5), 4.6, 4.6);
    p.setPen(Pluma(Qt::white, 1.1));
    p.drawArc(QRectF(3.8, 3.8, 5.4, 5.4), 100 * 16, 70 * 16);
}

// Three rows of four day cells at a pitch of 2.8 by 2.4, spanning x 3 to 13.2. Only the cell in
// row 1, column 2 is red.
void CuadrosDelMes(QPainter& p) {
    p.setPen(Qt::NoPen);
    for (int fila = 0; fila < 3; ++fila) {
        for (int columna = 0; columna < 4; ++columna) {
            p.setBrush(fila == 1 && columna == 2 ? kRojo : kGrisLineas);
            p.drawRect(QRectF(3 + columna * 2.8, 7.5 + fila * 2.4, 1.8, 1.5));
        }
    }
}

// The binder rings go last. They run from y 1 to 4.4, so they overlap the red header that starts
// at 2.5.
void Calendario(QPainter& p) {
    Rellenar(p, Rectangulo({1.5, 2.5, 13, 12.5}), Qt::white);
    Rellenar(p, Rectangulo({1.5, 2.5, 13, 3.5}), kRojo);
    CuadrosDelMes(p);
    Rellenar(p, Rectangulo({4, 1, 1.4, 3.4}, 0.6), kGrisOscuro, 0.5);
    Rellenar(p, Rectangulo({10.6, 1, 1.4, 3.4}, 0.6), kGrisOscuro, 0.5);
}

// The hands form one path: out to (8, 4), back to the centre, then out to (10.8, 9.8). Both hands
// share one stroke.
void Reloj(QPainter& p) {
    p.setPen(Pluma(kAzul, 1.5));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(8, 8), 6.6, 6.6);
    QPainterPath marcas = Linea({8, 2.6}, {8, 3.6});
    marcas.addPath(Linea({8, 12.4}, {8, 13.4}));
    marcas.addPath(Linea({2.6, 8}, {3.6, 8}));
    marcas.addPath(Linea({12.4, 8}, {13.4, 8}));
    Trazar(p, marcas, kGrisOscuro, 0.9);
    QPainterPath agujas = Linea({8, 8}, {8, 4});
    agujas.lineTo(8, 8);
    agujas.lineTo(10.8, 9.8);
    Trazar(p, agujas, Qt::black, 1.3);
}

void Impresora(QPainter& p) {
    Rellenar(p, Rectangulo({4, 1.5, 8, 5}), Qt::white);
    Rellenar(p, Rectangulo({1, 5.5, 14, 6.5}, 1.2), QColor(0xa8, 0xae, 0xb8));
    Rellenar(p, Rectangulo({3.5, 9.5, 9, 5}), Qt::white);
    Renglones(p, 5, 11, {11.5, 13});
    p.setPen(Qt::NoPen);
    p.setBrush(kVerde);
    p.drawEllipse(QPointF(12.6, 7.6), 0.8, 0.8);
}

void Sobre(QPainter& p) {
    Rellenar(p, Rectangulo({1, 3.5, 14, 9}), QColor(0xff, 0xf1, 0xc8));
    QPainterPath pliegues(QPointF(1.5, 4));
    pliegues.lineTo(8, 9.2);
    pliegues.lineTo(14.5, 4);
    pliegues.addPath(Linea({1.5, 12}, {6.2, 7.8}));
    pliegues.addPath(Linea({14.5, 12}, {9.8, 7.8}));
    Trazar(p, pliegues, QColor(0xa8, 0x84, 0x3c), 0.9);
}

void Disquete(QPainter& p) {
    const QColor azul(0x2f, 0x62, 0xb8);
    Rellenar(p, Poligono({{1.5, 1.5}, {12.5, 1.5}, {14.5, 3.5}, {14.5, 14.5}, {1.5, 14.5}}), azul);
    Rellenar(p, Rectangulo({4.5, 1.5, 7, 4.8}), QColor(0xd8, 0xdc, 0xe2), 0.8);
    p.setPen(Qt::NoPen);
    p.setBrush(azul);
    p.drawRect(QRectF(8.8, 2.4, 1.6, 3));
    Rellenar(p, Rectangulo({3.5, 8.5, 9, 6}), Qt::white, 0.8);
    Renglones(p, 5, 11, {10.5, 12.5});
}

void Puerta(QPainter& p) {
    Rellenar(p, Rectangulo({2.5, 0.8, 11, 14.7}), QColor(0x6e, 0x6e, 0x74));
    Rellenar(p, Rectangulo({3.8, 2, 8.4, 13.5}), kMadera);
    p.setPen(Pluma(kMadera.darker(140), 0.8));
    p.setBrush(kMadera.lighter(120));
    p.drawRect(QRectF(5.2, 3.4, 4.8, 4.4));
    p.drawRect(QRectF(5.2, 9.2, 4.8, 4.8));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf2, 0xc2, 0x2e));
    p.drawEllipse(QPointF(11.1, 8.5), 0.9, 0.9);
}

// The outline is drawn last so it covers the ends of the grid lines.
void Tabla(QPainter& p) {
    Rellenar(p, Rectangulo({1, 2, 14, 12}), Qt::white);
    p.setPen(Qt::NoPen);
    p.setBrush(kAzul);
    p.drawRect(QRectF(1, 2, 14, 3.2));
    QPainterPath grilla = Linea({1, 8.2}, {15, 8.2});
    grilla.addPath(Linea({1, 11.1}, {15, 11.1}));
    grilla.addPath(Linea({5.7, 2}, {5.7, 14}));
    grilla.addPath(Linea({10.3, 2}, {10.3, 14}));
    Trazar(p, grilla, kGrisLineas, 0.8);
    Trazar(p, Rectangulo({1, 2, 14, 12}), kAzul.darker(150), 1);
}

// Qt arc angles are degrees counterclockwise from three o'clock. With screen y pointing down, the
// radial direction at the end is (cos, -sin) and the direction of travel is (-sin, -cos). The head
// is a triangle that reaches 2.8 to each side of the arc's end and 3 ahead of it, so it points
// along a positive sweep.
void ArcoConPunta(QPainter& p, qreal inicio, qreal barrido) {
    const QRectF aro(3.2, 3.2, 9.6, 9.6);
    QPainterPath arco;
    arco.arcMoveTo(aro, inicio);
    arco.arcTo(aro, inicio, barrido);
    TrazoRealzado(p, arco, kVerde, 1.8);
    const qreal fin = qDegreesToRadians(inicio + barrido);
    const QPointF punta = arco.currentPosition();
    const QPointF radial(std::cos(fin), -std::sin(fin));
    const QPointF avance(-std::sin(fin), -std::cos(fin));
    Rellenar(p, Poligono({punta + radial * 2.8, punta + avance * 3, punta - radial * 2.8}), kVerde,
             0.8);
}

// Two 120° arcs, from 30° to 150° and from 210° to 330°, facing each other around the grid centre.
void FlechasCirculares(QPainter& p) {
    ArcoConPunta(p, 30, 120);
    ArcoConPunta(p, 210, 120);
}

// Eight vertices 45° apart, starting at the top and alternating between the full radius and 35% of
// it, which gives a four-pointed star.
void Estrella(QPainter& p, QPointF centro, qreal radio) {
    QList<QPointF> puntas;
    for (int i = 0; i < 8; ++i) {
        const qreal r = i % 2 == 0 ? radio : radio * 0.35;
        const qreal angulo = i * M_PI / 4;
        puntas << centro + QPointF(r * std::sin(angulo), -r * std::cos(angulo));
    }
    Rellenar(p, Poligono(puntas), QColor(0xff, 0xcc, 0x1e), 0.6);
}

void Varita(QPainter& p) {
    Trazar(p, Linea({2.5, 13.5}, {9.5, 6.5}), QColor(0x30, 0x30, 0x38), 2.4);
    Trazar(p, Linea({9.5, 6.5}, {11.5, 4.5}), kGrisOscuro, 2.4);
    Trazar(p, Linea({9.6, 6.4}, {11.5, 4.5}), Qt::white, 1.2);
    Estrella(p, {13.6, 8.4}, 2.4);
    Estrella(p, {7.6, 2.6}, 2.0);
    Estrella(p, {14.2, 2.2}, 1.5);
}

void Carrito(QPainter& p) {
    Rellenar(p, Poligono({{3.6, 4.2}, {15, 4.2}, {13.4, 9.6}, {4.9, 9.6}}),
             QColor(0x8e, 0xbc, 0xe6));
    QPainterPath rejilla = Linea({7.4, 4.2}, {7.8, 9.6});
    rejilla.addPath(Linea({11.2, 4.2}, {10.8, 9.6}));
    rejilla.addPath(Linea({4.3, 6.9}, {14.2, 6.9}));
    Trazar(p, rejilla, kGrisOscuro, 0.6);
    QPainterPath manija(QPointF(0.8, 2.2));
    manija.lineTo(3, 2.2);
    manija.lineTo(5.2, 11.6);
    manija.lineTo(13.5, 11.6);
    Trazar(p, manija, kGrisOscuro, 1.3);
    p.setBrush(kGrisOscuro);
    p.drawEllipse(QPointF(6.3, 13.8), 1.3, 1.3);
    p.drawEllipse(QPointF(12.3, 13.8), 1.3, 1.3);
}

// Solo aparece con insignia: va corrido a la izquierda para que la insignia no lo tape.
void Dinero(QPainter& p) {
    QPainterPath signo(QPointF(9.8, 4.6));
    signo.cubicTo(8.9, 2.8, 3.4, 2.7, 3.3, 5.4);
    signo.cubicTo(3.2, 8.0, 9.9, 7.8, 9.8, 10.6);
    signo.cubicTo(9.7, 13.4, 3.8, 13.3, 3.1, 11.3);
    signo.addPath(Linea({6.5, 1.2}, {6.5, 14.8}));
    TrazoRealzado(p, signo, QColor(0x1e, 0x8a, 0x34), 2.0);
}

void Escoba(QPainter& p) {
    Trazar(p, Linea({14.5, 1.5}, {8, 8}), kMadera, 1.6);
    Rellenar(p, Poligono({{6.8, 6.8}, {9.2, 9.2}, {5.9, 15.6}, {0.4, 10.1}}),
             QColor(0xe8, 0xb8, 0x4a), 0.8);
    QPainterPath pajas = Linea({7.4, 8.6}, {2.2, 12});
    pajas.addPath(Linea({8, 8.8}, {4, 13.8}));
    Trazar(p, pajas, QColor(0xa8, 0x78, 0x20), 0.6);
    Trazar(p, Linea({6.6, 6.6}, {9.4, 9.4}), kRojo, 1.5);
}

// The painter ends before the pixmap is wrapped in the icon, so the drawing is complete when the
// icon takes the pixmap.
QIcon Icono(int lado, Dibujo dibujo) {
    QPixmap imagen(lado, lado);
    imagen.fill(Qt::transparent);
    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    EnCaja(p, QRectF(0, 0, lado, lado), dibujo);
    p.end();
    return QIcon(imagen);
}

// Icons keep the order of dibujos, and that order is the index the actions use.
QList<QIcon> Dibujar(int lado, std::initializer_list<Dibujo> dibujos) {
    QList<QIcon> iconos;
    for (Dibujo dibujo : dibujos) iconos.append(Icono(lado, dibujo));
    return iconos;
}
}  // namespace

// A function-local static is built once, on the first call. Lambdas without captures convert to
// Dibujo, which lets badge combinations sit in the list beside plain drawings.
const QList<QIcon>& ilbotones() {
    static const QList<QIcon> lista = Dibujar(
        16, {Tilde, AspaRoja, Calendario, Reloj, FlechaArriba,
             [](QPainter& p) { ConInsignia(p, Pagina, Lupa); }, Impresora, Sobre, Menos, Disquete,
             Puerta, Tabla, [](QPainter& p) { ConInsignia(p, Pagina, FlechaVerde); },
             [](QPainter& p) { ConInsignia(p, Pagina, FlechasCirculares); }, Mas});
    return lista;
}

const QList<QIcon>& ilBarra() {
    static const QList<QIcon> lista =
        Dibujar(20, {AspaAzul, Lupa, Varita, [](QPainter& p) { ConInsignia(p, Carrito, Lupa); },
                     [](QPainter& p) { ConInsignia(p, Carrito, AspaRoja); }, Sobre, Disquete,
                     Impresora, Escoba, [](QPainter& p) { ConInsignia(p, Carrito, FlechaVerde); },
                     FlechasCirculares, [](QPainter& p) { ConInsignia(p, Dinero, AspaRoja); },
                     [](QPainter& p) { ConInsignia(p, Dinero, FlechaAzul); },
                     [](QPainter& p) { ConInsignia(p, Dinero, Lupa); }});
    return lista;
}
