// Escribe el RTF de un documento de muestra de cada tipo, con membrete, armado como lo
// arma el programa: documento-tipo1.rtf, documento-tipo2.rtf y documento-tipo3.rtf.
// Uso: generarDocumentosMuestra CARPETA_SALIDA MEMBRETE.jpg
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "core/archivoSeguro.h"
#include "core/errores.h"
#include "core/funciones.h"
#include "core/iva.h"
#include "core/reloj.h"
#include "core/tablas.h"
#include "logica/impreso/armadoPedido.h"
#include "logica/impreso/rtfConMembrete.h"

namespace {

// Builds one sample order line from a net unit price. The subtotal is price times quantity, and
// VAT is charged on it only when conIva is set. For example, price 980, quantity 12 and rate 21
// with conIva give a subtotal of 11760, VAT of 2469.6 and a final price of 14229.6.
LineaPedido Linea(const char* codigo, const char* descripcion, double peso, double iva,
                  double precio, int cantidad, bool conIva) {
    LineaPedido linea;
    linea.codigo = QString::fromUtf8(codigo);
    linea.descripcion = QString::fromUtf8(descripcion);
    linea.peso = peso;
    linea.iva = iva;
    linea.precio_original = precio;
    // The VAT-inclusive unit price comes from FactorIva whether or not conIva is set, so it can
    // differ from precio_final divided by cantidad.
    linea.precio_con_iva = precio * FactorIva(iva);
    linea.cantidad = cantidad;
    linea.sub_total = precio * cantidad;
    linea.importe_iva = conIva ? linea.sub_total * iva / 100 : 0;
    linea.precio_final = linea.sub_total + linea.importe_iva;
    return linea;
}

// Every type gets the same header, contact, date and five lines. Only the code prefix, the VAT
// rate and whether VAT is charged depend on the type.
DocumentoPedido Muestra(TipoPedido tipo) {
    DocumentoPedido documento;
    CabeceraPedido& c = documento.cabecera;
    c.tipo_pedido = tipo;
    c.codigo_pedido = DatosTipoDocumento(tipo).prefijo.toString() + QStringLiteral("482913");
    c.fecha = QDateTime(QDate(2024, 3, 5), QTime(10, 30));
    c.persona_contacto = QStringLiteral("Martín Gómez");
    c.telefono_contacto = QStringLiteral("0341 455-1200");
    c.comentarios = QStringLiteral("Entregar por la mañana.");
    // Only Factura charges VAT. Presupuesto lines carry a rate of 0 and the other types 21, except
    // the second line, which carries 10.5 for PresupuestoTerceros.
    const bool conIva = tipo == TipoPedido::Factura;
    const double iva = tipo == TipoPedido::Presupuesto ? 0 : 21;
    // Importes de hasta once caracteres y una descripción larga: cada importe en un
    // renglón, la descripción cortada en sus blancos.
    documento.lineas = {
        Linea("CA-0410",
              "Caño galvanizado roscado 2\" x 6,40 m con cupla, atado de 37 unidades "
              "con flejes y protectores de rosca en ambos extremos, para instalaciones de agua",
              412.5, iva, 731800.35, 12, conIva),
        Linea("CB-1002", "CABLES unipolares 2,5 mm² (rollo x 100 m)", 3.5,
              tipo == TipoPedido::PresupuestoTerceros ? 10.5 : iva, 885478.42, 3, conIva),
        Linea("TX-1001", "Tornillo autoperforante 8x1\" (caja x100)", 0.45, iva, 1520.5, 4, conIva),
        Linea("TX-3310", "Llave francesa 10\"", 0.6, iva, 7425.75, 1, conIva),
        Linea("TX-4102", "Guantes de trabajo (par)", 0.1, iva, 980, 12, conIva),
    };
    // The cart total adds up the final prices, so it includes VAT only for Factura.
    for (const LineaPedido& l : documento.lineas) c.total_carro += l.precio_final;
    return documento;
}

// Reads the whole source into memory and writes it in one call; a failure in either step surfaces
// as an exception caught in main.
void Copiar(const QString& origen, const QString& destino) {
    EscribirArchivoSeguro(destino, LeerArchivoEntero(origen));
}

}  // namespace

int main(int argc, char** argv) {
    // A platform the user already set is kept; otherwise offscreen lets the program run with no
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication aplicacion(argc, argv);
    // A wrong argument count exits with 2, which is kept apart from the 1 returned when generation
    // fails.
    if (argc != 3) {
        std::fprintf(stderr, "Uso: generarDocumentosMuestra CARPETA_SALIDA MEMBRETE.jpg\n");
        return 2;
    }
    const QString salida = QString::fromLocal8Bit(argv[1]);
    const QString membrete = QString::fromLocal8Bit(argv[2]);
    try {
        // Carpeta de programa de paso con los dos membretes y el config.xml que nombra
        // el del proveedor.
        QTemporaryDir programa;
        // QTemporaryDir removes this folder and the copies in it when programa leaves the try
        // block.
        const QString carpeta = programa.path() + QLatin1Char('/');
        QDir().mkpath(carpeta + QStringLiteral("Config"));
        QDir().mkpath(carpeta + QStringLiteral("membrete"));
        Copiar(membrete, carpeta + QStringLiteral("Config/membrete.jpg"));
        Copiar(membrete, carpeta + QStringLiteral("membrete/membrete_demo.jpg"));
        // The last segment of the URL matches the membrete_demo.jpg copy made above.
        EscribirLineas(carpeta + QStringLiteral("config.xml"),
                       {QStringLiteral("https://127.0.0.1/cd_membrete/membrete_demo.jpg")});
        FijarDirectorioAplicacion(carpeta);
        // Fecha fija: las muestras salen iguales cualquier día.
        InstalarReloj([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 30)); });
        QDir().mkpath(salida);
        // Writes one file per type, named by the enum's integer value, for example
        // documento-tipo1.rtf.
        for (const TipoDocumento& tipo : TiposDocumento()) {
            const DocumentoPedido muestra = Muestra(tipo.tipo);
            const PedidoArmado documento = ArmarDocumentoPedido(muestra.cabecera, muestra.lineas);
            // An empty letterhead makes GuardarRTFConMembrete write the plain RTF instead.
            GuardarRTFConMembrete(
                documento.documento, &documento.membrete,
                QDir(salida).filePath(
                    QStringLiteral("documento-tipo%1.rtf").arg(static_cast<int>(tipo.tipo))));
        }
        FijarDirectorioAplicacion(QString());
    } catch (const std::exception& e) {
        // Any std::exception ends the run with its text on stderr and exit code 1.
        std::fprintf(stderr, "%s\n", TextoExcepcion(e).toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
