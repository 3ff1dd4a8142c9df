#pragma once
#include <QPrinter>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "core/plataforma.h"
#include "logica/impreso/documentoPedido.h"
#include "support/dialogosFalsos.h"
#include "ventanas/impresion/impresoras.h"

// Escritorio que anota lo que se le pide y contesta lo indicado.
class EscritorioGrabado : public Escritorio {
  public:
    bool Abrir(const QString& archivo) override {
        abiertos << archivo;
        return true;
    }
    bool ComponerCorreo(const QString& asunto, const QString& cuerpo,
                        const QString& adjunto) override {
        correos << QStringList{asunto, cuerpo, adjunto};
        return hayCorreo;
    }
    QStringList abiertos;
    QList<QStringList> correos;
    bool hayCorreo = true;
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

// Instala los dobles (escritorio, impresoras, diálogo de guardar) mientras vive.
class DoblesInstalados {
  public:
    DoblesInstalados();
    ~DoblesInstalados();
    EscritorioGrabado& escritorio() { return *escritorio_; }
    ImpresorasPdf& impresoras() { return *impresoras_; }
    // Lo que contesta el diálogo de guardar (vacío: cancela) y la entrada del filtro
    // (desde 0).
    QString archivoGuardar;
    int entradaFiltro = 0;
    QStringList nombresIniciales;  // nombre inicial propuesto en cada llamada
    QStringList filtrosDialogo;

  private:
    std::shared_ptr<EscritorioGrabado> escritorio_;
    std::shared_ptr<ImpresorasPdf> impresoras_;
    std::shared_ptr<Escritorio> escritorioAnterior_;
    std::shared_ptr<Impresoras> impresorasAnteriores_;
    std::shared_ptr<DialogosArchivo> dialogoAnterior_;
};

// Un documento de muestra del tipo dado con n líneas.
DocumentoPedido Muestra(int tipo, int lineas);
// Cuántas veces aparece una página en un PDF de Qt.
int PaginasPdf(const QByteArray& pdf);
QByteArray LeerArchivo(const QString& archivo);
