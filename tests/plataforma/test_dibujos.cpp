// GLib usa "signals" como nombre de campo; Qt lo define como palabra clave.
#pragma push_macro("signals")
#undef signals
#include <gdk-pixbuf/gdk-pixbuf.h>
#pragma pop_macro("signals")

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <memory>

#include "archivoIco.h"
#include "fuenteDibujos.h"

namespace {
const QString kCarpeta = QStringLiteral(TARVINEX_DIBUJOS_DIR);

using Pixbuf = std::unique_ptr<GdkPixbuf, decltype(&g_object_unref)>;

// Un .ico leído por GdkPixbuf, el lector de los escritorios GTK; nulo con el motivo en
// `error` si no lo acepta.
Pixbuf LeerConGdk(const QByteArray& ico, QString& error) {
    GdkPixbufLoader* lector = gdk_pixbuf_loader_new_with_type("ico", nullptr);
    GError* falla = nullptr;
    const bool leido =
        gdk_pixbuf_loader_write(lector, reinterpret_cast<const guchar*>(ico.constData()),
                                static_cast<gsize>(ico.size()), &falla) &&
        gdk_pixbuf_loader_close(lector, &falla);
    GdkPixbuf* dibujo = leido ? gdk_pixbuf_loader_get_pixbuf(lector) : nullptr;
    if (dibujo) g_object_ref(dibujo);
    if (falla) error = QString::fromUtf8(falla->message);
    if (falla) g_error_free(falla);
    if (!leido) gdk_pixbuf_loader_close(lector, nullptr);
    g_object_unref(lector);
    return Pixbuf(dibujo, &g_object_unref);
}

// Los pixeles de GdkPixbuf (RGBA sin premultiplicar) como imagen de Qt.
QImage ImagenDeGdk(GdkPixbuf* dibujo) {
    const int ancho = gdk_pixbuf_get_width(dibujo);
    const int alto = gdk_pixbuf_get_height(dibujo);
    const int canales = gdk_pixbuf_get_n_channels(dibujo);
    const int paso = gdk_pixbuf_get_rowstride(dibujo);
    const guchar* pixeles = gdk_pixbuf_read_pixels(dibujo);
    QImage imagen(ancho, alto, QImage::Format_ARGB32);
    for (int y = 0; y < alto; ++y) {
        for (int x = 0; x < ancho; ++x) {
            const guchar* p = pixeles + y * paso + x * canales;
            imagen.setPixel(x, y, qRgba(p[0], p[1], p[2], canales == 4 ? p[3] : 255));
        }
    }
    return imagen;
}

// Un .ico con una sola entrada, la `indice` de `ico`.
QByteArray EntradaSola(const QByteArray& ico, int indice) {
    const QByteArray entrada = ico.mid(6 + 16 * indice, 16);
    const quint32 largo = qFromLittleEndian<quint32>(entrada.constData() + 8);
    const quint32 inicio = qFromLittleEndian<quint32>(entrada.constData() + 12);
    QByteArray sola = QByteArray("\0\0\1\0\1\0", 6) + entrada.left(12);
    const quint32 nuevoInicio = qToLittleEndian<quint32>(6 + 16);
    sola.append(reinterpret_cast<const char*>(&nuevoInicio), 4);
    return sola + ico.mid(inicio, largo);
}

struct CasoDibujo {
    const char* archivo;
    const char* formato;
    QSize tamano;
};

const CasoDibujo kDibujos[] = {
    {"iconos/precios.bmp", "bmp", {32, 32}}, {"iconos/ofertas.bmp", "bmp", {32, 32}},
    {"iconos/compras.bmp", "bmp", {32, 32}}, {"iconos/presupuestos.bmp", "bmp", {32, 32}},
    {"iconos/pedidos.bmp", "bmp", {32, 32}}, {"iconos/clientes_cc.bmp", "bmp", {32, 32}},
    {"iconos/site.bmp", "bmp", {32, 32}},    {"iconos/salir.bmp", "bmp", {32, 32}},
    {"iconos/acopios.bmp", "bmp", {32, 32}}, {"banner.jpg", "jpeg", {1325, 93}},
    {"splash.jpg", "jpeg", {454, 200}},      {"membrete_demo.jpg", "jpeg", {1200, 200}},
};

bool ColorEnElCentro(const QImage& imagen, QRgb color) {
    const QRect centro(imagen.width() / 4, imagen.height() / 4, imagen.width() / 2,
                       imagen.height() / 2);
    for (int y = centro.top(); y <= centro.bottom(); ++y) {
        for (int x = centro.left(); x <= centro.right(); ++x) {
            if (imagen.pixel(x, y) == color) return true;
        }
    }
    return false;
}
}  // namespace

// Cada archivo está en el formato que dice su nombre y con su tamaño. La ventana principal
// vuelve transparente el color del pixel inferior izquierdo de cada icono: si ese color
// aparece en el centro, el icono queda agujereado (o vacío).
TEST(Dibujos, ArchivosEnSuFormatoYTamano) {
    QList<QImage> iconos;
    for (const CasoDibujo& caso : kDibujos) {
        SCOPED_TRACE(caso.archivo);
        QImageReader lector(kCarpeta + QLatin1Char('/') + QLatin1String(caso.archivo));
        EXPECT_EQ(lector.format(), caso.formato);
        const QImage imagen = lector.read();
        ASSERT_FALSE(imagen.isNull()) << qPrintable(lector.errorString());
        EXPECT_EQ(imagen.size(), caso.tamano);
        if (qstrcmp(caso.formato, "bmp") != 0) continue;
        EXPECT_FALSE(ColorEnElCentro(imagen, imagen.pixel(0, imagen.height() - 1)));
        EXPECT_FALSE(iconos.contains(imagen)) << "igual a otro icono";
        iconos.append(imagen);
    }
}

// icono.ico: cabecera de icono con dos entradas, 32 × 32 y 16 × 16, cada una con su imagen
// dentro del archivo, de fondo transparente y dibujo opaco. GdkPixbuf lee cada entrada y
// el archivo entero, como lo carga un escritorio GTK desde el acceso del escritorio.
TEST(Dibujos, IconoDelProgramaConDosTamanos) {
    QFile archivo(kCarpeta + QStringLiteral("/icono.ico"));
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    const QByteArray datos = archivo.readAll();
    ASSERT_GE(datos.size(), 6 + 2 * 16);
    EXPECT_EQ(datos.left(6), QByteArray("\0\0\1\0\2\0", 6));
    QList<QSize> tamanos;
    for (int i = 0; i < 2; ++i) {
        const char* entrada = datos.constData() + 6 + 16 * i;
        const quint32 largo = qFromLittleEndian<quint32>(entrada + 8);
        const quint32 inicio = qFromLittleEndian<quint32>(entrada + 12);
        ASSERT_LE(qint64(inicio) + largo, datos.size());
        QString error;
        const Pixbuf dibujo = LeerConGdk(EntradaSola(datos, i), error);
        ASSERT_TRUE(dibujo) << qPrintable(error);
        const QImage imagen = ImagenDeGdk(dibujo.get());
        EXPECT_EQ(imagen.size(), QSize(uchar(entrada[0]), uchar(entrada[1])));
        EXPECT_EQ(qAlpha(imagen.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(imagen.pixel(imagen.width() / 2, imagen.height() / 2)), 255);
        tamanos.append(imagen.size());
    }
    EXPECT_EQ(tamanos, (QList<QSize>{{32, 32}, {16, 16}}));
    GError* falla = nullptr;
    const Pixbuf entero(
        gdk_pixbuf_new_from_file(QFile::encodeName(archivo.fileName()).constData(), &falla),
        &g_object_unref);
    EXPECT_TRUE(entero) << (falla ? falla->message : "");
    if (falla) g_error_free(falla);
    if (QImageReader::supportedImageFormats().contains("ico")) {
        QImageReader lector(archivo.fileName());
        EXPECT_EQ(lector.imageCount(), 2);
        EXPECT_FALSE(lector.read().isNull());
    }
}

// Imagen de prueba sin simetrías: cada pixel de otro color, con filas y columnas
// transparentes y semitransparentes, para ver el orden de filas, de canales y la máscara.
QImage Muestra(int ancho, int alto) {
    QImage imagen(ancho, alto, QImage::Format_ARGB32);
    for (int y = 0; y < alto; ++y) {
        for (int x = 0; x < ancho; ++x) {
            const int alfa = x == 0 ? 0 : y == 1 ? 128 : 255;
            imagen.setPixel(x, y, qRgba(x * 255 / ancho, y * 255 / alto, (x + y) % 7 * 30, alfa));
        }
    }
    return imagen;
}

// Lo que escribe GuardarIco lo lee GdkPixbuf pixel por pixel igual al dibujo original;
// la máscara de un bit marca los pixeles transparentes, con filas completadas a 32 bits.
TEST(ArchivoIco, GdkLeeCadaEntradaComoSeDibujo) {
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("icono.ico"));
    const QSize tamanos[] = {{16, 16}, {32, 32}, {48, 48}, {37, 5}};
    for (const QSize& tamano : tamanos) {
        SCOPED_TRACE(tamano.width());
        const QImage original = Muestra(tamano.width(), tamano.height());
        ASSERT_TRUE(GuardarIco(ruta, {original}));
        QFile archivo(ruta);
        ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
        const QByteArray ico = archivo.readAll();
        QString error;
        const Pixbuf dibujo = LeerConGdk(ico, error);
        ASSERT_TRUE(dibujo) << qPrintable(error);
        EXPECT_EQ(ImagenDeGdk(dibujo.get()), original);
        // La máscara sigue a los pixeles: columna 0 transparente, las demás no.
        const quint32 inicio = qFromLittleEndian<quint32>(ico.constData() + 6 + 12);
        const int filaMascara = (tamano.width() + 31) / 32 * 4;
        const qsizetype mascara = inicio + 40 + 4 * tamano.width() * tamano.height();
        ASSERT_EQ(ico.size(), mascara + filaMascara * tamano.height());
        for (int y = 0; y < tamano.height(); ++y) {
            EXPECT_EQ(uchar(ico[mascara + y * filaMascara]), 0x80);
            for (int b = 1; b < filaMascara; ++b)
                EXPECT_EQ(ico[mascara + y * filaMascara + b], '\0');
        }
    }
    EXPECT_FALSE(GuardarIco(ruta, {QImage(257, 16, QImage::Format_ARGB32)}));
    EXPECT_FALSE(GuardarIco(ruta, {QImage()}));
    EXPECT_FALSE(
        GuardarIco(carpeta.filePath(QStringLiteral("no/hay/icono.ico")), {Muestra(16, 16)}));
}

// Una familia que Qt reemplaza por otra (que no existe, o un alias de fontconfig) no
// cuenta como instalada; la de los dibujos sí (la instala scripts/install-deps).
TEST(Dibujos, LetraInstaladaSoloSiQtLaUsaTalCual) {
    EXPECT_TRUE(FuenteInstalada(kFamiliaDibujos));
    EXPECT_TRUE(FuenteInstalada(kFamiliaDibujos.toLower()));
    EXPECT_EQ(FuenteDibujos(17, true).family(), kFamiliaDibujos);
    for (const char* familia : {"Letra Que No Existe", "Helvetica", "sans-serif"}) {
        SCOPED_TRACE(familia);
        EXPECT_FALSE(FuenteInstalada(QString::fromLatin1(familia)));
    }
}

// Sin la letra el generador se detiene con un mensaje claro y no dibuja nada con otra.
TEST(Dibujos, GeneradorSinLaLetraSeDetiene) {
    QTemporaryDir trabajo;
    ASSERT_TRUE(trabajo.isValid());
    const QDir carpeta(trabajo.path());
    ASSERT_TRUE(carpeta.mkpath(QStringLiteral("letras")));
    QFile configuracion(carpeta.filePath(QStringLiteral("fonts.conf")));
    ASSERT_TRUE(configuracion.open(QIODevice::WriteOnly));
    configuracion.write(QStringLiteral("<?xml version=\"1.0\"?>\n<fontconfig><dir>%1</dir>"
                                       "<cachedir>%2</cachedir></fontconfig>\n")
                            .arg(carpeta.filePath(QStringLiteral("letras")),
                                 carpeta.filePath(QStringLiteral("cache")))
                            .toUtf8());
    configuracion.close();

    QProcess generador;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("FONTCONFIG_FILE"), configuracion.fileName());
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    generador.setProcessEnvironment(entorno);
    const QString salida = carpeta.filePath(QStringLiteral("dibujos"));
    generador.start(QStringLiteral(TARVINEX_GENERADOR_DIBUJOS), {salida});
    ASSERT_TRUE(generador.waitForFinished(60000));
    EXPECT_EQ(generador.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(generador.readAllStandardError())
                    .contains(QStringLiteral("falta la letra \"DejaVu Sans\"")));
    EXPECT_FALSE(QDir(salida).exists());
}
