#pragma once
#include <QImage>
#include <QList>
#include <QString>

struct IconoBarra {
    QString archivo;  // nombre dentro de la subcarpeta "iconos"
    QImage imagen;
};

// Color del fondo plano de los iconos de la barra principal. La ventana principal toma el
// color del pixel inferior izquierdo como transparente, así que ningún dibujo lo usa.
inline constexpr QRgb kFondoBarra = 0xfff0f0f0;

// Los nueve dibujos de 32 × 32 de la barra principal, en el orden de su lista de imágenes.
QList<IconoBarra> IconosBarra();
