#include "dialogosFalsos.h"

QString DialogosFalsos::Siguiente(QString* filtro) {
    if (respuestas_.empty()) return QString();
    auto [ruta, elegido] = respuestas_.front();
    respuestas_.pop_front();
    if (filtro && !elegido.isEmpty()) *filtro = elegido;
    return ruta;
}

QString DialogosFalsos::AbrirArchivo(QWidget*, const QString& titulo, const QString& filtro) {
    pedidos << QStringList{"abrir", titulo, filtro}.join('|');
    return Siguiente();
}

QString DialogosFalsos::GuardarArchivo(QWidget*, const QString& titulo,
                                       const QString& nombreInicial, const QString& filtro,
                                       QString* filtroElegido) {
    pedidos << QStringList{"guardar", titulo, nombreInicial, filtro}.join('|');
    return Siguiente(filtroElegido);
}

QString DialogosFalsos::ElegirCarpeta(QWidget*, const QString& titulo,
                                      const QString& carpetaInicial) {
    pedidos << QStringList{"carpeta", titulo, carpetaInicial}.join('|');
    return Siguiente();
}

DialogosFalsosInstalados::DialogosFalsosInstalados()
    : falsos_(std::make_shared<DialogosFalsos>()), anteriores_(InstalarDialogosArchivo(falsos_)) {}

DialogosFalsosInstalados::~DialogosFalsosInstalados() { InstalarDialogosArchivo(anteriores_); }
