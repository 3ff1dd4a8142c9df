#include "dobles.h"

#include <QFile>
#include <QRegularExpression>

std::unique_ptr<QPrinter> ImpresorasPdf::Crear() {
    auto impresora = std::make_unique<QPrinter>(QPrinter::HighResolution);
    impresora->setOutputFormat(QPrinter::PdfFormat);
    impresora->setOutputFileName(ArchivoPdf());
    impresora->setPageSize(QPageSize(QPageSize::A4));
    return impresora;
}

bool ImpresorasPdf::ElegirImpresion(QWidget*, QPrinter& impresora) {
    if (!aceptar) return false;
    if (desde > 0) {
        impresora.setPrintRange(QPrinter::PageRange);
        impresora.setFromTo(desde, hasta);
    } else {
        impresora.setPrintRange(QPrinter::AllPages);
    }
    return true;
}

DoblesInstalados::DoblesInstalados()
    : escritorio_(std::make_shared<EscritorioGrabado>()),
      impresoras_(std::make_shared<ImpresorasPdf>()),
      escritorioAnterior_(InstalarEscritorio(escritorio_)),
      impresorasAnteriores_(InstalarImpresoras(impresoras_)) {
    // Contesta con lo que la prueba dejó en archivoGuardar y entradaFiltro.
    class DialogoDeLaPrueba : public DialogosFalsos {
      public:
        explicit DialogoDeLaPrueba(DoblesInstalados& dobles) : dobles_(dobles) {}
        std::optional<EleccionArchivo> GuardarArchivo(QWidget*, const QString& inicial,
                                                      const QString& filtro,
                                                      const QString&) override {
            dobles_.nombresIniciales << inicial;
            dobles_.filtrosDialogo << filtro;
            if (dobles_.archivoGuardar.isEmpty()) return std::nullopt;
            return EleccionArchivo{dobles_.archivoGuardar, dobles_.entradaFiltro + 1};
        }

      private:
        DoblesInstalados& dobles_;
    };
    dialogoAnterior_ = InstalarDialogosArchivo(std::make_shared<DialogoDeLaPrueba>(*this));
}

DoblesInstalados::~DoblesInstalados() {
    InstalarEscritorio(escritorioAnterior_);
    InstalarImpresoras(impresorasAnteriores_);
    InstalarDialogosArchivo(dialogoAnterior_);
}

DocumentoPedido Muestra(int tipo, int lineas) {
    DocumentoPedido documento;
    documento.cabecera.tipo_pedido = tipo;
    documento.cabecera.codigo_pedido = QStringLiteral("COMPRA-123456");
    documento.cabecera.fecha = QDateTime(QDate(2024, 3, 5), QTime(9, 15));
    documento.cabecera.persona_contacto = QStringLiteral("Ana");
    documento.cabecera.telefono_contacto = QStringLiteral("555");
    for (int i = 0; i < lineas; ++i) {
        LineaPedido linea;
        linea.codigo = QStringLiteral("A%1").arg(i + 1);
        linea.descripcion = QStringLiteral("Artículo %1").arg(i + 1);
        linea.peso = 1.5;
        linea.iva = 21;
        linea.precio_original = 10;
        linea.precio_con_iva = 12.1;
        linea.cantidad = 2;
        linea.sub_total = 20;
        linea.importe_iva = 4.2;
        linea.precio_final = 24.2;
        documento.cabecera.total_carro += linea.precio_final;
        documento.lineas.push_back(linea);
    }
    return documento;
}

int PaginasPdf(const QByteArray& pdf) {
    static const QRegularExpression pagina(QStringLiteral("/Type\\s*/Page(?!s)"));
    return static_cast<int>(QString::fromLatin1(pdf).count(pagina));
}

QByteArray LeerArchivo(const QString& archivo) {
    QFile entrada(archivo);
    if (!entrada.open(QIODevice::ReadOnly)) return {};
    return entrada.readAll();
}
