#pragma once
#include <QRectF>
#include <memory>

class QPainter;
class QPrinter;
class QTextDocument;
struct Documento;

// El documento como QTextDocument, para la vista previa y la impresión. Las
// medidas fijas (tablas, imágenes) quedan en píxeles de 96 por pulgada; una imagen
// más ancha que `anchoMaximoImagen` se achica a ese ancho.
std::unique_ptr<QTextDocument> CrearDocumentoTexto(const Documento& documento,
                                                   double anchoMaximoImagen);

// Las páginas de un documento en el papel de una impresora, con el membrete (si hay
// y no está vacío) como encabezado de cada página. Márgenes: los del documento; el
// cuerpo empieza debajo del encabezado cuando el encabezado pasa el margen superior.
class PaginasDocumento {
  public:
    PaginasDocumento(const Documento& documento, const Documento* membrete);
    ~PaginasDocumento();

    // Arma las páginas para el papel y la resolución de la impresora; devuelve cuántas son.
    int Preparar(QPrinter& impresora);
    int Cantidad() const { return cantidad_; }
    // Pinta las páginas desde..hasta (desde 1, inclusive) en una impresora ya preparada.
    void Pintar(QPrinter& impresora, int desde, int hasta) const;

  private:
    void PintarPagina(QPainter& pintor, int pagina) const;

    const Documento& documento_;
    const Documento* membrete_;
    std::unique_ptr<QTextDocument> cuerpo_;
    std::unique_ptr<QTextDocument> encabezado_;
    QRectF rectCuerpo_;  // píxeles de la impresora, desde la esquina de la hoja
    QRectF rectEncabezado_;
    int cantidad_ = 0;
};
