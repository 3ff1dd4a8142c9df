/*
 * Print-system doubles for tests. Crear hands out a high-resolution A4 printer that writes a PDF
 * into the object's temporary folder. ElegirImpresion stands in for the print dialog: it cancels
 * when aceptar is false and otherwise sets either the page range desde–hasta or all pages.
 */
#include "support/impresorasFalsas.h"

#include <QPageSize>

std::unique_ptr<QPrinter> ImpresorasPdf::Crear() {
    auto impresora = std::make_unique<QPrinter>(QPrinter::HighResolution);
    impresora->setOutputFormat(QPrinter::PdfFormat);
    impresora->setOutputFileName(ArchivoPdf());
    impresora->setPageSize(QPageSize(QPageSize::A4));
    return impresora;
}

bool ImpresorasPdf::ElegirImpresion(QWidget*, QPrinter& impresora) {
    if (!aceptar) return false;
    // Any desde of 1 or more selects a range; for example desde 2, hasta 3 prints pages 2 to 3.
    if (desde > 0) {
        impresora.setPrintRange(QPrinter::PageRange);
        impresora.setFromTo(desde, hasta);
    } else {
        impresora.setPrintRange(QPrinter::AllPages);
    }
    return true;
}
