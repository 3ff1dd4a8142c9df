/*
 * Shows a Mensaje as a modal QMessageBox over the active window and turns the button that closed
 * it into a RespuestaMensaje, with IconoDe picking the icon from the message type.
 */
#include "mensajesQt.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {
// Pregunta and Confirmacion share the question icon, while Simple and any value not listed here
// get no icon.
QMessageBox::Icon IconoDe(TipoMensaje tipo) {
    switch (tipo) {
        case TipoMensaje::Informacion:
            return QMessageBox::Information;
        case TipoMensaje::Pregunta:
        case TipoMensaje::Confirmacion:
            return QMessageBox::Question;
        case TipoMensaje::Error:
            return QMessageBox::Critical;
        case TipoMensaje::Simple:
            break;
    }
    return QMessageBox::NoIcon;
}
}  // namespace

RespuestaMensaje PresentadorMensajesQt::Presentar(const Mensaje& mensaje) {
    // An empty title falls back to the application name.
    const QString titulo =
        mensaje.titulo.isEmpty() ? QApplication::applicationName() : mensaje.titulo;
    QMessageBox cuadro(IconoDe(mensaje.tipo), titulo, mensaje.texto, QMessageBox::NoButton,
                       QApplication::activeWindow());
    const bool pregunta =
        mensaje.tipo == TipoMensaje::Pregunta || mensaje.tipo == TipoMensaje::Confirmacion;
    // Question types get Sí and No buttons. Enter picks Sí, but Escape or closing the box counts
    // as No, because only a click on Sí returns Si.
    if (pregunta) {
        QPushButton* si = cuadro.addButton(QStringLiteral("&Sí"), QMessageBox::YesRole);
        QPushButton* no = cuadro.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
        cuadro.setDefaultButton(si);
        cuadro.setEscapeButton(no);
        cuadro.exec();
        return cuadro.clickedButton() == si ? RespuestaMensaje::Si : RespuestaMensaje::No;
    }
    // Every other type has a single button and always answers Aceptar, however the box is closed.
    cuadro.addButton(QStringLiteral("Aceptar"), QMessageBox::AcceptRole);
    cuadro.exec();
    return RespuestaMensaje::Aceptar;
}
