#pragma once
#include <QRect>

class QMdiArea;
class QMdiSubWindow;

// Las ventanas hijas del área se portan como las hijas MDI de Windows:
// - mientras la hija activa está maximizada, la que se muestra o se activa se maximiza
//   también y las demás siguen maximizadas detrás;
// - restaurar una maximizada restaura todas las maximizadas;
// - cada hija lleva el icono del programa (el de su menú de sistema).
// Se instala una sola vez por área; llamarla de nuevo no hace nada.
void ComportamientoWindows(QMdiArea* area);

// Ubica una hija en su rectángulo normal y la deja maximizada si `maximizada` o si el
// área está con la hija activa maximizada. No cuenta como un restaurar del usuario.
void UbicarSubventana(QMdiSubWindow* subventana, const QRect& normal, bool maximizada);
