#pragma once
#include <QDateTime>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QString>
#include <memory>

class Grilla;
class QPrinter;
class QWidget;

// Una página del informe: las filas de la grilla que lleva y los textos de su pie.
struct PaginaInforme {
    int primeraFila = 0;
    int cantidadFilas = 0;
    QString pieIzquierda;  // fecha y hora de impresión
    QString pieCentro;     // "Página n de m"
};

// El informe de una grilla: en apaisado, el título en la primera página, los títulos
// de las columnas visibles en cada página, las filas en el orden de la grilla con
// líneas de cuadrícula (cada fila tan alta como su celda de más líneas), y al pie la fecha y hora
// de impresión a la izquierda y "Página n de m" al centro. Las columnas conservan sus proporciones
// y se achican si no caben a lo ancho. No imprime el pie de resúmenes de la grilla.
class InformeGrilla {
  public:
    InformeGrilla(const Grilla* grilla, QString titulo);

    const QString& Titulo() const { return titulo_; }
    void Preparar(QPrinter& impresora) const;  // orientación y nombre del documento
    // Reparte las filas en páginas para esa impresora (ya preparada).
    QList<PaginaInforme> Paginar(QPrinter& impresora) const;
    // Alto de una fila de la grilla en el informe, en puntos de esa impresora.
    double AltoFila(QPrinter& impresora, int fila) const;
    static QFont FuenteFilas();
    void Imprimir(QPrinter* impresora) const;

  private:
    struct Medidas;
    Medidas Medir(QPrinter& impresora) const;
    QList<PaginaInforme> Paginar(const Medidas& medidas, const QDateTime& momento) const;
    double AltoFila(const Medidas& medidas, int fila) const;

    QPointer<const Grilla> grilla_;
    QString titulo_;
};

QString TextoPaginaInforme(int pagina, int total);  // "Página n de m"

// Vista preliminar e impresión del informe. El presentador real usa la vista
// preliminar "Vista Preliminar" maximizada y el diálogo de impresión; las pruebas
// instalan uno propio.
class PresentadorInforme {
  public:
    virtual ~PresentadorInforme() = default;
    virtual void Previsualizar(const InformeGrilla& informe, QWidget* padre) = 0;
    virtual void Imprimir(const InformeGrilla& informe, QWidget* padre) = 0;
};

// Instala el presentador y devuelve el anterior; vacío vuelve al real.
std::shared_ptr<PresentadorInforme> InstalarPresentadorInforme(
    std::shared_ptr<PresentadorInforme> presentador);
PresentadorInforme& PresentadorInformeActual();
