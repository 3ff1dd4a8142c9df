/*
 * Paints the program's large pictures with QPainter: the brick-house mark, the wide banner, the
 * login picture and a sample letterhead. Each public function builds its own image, sets the same
 * render hints through PrepararPintor, and layers the same parts: a gradient background, a brick
 * wall faded in through a separate layer, the mark placed in a box with EnCaja, and the title
 * text. Font sizes come from FuenteQueEntra, which shrinks a starting size until the text fits a
 * given width. This keeps each layout inside its limits even if the font's metrics change.
 */
#include "portadas.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <functional>

#include "componentes/plataforma/trazos.h"
#include "fuenteDibujos.h"

namespace {
const QColor kNoche(0x22, 0x36, 0x4c);
const QColor kPizarra(0x3c, 0x5a, 0x78);
const QColor kNaranja(0xf2, 0x96, 0x1e);
const QColor kLadrillo(0xb8, 0x52, 0x2e);
const QColor kMortero(0xe0, 0xd4, 0xc0);
const QColor kTextoClaro(0xdd, 0xe6, 0xef);
const QString kTitulo = QStringLiteral("Tarvinex");
const QString kComercio = QStringLiteral(" E-Commerce");
const QString kRubro = QStringLiteral("Materiales para la Construcción");
const QString kDireccion = QStringLiteral(
    "Av. de los Constructores 1500 - (B1625) Escobar, Buenos Aires - "
    "Tel. (0348) 400-0000 - " TARVINEX_EMAIL_CONTACTO);

// Casa de ladrillos con techo a dos aguas, sobre la grilla de 16 × 16.
void Marca(QPainter& p) {
    // The house uses 16-unit coordinates. The wall is painted first so that the joints, the door
    // and the roof paint over it. The roof's eaves at y 8.4 overlap the wall top at 7.5, so no gap
    // shows.
    Rellenar(p, Rectangulo({2.5, 7.5, 11, 7.5}), kLadrillo, 0.5);
    QPainterPath juntas = Linea({2.8, 10}, {13.2, 10});
    juntas.addPath(Linea({2.8, 12.5}, {13.2, 12.5}));
    // Vertical joints alternate between courses: x 6 and 10 in the top and bottom courses, and 4,
    // 8 and 12 in the middle one. This gives the staggered bond.
    for (qreal x : {6.0, 10.0}) juntas.addPath(Linea({x, 7.8}, {x, 10}));
    for (qreal x : {4.0, 8.0, 12.0}) juntas.addPath(Linea({x, 10}, {x, 12.5}));
    for (qreal x : {6.0, 10.0}) juntas.addPath(Linea({x, 12.5}, {x, 14.7}));
    Trazar(p, juntas, kMortero, 0.45);
    Rellenar(p, Rectangulo({6.6, 10.8, 2.8, 4.2}), QColor(0x5a, 0x3a, 0x1e), 0.4);
    Rellenar(p, Poligono({{0.6, 8.4}, {8, 1.2}, {15.4, 8.4}}), kNaranja, 0.5);
}

QFont Fuente(int pixeles, bool negrita) { return FuenteDibujos(pixeles, negrita); }

// La letra más grande, hasta `pixeles`, con la que el texto entra en `ancho`.
QFont FuenteQueEntra(const QString& texto, int pixeles, bool negrita, qreal ancho) {
    QFont fuente = Fuente(pixeles, negrita);
    // Steps down one pixel at a time and stops at 8 pixels even if the text still does not fit.
    // For example, a 40-pixel title wider than 560 shrinks until its advance is at most 560.
    while (fuente.pixelSize() > 8 && QFontMetricsF(fuente).horizontalAdvance(texto) > ancho)
        fuente.setPixelSize(fuente.pixelSize() - 1);
    return fuente;
}

// Pared de ladrillos a soga que llena la zona; cada hilada mide `alto`.
void Pared(QPainter& p, const QRectF& zona, qreal alto) {
    // Each brick is 2.4 times the course height. With alto 15.5 in the banner, a brick is 37.2
    // wide.
    const qreal largo = alto * 2.4;
    p.save();
    // The clip stops the half brick that sticks out left on odd rows, and the last partial brick
    // of every row, from painting outside the zone.
    p.setClipRect(zona);
    p.setPen(Pluma(kMortero, alto * 0.14));
    int fila = 0;
    for (qreal y = zona.top(); y < zona.bottom(); y += alto, ++fila) {
        int columna = 0;
        // Odd rows start half a brick to the left of the zone, so their joints fall midway across
        // the bricks of the row above.
        for (qreal x = zona.left() - (fila % 2) * largo / 2; x < zona.right(); x += largo) {
            // Tonos salteados para que la pared no parezca una grilla.
            p.setBrush(kLadrillo.darker(92 + (fila * 7 + columna++ * 13) % 5 * 6));
            p.drawRect(QRectF(x, y, largo, alto));
        }
    }
    p.restore();
}

// Pinta en una capa aparte y la apoya sobre la imagen con la opacidad del degradado.
void Desvanecido(QPainter& p, const QSize& tamano, QLinearGradient opacidad,
                 const std::function<void(QPainter&)>& dibujo) {
    // Premultiplied alpha lets the DestinationIn step scale colour and alpha together by the
    // gradient's alpha.
    QImage capa(tamano, QImage::Format_ARGB32_Premultiplied);
    capa.fill(Qt::transparent);
    QPainter c(&capa);
    c.setRenderHint(QPainter::Antialiasing);
    dibujo(c);
    // DestinationIn keeps only what the drawing painted, multiplied by the gradient's alpha. It
    // runs on a separate layer because doing this on the target image would also erase its
    // background.
    c.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    c.fillRect(capa.rect(), opacidad);
    c.end();
    // The layer is drawn at the origin, so tamano must be the target image's size, which both
    // callers pass.
    p.drawImage(0, 0, capa);
}

// Alpha ramps from 0 at desde to maxima at hasta, and the gradient's default pad spread holds the
// end values beyond that segment. For example, maxima 0.85 gives alpha qRound(216.75) = 217.
QLinearGradient Opacidad(QPointF desde, QPointF hasta, qreal maxima) {
    QLinearGradient opacidad(desde, hasta);
    opacidad.setColorAt(0, QColor(0, 0, 0, 0));
    opacidad.setColorAt(1, QColor(0, 0, 0, qRound(255 * maxima)));
    return opacidad;
}

// Viga reticulada: dos cordones paralelos y diagonales en zigzag, en `tramos` tramos.
QPainterPath Reticulado(QPointF origen, QPointF largo, QPointF ancho, int tramos) {
    // largo and ancho are vectors, so the same code draws the vertical mast (largo pointing down)
    // and the horizontal jib (largo pointing right).
    QPainterPath viga = Linea(origen, origen + largo);
    viga.addPath(Linea(origen + ancho, origen + ancho + largo));
    QPainterPath zigzag(origen);
    for (int i = 1; i <= tramos; ++i)
        zigzag.lineTo(origen + largo * i / tramos + (i % 2 == 1 ? ancho : QPointF()));
    viga.addPath(zigzag);
    return viga;
}

// Grúa torre en silueta: mástil y pluma reticulados, tensores y una carga de ladrillos.
void Grua(QPainter& p, qreal mastil, qreal plumaDesde, qreal plumaHasta, qreal base) {
    const QColor color(255, 255, 255, 190);
    const qreal largoPluma = plumaHasta - plumaDesde;
    // The mast is 12 wide, centred on mastil, and runs from y 18 down to base. The jib chords sit
    // at y 12 and 18, with one tramo about every 12 units. In the banner, 305 units give
    // qRound(25.4) = 25 tramos.
    QPainterPath grua = Reticulado({mastil - 6, 18}, {0, base - 18}, {12, 0}, 6);
    grua.addPath(Reticulado({plumaDesde, 12}, {largoPluma, 0}, {0, 6}, qRound(largoPluma / 12)));
    // The apex at y 1 tops the tower. The two lines from it to both jib ends are the tie rods.
    grua.addPath(Poligono({{mastil - 6, 12}, {mastil, 1}, {mastil + 6, 12}}));
    grua.addPath(Linea({mastil, 1}, {plumaDesde, 12}));
    grua.addPath(Linea({mastil, 1}, {plumaHasta, 12}));
    // The hook hangs 60 units along the jib from its start. The 28 × 15 load below it is centred
    // on the hook line.
    const qreal gancho = plumaDesde + 60;
    grua.addPath(Linea({gancho, 18}, {gancho, 50}));
    Trazar(p, grua, color, 1.2);
    Pared(p, QRectF(gancho - 14, 50, 28, 15), 5);
    Trazar(p, Rectangulo({gancho - 14, 50, 28, 15}), color, 1);
}

// "Tarvinex" en blanco y " E-Commerce" en naranja, con la línea base en `base`.
void Titulo(QPainter& p, qreal x, qreal base, const QFont& fuente) {
    p.setFont(fuente);
    p.setPen(Qt::white);
    p.drawText(QPointF(x, base), kTitulo);
    p.setPen(kNaranja);
    // The suffix starts where the title's advance ends, so both parts read as one run on the same
    // baseline.
    p.drawText(QPointF(x + QFontMetricsF(fuente).horizontalAdvance(kTitulo), base), kComercio);
}

QImage Lienzo(int ancho, int alto, const QColor& fondo) {
    // Opaque format, since these pictures are saved as JPEG.
    QImage imagen(ancho, alto, QImage::Format_RGB32);
    imagen.fill(fondo);
    return imagen;
}

void PrepararPintor(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}
}  // namespace

QImage IconoPrograma(int lado) {
    // The transparent fill keeps the corners clear, so the icon file built from the 32 and 16
    // sizes shows only the house.
    QImage imagen(lado, lado, QImage::Format_ARGB32);
    imagen.fill(Qt::transparent);
    QPainter p(&imagen);
    PrepararPintor(p);
    EnCaja(p, QRectF(0, 0, lado, lado), Marca);
    return imagen;
}

QImage Banner() {
    // The wall covers x 680 to the right edge and fades in between x 680 and 1060, reaching 85%.
    // The crane sits over it, and a 4-pixel orange band at y 89 closes the bottom.
    QImage imagen = Lienzo(1325, 93, kNoche);
    QPainter p(&imagen);
    PrepararPintor(p);
    QLinearGradient fondo(0, 0, imagen.width(), 0);
    fondo.setColorAt(0, kNoche);
    fondo.setColorAt(1, kPizarra);
    p.fillRect(imagen.rect(), fondo);
    Desvanecido(p, imagen.size(), Opacidad({680, 0}, {1060, 0}, 0.85),
                [](QPainter& c) { Pared(c, QRectF(680, 0, 645, 93), 15.5); });
    Grua(p, 1190, 1010, 1315, 89);
    p.fillRect(QRectF(0, 89, imagen.width(), 4), kNaranja);
    EnCaja(p, QRectF(16, 10, 72, 72), Marca);
    // The 560-pixel limit, counted from x 104, keeps the title left of the wall, which starts at
    // 680.
    Titulo(p, 104, 50, FuenteQueEntra(kTitulo + kComercio, 40, true, 560));
    p.setFont(Fuente(17, false));
    p.setPen(kTextoClaro);
    p.drawText(QPointF(106, 76), kRubro);
    return imagen;
}

QImage Splash() {
    QImage imagen = Lienzo(454, 200, kNoche);
    QPainter p(&imagen);
    PrepararPintor(p);
    QLinearGradient fondo(0, 0, 0, imagen.height());
    fondo.setColorAt(0, kPizarra);
    fondo.setColorAt(1, kNoche);
    p.fillRect(imagen.rect(), fondo);
    // The wall fills the bottom 60 rows and fades in downward to 90%.
    Desvanecido(p, imagen.size(), Opacidad({0, 140}, {0, 200}, 0.9),
                [](QPainter& c) { Pared(c, QRectF(0, 140, 454, 60), 12); });
    p.fillRect(QRectF(0, 196, imagen.width(), 4), kNaranja);
    EnCaja(p, QRectF(195, 10, 64, 64), Marca);
    // The measured width centres the title. For example, a 420-wide run starts at (454 − 420) / 2
    // = 17.
    const QFont fuente = FuenteQueEntra(kTitulo + kComercio, 36, true, 420);
    const qreal ancho = QFontMetricsF(fuente).horizontalAdvance(kTitulo + kComercio);
    Titulo(p, (imagen.width() - ancho) / 2, 112, fuente);
    p.setFont(Fuente(15, false));
    p.setPen(kTextoClaro);
    p.drawText(QRectF(0, 120, imagen.width(), 22), Qt::AlignCenter, kRubro);
    return imagen;
}

QImage MembreteDemo() {
    QImage imagen = Lienzo(1200, 200, Qt::white);
    // 165 puntos por pulgada: 7,27 pulgadas de ancho, lo que cabe entre los márgenes de
    // media pulgada de una hoja A4 o carta, donde un procesador de texto lo pone a escala.
    const int puntosPorMetro = qRound(165 / 0.0254);
    // 165 / 0.0254 rounds to 6496 dots per metre, so the 1200 pixels print 7.27 inches wide.
    imagen.setDotsPerMeterX(puntosPorMetro);
    imagen.setDotsPerMeterY(puntosPorMetro);
    QPainter p(&imagen);
    PrepararPintor(p);
    EnCaja(p, QRectF(30, 24, 136, 136), Marca);
    const QString titulo = QStringLiteral("Tarvinex - ") + kRubro;
    // Both lines share the 975-pixel limit, which runs from x 195 to 1170, the right end of the
    // orange rule.
    p.setFont(FuenteQueEntra(titulo, 46, true, 975));
    p.setPen(kNoche);
    p.drawText(QPointF(195, 90), titulo);
    p.setFont(FuenteQueEntra(kDireccion, 20, false, 975));
    p.setPen(kGrisOscuro);
    p.drawText(QPointF(197, 132), kDireccion);
    p.fillRect(QRectF(30, 170, 1140, 5), kNaranja);
    // The wall strip fills the last 16 rows as two courses of 8.
    Pared(p, QRectF(0, 184, 1200, 16), 8);
    return imagen;
}
