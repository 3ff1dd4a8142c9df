/*
 * Shows program messages as modal Qt message boxes. IconoDe picks the icon from the message type,
 * CuadroMensaje shortens text that would push the box off the screen once it is shown, and
 * Presentar builds the buttons and maps the clicked one to a RespuestaMensaje.
 */
#include "componentes/plataforma/mensajesQt.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

namespace {
// All three question types share the question icon. Simple, and any value outside the switch, get
// no icon.
QMessageBox::Icon IconoDe(TipoMensaje tipo) {
    switch (tipo) {
        case TipoMensaje::Informacion:
            return QMessageBox::Information;
        case TipoMensaje::Pregunta:
        case TipoMensaje::Confirmacion:
        case TipoMensaje::PreguntaCancelable:
            return QMessageBox::Question;
        case TipoMensaje::Error:
            return QMessageBox::Critical;
        case TipoMensaje::Simple:
            break;
    }
    return QMessageBox::NoIcon;
}

// Un cuadro de mensaje que no sale de la pantalla: si su texto lo hace más alto o
// más ancho que el espacio libre, el texto se corta con "…" hasta que entra.
class CuadroMensaje : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;

  protected:
    void showEvent(QShowEvent* evento) override {
        QMessageBox::showEvent(evento);
        AjustarAPantalla();
    }

  private:
    static constexpr int kIntentos = 12;
    static constexpr qsizetype kTextoMinimo = 40;

    void AjustarAPantalla() {
        const QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen();
        if (!pantalla) return;
        const QRect libre = pantalla->availableGeometry();
        // Each pass cuts the text to the smaller of the height and width ratios times 0.9, never
        // below 40 characters, for at most 12 passes. For example, 2000 characters in a box 1500
        // tall with 1000 free becomes 1200 characters plus "…".
        for (int i = 0; i < kIntentos && !Entra(libre) && text().size() > kTextoMinimo; ++i) {
            const double proporcion = std::min(double(libre.height()) / frameGeometry().height(),
                                               double(libre.width()) / frameGeometry().width());
            const qsizetype largo = std::max<qsizetype>(
                kTextoMinimo, qsizetype(text().size() * std::min(proporcion, 1.0) * 0.9));
            setText(text().left(largo) + QStringLiteral("…"));
        }
        // Una palabra sin cortes puede no entrar a lo ancho con ningún largo.
        if (!Entra(libre)) setFixedSize(size().boundedTo(libre.size() - Bordes()));
        // Keeps the frame inside the free area. The max stops the upper bound from dropping below
        // the lower one when the frame is larger than the area. For example, free x 0..1919 and a
        // frame width of 600 give x in 0..1320.
        const QRect marco = frameGeometry();
        move(std::clamp(marco.left(), libre.left(),
                        std::max(libre.left(), libre.right() - marco.width() + 1)),
             std::clamp(marco.top(), libre.top(),
                        std::max(libre.top(), libre.bottom() - marco.height() + 1)));
    }

    QSize Bordes() const { return frameGeometry().size() - size(); }

    bool Entra(const QRect& libre) const {
        const QSize marco = frameGeometry().size();
        return marco.width() <= libre.width() && marco.height() <= libre.height();
    }
};

}  // namespace

RespuestaMensaje PresentadorMensajesQt::Presentar(const Mensaje& mensaje) {
    const QString titulo =
        mensaje.titulo.isEmpty() ? QApplication::applicationName() : mensaje.titulo;
    CuadroMensaje cuadro(IconoDe(mensaje.tipo), titulo, mensaje.texto, QMessageBox::NoButton,
                         QApplication::activeWindow());
    // Plain text format shows markup characters in the message literally.
    cuadro.setTextFormat(Qt::PlainText);
    if (EsPregunta(mensaje.tipo)) {
        QPushButton* si = cuadro.addButton(QStringLiteral("&Sí"), QMessageBox::YesRole);
        QPushButton* no = cuadro.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
        QPushButton* cancelar =
            mensaje.tipo == TipoMensaje::PreguntaCancelable
                ? cuadro.addButton(QStringLiteral("&Cancelar"), QMessageBox::RejectRole)
                : nullptr;
        cuadro.setDefaultButton(si);
        // Escape maps to Cancel when that button exists, otherwise to No.
        cuadro.setEscapeButton(cancelar ? cancelar : no);
        cuadro.exec();
        if (cuadro.clickedButton() == si) return RespuestaMensaje::Si;
        // When Cancel exists, any outcome other than Yes or No ends as Cancelar.
        if (cancelar && cuadro.clickedButton() != no) return RespuestaMensaje::Cancelar;
        return RespuestaMensaje::No;
    }
    // A message that is not a question gets a single Aceptar button and always reports Aceptar.
    cuadro.addButton(QStringLiteral("Aceptar"), QMessageBox::AcceptRole);
    cuadro.exec();
    return RespuestaMensaje::Aceptar;
}
