#include "support/dialogosFalsos.h"

EleccionArchivo DialogosFalsos::Siguiente() {
    if (respuestas_.empty()) return {};
    EleccionArchivo eleccion = respuestas_.front();
    respuestas_.pop_front();
    return eleccion;
}

QString DialogosFalsos::AbrirArchivo(QWidget*, const QString& titulo, const QString& filtro) {
    pedidos << QStringList{QStringLiteral("abrir"), titulo, filtro}.join(u'|');
    return Siguiente().archivo;
}

std::optional<EleccionArchivo> DialogosFalsos::GuardarArchivo(QWidget*,
                                                              const QString& nombreInicial,
                                                              const QString& filtro,
                                                              const QString& extension) {
    pedidos << QStringList{QStringLiteral("guardar"), nombreInicial, filtro, extension}.join(u'|');
    EleccionArchivo eleccion = Siguiente();
    if (eleccion.archivo.isEmpty()) return std::nullopt;
    return eleccion;
}

QString DialogosFalsos::ElegirCarpeta(QWidget*, const QString& titulo,
                                      const QString& carpetaInicial) {
    pedidos << QStringList{QStringLiteral("carpeta"), titulo, carpetaInicial}.join(u'|');
    return Siguiente().archivo;
}

DialogosFalsosInstalados::DialogosFalsosInstalados()
    : falsos_(std::make_shared<DialogosFalsos>()), anteriores_(InstalarDialogosArchivo(falsos_)) {}

DialogosFalsosInstalados::~DialogosFalsosInstalados() { InstalarDialogosArchivo(anteriores_); }
