#pragma once
#include <memory>

class QPrinter;
class QWidget;

// Lo que la vista previa necesita del sistema de impresión. Las pruebas instalan un
// doble que imprime a PDF y contesta los diálogos.
class Impresoras {
  public:
    virtual ~Impresoras() = default;
    // Impresora nueva (la predeterminada del sistema en la real).
    virtual std::unique_ptr<QPrinter> Crear() = 0;
    virtual bool HayPredeterminada() = 0;
    virtual bool HayInstaladas() = 0;
    // Diálogo de impresión con el rango de páginas permitido; false si se cancela. Deja
    // en la impresora el rango, las copias y el intercalado elegidos.
    virtual bool ElegirImpresion(QWidget* padre, QPrinter& impresora) = 0;
    // Diálogo de configuración de página; false si se cancela.
    virtual bool ConfigurarPagina(QWidget* padre, QPrinter& impresora) = 0;
};

// Instala las impresoras y devuelve las anteriores; vacío vuelve a las del sistema.
std::shared_ptr<Impresoras> InstalarImpresoras(std::shared_ptr<Impresoras> impresoras);
Impresoras& ImpresorasActuales();
