#pragma once
#include <QIcon>
#include <QList>

// Listas de imágenes de los diálogos (ilbotones, 16 × 16, 15 dibujos) y de las barras de
// las ventanas de grilla (ilBarra, 20 × 20, 14 dibujos). Las acciones nombran los dibujos
// por su índice, así que el orden no cambia. Se dibujan en la primera llamada y hace falta
// una QGuiApplication; el aspecto deshabilitado lo genera QIcon.
const QList<QIcon>& ilbotones();
const QList<QIcon>& ilBarra();
