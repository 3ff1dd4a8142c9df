#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include "fuenteDibujos.h"

namespace {
const QString kCarpeta = QStringLiteral(TARVINEX_DIBUJOS_DIR);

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
// dentro del archivo, de fondo transparente y dibujo opaco.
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
        const QImage imagen = QImage::fromData(datos.mid(inicio, largo));
        ASSERT_FALSE(imagen.isNull());
        EXPECT_EQ(imagen.size(), QSize(uchar(entrada[0]), uchar(entrada[1])));
        EXPECT_EQ(qAlpha(imagen.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(imagen.pixel(imagen.width() / 2, imagen.height() / 2)), 255);
        tamanos.append(imagen.size());
    }
    EXPECT_EQ(tamanos, (QList<QSize>{{32, 32}, {16, 16}}));
    if (QImageReader::supportedImageFormats().contains("ico")) {
        QImageReader lector(archivo.fileName());
        EXPECT_EQ(lector.imageCount(), 2);
        EXPECT_FALSE(lector.read().isNull());
    }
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
