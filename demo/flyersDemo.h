#pragma once
#include <QByteArray>
#include <QList>
#include <vector>

#include "demo/estadoDemo.h"

// Flyers de la demo: una imagen JPEG por rubro, de los rubros con más artículos en
// oferta, con algunos de ellos y su precio de lista 1. Las letras necesitan una
// QGuiApplication: sin ella no hay flyers.
QList<QByteArray> DibujarFlyers(const std::vector<ArticuloOferta>& ofertas, int cantidad = 3);
