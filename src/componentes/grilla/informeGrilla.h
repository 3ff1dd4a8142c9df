#pragma once
#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <memory>

class Grilla;
class QPainter;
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
    friend class MaquetaInforme;
    struct Medidas;
    Medidas Medir(QPrinter& impresora) const;
    double AltoFila(const Medidas& medidas, int fila) const;
    int FilasGrilla() const;

    QPointer<const Grilla> grilla_;
    QString titulo_;
};

// El informe repartido en páginas para una impresora, por tramos de filas, y el dibujo
// de cada página: la vista preliminar muestra las páginas mientras reparte las demás, la
// impresión las reparte todas de una vez. Los textos recortados de las celdas se
// guardan por columna, así un texto repetido se recorta una sola vez.
class MaquetaInforme {
  public:
    MaquetaInforme(const InformeGrilla& informe, QPrinter& impresora, const QDateTime& momento);
    ~MaquetaInforme();
    MaquetaInforme(const MaquetaInforme&) = delete;
    MaquetaInforme& operator=(const MaquetaInforme&) = delete;

    // Reparte hasta `filas` filas más; devuelve si ya están todas repartidas. Al terminar
    // cada pie lleva "Página n de m".
    bool Repartir(int filas);
    bool Completa() const { return completa_; }
    int FilasRepartidas() const { return fila_; }
    int FilasTotales() const { return filas_; }
    const QList<PaginaInforme>& Paginas() const { return paginas_; }
    // Lo que se dibuja de cada página, en puntos de la impresora desde el margen.
    QSizeF TamanioPagina() const;
    void PintarPagina(QPainter& p, int indice) const;

  private:
    void CerrarPagina();
    QString Recortado(int clave, const QString& texto, const QPainter& p, double ancho) const;

    const InformeGrilla& informe_;
    std::unique_ptr<InformeGrilla::Medidas> medidas_;
    QString momento_;
    int filas_ = 0;
    int inicio_ = 0;  // la primera fila de la página abierta
    int fila_ = 0;    // la primera sin repartir
    double usado_ = 0;
    bool completa_ = false;
    QList<PaginaInforme> paginas_;
    // Por columna visible (los títulos aparte): texto -> texto recortado.
    mutable QHash<int, QHash<QString, QString>> recortes_;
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
