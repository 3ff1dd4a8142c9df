/*
 * Provides the real system printing behind the Impresoras interface, plus one process-wide slot
 * holding the implementation in use. Actuales keeps that slot as a function-local static that
 * starts with the system implementation on first use. InstalarImpresoras swaps in another
 * implementation and returns the previous one so it can be restored. ImpresorasActuales returns a
 * reference to whatever is installed.
 */
#include "ventanas/impresion/impresoras.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

class ImpresorasSistema : public Impresoras {
  public:
    std::unique_ptr<QPrinter> Crear() override {
        return std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    bool HayPredeterminada() override { return !QPrinterInfo::defaultPrinter().isNull(); }
    bool HayInstaladas() override { return !QPrinterInfo::availablePrinters().isEmpty(); }
    bool ElegirImpresion(QWidget* padre, QPrinter& impresora) override {
        QPrintDialog dialogo(&impresora, padre);
        // The dialog's allowed page range comes from the printer's fromPage and toPage, so the
        // caller sets those before calling.
        dialogo.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dialogo.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialogo.setMinMax(impresora.fromPage(), impresora.toPage());
        return dialogo.exec() == QDialog::Accepted;
    }
    bool ConfigurarPagina(QWidget* padre, QPrinter& impresora) override {
        QPageSetupDialog dialogo(&impresora, padre);
        return dialogo.exec() == QDialog::Accepted;
    }
};

std::shared_ptr<Impresoras>& Actuales() {
    static std::shared_ptr<Impresoras> actuales = std::make_shared<ImpresorasSistema>();
    return actuales;
}

}  // namespace

std::shared_ptr<Impresoras> InstalarImpresoras(std::shared_ptr<Impresoras> impresoras) {
    auto anteriores = Actuales();
    // A null argument installs a fresh system implementation rather than leaving the slot empty.
    Actuales() = impresoras ? std::move(impresoras) : std::make_shared<ImpresorasSistema>();
    return anteriores;
}

Impresoras& ImpresorasActuales() { return *Actuales(); }
