/*
 * Checks that the two icon lists returned by ilbotones and ilBarra each hold a fixed number of
 * icons, that each icon exists at the list's own square size, that enough of it is drawn and that
 * it differs from every earlier icon in the same list. Each icon is rendered to an image of that
 * size, and the checks run on those images.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "componentes/plataforma/listasImagenes.h"

namespace {
struct CasoLista {
    const char* nombre;
    const QList<QIcon>& (*lista)();
    qsizetype cantidad;
    int lado;
};

// Rendering at a device pixel ratio of 1.0 and converting to ARGB32 gives images whose pixels, and
// so whose equality, do not depend on the screen scale or the stored format.
QImage Imagen(const QIcon& icono, int lado) {
    return icono.pixmap(QSize(lado, lado), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Counts pixels with any alpha above zero, so a fully transparent icon gives 0.
int PixelesVisibles(const QImage& imagen) {
    int visibles = 0;
    for (int y = 0; y < imagen.height(); ++y) {
        for (int x = 0; x < imagen.width(); ++x) visibles += qAlpha(imagen.pixel(x, y)) > 0;
    }
    return visibles;
}
}  // namespace

// Las acciones nombran los dibujos por índice: cada lista tiene su cantidad fija, el tamaño
// propio y ningún dibujo vacío ni repetido.
TEST(ListasImagenes, CantidadTamanoYDibujosDistintos) {
    for (const CasoLista& caso :
         {CasoLista{"ilbotones", ilbotones, 15, 16}, CasoLista{"ilBarra", ilBarra, 14, 20}}) {
        SCOPED_TRACE(caso.nombre);
        const QList<QIcon>& iconos = caso.lista();
        // ASSERT returns from the whole test body, so a wrong count in ilbotones also skips the
        // ilBarra case.
        ASSERT_EQ(iconos.size(), caso.cantidad);
        QList<QImage> vistas;
        for (qsizetype i = 0; i < iconos.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "índice " << i);
            EXPECT_TRUE(iconos[i].availableSizes().contains(QSize(caso.lado, caso.lado)));
            const QImage imagen = Imagen(iconos[i], caso.lado);
            EXPECT_EQ(imagen.size(), QSize(caso.lado, caso.lado));
            // Integer threshold: with side 16 it is 16*16/8 = 32 visible pixels, with side 20 it
            // is 400/8 = 50.
            EXPECT_GT(PixelesVisibles(imagen), caso.lado * caso.lado / 8);
            // Each new image is compared with all earlier ones of the same list, so a repeat is
            // reported with the index it matches.
            for (qsizetype j = 0; j < vistas.size(); ++j)
                EXPECT_NE(vistas[j], imagen) << "igual a " << j;
            vistas.append(imagen);
        }
    }
}
