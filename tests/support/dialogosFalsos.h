#pragma once
#include <QStringList>
#include <deque>
#include <memory>

#include "dialogosArchivo.h"

// Diálogos de archivos de prueba: devuelven lo que se les indicó, en orden
// (vacío, como un "Cancelar", cuando no queda nada), y anotan cada pedido.
class DialogosFalsos : public DialogosArchivo {
  public:
    QString AbrirArchivo(QWidget*, const QString& titulo, const QString& filtro) override;
    QString GuardarArchivo(QWidget*, const QString& titulo, const QString& nombreInicial,
                           const QString& filtro, QString* filtroElegido) override;
    QString ElegirCarpeta(QWidget*, const QString& titulo, const QString& carpetaInicial) override;

    void Responder(const QString& ruta, const QString& filtro = QString()) {
        respuestas_.push_back({ruta, filtro});
    }
    QStringList
        pedidos;  // "abrir|titulo|filtro", "guardar|titulo|nombre|filtro", "carpeta|titulo|inicial"

  private:
    QString Siguiente(QString* filtro = nullptr);
    std::deque<std::pair<QString, QString>> respuestas_;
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
