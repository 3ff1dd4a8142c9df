/*
 * Tests the price-list window against a temporary database filled with eight products and one
 * client. Each test works through the fixture, which builds the database, sets the module's client
 * and login, and fixes the clock. It then opens the window and reads back the grid rows, the
 * status panel and the "search.db" log. The checks cover loading, reopening, failure, columns, the
 * client header, filtering, the search log, double-click, offer colouring and opening inside an
 * MDI area. Time only moves when a test assigns `ahora`, and the log timer only runs when a test
 * calls `tmRegistroTimer()` itself.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QtTest/QTest>

#include "componentes/grilla/grilla.h"
#include "componentes/plataforma/ventanaPrincipal.h"
#include "core/ModuloBase.h"
#include "core/funciones.h"
#include "core/generalIni.h"
#include "core/reloj.h"
#include "logica/catalogo/lecturaCatalogo.h"
#include "support/carpetaPrograma.h"
#include "support/grabadorMensajes.h"
#include "support/hijo.h"
#include "support/pruebasGrilla.h"
#include "support/relojInstalado.h"
#include "ventanas/listas/ABMCGrilla.h"

namespace {

// Seis artículos: ELE-3 sin precio en la lista 5 y PLO-3 con ese precio nulo; todas
// las filas con `dirty` nulo, como las deja la importación masiva, y una sin código.
const char* const kProductos =
    "insert into productos (articulo, descripcion, rubro, subrubro, familia, marca, iva, "
    "lista_1, lista_5, moneda_1, moneda_5, oferta, descuento) values "
    "('ELE-1', 'CABLE UNIPOLAR 2X1.5', 'ELECTRICIDAD', 'CABLES', 'ESTANDAR', 'KORVAL', 21, "
    "100, 200, '$', 'U$S', 'N', 10),"
    "('ELE-2', 'CABLE TALLER', 'ELECTRICIDAD', 'CABLES', '2X', 'KORVAL', 21, 50, 60, '$', '$', "
    "'s', 0),"
    "('ELE-3', 'TOMA DOBLE', 'ELECTRICIDAD', 'TOMAS', 'ESTANDAR', 'TERMIX', 10.5, 30, 0, '$', "
    "'$', 'S', 0),"
    "('FER-1', 'BISAGRA', 'FERRETERIA', 'BISAGRAS', 'ESTANDAR', 'BRISCO', 21, 20, 25, '$', '$', "
    "'S', 0),"
    "('PLO-1', 'CAÑO PVC', 'PLOMERIA', 'CAÑOS', 'ESTANDAR', 'ÑANDÚ', 21, 10, 12, '$', '$', 'N', "
    "0),"
    "('PLO-2', 'caño flexible', 'PLOMERIA', 'FLEXIBLES', 'ESTANDAR', 'ÑANDÚ', 21, 10, 15, '$', "
    "'$', NULL, 0),"
    "('PLO-3', 'CODO', 'PLOMERIA', 'CODOS', 'ESTANDAR', 'ÑANDÚ', 21, 8, NULL, '$', '$', 'N', 0),"
    "(NULL, 'SIN CODIGO', 'AAA', 'AAA', 'AAA', 'AAA', 21, 1, 1, '$', '$', 'N', 0)";

// La lista de precios no le pide nada a la ventana principal en estas pruebas.
class PrincipalQuieta : public VentanaPrincipal {
  public:
    // Every override is empty, and `AreaMdi` returns null, so the window has no main-window
    // behaviour to trigger during these tests.
    void EjecutarSincronizar() override {}
    void AbrirPedido(ModoApertura, int) override {}
    QMdiArea* AreaMdi() override { return nullptr; }
};

// Fixture shared by every test. Members are built in declaration order, so `ahora` exists before
// the clock lambda that reads it is installed.
class ListaPrecios : public ::testing::Test {
  protected:
    // The module's own connection opens the same file that `base` writes to. Rows inserted through
    // either connection are therefore what the window reads. Client 1001 uses list 5. The saved
    // login supplies the user name written in each search-log line.
    void SetUp() override {
        base.Abrir(carpeta.CrearBaseDatos());
        modulo.zcBase.Abrir(base.Archivo());
        base.Ejecutar(QString::fromUtf8(kProductos));
        base.Ejecutar(QStringLiteral(
            "insert into clientes (codigo, nombre, lista_precio) values ('1001', 'NORTE', '5')"));
        modulo.CodigoCliente = QStringLiteral("1001");
        modulo.NombreCliente = QStringLiteral("FERRETERIA NORTE");
        modulo.CuitCliente = QStringLiteral("30-71234567-1");
        modulo.Descuento1 = 10;
        modulo.Descuento3 = 2.5;
        GuardarLogin(QStringLiteral("vendedor1"), QStringLiteral("clave"));
    }
    // Deleting through the QPointer does nothing if the window is already gone. Flushing deferred
    // deletes makes objects queued with deleteLater go before the fixture members they may use.
    void TearDown() override {
        delete ventana.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Each call builds a new window and overwrites `ventana`. A test that reopens must close the
    // previous window first, as the reopen test does.
    TFormGrilla& Abrir() {
        ventana = new TFormGrilla(modulo, principal);
        ventana->resize(1000, 600);
        ventana->show();
        return *ventana;
    }
    // Reads column 0 of each grid row, so the list keeps the grid's current order and filtering.
    QStringList Visibles() const {
        QStringList articulos;
        for (int fila = 0; fila < Hijo<Grilla>(ventana, "grilla")->CantidadFilas(); ++fila)
            articulos << Hijo<Grilla>(ventana, "grilla")->TextoCelda(fila, 0);
        return articulos;
    }
    // Panel 1 holds the "current of total" status; " filtrado." is appended while a filter is
    // active.
    QString Estado() const { return ventana->TextoPanel(1); }
    // Sets the text and triggers the search action directly, the same path the Enter key takes.
    void Buscar(const QString& texto) {
        Hijo<QLineEdit>(ventana, "edTexto")->setText(texto);
        Hijo<QAction>(ventana, "acBuscar")->trigger();
    }
    int Columna(const char* campo) const {
        return Hijo<Grilla>(ventana, "grilla")->IndiceColumna(QLatin1String(campo));
    }
    QByteArray Busquedas() const { return LeerArchivo(carpeta.Ruta(QStringLiteral("search.db"))); }
    // Precondition: the article must be visible. Otherwise indexOf gives -1. The ASSERT only
    // returns from this helper, not from the calling test.
    void Enfocar(const QString& articulo) {
        Hijo<Grilla>(ventana, "grilla")->SeleccionarFila(Visibles().indexOf(articulo));
        ASSERT_EQ(ventana->ProductoActual()->articulo, articulo);
    }

    CarpetaPrograma carpeta;
    BaseDatos base;
    TdmBase modulo;
    PrincipalQuieta principal;
    GrabadorInstalado mensajes;
    EscritorioInstalado escritorio;
    QDateTime ahora{QDate(2024, 3, 5), QTime(10, 0)};
    // Every clock read returns the current `ahora`, so log timestamps and look-durations advance
    // only when a test adds seconds.
    RelojInstalado reloj{[this] { return ahora; }};
    QPointer<TFormGrilla> ventana;
};

}  // namespace

// Client 1001 uses list 5. ELE-3 (0) and PLO-3 (NULL) have no price there and are hidden, leaving
// 5 rows.
TEST_F(ListaPrecios, CargaConLaListaDelClienteYOcultaLoQueNoTienePrecio) {
    Abrir();
    EXPECT_TRUE(mensajes->Mensajes().isEmpty());
    // The expected order agrees with sorting by rubro, subrubro and familia. ELE-2 comes first
    // because its familia "2X" sorts before "ESTANDAR".
    EXPECT_EQ(Visibles(), (QStringList{QStringLiteral("ELE-2"), QStringLiteral("ELE-1"),
                                       QStringLiteral("FER-1"), QStringLiteral("PLO-1"),
                                       QStringLiteral("PLO-2")}));
    // Eight rows were inserted, but the row with a NULL code is left out of the catalog, giving 7,
    // and it is reported in Errores.log.
    EXPECT_EQ(ventana->Catalogo().size(), 7u);
    EXPECT_EQ(Estado(), QStringLiteral("Lista de Precios, 1 de 5 filtrado."));
    EXPECT_EQ(ventana->ProductoActual()->articulo, QStringLiteral("ELE-2"));
    EXPECT_TRUE(ventana->ProductoActual()->dirty.isEmpty());
    EXPECT_TRUE(QString::fromLatin1(LeerArchivo(carpeta.Ruta(QStringLiteral("Errores.log"))))
                    .contains(QStringLiteral("1 fila(s) de productos sin articulo")));

    // ELE-1 en la lista 5: 200 menos su descuento del 10 %, en U$S.
    const QStringList celdas = [this] {
        QStringList textos;
        // Only the 9 visible columns are read, in display order.
        for (const int columna : Hijo<Grilla>(ventana, "grilla")->ColumnasVisibles())
            textos << Hijo<Grilla>(ventana, "grilla")->TextoCelda(1, columna);
        return textos;
    }();
    EXPECT_EQ(celdas, (QStringList{QStringLiteral("ELE-1"), QStringLiteral("CABLE UNIPOLAR 2X1.5"),
                                   QStringLiteral("U$S"), QStringLiteral(" 180,00"),
                                   QStringLiteral(" 21,00"), QStringLiteral("KORVAL"),
                                   QStringLiteral("ELECTRICIDAD"), QStringLiteral("CABLES"),
                                   QStringLiteral("ESTANDAR")}));
    // The gross price is the untouched list-5 value.
    EXPECT_EQ(Hijo<Grilla>(ventana, "grilla")->TextoCelda(1, Columna("precio_bruto")),
              QStringLiteral(" 200,00"));
    // The net 180 plus 21 % VAT: 180 × 1.21 = 217.80.
    EXPECT_EQ(Hijo<Grilla>(ventana, "grilla")->TextoCelda(1, Columna("precio_con_iva")),
              QStringLiteral(" 217,80"));
}

// Reabierta sin cambios en la base, la lista muestra las mismas filas con el catálogo
// que ya se había leído; un artículo agregado o cambiado desde la última lectura (por la
// importación, en otra conexión, o por el programa) se ve al reabrirla.
TEST_F(ListaPrecios, ReabiertaMuestraLoMismoOLoQueCambio) {
    // After close and a deferred-delete flush, the QPointer must be null, so closing is expected
    // to destroy the window.
    const auto cerrar = [this] {
        ventana->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(ventana.isNull());
    };
    Abrir();
    const QStringList primera = Visibles();
    const FilaProducto* leidas = ventana->Catalogo().data();
    cerrar();
    Abrir();
    EXPECT_EQ(Visibles(), primera);
    // Same buffer address: the second opening reused the catalog already read, because nothing in
    // the database changed.
    EXPECT_EQ(ventana->Catalogo().data(), leidas);  // no se leyó otra vez
    cerrar();

    // The change goes through the other connection. ELE-3 now has 70 in list 5 and becomes visible
    // on the next opening.
    base.Ejecutar(QStringLiteral("update productos set lista_5 = 70 where articulo = 'ELE-3'"));
    Abrir();
    EXPECT_EQ(Visibles(), (QStringList{QStringLiteral("ELE-2"), QStringLiteral("ELE-1"),
                                       QStringLiteral("ELE-3"), QStringLiteral("FER-1"),
                                       QStringLiteral("PLO-1"), QStringLiteral("PLO-2")}));
    cerrar();
    // This delete goes through the module's connection and must also be seen on reopening.
    modulo.zcBase.Ejecutar(QStringLiteral("delete from productos where articulo = 'ELE-2'"));
    Abrir();
    EXPECT_EQ(Visibles(), (QStringList{QStringLiteral("ELE-1"), QStringLiteral("ELE-3"),
                                       QStringLiteral("FER-1"), QStringLiteral("PLO-1"),
                                       QStringLiteral("PLO-2")}));
}

// Sin la tabla la carga falla con el texto de la base, que va al tratamiento de
// excepciones de la aplicación (antes de la ventana principal, un mensaje).
TEST_F(ListaPrecios, UnaCargaQueFallaLlegaAlTratamientoDeExcepciones) {
    // With the products table gone, loading throws.
    base.Ejecutar(QStringLiteral("drop table productos"));
    Abrir();
    // Exactly one error message, carrying the database's text.
    ASSERT_EQ(mensajes->Mensajes().size(), 1);
    EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::Error);
    EXPECT_EQ(mensajes->Mensajes()[0].texto, QStringLiteral("no such table: productos"));
    EXPECT_EQ(Hijo<Grilla>(ventana, "grilla")->CantidadFilas(), 0);
    // After the failure, screen updates must be re-enabled, or the window would stay frozen.
    EXPECT_TRUE(ventana->updatesEnabled());
}

TEST_F(ListaPrecios, ColumnasYMarco) {
    Abrir();
    struct Esperada {
        const char* campo;
        const char* titulo;
        int ancho;
        bool visible;
    };
    const Esperada columnas[] = {
        {"articulo", "CODIGO", 102, true},
        {"descripcion", "DESCRIPCION", 150, true},
        {"moneda", "MONEDA", 70, true},
        {"precio", "PRECIO SIN IVA", 104, true},
        {"iva", "IVA", 68, true},
        {"marca", "MARCA", 150, true},
        {"rubro", "RUBRO", 150, true},
        {"subrubro", "SUBRUBRO", 150, true},
        {"familia", "FAMILIA", 150, true},
        {"precio_bruto", "PRECIO BRUTO", 104, false},
        {"descuento", "DESCUENTO", 95, false},
        {"precio_con_iva", "PRECIO CON IVA", 109, false},
        {"fec_ult_act", "FECHA", 120, false},
        {"oferta", "OFERTA", 70, false},
    };
    // Fourteen columns in all; the first nine are visible.
    ASSERT_EQ(Hijo<Grilla>(ventana, "grilla")->CantidadColumnas(), int(std::size(columnas)));
    for (int i = 0; i < int(std::size(columnas)); ++i) {
        SCOPED_TRACE(columnas[i].campo);
        EXPECT_EQ(Hijo<Grilla>(ventana, "grilla")->CampoColumna(i),
                  QLatin1String(columnas[i].campo));
        EXPECT_EQ(Hijo<Grilla>(ventana, "grilla")->TituloColumna(i),
                  QLatin1String(columnas[i].titulo));
        // Una columna visible se ensancha lo que pida su título entero con sus marcas.
        const Grilla* grilla = Hijo<Grilla>(ventana, "grilla");
        // A hidden column keeps its design width. A visible one may grow to fit its title, never
        // shrink below the design width.
        EXPECT_EQ(grilla->AnchoColumna(i), columnas[i].visible
                                               ? std::max(columnas[i].ancho, grilla->AnchoTitulo(i))
                                               : columnas[i].ancho);
        EXPECT_EQ(Hijo<Grilla>(ventana, "grilla")->ColumnaVisible(i), columnas[i].visible);
    }
    EXPECT_EQ(ventana->windowTitle(), QStringLiteral("Lista de Precios"));
    EXPECT_EQ(ventana->objectName(), QStringLiteral("FormGrilla"));
    EXPECT_EQ(ventana->TextoPanel(0),
              QStringLiteral("Hacer Doble Click Sobre Código Para Ver Imágenes"));
    EXPECT_FALSE(Hijo<QAction>(ventana, "acExportarEmail")->isVisible());
    EXPECT_EQ(ventana->TituloInforme(), QApplication::applicationName());
    // The grid settings file lives under Config and is named after the window title plus
    // "Grillas.ini".
    EXPECT_EQ(ventana->ArchivoGrillas(),
              carpeta.Ruta(QStringLiteral("Config/Lista de PreciosGrillas.ini")));
    EXPECT_TRUE(Hijo<QTimer>(ventana, "tmRegistro")->isActive());
}

// With no client row, the window falls back to list 1. All seven priced articles show, and
// `Cliente()` is empty.
TEST_F(ListaPrecios, SinFilaDelClienteLaListaUno) {
    modulo.CodigoCliente = QStringLiteral("999");
    Abrir();
    EXPECT_EQ(Visibles(), (QStringList{QStringLiteral("ELE-2"), QStringLiteral("ELE-1"),
                                       QStringLiteral("ELE-3"), QStringLiteral("FER-1"),
                                       QStringLiteral("PLO-1"), QStringLiteral("PLO-3"),
                                       QStringLiteral("PLO-2")}));
    EXPECT_FALSE(ventana->Cliente().has_value());
    // ELE-1 in list 1: 100 less its 10 % discount = 90,00, in list 1's currency "$".
    EXPECT_EQ(Hijo<Grilla>(ventana, "grilla")->TextoCelda(1, Columna("precio")),
              QStringLiteral(" 90,00"));
    EXPECT_EQ(Hijo<Grilla>(ventana, "grilla")->TextoCelda(1, Columna("moneda")),
              QStringLiteral("$"));
}

TEST_F(ListaPrecios, EncabezadoDelCliente) {
    Abrir();
    EXPECT_EQ(Hijo<QLabel>(ventana, "lbLinea1")->text(),
              QStringLiteral("Cliente: FERRETERIA NORTE"));
    EXPECT_EQ(Hijo<QLabel>(ventana, "lbLinea2")->text(),
              QString::fromUtf8("Código: 1001, CUIT: 30-71234567-1"));
    struct Caso {
        double d1, d2, d3;
        const char* linea;
    };
    // Only positive discounts appear, joined with " + " and written with a decimal comma (2.5 →
    // "2,5"). When none is positive, including a negative one, the fallback line is shown.
    for (const Caso& c :
         {Caso{10, 0, 2.5, "Descuentos: 10% + 2,5%"},
          Caso{0, 0, 0, "Cliente: Sin descuentos adicionales"}, Caso{0, 5, 0, "Descuentos: 5%"},
          Caso{-3, 0, 0, "Cliente: Sin descuentos adicionales"},
          Caso{1, 2, 3.25, "Descuentos: 1% + 2% + 3,25%"}}) {
        modulo.Descuento1 = c.d1;
        modulo.Descuento2 = c.d2;
        modulo.Descuento3 = c.d3;
        // The header is rebuilt from the module's current discounts on each call, so changing the
        // fields alone does not refresh it.
        ventana->MostrarCliente();
        EXPECT_EQ(Hijo<QLabel>(ventana, "lbLinea3")->text(), QString::fromUtf8(c.linea));
    }
}

TEST_F(ListaPrecios, BusquedasYSuTextoDeEstado) {
    Abrir();
    struct Caso {
        const char* texto;
        bool ofertas;
        QStringList visibles;
        const char* estado;
    };
    // Cases run in order on the same window. Each one sets the offers toggle and then searches, so
    // no state carries over except what the case sets.
    const Caso casos[] = {
        {"CABLE 2X",
         false,
         {QStringLiteral("ELE-2"), QStringLiteral("ELE-1")},
         "Lista de Precios, 1 de 2 filtrado."},
        // Sin texto ni ofertas no hay filtro: también los que no tienen precio.
        {"   ",
         false,
         {QStringLiteral("ELE-2"), QStringLiteral("ELE-1"), QStringLiteral("ELE-3"),
          QStringLiteral("FER-1"), QStringLiteral("PLO-1"), QStringLiteral("PLO-3"),
          QStringLiteral("PLO-2")},
         "Lista de Precios, 1 de 7"},
        {"CAÑO", false, {QStringLiteral("PLO-1")}, "Lista de Precios, 1 de 1 filtrado."},
        {"",
         true,
         {QStringLiteral("ELE-2"), QStringLiteral("FER-1")},
         "Lista de Precios, 1 de 2 filtrado."},
        {"CABLE", true, {QStringLiteral("ELE-2")}, "Lista de Precios, 1 de 1 filtrado."},
        // Sin filas el estado no sigue contando las de la búsqueda anterior.
        {"KORVAL", false, {}, "Lista de Precios, 0 de 0 filtrado."},
        {"CAÑO", false, {QStringLiteral("PLO-1")}, "Lista de Precios, 1 de 1 filtrado."},
    };
    // "CABLE 2X" matches both ELE-1 and ELE-2. ELE-2 has "CABLE" in its description and "2X" in
    // its familia, so the words are matched one by one rather than as a single phrase. The offers
    // case matches ELE-2's lowercase "s" but not ELE-3, which has no list-5 price.
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.texto);
        Hijo<QAction>(ventana, "acOfertas")->setChecked(caso.ofertas);
        Buscar(QString::fromUtf8(caso.texto));
        EXPECT_EQ(Visibles(), caso.visibles);
        EXPECT_EQ(Estado(), QString::fromUtf8(caso.estado));
    }
}

TEST_F(ListaPrecios, ElTextoSeEscribeEnMayusculasYEnterBusca) {
    Abrir();
    Hijo<QLineEdit>(ventana, "edTexto")->setFocus();
    // Only the key text is set, with Key_unknown, so the result depends on the line edit turning
    // typed letters to uppercase, Ñ included.
    for (const QChar letra : QString::fromUtf8("caño")) {
        QKeyEvent tecla(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, letra);
        QApplication::sendEvent(Hijo<QLineEdit>(ventana, "edTexto"), &tecla);
    }
    EXPECT_EQ(Hijo<QLineEdit>(ventana, "edTexto")->text(), QString::fromUtf8("CAÑO"));
    // Return in the text box must run the same search as the search action.
    QTest::keyClick(Hijo<QLineEdit>(ventana, "edTexto"), Qt::Key_Return);
    EXPECT_EQ(Visibles(), QStringList{QStringLiteral("PLO-1")});
}

TEST_F(ListaPrecios, OfertasDosVecesYLimpiar) {
    Abrir();
    // Calling the handler flips the toggle and searches. Turning offers on writes one log line.
    ventana->acOfertasExecute();
    EXPECT_TRUE(Hijo<QAction>(ventana, "acOfertas")->isChecked());
    EXPECT_EQ(Visibles(), (QStringList{QStringLiteral("ELE-2"), QStringLiteral("FER-1")}));
    const QByteArray unaBusqueda = Busquedas();
    EXPECT_EQ(unaBusqueda.count('\n'), 1);
    ventana->acOfertasExecute();
    EXPECT_FALSE(Hijo<QAction>(ventana, "acOfertas")->isChecked());
    EXPECT_EQ(Visibles().size(), 7);
    // Turning offers off shows all 7 rows again and writes nothing to the log.
    EXPECT_EQ(Busquedas(), unaBusqueda);

    Hijo<QLineEdit>(ventana, "edTexto")->setText(QStringLiteral("CABLE"));
    // The toggle was off, so this call turns it on again, combined with "CABLE". That writes the
    // second log line.
    ventana->acOfertasExecute();
    EXPECT_EQ(Visibles(), QStringList{QStringLiteral("ELE-2")});
    // Clearing the filters empties the text, unchecks offers and, by the final count of 2, logs
    // nothing.
    Hijo<QAction>(ventana, "acQuitarFiltros")->trigger();
    EXPECT_TRUE(Hijo<QLineEdit>(ventana, "edTexto")->text().isEmpty());
    EXPECT_FALSE(Hijo<QAction>(ventana, "acOfertas")->isChecked());
    EXPECT_EQ(Visibles().size(), 7);
    EXPECT_EQ(Estado(), QStringLiteral("Lista de Precios, 1 de 7"));
    EXPECT_EQ(Busquedas().count('\n'), 2);
}

// Los bytes de "search.db" de una búsqueda, dos cambios de filtro de columna y un
// artículo mirado más de diez segundos.
TEST_F(ListaPrecios, RegistroDeBusquedas) {
    Abrir();
    Hijo<QLineEdit>(ventana, "edTexto")->setText(QStringLiteral("CABLE 2X"));
    ventana->acOfertasExecute();
    Hijo<QAction>(ventana, "acQuitarFiltros")->trigger();

    // One second apart, so each column-filter line gets its own timestamp.
    ahora = ahora.addSecs(1);
    Hijo<Grilla>(ventana, "grilla")
        ->FijarFiltroColumna(Columna("rubro"),
                             {QStringLiteral("FERRETERIA"), QStringLiteral("PLOMERIA")});
    ahora = ahora.addSecs(1);
    Hijo<Grilla>(ventana, "grilla")
        ->FijarFiltroColumna(Columna("marca"), {QStringLiteral("BRISCO")});
    EXPECT_EQ(Visibles(), QStringList{QStringLiteral("FER-1")});
    EXPECT_EQ(Estado(), QStringLiteral("Lista de Precios, 1 de 1 filtrado."));
    // Removing the brand filter logs the remaining rubro filter. Removing the last one logs
    // nothing.
    Hijo<Grilla>(ventana, "grilla")->FijarFiltroColumna(Columna("marca"), {});
    Hijo<Grilla>(ventana, "grilla")->FijarFiltroColumna(Columna("rubro"), {});
    Enfocar(QStringLiteral("FER-1"));
    ahora = ahora.addSecs(25);
    // The second tick checks that a row already logged is not logged again while it stays focused.
    ventana->tmRegistroTimer();
    ventana->tmRegistroTimer();
    // Each line is quoted comma-separated fields: user, timestamp, search kind and the filter
    // description, ending in "|" and CRLF. The last line comes 25 s after the focus, at 10:00:27.
    EXPECT_EQ(Busquedas(),
              QByteArray("\"vendedor1\",\"2024-03-05 10:00:00\",\"B\xFAsqueda General\","
                         "\"TEXTO =  CABLE 2X  y Oferta =  SI \"|\r\n"
                         "\"vendedor1\",\"2024-03-05 10:00:01\",\"B\xFAsqueda de Columna\","
                         "\"rubro =  FERRETERIA  OR rubro =  PLOMERIA \"|\r\n"
                         "\"vendedor1\",\"2024-03-05 10:00:02\",\"B\xFAsqueda de Columna\","
                         "\"rubro =  FERRETERIA  OR rubro =  PLOMERIA  y marca =  BRISCO \"|\r\n"
                         // Quitar la marca deja el filtro del rubro; quitar el último, nada.
                         "\"vendedor1\",\"2024-03-05 10:00:02\",\"B\xFAsqueda de Columna\","
                         "\"rubro =  FERRETERIA  OR rubro =  PLOMERIA \"|\r\n"
                         "\"vendedor1\",\"2024-03-05 10:00:27\",\"B\xFAsqueda de Registro\","
                         "\"CODIGO =  FER-1  y DESCRIPCION =  BISAGRA \"|\r\n"));
}

TEST_F(ListaPrecios, UnArticuloMiradoDiezSegundosSeRegistraUnaVez) {
    Abrir();
    const auto registros = [this] { return Busquedas().count('\n'); };
    Enfocar(QStringLiteral("ELE-1"));
    ahora = ahora.addSecs(9);
    ventana->tmRegistroTimer();
    // ELE-1 was looked at for only 9 s, and leaving it resets the count.
    Enfocar(QStringLiteral("FER-1"));  // 9 s en ELE-1: nada
    ahora = ahora.addSecs(9);
    ventana->tmRegistroTimer();
    EXPECT_EQ(registros(), 0);
    // FER-1 reaches 9 + 1 = 10 s, which is enough to write one line.
    ahora = ahora.addSecs(1);
    ventana->tmRegistroTimer();
    EXPECT_EQ(registros(), 1);
    // Another 15 s on the same row adds nothing: each focus is logged at most once.
    ahora = ahora.addSecs(15);
    ventana->tmRegistroTimer();
    EXPECT_EQ(registros(), 1);
    // Leaving FER-1 and returning starts a new look, which is logged again after 10 s.
    Enfocar(QStringLiteral("PLO-1"));
    Enfocar(QStringLiteral("FER-1"));
    ahora = ahora.addSecs(10);
    ventana->tmRegistroTimer();
    EXPECT_EQ(registros(), 2);
    EXPECT_TRUE(Busquedas().endsWith("\"CODIGO =  FER-1  y DESCRIPCION =  BISAGRA \"|\r\n"));
}

TEST_F(ListaPrecios, DobleClicEnElCodigoAbreLaPaginaDelArticulo) {
    Abrir();
    Grilla* grilla = Hijo<Grilla>(ventana, "grilla");
    // QTest solo manda el evento de doble clic: antes va el primer clic.
    const auto dobleClic = [grilla](int fila, int columna) {
        const QPoint centro = grilla->visualRect(grilla->Proxy()->index(fila, columna)).center();
        QTest::mouseClick(grilla->viewport(), Qt::LeftButton, {}, centro);
        QTest::mouseDClick(grilla->viewport(), Qt::LeftButton, {}, centro);
    };
    // A double-click outside the code column opens nothing. It only raises the warning checked at
    // the end.
    dobleClic(1, Columna("descripcion"));
    EXPECT_TRUE(escritorio->abiertos.isEmpty());
    dobleClic(1, Columna("articulo"));
    EXPECT_EQ(escritorio->abiertos, QStringList{UrlProducto(QStringLiteral("ELE-1"))});
    // Row 3 of the filtered grid is PLO-1. Return on the code cell opens its page the same way a
    // double-click does.
    grilla->setCurrentIndex(grilla->Proxy()->index(3, Columna("articulo")));
    QTest::keyClick(grilla, Qt::Key_Return);
    EXPECT_EQ(escritorio->abiertos.last(), UrlProducto(QStringLiteral("PLO-1")));
    // Fuera del código, sin documento abierto, solo el aviso.
    ASSERT_EQ(mensajes->Mensajes().size(), 1);
    EXPECT_EQ(mensajes->Mensajes()[0].texto,
              QStringLiteral("Debe seleccionar la opción de Compra o Presupuesto antes de cargar "
                             "artículos."));
}

TEST_F(ListaPrecios, FilasEnOfertaPintadasEnRojo) {
    Abrir();
    Grilla* grilla = Hijo<Grilla>(ventana, "grilla");
    // The style is asked for by model row, so the proxy row is mapped first.
    const auto estilo = [grilla](int fila, bool seleccionada) {
        return grilla->EstiloDeFila(grilla->Proxy()->FilaModelo(fila), seleccionada);
    };
    // Only an uppercase "S" paints the row, even though the offers filter also matches ELE-2's
    // lowercase "s".
    const auto bisagra = estilo(2, false);  // FER-1, oferta "S"
    ASSERT_TRUE(bisagra);
    EXPECT_EQ(bisagra->fondo, QColor(Qt::white));
    EXPECT_EQ(bisagra->texto, QColor(Qt::red));
    EXPECT_TRUE(bisagra->negrita);
    // When selected, the colours are swapped: red background, white text.
    const auto seleccionada = estilo(2, true);
    ASSERT_TRUE(seleccionada);
    EXPECT_EQ(seleccionada->fondo, QColor(Qt::red));
    EXPECT_EQ(seleccionada->texto, QColor(Qt::white));
    EXPECT_FALSE(estilo(0, false));  // ELE-2, oferta "s"
    EXPECT_FALSE(estilo(1, true));   // ELE-1, "N"
    EXPECT_FALSE(estilo(4, false));  // PLO-2, nula
}

TEST_F(ListaPrecios, EnElAreaSeAbreMaximizadaYUnaSolaVez) {
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    // The window is created inside the area as a maximized subwindow, with the client's 5 priced
    // rows.
    TFormGrilla* lista = MostrarFormGrilla(&area, modulo, principal);
    ventana = lista;
    EXPECT_EQ(lista->objectName(), QStringLiteral("FormGrilla"));
    EXPECT_TRUE(area.subWindowList().first()->isMaximized());
    EXPECT_EQ(Hijo<Grilla>(lista, "grilla")->CantidadFilas(), 5);
    // A second call returns the window already open instead of adding a subwindow.
    EXPECT_EQ(MostrarFormGrilla(&area, modulo, principal), lista);
    EXPECT_EQ(area.subWindowList().size(), 1);
    // Clearing the pointer leaves the window's deletion to the local area, which is destroyed
    // before TearDown runs.
    ventana = nullptr;
}
