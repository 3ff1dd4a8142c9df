#include "archivoIco.h"

#include <QBuffer>
#include <QSaveFile>
#include <QtEndian>

namespace {
constexpr int kLadoMaximo = 256;
constexpr int kCabecera = 6;
constexpr int kEntrada = 16;

template <typename T>
void Agregar(QByteArray& salida, T valor) {
    const T crudo = qToLittleEndian(valor);
    salida.append(reinterpret_cast<const char*>(&crudo), sizeof crudo);
}

bool Png(const QImage& imagen, QByteArray& png) {
    QBuffer destino(&png);
    return destino.open(QIODevice::WriteOnly) &&
           imagen.convertToFormat(QImage::Format_ARGB32).save(&destino, "PNG");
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
        QByteArray png;
        if (imagen.width() > kLadoMaximo || imagen.height() > kLadoMaximo || !Png(imagen, png))
            return false;
        directorio.append(Lado(imagen.width())).append(Lado(imagen.height()));
        directorio.append(2, '\0');        // sin paleta, reservado
        Agregar<quint16>(directorio, 1);   // planos
        Agregar<quint16>(directorio, 32);  // bits por pixel
        Agregar<quint32>(directorio, static_cast<quint32>(png.size()));
        Agregar<quint32>(directorio, static_cast<quint32>(inicioDatos + datos.size()));
        datos.append(png);
    }
    QSaveFile archivo(ruta);
    return archivo.open(QIODevice::WriteOnly) && archivo.write(directorio + datos) != -1 &&
           archivo.commit();
}
