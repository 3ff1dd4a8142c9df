#include "logica/impreso/rtfConMembrete.h"

#include <QByteArrayList>
#include <optional>

#include "logica/impreso/documento.h"
#include "logica/impreso/escritorRtf.h"

namespace {

QByteArrayList Lineas(const QByteArray& texto) {
    QByteArrayList lineas = texto.split('\n');
    if (!lineas.isEmpty() && lineas.back().isEmpty()) lineas.removeLast();
    for (QByteArray& linea : lineas)
        if (linea.endsWith('\r')) linea.chop(1);
    return lineas;
}

// Los datos hexadecimales del primer dibujo del RTF del membrete: entre el primer
// blanco que sigue al primer "pich" y la "}" siguiente. Vacío si no hay dibujo.
std::optional<QByteArray> DatosDibujo(const QByteArray& rtfMembrete) {
    QByteArray texto;
    for (const QByteArray& linea : Lineas(rtfMembrete)) texto += linea + "\r\n";
    const qsizetype pich = texto.indexOf("pich");
    if (pich < 0) return std::nullopt;
    const qsizetype blanco = texto.indexOf(' ', pich);
    if (blanco < 0) return std::nullopt;
    const qsizetype cierre = texto.indexOf('}', blanco + 1);
    return cierre < 0 ? texto.mid(blanco + 1) : texto.mid(blanco + 1, cierre - blanco - 1);
}

}  // namespace

bool RichViewVacio(const Documento& documento) {
    const auto& elementos = documento.elementos;
    if (elementos.empty()) return true;
    return elementos.size() == 1 && elementos[0].tipo == TipoElemento::Texto &&
           elementos[0].texto.isEmpty();
}

void GuardarRTFConMembrete(const Documento& documento, const Documento* membrete,
                           const QString& archivo) {
    if (!membrete || RichViewVacio(*membrete)) {
        GuardarRtf(documento, archivo);
        return;
    }
    // El RTF del membrete se arma en memoria: no hace falta un archivo intermedio.
    const std::optional<QByteArray> datos = DatosDibujo(EscribirRtf(*membrete));
    QByteArrayList lineas = Lineas(EscribirRtf(documento));
    if (datos) {
        const QByteArray grupo =
            "{\\header \\pard\\fi0\\li0\\qc\\ri0\\sb0\\sa0\\itap0 {\\pict\\jpegblip " + *datos +
            "} \\par}";
        while (lineas.size() < 2) lineas.append(QByteArray());
        lineas[1] = grupo;
    }
    QByteArray salida;
    for (const QByteArray& linea : lineas) salida += linea + "\r\n";
    GuardarBytes(salida, archivo);
}
