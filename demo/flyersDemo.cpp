/*
 * Draws offer flyers with QPainter as JPEG bytes. Offers are grouped by rubro and the rubros
 * ranked by their number of items. Each of the first `cantidad` rubros gets a 490×650 image with a
 * header band, up to eight item boxes and a footer line. Without a QGuiApplication, it returns an
 * empty list.
 */
#include "demo/flyersDemo.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QMap>
#include <QPainter>
#include <algorithm>

namespace {

// Entra a lo ancho en el visor de flyers.
constexpr int kAncho = 490;
// The height fits eight 54-pixel boxes placed every 60 pixels from y 142: the last ends at 142 +
// 7·60 + 54 = 616, above the footer at 620.
constexpr int kAlto = 650;
constexpr int kArticulosPorFlyer = 8;
constexpr int kCalidadJpeg = 88;
const QColor kNoche(0x22, 0x36, 0x4c);
const QColor kNaranja(0xf2, 0x96, 0x1e);
const QColor kCrema(0xfb, 0xf6, 0xee);
const QColor kRojo(0xc8, 0x2a, 0x2a);

QFont Fuente(int pixeles, bool negrita) {
    QFont fuente(QStringLiteral("DejaVu Sans"));
    fuente.setPixelSize(pixeles);
    fuente.setBold(negrita);
    return fuente;
}

QString Precio(const ArticuloOferta& oferta) {
    // Argentine Spanish formatting uses "." for thousands and "," for decimals, so 1234.5 shows as
    // "1.234,50" after the currency.
    static const QLocale idioma(QLocale::Spanish, QLocale::Argentina);
    return oferta.moneda + u' ' + idioma.toString(oferta.precio, 'f', 2);
}

void Encabezado(QPainter& p, const QString& rubro) {
    p.fillRect(QRectF(0, 0, kAncho, 120), kNoche);
    p.fillRect(QRectF(0, 120, kAncho, 8), kNaranja);
    p.setPen(kNaranja);
    p.setFont(Fuente(46, true));
    p.drawText(QRectF(24, 10, kAncho - 48, 60), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("OFERTAS"));
    p.setPen(Qt::white);
    p.setFont(Fuente(26, true));
    p.drawText(QRectF(24, 68, kAncho - 48, 40), Qt::AlignLeft | Qt::AlignVCenter, rubro);
}

void Articulo(QPainter& p, const ArticuloOferta& oferta, const QRectF& caja) {
    p.setPen(QPen(QColor(0xd8, 0xcc, 0xb8), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(caja.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    // The text area leaves 160 pixels on the right for the price; the description is cut with an
    // ellipsis to fit that width.
    const QRectF texto = caja.adjusted(12, 6, -160, -6);
    p.setPen(kNoche);
    p.setFont(Fuente(15, true));
    const QString descripcion =
        QFontMetricsF(p.font()).elidedText(oferta.descripcion, Qt::ElideRight, texto.width());
    p.drawText(texto, Qt::AlignLeft | Qt::AlignTop, descripcion);
    p.setPen(QColor(0x5a, 0x66, 0x74));
    p.setFont(Fuente(13, false));
    p.drawText(texto, Qt::AlignLeft | Qt::AlignBottom,
               oferta.marca + QStringLiteral(" - ") + oferta.articulo);
    p.setPen(kNoche);
    p.setFont(Fuente(20, true));
    p.drawText(caja.adjusted(0, 0, -12, 0), Qt::AlignRight | Qt::AlignVCenter, Precio(oferta));
    // The red badge appears only for a positive discount and sits left of the price area; 15
    // renders as "-15%".
    if (oferta.descuento <= 0) return;
    const QRectF sello(caja.right() - 200, caja.top() + 5, 46, 20);
    p.setPen(Qt::NoPen);
    p.setBrush(kRojo);
    p.drawRoundedRect(sello, 4, 4);
    p.setPen(Qt::white);
    p.setFont(Fuente(13, true));
    p.drawText(sello, Qt::AlignCenter, QStringLiteral("-%1%").arg(oferta.descuento));
}

QByteArray Flyer(const QString& rubro, const std::vector<ArticuloOferta>& articulos) {
    QImage imagen(kAncho, kAlto, QImage::Format_RGB32);
    imagen.fill(kCrema);
    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    Encabezado(p, rubro);
    // The first box starts just below the 128-pixel header and its orange stripe.
    qreal y = 142;
    for (const ArticuloOferta& oferta : articulos) {
        Articulo(p, oferta, QRectF(14, y, kAncho - 28, 54));
        y += 60;
    }
    p.setPen(QColor(0x5a, 0x66, 0x74));
    p.setFont(Fuente(12, false));
    p.drawText(QRectF(14, kAlto - 30, kAncho - 28, 24), Qt::AlignCenter,
               QStringLiteral("Tarvinex E-Commerce - precios de lista 1, sin IVA"));
    // The painter is ended before saving, so the image is no longer being painted on.
    p.end();
    QByteArray jpeg;
    QBuffer salida(&jpeg);
    salida.open(QIODevice::WriteOnly);
    imagen.save(&salida, "JPG", kCalidadJpeg);
    return jpeg;
}

}  // namespace

QList<QByteArray> DibujarFlyers(const std::vector<ArticuloOferta>& ofertas, int cantidad) {
    // Text rendering needs a QGuiApplication; a plain core application gets no flyers.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
    QMap<QString, std::vector<ArticuloOferta>> porRubro;
    for (const ArticuloOferta& oferta : ofertas) porRubro[oferta.rubro].push_back(oferta);
    QStringList rubros = porRubro.keys();
    // QMap keys come out alphabetically, and stable_sort keeps that order among rubros with the
    // same count.
    std::stable_sort(rubros.begin(), rubros.end(), [&](const QString& a, const QString& b) {
        return porRubro[a].size() > porRubro[b].size();
    });
    QList<QByteArray> flyers;
    // mid takes fewer rubros when there are fewer than cantidad.
    for (const QString& rubro : rubros.mid(0, cantidad)) {
        std::vector<ArticuloOferta>& articulos = porRubro[rubro];
        // Keeps the first eight items in their incoming order.
        if (articulos.size() > size_t(kArticulosPorFlyer)) articulos.resize(kArticulosPorFlyer);
        flyers.append(Flyer(rubro, articulos));
    }
    return flyers;
}
