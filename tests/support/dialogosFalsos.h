#pragma once
#include <QStringList>
#include <deque>
#include <memory>

#include "componentes/plataforma/dialogosArchivo.h"

// Diálogos de archivos de prueba: devuelven lo que se les indicó, en orden
// (vacío, como un "Cancelar", cuando no queda nada), y anotan cada pedido.
class DialogosFalsos : public DialogosArchivo {
  public:
    QString AbrirArchivo(QWidget*, const QString& titulo, const QString& filtro) override;
    std::optional<EleccionArchivo> GuardarArchivo(QWidget*, const QString& nombreInicial,
                                                  const QString& filtro,
                                                  const QString& extension) override;
    QString ElegirCarpeta(QWidget*, const QString& titulo, const QString& carpetaInicial) override;

    // La próxima respuesta; `filtro` es la entrada del filtro elegida al guardar.
    void Responder(const QString& ruta, int filtro = 1) { respuestas_.push_back({ruta, filtro}); }
    // "abrir|titulo|filtro", "guardar|nombre|filtro|extension", "carpeta|titulo|inicial"
    QStringList pedidos;

  private:
    EleccionArchivo Siguiente();
    std::deque<EleccionArchivo> respuestas_;
};

// Instala unos diálogos falsos mientras vive.
class DialogosFalsosInstalados {
  public:
    DialogosFalsosInstalados();
    ~DialogosFalsosInstalados();
    DialogosFalsos* operator->() { return falsos_.get(); }

  private:
    std::shared_ptr<DialogosFalsos> falsos_;
    std::shared_ptr<DialogosArchivo> anteriores_;
};
