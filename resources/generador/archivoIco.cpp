#include "archivoIco.h"

#include <QSaveFile>
#include <QtEndian>

namespace {
constexpr int kLadoMaximo = 256;
constexpr int kCabecera = 6;
constexpr int kEntrada = 16;
constexpr quint32 kCabeceraMapa = 40;  // BITMAPINFOHEADER

template <typename T>
void Agregar(QByteArray& salida, T valor) {
    const T crudo = qToLittleEndian(valor);
    salida.append(reinterpret_cast<const char*>(&crudo), sizeof crudo);
}

// Una entrada como mapa de bits sin comprimir: cabecera, los pixeles BGRA de 32 bits y
// la máscara de un bit (1: transparente), ambos de la fila de abajo a la de arriba. Los
// lectores de GTK no aceptan entradas PNG ("Compressed icons are not supported").
QByteArray MapaDeBits(const QImage& original) {
    const QImage imagen = original.convertToFormat(QImage::Format_ARGB32);
    const int ancho = imagen.width();
    const int alto = imagen.height();
    const int filaMascara = (ancho + 31) / 32 * 4;  // cada fila completa 32 bits
    QByteArray pixeles;
    QByteArray mascara;
    for (int y = alto - 1; y >= 0; --y) {
        const auto* fila = reinterpret_cast<const QRgb*>(imagen.constScanLine(y));
        QByteArray bits(filaMascara, '\0');
        for (int x = 0; x < ancho; ++x) {
            const QRgb color = fila[x];
            pixeles.append(static_cast<char>(qBlue(color)))
                .append(static_cast<char>(qGreen(color)))
                .append(static_cast<char>(qRed(color)))
                .append(static_cast<char>(qAlpha(color)));
            if (qAlpha(color) == 0)
                bits[x / 8] = static_cast<char>(bits[x / 8] | (0x80 >> (x % 8)));
        }
        mascara.append(bits);
    }
    QByteArray mapa;
    Agregar<quint32>(mapa, kCabeceraMapa);
    Agregar<qint32>(mapa, ancho);
    Agregar<qint32>(mapa, alto * 2);  // el alto cuenta los pixeles y la máscara
    Agregar<quint16>(mapa, 1);        // planos
    Agregar<quint16>(mapa, 32);       // bits por pixel
    Agregar<quint32>(mapa, 0);        // sin compresión
    Agregar<quint32>(mapa, static_cast<quint32>(pixeles.size() + mascara.size()));
    mapa.append(16, '\0');  // resolución y paleta: sin datos
    return mapa + pixeles + mascara;
}

// En la entrada del directorio, 0 quiere decir 256.
char Lado(int lado) { return static_cast<char>(lado % kLadoMaximo); }
}  // namespace

bool GuardarIco(const QString& ruta, const QList<QImage>& imagenes) {
    QByteArray directorio;
    QByteArray datos;
    Agregar<quint16>(directorio, 0);
    Agregar<quint16>(directorio, 1);  // tipo: icono
    Agregar<quint16>(directorio, static_cast<quint16>(imagenes.size()));
    const qsizetype inicioDatos = kCabecera + kEntrada * imagenes.size();
    for (const QImage& imagen : imagenes) {
        if (imagen.isNull() || imagen.width() > kLadoMaximo || imagen.height() > kLadoMaximo)
            return false;
        const QByteArray mapa = MapaDeBits(imagen);
        directorio.append(Lado(imagen.width())).append(Lado(imagen.height()));
        directorio.append(2, '\0');        // sin paleta, reservado
        Agregar<quint16>(directorio, 1);   // planos
        Agregar<quint16>(directorio, 32);  // bits por pixel
        Agregar<quint32>(directorio, static_cast<quint32>(mapa.size()));
        Agregar<quint32>(directorio, static_cast<quint32>(inicioDatos + datos.size()));
        datos.append(mapa);
    }
    QSaveFile archivo(ruta);
    return archivo.open(QIODevice::WriteOnly) && archivo.write(directorio + datos) != -1 &&
           archivo.commit();
}
