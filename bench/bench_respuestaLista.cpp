// La lista de precios con 100.000 artículos, medida como la siente el usuario: para
// cada acción larga (abrir la lista, cada exportación de todas las filas, reabrirla) el
// hueco más largo de un reloj de 10 ms del hilo de las ventanas contra la meta de
// 0,25 s; la memoria de la lista abierta y la que queda al cerrarla; la lectura del
// catálogo al reabrir sin cambios contra la primera; y cada exportación contra una
// referencia que escribe los mismos textos al mismo tipo de archivo sin la grilla.
#include <xlsxwriter.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <vector>

#include "catalogoCienMil.h"
#include "componentes/grilla/grilla.h"
#include "componentes/grilla/marcoGrilla.h"
#include "componentes/plataforma/ventanaPrincipal.h"
#include "core/ModuloBase.h"
#include "core/cp1252.h"
#include "core/plataforma.h"
#include "demo/generadorDatos.h"
#include "logica/catalogo/lecturaCatalogo.h"
#include "support/carpetaPrograma.h"
#include "support/hijo.h"
#include "ventanas/listas/ABMCGrilla.h"

namespace {

// Goal in seconds for the longest gap between timer ticks. ImprimirHueco prints the gap divided by
// it, so a 0.10 s gap prints 0.40.
constexpr double kMetaHueco = 0.25;
// The two memory goals are in MB and main compares them with differences from the baseline
// `antes`. kMetaReapertura is a ratio, used both for reopen time over first open time and for the
// unchanged catalog read over the full read.
constexpr double kMetaMemoriaLista = 120.0;
constexpr double kMetaMemoriaCerrada = 20.0;
constexpr double kMetaReapertura = 0.1;
// Ratio of grid export time to reference export time. For example, 1.04 s against 0.80 s gives
// 1.30, which is exactly the goal.
constexpr double kMetaExportacion = 1.3;

// La ventana principal vacía, con su área para la lista, que no pide nada mientras se
// mide.
class PrincipalQuieta : public QMainWindow, public VentanaPrincipal {
  public:
    // The area is parented to the window, which owns it. The window always gets the same 1366x768
    // size.
    PrincipalQuieta() : area_(new QMdiArea(this)) {
        setCentralWidget(area_);
        resize(1366, 768);
    }
    // Requests from the list to synchronize or to open an order do nothing, so no other work runs
    // while timing.
    void EjecutarSincronizar() override {}
    void AbrirPedido(ModoApertura, int) override {}
    QMdiArea* AreaMdi() override { return area_; }

  private:
    QMdiArea* area_;
};

// La memoria anónima residente (sin las páginas de bibliotecas y tipos de letra
// mapeadas desde sus archivos, que el sistema comparte y descarta).
double MegasResidentes() {
    // Reads the Linux /proc file and returns 0 if it cannot be opened. The differences printed by
    // main then lose meaning.
    QFile estado(QStringLiteral("/proc/self/status"));
    if (!estado.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& linea : estado.readAll().split('\n'))
        if (linea.startsWith("RssAnon:"))
            return linea.mid(8).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// El hueco más largo entre dos vueltas de un reloj de 10 ms del hilo de las ventanas
// mientras corre la acción, y lo que tardó la acción.
struct Medida {
    double hueco = 0;
    double segundos = 0;
};

// The timer lives on the calling thread, so its timeout only runs when accion pumps events. Any
// stretch where accion blocks therefore shows up as one long interval, which restart() returns and
// then resets.
Medida Medir(const std::function<void()>& accion) {
    QElapsedTimer desde;
    qint64 mayor = 0;
    QTimer reloj;
    reloj.setInterval(10);
    QObject::connect(&reloj, &QTimer::timeout, [&] { mayor = std::max(mayor, desde.restart()); });
    QElapsedTimer total;
    desde.start();
    total.start();
    reloj.start();
    accion();
    // Counts the last stretch, from the final tick to the end of accion. Without it, a block at
    // the very end would be missed.
    mayor = std::max(mayor, desde.elapsed());
    const double segundos = double(total.nsecsElapsed()) / 1e9;
    // mayor is in milliseconds and total is in nanoseconds, so both are converted to seconds.
    return {double(mayor) / 1e3, segundos};
}

// Plain wall time with no tick timer. It is used for the references and the catalog reads, where
// the gap does not matter.
double Segundos(const std::function<void()>& accion) {
    QElapsedTimer total;
    total.start();
    accion();
    return double(total.nsecsElapsed()) / 1e9;
}

void ImprimirHueco(const char* accion, const Medida& medida) {
    std::printf("%-28s hueco mayor %.3f s (%.2f de la meta de %.2f s), total %.2f s\n", accion,
                medida.hueco, medida.hueco / kMetaHueco, kMetaHueco, medida.segundos);
}

// Runs deleteLater deletions and then other pending events. Three rounds let deletions posted
// while handling one round also finish before memory is read.
void Vaciar() {
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// Como el botón "Cerrar" de la lista: cierra su subventana.
void Cerrar(QPointer<TFormGrilla>& ventana) {
    // Triggers the same action the button uses, then lets the deferred deletion of the subwindow
    // run.
    Hijo<QAction>(ventana.data(), "acCerrar")->trigger();
    Vaciar();
}

// --- Referencias: los mismos textos al mismo tipo de archivo, sin la grilla ---

// Lo que la grilla exporta, tomado una vez fuera de la medición.
struct Hoja {
    // Not owned: it points into the grid of the open list, and the Hoja is only used while that
    // window exists.
    const ModeloGrilla* modelo;
    // Model field index of each visible column in display order. tipos runs parallel to it.
    std::vector<int> campos;
    std::vector<TipoCampo> tipos;
    // Model row for each row the proxy shows, so references write the rows in the grid's current
    // order and filter.
    std::vector<int> filas;
};

Hoja TomarHoja(const Grilla& grilla) {
    Hoja hoja{grilla.Modelo(), {}, {}, {}};
    for (const int c : grilla.ColumnasVisibles()) {
        hoja.campos.push_back(grilla.Proxy()->CampoColumna(c));
        hoja.tipos.push_back(grilla.Modelo()->Campos()[hoja.campos.back()].tipo);
    }
    for (int f = 0; f < grilla.CantidadFilas(); ++f)
        hoja.filas.push_back(grilla.Proxy()->FilaModelo(f));
    return hoja;
}

// If the file cannot be opened, nothing is written and no error is reported.
void Guardar(const QString& archivo, const QByteArray& bytes) {
    QFile salida(archivo);
    if (salida.open(QIODevice::WriteOnly | QIODevice::Truncate)) salida.write(bytes);
}

// For each row, antes goes before the first cell, entre between cells, and despues plus finFila
// after the last cell. For the CSV arguments with cells a and b this gives "a";"b" followed by
// CRLF. With no fields, each row is just despues plus finFila.
QString Celdas(const Hoja& hoja, const QString& antes, const QString& entre, const QString& despues,
               const QString& finFila, const std::function<QString(const QString&)>& celda) {
    QString texto;
    for (const int fila : hoja.filas) {
        for (size_t i = 0; i < hoja.campos.size(); ++i) {
            texto += i == 0 ? antes : entre;
            texto += celda(hoja.modelo->TextoVisible(fila, hoja.campos[i]));
        }
        texto += despues + finFila;
    }
    return texto;
}

// Tab-separated, with cells written unchanged and encoded with ACp1252.
void ReferenciaTexto(const Hoja& hoja, const QString& archivo) {
    const QString texto = Celdas(hoja, {}, QStringLiteral("\t"), {}, QStringLiteral("\r\n"),
                                 [](const QString& t) { return t; });
    Guardar(archivo, ACp1252(texto));
}

void ReferenciaCsv(const Hoja& hoja, const QString& archivo) {
    const QString texto =
        Celdas(hoja, QStringLiteral("\""), QStringLiteral("\";\""), QStringLiteral("\""),
               QStringLiteral("\r\n"), [](const QString& t) { return t; });
    Guardar(archivo, ACp1252(texto));
}

// Cells are HTML-escaped and the whole text is encoded as Latin-1.
void ReferenciaHtml(const Hoja& hoja, const QString& archivo) {
    const QString texto = QStringLiteral("<html><body><table>\r\n") +
                          Celdas(hoja, QStringLiteral("<tr><td>"), QStringLiteral("</td><td>"),
                                 QStringLiteral("</td></tr>"), QStringLiteral("\r\n"),
                                 [](const QString& t) { return t.toHtmlEscaped(); }) +
                          QStringLiteral("</table></body></html>\r\n");
    Guardar(archivo, texto.toLatin1());
}

// Opening and closing tags are built once from the model's field names, so the row loop only
// appends ready strings.
void ReferenciaXml(const Hoja& hoja, const QString& archivo) {
    QStringList aperturas;
    QStringList cierres;
    for (const int campo : hoja.campos) {
        const QString& nombre = hoja.modelo->Campos()[campo].nombre;
        aperturas << QLatin1Char('<') + nombre + QLatin1Char('>');
        cierres << QStringLiteral("</") + nombre + QLatin1Char('>');
    }
    QString texto = QStringLiteral("<?xml version=\"1.0\"?>\r\n<filas>\r\n");
    for (const int fila : hoja.filas) {
        texto += QStringLiteral("<fila>");
        for (size_t i = 0; i < hoja.campos.size(); ++i) {
            texto += aperturas[qsizetype(i)];
            texto += hoja.modelo->TextoVisible(fila, hoja.campos[i]).toHtmlEscaped();
            texto += cierres[qsizetype(i)];
        }
        texto += QStringLiteral("</fila>\r\n");
    }
    texto += QStringLiteral("</filas>\r\n");
    Guardar(archivo, texto.toLatin1());
}

// constant_memory makes libxlsxwriter flush each row as it goes, which requires rows to be written
// in ascending order, as this loop does. Row 0 is left empty. Empty texts are skipped, and every
// non-text field is written as a number from Numero.
void ReferenciaExcel(const Hoja& hoja, const QString& archivo) {
    lxw_workbook_options opciones{};
    opciones.constant_memory = LXW_TRUE;
    lxw_workbook* libro = workbook_new_opt(QFile::encodeName(archivo).constData(), &opciones);
    lxw_worksheet* pagina = workbook_add_worksheet(libro, nullptr);
    for (size_t f = 0; f < hoja.filas.size(); ++f) {
        for (size_t i = 0; i < hoja.campos.size(); ++i) {
            const auto fila = lxw_row_t(f + 1);
            const auto columna = lxw_col_t(i);
            if (hoja.tipos[i] == TipoCampo::Texto) {
                const QString texto = hoja.modelo->Texto(hoja.filas[f], hoja.campos[i]);
                if (!texto.isEmpty())
                    worksheet_write_string(pagina, fila, columna, texto.toUtf8().constData(),
                                           nullptr);
            } else {
                worksheet_write_number(pagina, fila, columna,
                                       hoja.modelo->Numero(hoja.filas[f], hoja.campos[i]), nullptr);
            }
        }
    }
    workbook_close(libro);
}

// Pairs a grid export format with the reference that writes the same kind of file. The extension
// names both output files.
struct Exportacion {
    const char* nombre;
    FormatoExportacion formato;
    const char* extension;
    void (*referencia)(const Hoja&, const QString&);
};

// The order of this table is the order in which the formats are measured and printed.
const Exportacion kExportaciones[] = {
    {"Guardar .xls", FormatoExportacion::Excel, "xls", ReferenciaExcel},
    {"Guardar .txt", FormatoExportacion::Texto, "txt", ReferenciaTexto},
    {"Guardar .htm", FormatoExportacion::Html, "htm", ReferenciaHtml},
    {"Guardar .xml", FormatoExportacion::Xml, "xml", ReferenciaXml},
    {"Guardar .csv", FormatoExportacion::Csv, "csv", ReferenciaCsv},
};

struct Escenario {
    CarpetaPrograma carpeta;
    TdmBase modulo;
    PrincipalQuieta principal;

    // Shows the window, creates the configuration folder, opens a new database, fills it with the
    // 100,000-article catalog and sets the client code before any list is opened.
    Escenario() {
        principal.show();
        carpeta.CrearCarpetaConfig();
        modulo.zcBase.Abrir(carpeta.CrearBaseDatos());
        const ParametrosDemo parametros = CatalogoCienMil();
        LlenarBaseDemo(modulo.zcBase, parametros);
        modulo.CodigoCliente = QStringLiteral("1000");
    }

    // MostrarFormGrilla opens the list inside the principal window's MDI area.
    QPointer<TFormGrilla> Abrir() {
        return MostrarFormGrilla(principal.AreaMdi(), modulo, principal);
    }
};

void MedirExportaciones(Escenario& escenario, TFormGrilla& ventana) {
    // Taken before any timing, so neither the reference nor the grid export pays for reading the
    // grid's layout.
    const Hoja hoja = TomarHoja(*Hijo<Grilla>(&ventana, "grilla"));
    std::printf("Exportaciones de %zu filas y %zu columnas:\n", hoja.filas.size(),
                hoja.campos.size());
    for (const Exportacion& exportacion : kExportaciones) {
        const QString archivo =
            escenario.carpeta.Ruta(QStringLiteral("lista.") + QLatin1String(exportacion.extension));
        const QString referencia = escenario.carpeta.Ruta(QStringLiteral("referencia.") +
                                                          QLatin1String(exportacion.extension));
        // The reference runs first, then the grid export into a different file. Both files are
        // removed after each format.
        const double tiempoReferencia = Segundos([&] { exportacion.referencia(hoja, referencia); });
        const Medida medida = Medir([&] { ventana.Exportar(archivo, exportacion.formato); });
        ImprimirHueco(exportacion.nombre, medida);
        const double razon = medida.segundos / tiempoReferencia;
        std::printf("%-28s %.2f veces la referencia sin grilla (%.2f s; meta %.1f)\n", "", razon,
                    tiempoReferencia, kMetaExportacion);
        QFile::remove(archivo);
        QFile::remove(referencia);
    }
}

void MedirLecturas(Escenario& escenario) {
    BaseDatos& base = escenario.modulo.zcBase;
    // Full read of the catalog, used as the base of both ratios.
    const double primera = Segundos([&] { LeerCatalogo(base, 1); });
    // An untimed call first, so the timed call that follows finds the catalog already current.
    CatalogoVigente(base, 1);
    const double vigente = Segundos([&] { CatalogoVigente(base, 1); });
    std::printf("Catalogo sin cambios: %.4f s; %.3f de la lectura completa (%.2f s; meta %.1f)\n",
                vigente, vigente / primera, primera, kMetaReapertura);
    // Appending '.' to the description of a single row makes the next timed call run after one
    // change.
    base.Ejecutar(
        QStringLiteral("update productos set descripcion = descripcion || '.' "
                       "where rowid = 1"));
    const double cambiada = Segundos([&] { CatalogoVigente(base, 1); });
    std::printf("Catalogo con un cambio: %.2f s (se vuelve a leer: %.2f de la lectura completa)\n",
                cambiada, cambiada / primera);
}

}  // namespace

int main(int argc, char** argv) {
    // Uses the offscreen platform unless one is already set, so it runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    CompartirMontonEntreHilos();  // como el programa al arrancar
    QApplication aplicacion(argc, argv);
    Escenario escenario;
    // Pending deletions run and free memory is returned before the baseline, so setup leftovers
    // weigh less in the differences.
    Vaciar();
    DevolverMemoriaLibre();
    const double antes = MegasResidentes();

    QPointer<TFormGrilla> ventana;
    const Medida apertura = Medir([&] { ventana = escenario.Abrir(); });
    ImprimirHueco("Abrir Lista de Precios", apertura);
    Vaciar();
    const double abierta = MegasResidentes();
    // Exports run with the list open, before it is closed for the closed-memory reading.
    MedirExportaciones(escenario, *ventana);
    Cerrar(ventana);
    Vaciar();
    const double cerrada = MegasResidentes();

    // The second open of the unchanged list, compared with the first open as a ratio.
    const Medida reapertura = Medir([&] { ventana = escenario.Abrir(); });
    ImprimirHueco("Reabrir Lista de Precios", reapertura);
    std::printf("%-28s %.3f de la primera apertura (meta %.1f)\n", "",
                reapertura.segundos / apertura.segundos, kMetaReapertura);
    Cerrar(ventana);
    Vaciar();

    // El catálogo guardado para reabrir la lista se reemplaza por el de una base vacía.
    BaseDatos vacia;
    // Reading the catalog from an empty database in vacia.db is what drops the stored catalog
    // before the last memory reading.
    vacia.Abrir(escenario.carpeta.CrearBaseDatos(QStringLiteral("vacia.db")));
    CatalogoVigente(vacia, 1);
    DevolverMemoriaLibre();
    const double sinGuardado = MegasResidentes();
    std::printf(
        "Memoria: la lista abierta %.0f MB (meta %.0f MB); al cerrarla quedan %.0f MB "
        "(meta %.0f MB), %.0f MB sin el catalogo guardado para reabrirla\n",
        abierta - antes, kMetaMemoriaLista, cerrada - antes, kMetaMemoriaCerrada,
        sinGuardado - antes);
    // Runs last because it changes row 1 of productos, so every open and export above works on the
    // unchanged data.
    MedirLecturas(escenario);
    return 0;
}
