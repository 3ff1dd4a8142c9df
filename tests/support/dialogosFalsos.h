#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>

#include "componentes/plataforma/dialogosArchivo.h"
#include "support/instalado.h"

// Un pedido hecho a los diálogos: la clase ("abrir", "guardar" o "carpeta") y lo que
// recibió; lo que no corresponde a la clase queda vacío.
struct PedidoDialogo {
    QString clase;
    QString titulo;     // abrir y carpeta
    QString inicial;    // el nombre inicial al guardar, la carpeta inicial al elegir carpeta
    QString filtro;     // abrir y guardar
    QString extension;  // guardar
    // "abrir|titulo|filtro", "guardar|nombre|filtro|extension", "carpeta|titulo|inicial"
    QString Texto() const;
};

// Diálogos de archivos de prueba: devuelven lo que se les indicó con Responder, en
// orden; cuando no queda nada, lo indicado con ResponderSiempre (al principio vacío,
// como un "Cancelar"). Anotan cada pedido.
class DialogosFalsos : public DialogosArchivo {
  public:
    QString AbrirArchivo(QWidget*, const QString& titulo, const QString& filtro) override;
    std::optional<EleccionArchivo> GuardarArchivo(QWidget*, const QString& nombreInicial,
                                                  const QString& filtro,
                                                  const QString& extension) override;
    QString ElegirCarpeta(QWidget*, const QString& titulo, const QString& carpetaInicial) override;

    // La próxima respuesta; `filtro` es la entrada del filtro elegida al guardar, desde 1
    // como en EleccionArchivo.
    void Responder(const QString& ruta, int filtro = 1) { respuestas_.push_back({ruta, filtro}); }
    // La respuesta de cada pedido cuando no quedan otras; una ruta vacía cancela.
    void ResponderSiempre(const QString& ruta, int filtro = 1) { siempre_ = {ruta, filtro}; }

    QList<PedidoDialogo> pedidos;
    QStringList Textos() const;     // Texto() de cada pedido
    QStringList Iniciales() const;  // `inicial` de cada pedido
    QStringList Filtros() const;    // `filtro` de cada pedido
    PedidoDialogo Ultimo() const;   // vacío si no hubo pedidos

  private:
    EleccionArchivo Siguiente();
    std::deque<EleccionArchivo> respuestas_;
    EleccionArchivo siempre_;
};

// Instala unos diálogos falsos mientras vive.
using DialogosFalsosInstalados =
    Instalado<DialogosFalsos, DialogosArchivo, &InstalarDialogosArchivo>;
