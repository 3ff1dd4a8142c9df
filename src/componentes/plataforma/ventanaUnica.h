#pragma once
#include <QMdiArea>
#include <QMetaObject>
#include <QString>
#include <QWidget>
#include <functional>

// Una ventana hija por clase: busca en el área MDI la hija llamada `nombre`; si está,
// la vuelve a su estado normal cuando estaba minimizada, la muestra y la trae al frente
// (sin recargar nada); si no, crea una con `crear` y la muestra. Devuelve la ventana.
// El área queda con el comportamiento de Windows de ventanasMdi.h.
QWidget* MostrarVentanaUnica(QMdiArea* area, const QString& nombre,
                             const std::function<QWidget*()>& crear);

// El nombre de la ventana de una clase: el de la clase sin su primera letra
// ("TFormGrilla" da "FormGrilla", "TfmGRCompras" da "fmGRCompras").
QString NombreVentana(const QMetaObject& clase);

// La misma búsqueda para una clase de ventana con Q_OBJECT; una ventana nueva se crea
// con `argumentos`.
template <class Ventana, class... Argumentos>
Ventana* MostrarVentanaUnica(QMdiArea* area, Argumentos&... argumentos) {
    return qobject_cast<Ventana*>(
        MostrarVentanaUnica(area, NombreVentana(Ventana::staticMetaObject),
                            [&argumentos...] { return new Ventana(argumentos...); }));
}
