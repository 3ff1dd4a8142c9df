#pragma once
#include <QPrinter>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "support/instalado.h"
#include "ventanas/impresion/impresoras.h"

// Un sistema sin impresoras: ni predeterminada ni instaladas, y los diálogos se cancelan.
class SinImpresoras : public Impresoras {
  public:
    std::unique_ptr<QPrinter> Crear() override { return std::make_unique<QPrinter>(); }
    bool HayPredeterminada() override { return false; }
    bool HayInstaladas() override { return false; }
    bool ElegirImpresion(QWidget*, QPrinter&) override { return false; }
    bool ConfigurarPagina(QWidget*, QPrinter&) override { return false; }
};

// Impresoras que escriben PDF en una carpeta temporal; el diálogo de impresión
// contesta con el rango indicado.
class ImpresorasPdf : public Impresoras {
  public:
    std::unique_ptr<QPrinter> Crear() override;
    bool HayPredeterminada() override { return predeterminada; }
    bool HayInstaladas() override { return predeterminada; }
    bool ElegirImpresion(QWidget*, QPrinter& impresora) override;
    bool ConfigurarPagina(QWidget*, QPrinter&) override { return false; }

    QString ArchivoPdf() const { return carpeta.filePath(QStringLiteral("salida.pdf")); }

    bool predeterminada = true;
    bool aceptar = true;
    int desde = 0;  // 0: todas las páginas
    int hasta = 0;
    QTemporaryDir carpeta;
};

using SinImpresorasInstaladas = Instalado<SinImpresoras, Impresoras, &InstalarImpresoras>;
using ImpresorasPdfInstaladas = Instalado<ImpresorasPdf, Impresoras, &InstalarImpresoras>;
