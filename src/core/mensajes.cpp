/*
 * Routes every message box through one replaceable presenter, held in a function-local shared
 * pointer that starts as a console presenter. MostrarMensaje picks the title for the type and
 * passes the text through TextoImprimible. It then hands a Mensaje to the current presenter. The
 * short helpers fix the type and turn yes/no answers into a bool. InstalarPresentadorMensajes
 * swaps the presenter and returns the previous one so it can be put back.
 */
#include "core/mensajes.h"

#include <cstdio>

namespace {

// Sin ventanas (por ejemplo el proceso silencioso "run") el mensaje va a stderr y
// las preguntas se contestan con "No".
class PresentadorConsola : public PresentadorMensajes {
  public:
    RespuestaMensaje Presentar(const Mensaje& mensaje) override {
        std::fprintf(stderr, "%s: %s\n", qPrintable(mensaje.titulo), qPrintable(mensaje.texto));
        // A cancelable question also gets No rather than Cancelar, so no question takes its
        // affirmative branch unattended.
        return EsPregunta(mensaje.tipo) ? RespuestaMensaje::No : RespuestaMensaje::Aceptar;
    }
};

std::shared_ptr<PresentadorMensajes>& PresentadorActual() {
    // Created on first use, so a presenter exists even when a message is shown before any install.
    static std::shared_ptr<PresentadorMensajes> actual = std::make_shared<PresentadorConsola>();
    return actual;
}

}  // namespace

QString TextoImprimible(const QString& texto) {
    QString resultado;
    resultado.reserve(texto.size());
    // Example: "a\r\nb\rc\td" becomes "a\nb\nc d".
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c == QLatin1Char('\r')) {
            // Skipping the LF collapses CR LF into a single newline.
            if (i + 1 < texto.size() && texto.at(i + 1) == QLatin1Char('\n')) ++i;
            resultado += QLatin1Char('\n');
        } else if (c == QLatin1Char('\n')) {
            resultado += c;
        } else if (c == QLatin1Char('\t')) {
            resultado += QLatin1Char(' ');
        } else if (c.isHighSurrogate() && i + 1 < texto.size() &&
                   texto.at(i + 1).isLowSurrogate() &&
                   QChar::isPrint(QChar::surrogateToUcs4(c, texto.at(i + 1)))) {
            // A surrogate pair is kept whole only when its code point is printable; a lone or
            // unprintable surrogate falls to the branch below and becomes "?".
            resultado += c;
            resultado += texto.at(++i);
        } else {
            // Los separadores de línea y de párrafo de Unicode cortarían el texto como un
            // salto que no es uno de los del programa.
            const bool legible = c.isPrint() && c != QChar::ReplacementCharacter &&
                                 c != QChar::LineSeparator && c != QChar::ParagraphSeparator;
            resultado += legible ? c : QLatin1Char('?');
        }
    }
    return resultado;
}

std::shared_ptr<PresentadorMensajes> InstalarPresentadorMensajes(
    std::shared_ptr<PresentadorMensajes> presentador) {
    // Copies the old pointer before the slot is overwritten; a null argument restores the console
    // presenter instead of leaving the slot empty.
    auto anterior = PresentadorActual();
    PresentadorActual() =
        presentador ? std::move(presentador) : std::make_shared<PresentadorConsola>();
    return anterior;
}

QString TituloMensaje(TipoMensaje tipo) {
    switch (tipo) {
        case TipoMensaje::Informacion:
            return QStringLiteral("Información");
        case TipoMensaje::Pregunta:
        case TipoMensaje::PreguntaCancelable:
            return QStringLiteral("Pregunta");
        case TipoMensaje::Confirmacion:
            return QStringLiteral("Confirmación");
        case TipoMensaje::Error:
            return QStringLiteral("Error");
        // Simple gets an empty title, so a box that needs a title uses the three-argument
        // MostrarMensaje.
        case TipoMensaje::Simple:
            break;
    }
    return QString();
}

bool EsPregunta(TipoMensaje tipo) {
    return tipo == TipoMensaje::Pregunta || tipo == TipoMensaje::Confirmacion ||
           tipo == TipoMensaje::PreguntaCancelable;
}

RespuestaMensaje MostrarMensaje(TipoMensaje tipo, const QString& texto) {
    return MostrarMensaje(tipo, TituloMensaje(tipo), texto);
}

RespuestaMensaje MostrarMensaje(TipoMensaje tipo, const QString& titulo, const QString& texto) {
    auto presentador =
        PresentadorActual();  // copia: el presentador puede cambiar mientras se muestra
    // Only the text is cleaned; the title is passed as given.
    return presentador->Presentar(Mensaje{tipo, titulo, TextoImprimible(texto)});
}

void MensajeInformacion(const QString& texto) { MostrarMensaje(TipoMensaje::Informacion, texto); }
void MensajeError(const QString& texto) { MostrarMensaje(TipoMensaje::Error, texto); }
bool MensajePregunta(const QString& texto) {
    // Any answer other than Si, including the console's No, gives false.
    return MostrarMensaje(TipoMensaje::Pregunta, texto) == RespuestaMensaje::Si;
}
bool MensajeConfirmacion(const QString& texto) {
    return MostrarMensaje(TipoMensaje::Confirmacion, texto) == RespuestaMensaje::Si;
}
RespuestaMensaje MensajePreguntaCancelable(const QString& texto) {
    return MostrarMensaje(TipoMensaje::PreguntaCancelable, texto);
}
