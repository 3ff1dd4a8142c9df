#pragma once
#include <QRect>

class QMdiArea;
class QMdiSubWindow;

// Una ventana hija que puede negarse a cerrarse (por ejemplo, mientras tiene trabajo sin
// guardar y el usuario elige quedarse). PuedeCerrar pregunta lo que haga falta y deja la
// ventana lista para cerrarse cuando da true; su propio cierre la vuelve a consultar.
class CierreConsultado {
  public:
    virtual ~CierreConsultado() = default;
    virtual bool PuedeCerrar() = 0;
};

// Las ventanas hijas del área se portan como las hijas MDI de Windows:
// - mientras la hija activa está maximizada, la que se muestra o se activa se maximiza
//   también y las demás siguen maximizadas detrás;
// - restaurar una maximizada restaura todas las maximizadas;
// - cada hija lleva el icono del programa (el de su menú de sistema);
// - Ctrl+Tab y Ctrl+Mayús+Tab activan la hija siguiente o la anterior, en el orden en que
//   se abrieron y dando la vuelta; Ctrl+F4 cierra la activa, con cualquier esquema de
//   teclas del escritorio;
// - el título de la ventana del área nombra la hija del frente cuando está maximizada
//   ("Programa - [Hija]"), y ninguna cuando no hay hijas o no está maximizada.
// Se instala una sola vez por área; llamarla de nuevo no hace nada.
void ComportamientoWindows(QMdiArea* area);

// Ubica una hija en su rectángulo normal y la deja maximizada si `maximizada` o si el
// área está con la hija activa maximizada. No cuenta como un restaurar del usuario.
void UbicarSubventana(QMdiSubWindow* subventana, const QRect& normal, bool maximizada);

// Consulta a cada hija que lo pide (CierreConsultado) si puede cerrarse; false en cuanto
// una se niega. No cierra ninguna.
bool SubventanasPuedenCerrar(QMdiArea* area);

// Cierra todas las hijas del área, o ninguna: primero las consulta y, si alguna se niega,
// no cierra nada y da false. Cada hija cerrada pasa por su propio cierre (que guarda, por
// ejemplo, su ubicación).
bool CerrarSubventanas(QMdiArea* area);
