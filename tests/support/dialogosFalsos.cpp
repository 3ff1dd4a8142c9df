/*
 * Fake file dialogs that record each request and answer from a queue of prepared choices. When the
 * queue is empty they fall back to a fixed answer, and the accessors report the recorded requests
 * in call order.
 */
#include "support/dialogosFalsos.h"

QString PedidoDialogo::Texto() const {
    // The fields depend on the kind: a save request with an empty initial name, filter F and
    // extension xls gives "guardar||F|xls".
    if (clase == QStringLiteral("abrir"))
        return QStringList{clase, titulo, filtro}.join(QLatin1Char('|'));
    if (clase == QStringLiteral("guardar"))
        return QStringList{clase, inicial, filtro, extension}.join(QLatin1Char('|'));
    return QStringList{clase, titulo, inicial}.join(QLatin1Char('|'));
}

EleccionArchivo DialogosFalsos::Siguiente() {
    // Each queued answer is used once, in order; after that siempre_ answers every call.
    if (respuestas_.empty()) return siempre_;
    EleccionArchivo eleccion = respuestas_.front();
    respuestas_.pop_front();
    return eleccion;
}

QString DialogosFalsos::AbrirArchivo(QWidget*, const QString& titulo, const QString& filtro) {
    pedidos.append({QStringLiteral("abrir"), titulo, {}, filtro, {}});
    return Siguiente().archivo;
}

std::optional<EleccionArchivo> DialogosFalsos::GuardarArchivo(QWidget*,
                                                              const QString& nombreInicial,
                                                              const QString& filtro,
                                                              const QString& extension) {
    pedidos.append({QStringLiteral("guardar"), {}, nombreInicial, filtro, extension});
    EleccionArchivo eleccion = Siguiente();
    // An empty file name stands for cancelling the save dialog.
    if (eleccion.archivo.isEmpty()) return std::nullopt;
    return eleccion;
}

QString DialogosFalsos::ElegirCarpeta(QWidget*, const QString& titulo,
                                      const QString& carpetaInicial) {
    pedidos.append({QStringLiteral("carpeta"), titulo, carpetaInicial, {}, {}});
    return Siguiente().archivo;
}

QStringList DialogosFalsos::Textos() const {
    QStringList textos;
    for (const PedidoDialogo& pedido : pedidos) textos << pedido.Texto();
    return textos;
}

QStringList DialogosFalsos::Iniciales() const {
    QStringList iniciales;
    // Every request adds an entry, so open requests contribute an empty initial name.
    for (const PedidoDialogo& pedido : pedidos) iniciales << pedido.inicial;
    return iniciales;
}

QStringList DialogosFalsos::Filtros() const {
    QStringList filtros;
    for (const PedidoDialogo& pedido : pedidos) filtros << pedido.filtro;
    return filtros;
}

PedidoDialogo DialogosFalsos::Ultimo() const {
    return pedidos.isEmpty() ? PedidoDialogo{} : pedidos.last();
}
