/*
 * Google Test suite that opens each document and account list of the current client inside a shown
 * QMdiArea and checks what it lists, how it formats and paints rows, which toolbar actions and
 * shortcuts it offers, and how delete, refresh, print and e-mail behave. The fixture builds a
 * temporary program folder and database, loads kDatos, sets client C01 and attaches the MDI area
 * to a main window whose pedidos list records documents opened from a list. Helpers find child
 * widgets by object name and read cell text through the grid's proxy. Message boxes, e-mail,
 * printers and previews are replaced by recorders the tests inspect. TearDown closes and destroys
 * every subwindow so no list outlives its test.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPrinter>
#include <QToolBar>
#include <QtTest/QTest>
#include <algorithm>
#include <functional>
#include <type_traits>
#include <vector>

#include "componentes/plataforma/ventanaPrincipal.h"
#include "core/ModuloBase.h"
#include "core/carpetaTemporal.h"
#include "core/cp1252.h"
#include "support/carpetaPrograma.h"
#include "support/grabadorMensajes.h"
#include "support/hijo.h"
#include "support/impresorasFalsas.h"
#include "support/principalGrabadora.h"
#include "support/pruebasGrilla.h"
#include "ventanas/impresion/impresoras.h"
#include "ventanas/listas/GRAcopios.h"
#include "ventanas/listas/GRClientesCC.h"
#include "ventanas/listas/GRCompras.h"
#include "ventanas/listas/GRPresupuestosPropios.h"
#include "ventanas/listas/GRPresupuestosTerceros.h"

namespace {

// Facturas (tipo 2) del cliente C01, por fecha: 222222 sin enviar, 111111 enviada,
// 999999 sin enviar; 333333 borrada y 444444 de otro cliente no se listan.
const char* const kDatos = R"sql(
insert into cd_pedidos (pedido, tipo_pedido, usuario_cd, codigo_pedido, fecha, total_carro,
                        persona_contacto, telefono_contacto, borrado, dirty) values
  (111111, 2, 'C01', 'COMPRA-111111', '2024-03-05 10:00:00', 1234.5, 'Ana', '555', 'N', 'N'),
  (222222, 2, 'C01', 'COMPRA-222222', '2024-03-01 09:00:00', -20.25, 'Luis', '', 'N', 'S'),
  (999999, 2, 'C01', 'COMPRA-999999', '2024-03-06 08:00:00', 10, 'Eva', '557', 'N', 'S'),
  (333333, 2, 'C01', 'COMPRA-333333', '2024-02-01 08:00:00', 0, 'Borrada', '', 'S', 'S'),
  (444444, 2, 'C02', 'COMPRA-444444', '2024-01-01 08:00:00', 0, 'Otro', '', 'N', 'S'),
  (555555, 1, 'C01', 'TERCERO-555555', '2024-03-02 08:00:00', 5, 'Tercero', '', 'N', 'S'),
  (888888, 1, 'C02', 'TERCERO-888888', '2024-03-02 08:00:00', 5, 'Otro', '', 'N', 'S'),
  (666666, 3, 'C01', 'PRESUPUESTO-666666', '2024-03-03 08:00:00', 7, 'Propio', '', 'N', 'N'),
  (777777, 3, 'C01', 'PRESUPUESTO-777777', '2024-02-28 08:00:00', 8, 'Propio', '', 'N', 'S');
insert into cd_detalle_pedidos (detalle_pedido, pedido, usuario_cd, codigo, descripcion, peso,
                                precio_original, cantidad, precio_final, borrado, dirty) values
  (121212, 222222, 'C01', 'ART-Z9', 'Zeta', 1, 1, 1, 1, 'N', 'N'),
  (131313, 222222, 'C01', 'ART-A1', 'Alfa', 1, 1, 1, 1, 'N', 'N'),
  (141414, 222222, 'C01', 'ART-M5', 'Eme', 1, 1, 1, 1, 'N', 'N'),
  (151515, 222222, 'C01', 'ART-B2', 'Quitada', 1, 1, 1, 1, 'S', 'S'),
  (161616, 999999, 'C01', 'ART-Q7', 'Cu', 1, 1, 1, 1, 'N', 'N'),
  (171717, 999999, 'C01', 'ART-Q8', 'Cu', 1, 1, 1, 1, 'N', 'N');
insert into clientes_cc (codigo, nro_comprobante, tipo_comprobante, fecha_comprobante,
                         importe_original, pagos_parciales, saldo) values
  ('C01', 'F-0002', 'Factura', '2024-02-10 00:00:00', 200, 99.5, 100.5),
  ('C01', 'NC-0001', 'Nota de crédito', '2024-01-15 00:00:00', -20.25, 0, -20.25),
  ('C01', 'F-0003', 'Factura', '2024-03-01 09:40:00', 1000, 0, 1000),
  ('C02', 'F-0009', 'Factura', '2024-01-01 00:00:00', 5, 0, 5);
insert into acopios (nro_comprobante, articulo, fecha, codigo, cantidad, entregada, pendiente,
                     borrado, dirty) values
  ('A-2', 'ART-1', '2024-02-02 00:00:00', 'C01', 10, 4, 6, 'N', 'S'),
  ('A-1', 'ART-2', '2024-01-02 00:00:00', 'C01', 5, 5, 0, 'N', 'N'),
  ('A-3', 'ART-3', '2024-01-01 00:00:00', 'C01', 1, 0, 1, 'S', 'S'),
  ('A-9', 'ART-4', '2024-01-01 00:00:00', 'C02', 1, 0, 1, 'N', 'N');
)sql";

// Como llega del sistema: el primer clic y luego el doble.
void DobleClic(Grilla& grilla, int fila) {
    // The row is a view row, so the index is taken from the proxy; the click lands at the centre
    // of its first cell in viewport coordinates, which needs the area shown and laid out.
    const QPoint centro = grilla.visualRect(grilla.Proxy()->index(fila, 0)).center();
    QTest::mouseClick(grilla.viewport(), Qt::LeftButton, {}, centro);
    QTest::mouseDClick(grilla.viewport(), Qt::LeftButton, {}, centro);
}

// Windows closed by closeAllSubWindows are only scheduled for deletion; posting the pending
// DeferredDelete events destroys them now, so a later Abrir creates a fresh list instead of
// meeting a half-closed one.
void BorrarPendientes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Fixture shared by every test: one database, one current client, one main window and one visible
// MDI area per test.
class Listas : public ::testing::Test {
  protected:
    // Order matters: the config folder must exist before the database is created, the rows must be
    // loaded and CodigoCliente set before any list opens, because lists query on opening. The area
    // is shown at a fixed size so cell geometry, pixel grabs and column widths are real.
    void SetUp() override {
        carpeta.CrearCarpetaConfig();
        modulo.zcBase.Abrir(carpeta.CrearBaseDatos());
        modulo.zcBase.Ejecutar(QString::fromUtf8(kDatos));
        modulo.CodigoCliente = QStringLiteral("C01");
        principal.area = &area;
        area.resize(1100, 700);
        area.show();
    }
    // Closing alone leaves the subwindows pending deletion; flushing them here destroys them while
    // the area and database they use still exist.
    void TearDown() override {
        area.closeAllSubWindows();
        BorrarPendientes();
    }

    // Las listas de documentos abren sus documentos en la ventana principal.
    template <class Lista>
    Lista* Abrir() {
        // Chosen at compile time: document lists have a constructor that also takes the main
        // window, so they get it; read-only lists such as the account or acopios lists only get
        // the area and the module.
        if constexpr (std::is_constructible_v<Lista, TdmBase&, VentanaPrincipal&>)
            return MostrarFormGrilla2<Lista>(&area, modulo, principal);
        else
            return MostrarFormGrilla2<Lista>(&area, modulo);
    }
    // La ventana activa para que lleguen los atajos.
    void Activar(TFormGrilla2* lista) {
        area.activateWindow();
        // ASSERT_TRUE inside a helper returns only from Activar on failure; the calling test goes
        // on, so later shortcut checks would fail on their own.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
        // Key clicks in the tests are sent to the grid, so it must also hold focus for the
        // window-level shortcuts to fire.
        Hijo<Grilla>(lista, "grilla")->setFocus();
    }
    // Walks the rows in on-screen order, maps each to its model row and reads column 0 of the grid
    // query, so the result reflects sorting and filtering; for the invoice list of C01 it gives
    // 222222, 111111, 999999, ordered by date.
    static QStringList PrimerosCampos(const TFormGrilla2& lista) {
        QStringList valores;
        for (int fila = 0; fila < Hijo<Grilla>(&lista, "grilla")->CantidadFilas(); ++fila)
            valores << Hijo<ConsultaGrilla>(&lista, "quGrilla")
                           ->Texto(Hijo<Grilla>(&lista, "grilla")->Proxy()->FilaModelo(fila), 0);
        return valores;
    }
    // Returns an empty string when no row has focus, i.e. when FilaModeloEnfocada is negative.
    static QString ActualPrimerCampo(const TFormGrilla2& lista) {
        const int fila = Hijo<Grilla>(&lista, "grilla")->FilaModeloEnfocada();
        return fila < 0 ? QString() : Hijo<ConsultaGrilla>(&lista, "quGrilla")->Texto(fila, 0);
    }
    // Only visible actions are listed, separators as "|", so actions a read-only list hides are
    // absent even if they still exist and are enabled.
    static QStringList Barra(const TFormGrilla2& lista) {
        QStringList textos;
        for (const QAction* accion : Hijo<QToolBar>(&lista, "cbGrilla")->actions())
            if (accion->isVisible())
                textos << (accion->isSeparator() ? QStringLiteral("|") : accion->text());
        return textos;
    }
    // Runs a single-value query on the test database and returns it as text.
    QString Consulta(const QString& sql) { return ConsultaEscalar(modulo.zcBase, sql); }

    CarpetaPrograma carpeta;
    GrabadorInstalado mensajes;
    TdmBase modulo;
    PrincipalDePrimerNivel principal;
    QMdiArea area;
};

// One expectation per list; abrir is a lambda so each list opens inside its own loop iteration and
// SCOPED_TRACE.
struct CasoLista {
    const char* titulo;
    std::function<TFormGrilla2*()> abrir;
    QStringList filas;
    const char* pregunta;  // vacío: lista sin borrado
};

// Worked from kDatos for C01: invoices are type 2 rows not deleted, 222222 (Mar 1), 111111 (Mar
// 5), 999999 (Mar 6); third-party is type 1 without 888888 of C02; own budgets are type 3, 777777
// (Feb 28) before 666666 (Mar 3); acopios drop deleted A-3 and C02's A-9, leaving A-1 (Jan 2) then
// A-2 (Feb 2).
TEST_F(Listas, CadaListaMuestraLoDelClienteYTipoPorFecha) {
    const CasoLista casos[] = {
        {"Facturas",
         [this] { return Abrir<TfmGRCompras>(); },
         {QStringLiteral("222222"), QStringLiteral("111111"), QStringLiteral("999999")},
         "¿Está seguro que desea borrar la Factura seleccionada?"},
        {"Presupuestos a Terceros",
         [this] { return Abrir<TfmGRPresupuestosTerceros>(); },
         {QStringLiteral("555555")},
         "¿Está seguro que desea borrar el Presupuesto seleccionado?"},
        {"Pedidos",
         [this] { return Abrir<TfmGRPresupuestosPropios>(); },
         {QStringLiteral("777777"), QStringLiteral("666666")},
         "¿Está seguro que desea borrar la Compra seleccionada?"},
        {"Cuenta Corriente",
         [this] { return Abrir<TfmGRClientesCC>(); },
         {QStringLiteral("C01"), QStringLiteral("C01"), QStringLiteral("C01")},
         ""},
        {"Acopios",
         [this] { return Abrir<TfmGRAcopios>(); },
         {QStringLiteral("A-1"), QStringLiteral("A-2")},
         ""},
    };
    // Every list opens with the first row selected and a panel of "title, 1 de N", e.g. "Facturas,
    // 1 de 3".
    for (const CasoLista& caso : casos) {
        SCOPED_TRACE(caso.titulo);
        TFormGrilla2* lista = caso.abrir();
        EXPECT_EQ(lista->windowTitle(), QString::fromUtf8(caso.titulo));
        EXPECT_EQ(PrimerosCampos(*lista), caso.filas);
        EXPECT_EQ(Hijo<Grilla>(lista, "grilla")->FilasSeleccionadas(), QList<int>{0});
        EXPECT_EQ(lista->TextoPanel(1), QStringLiteral("%1, 1 de %2")
                                            .arg(QString::fromUtf8(caso.titulo))
                                            .arg(caso.filas.size()));
        // Only lists with a question text are expected to offer delete.
        if (*caso.pregunta) {
            Hijo<QAction>(lista, "acBorrar")->trigger();  // "No": nada cambia
            // No answer was queued, so the recorder answers the question without confirming;
            // exactly one question is recorded and the rows stay the same. Limpiar resets the
            // recorder so the next list counts from zero.
            ASSERT_EQ(mensajes->Mensajes().size(), 1);
            EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::Pregunta);
            EXPECT_EQ(mensajes->Mensajes()[0].texto, QString::fromUtf8(caso.pregunta));
            EXPECT_EQ(PrimerosCampos(*lista), caso.filas);
            mensajes->Limpiar();
        }
    }
    // La cuenta corriente va por fecha de comprobante.
    auto* cuenta = Abrir<TfmGRClientesCC>();
    // The three C01 entries sort by comprobante date: NC-0001 (Jan 15) before F-0002 (Feb 10) and
    // F-0003 (Mar 1).
    EXPECT_EQ(
        Hijo<Grilla>(cuenta, "grilla")
            ->TextoCelda(
                0,
                Hijo<Grilla>(cuenta, "grilla")->IndiceColumna(QStringLiteral("nro_comprobante"))),
        QStringLiteral("NC-0001"));

    // Sin cliente actual la lista de acopios abre vacía.
    area.closeAllSubWindows();
    // The previous acopios list is destroyed before the client is cleared, so the new one queries
    // with no client and shows 0 rows and "Acopios, 0 de 0".
    BorrarPendientes();
    modulo.CodigoCliente.clear();
    auto* acopios = Abrir<TfmGRAcopios>();
    EXPECT_EQ(Hijo<Grilla>(acopios, "grilla")->CantidadFilas(), 0);
    EXPECT_EQ(acopios->TextoPanel(1), QStringLiteral("Acopios, 0 de 0"));
}

// Sin la columna la lista abre vacía y el error queda en el registro.
TEST_F(Listas, UnaColumnaQueFaltaVaAlRegistroDeErrores) {
    // Dropping saldo makes the grid query fail on a field it expects; the list must still open,
    // empty, log the field error under quGrilla's name in Errores.log and show no message box.
    modulo.zcBase.Ejecutar(QStringLiteral("alter table clientes_cc drop column saldo"));
    auto* cuenta = Abrir<TfmGRClientesCC>();
    EXPECT_EQ(Hijo<Grilla>(cuenta, "grilla")->CantidadFilas(), 0);
    EXPECT_TRUE(LeerArchivo(carpeta.Ruta(QStringLiteral("Errores.log")))
                    .contains("quGrilla: Field 'saldo' not found"));
    EXPECT_TRUE(mensajes->Mensajes().isEmpty());
}

TEST_F(Listas, ColumnasFormatosYBarraDeLasListas) {
    struct Columna {
        const char* campo;
        const char* titulo;
        int ancho;
    };
    // Reads the actual column order, titles and widths and compares them with the list given per
    // test.
    const auto comprobar = [](const TFormGrilla2& lista, std::initializer_list<Columna> columnas) {
        const Grilla& grilla = *Hijo<Grilla>(&lista, "grilla");
        QStringList campos, titulos;
        QList<int> anchos;
        // ColumnasEnOrden gives columns in display order, so the comparison also checks the order
        // of the fields.
        for (const int c : grilla.ColumnasEnOrden()) {
            campos << grilla.CampoColumna(c);
            titulos << grilla.TituloColumna(c);
            anchos << grilla.AnchoColumna(c);
        }
        // Una columna visible se ensancha lo que pida su título entero con sus marcas, y
        // el número de documento, lo que pida el más largo.
        QStringList camposEsperados, titulosEsperados;
        QList<int> anchosEsperados;
        for (const Columna& columna : columnas) {
            camposEsperados << QString::fromUtf8(columna.campo);
            titulosEsperados << QString::fromUtf8(columna.titulo);
            const int c = grilla.IndiceColumna(QString::fromUtf8(columna.campo));
            int ancho = columna.ancho;
            // A visible column is widened to its full title width when the given width is smaller;
            // a hidden one such as dirty keeps its given width, e.g. 363 for the invoices.
            if (grilla.ColumnaVisible(c)) ancho = std::max(ancho, grilla.AnchoTitulo(c));
            // The document number column is also widened to its widest content, which depends on
            // the data loaded.
            if (camposEsperados.last() == QStringLiteral("codigo_pedido"))
                ancho = std::max(ancho, grilla.AnchoContenido(c));
            anchosEsperados << ancho;
        }
        EXPECT_EQ(campos, camposEsperados);
        EXPECT_EQ(titulos, titulosEsperados);
        EXPECT_EQ(anchos, anchosEsperados);
    };
    auto* facturas = Abrir<TfmGRCompras>();
    // Given widths are the base values; the expected widths may grow above them through the rules
    // in comprobar.
    comprobar(*facturas, {{"fecha", "Fecha", 153},
                          {"codigo_pedido", "Código Pedido", 119},
                          {"persona_contacto", "Solicitó", 128},
                          {"telefono_contacto", "Tel. Contacto", 129},
                          {"total_carro", "Total Carro", 116},
                          {"dirty", "dirty", 363}});
    Grilla& grilla = *Hijo<Grilla>(facturas, "grilla");
    EXPECT_FALSE(grilla.ColumnaVisible(grilla.IndiceColumna(QStringLiteral("dirty"))));
    // Row 0 is 222222, stored with 09:00 but shown as date only in this list.
    EXPECT_EQ(grilla.TextoCelda(0, grilla.IndiceColumna(QStringLiteral("fecha"))),
              QStringLiteral("01/03/2024"));
    // Amounts use a comma for decimals and a dot for thousands with two decimals; a positive value
    // gets a leading space where the minus sign would go, so 1234.5 shows as " 1.234,50" and
    // -20.25 as "-20,25".
    EXPECT_EQ(grilla.TextoCelda(0, grilla.IndiceColumna(QStringLiteral("total_carro"))),
              QStringLiteral("-20,25"));
    EXPECT_EQ(grilla.TextoCelda(1, grilla.IndiceColumna(QStringLiteral("total_carro"))),
              QStringLiteral(" 1.234,50"));
    // Document lists show edit actions (copy, delete, modify, consult) before the first separator,
    // then output actions, then refresh and close.
    EXPECT_EQ(Barra(*facturas),
              QStringList(
                  {QStringLiteral("Copiar"), QStringLiteral("&Eliminar"),
                   QStringLiteral("&Modificar"), QStringLiteral("&Consultar"), QStringLiteral("|"),
                   QStringLiteral("&Preliminar"), QStringLiteral("&Imprimir"),
                   QStringLiteral("&Guardar"), QStringLiteral("E-mai&l"), QStringLiteral("Camp&os"),
                   QStringLiteral("|"), QStringLiteral("Ac&tualizar"), QStringLiteral("Ce&rrar")}));
    // Ctrl+Del, F2 and F5 are the shortcuts the later tests send as key clicks.
    EXPECT_EQ(Hijo<QAction>(facturas, "acBorrar")->shortcut(),
              QKeySequence(Qt::CTRL | Qt::Key_Delete));
    EXPECT_EQ(Hijo<QAction>(facturas, "acModificar")->shortcut(), QKeySequence(Qt::Key_F2));
    EXPECT_EQ(Hijo<QAction>(facturas, "acActualizar")->shortcut(), QKeySequence(Qt::Key_F5));

    comprobar(*Abrir<TfmGRPresupuestosTerceros>(), {{"fecha", "Fecha", 149},
                                                    {"codigo_pedido", "Código Pedido", 114},
                                                    {"persona_contacto", "Solicitó", 151},
                                                    {"telefono_contacto", "Tel. Contacto", 150},
                                                    {"total_carro", "Total Carro", 116},
                                                    {"dirty", "dirty", 354}});
    auto* cuenta = Abrir<TfmGRClientesCC>();
    comprobar(*cuenta, {{"codigo", "Código Cliente", 127},
                        {"fecha_comprobante", "Fecha", 124},
                        {"tipo_comprobante", "Tipo Comprobante", 136},
                        {"nro_comprobante", "Nro Comprobante", 149},
                        {"importe_original", "Importe Total", 100},
                        {"pagos_parciales", "Cobrado", 100},
                        {"saldo", "Pendiente", 100}});
    // Read-only lists show only the output, refresh and close actions; the edit group and its
    // separator are hidden.
    const QStringList soloLectura{QStringLiteral("&Preliminar"), QStringLiteral("&Imprimir"),
                                  QStringLiteral("&Guardar"),    QStringLiteral("E-mai&l"),
                                  QStringLiteral("Camp&os"),     QStringLiteral("|"),
                                  QStringLiteral("Ac&tualizar"), QStringLiteral("Ce&rrar")};
    EXPECT_EQ(Barra(*cuenta), soloLectura);
    // Las fechas como en las listas de documentos, con la hora donde se guardó una.
    const Grilla& movimientos = *Hijo<Grilla>(cuenta, "grilla");
    const int fecha = movimientos.IndiceColumna(QStringLiteral("fecha_comprobante"));
    // NC-0001 was stored at midnight and shows as date only, while F-0003 at 09:40 keeps its time.
    EXPECT_EQ(movimientos.TextoCelda(0, fecha), QStringLiteral("15/01/2024"));
    EXPECT_EQ(movimientos.TextoCelda(2, fecha), QStringLiteral("01/03/2024 09:40:00"));
    auto* acopios = Abrir<TfmGRAcopios>();
    // Several acopios columns are not in the acopios insert of kDatos, so only their layout is
    // checked here.
    comprobar(*acopios, {{"codigo", "Código Cliente", 141},
                         {"fecha", "Fecha", 118},
                         {"sucursal", "Sucursal", 100},
                         {"nro_comprobante", "Nro. Comprobante", 132},
                         {"tipo_comprobante", "Tipo Comprobante", 140},
                         {"articulo", "Artículo", 117},
                         {"descripcion", "Desc. Artículo", 290},
                         {"cantidad", "Cantidad", 100},
                         {"entregada", "Cant. Entregada", 100},
                         {"pendiente", "Cant. Pendiente", 100}});
    EXPECT_EQ(Barra(*acopios), soloLectura);
    // The acopios list shows a footer row.
    EXPECT_TRUE(Hijo<Grilla>(acopios, "grilla")->PieVisible());
}

// El número de documento se lee entero en cada lista de documentos, en las filas sin
// enviar (en negrita) y en las enviadas, también después de leer la lista otra vez.
TEST_F(Listas, LosNumerosDeDocumentoSeLeenEnteros) {
    // Collects the codigo_pedido texts of rows whose cell does not show the whole text, so an
    // empty result means no number is cut off.
    const auto codigosRecortados = [](const TFormGrilla2& lista) {
        const Grilla& grilla = *Hijo<Grilla>(&lista, "grilla");
        const int codigo = grilla.IndiceColumna(QStringLiteral("codigo_pedido"));
        QStringList recortados;
        for (int f = 0; f < grilla.CantidadFilas(); ++f)
            if (!CeldaConTextoEntero(grilla, f, codigo)) recortados << grilla.TextoCelda(f, codigo);
        return recortados;
    };
    // Long numbers for each document type; 1001 and 1003 are unsent (dirty S, painted bold) and
    // 1002 is sent, so both the bold and the normal font are measured.
    modulo.zcBase.Ejecutar(QStringLiteral(R"sql(
insert into cd_pedidos (pedido, tipo_pedido, usuario_cd, codigo_pedido, fecha, total_carro,
                        persona_contacto, telefono_contacto, borrado, dirty) values
  (1001, 2, 'C01', 'COMPRA-3308-20240307-000001', '2024-03-07 08:00:00', 1, 'A', '', 'N', 'S'),
  (1002, 3, 'C01', 'PRESUPUESTO-3308-20240307-01', '2024-03-07 08:00:00', 1, 'A', '', 'N', 'N'),
  (1003, 1, 'C01', 'TERCERO-3308-20240307-000001', '2024-03-07 08:00:00', 1, 'A', '', 'N', 'S');
)sql"));
    const std::vector<TFormGrilla2*> listas = {Abrir<TfmGRCompras>(),
                                               Abrir<TfmGRPresupuestosPropios>(),
                                               Abrir<TfmGRPresupuestosTerceros>()};
    for (TFormGrilla2* lista : listas) {
        SCOPED_TRACE(lista->windowTitle().toStdString());
        // The new row plus at least one seeded row must be listed for the check to mean anything.
        ASSERT_GT(Hijo<Grilla>(lista, "grilla")->CantidadFilas(), 1);
        // Joining into a string makes a failure print the cut-off numbers themselves.
        EXPECT_EQ(codigosRecortados(*lista).join(QLatin1Char(' ')).toStdString(), "");
    }
    // A longer number on a row that now also turns bold; after refresh the column must widen again
    // for it.
    modulo.zcBase.Ejecutar(QStringLiteral(
        "update cd_pedidos set codigo_pedido = 'PRESUPUESTO-3308-20240307-0000000001', "
        "dirty = 'S' where pedido = 1002;"));
    Hijo<QAction>(listas[1], "acActualizar")->trigger();
    EXPECT_TRUE(PrimerosCampos(*listas[1]).contains(QStringLiteral("1002")));
    EXPECT_EQ(codigosRecortados(*listas[1]).join(QLatin1Char(' ')).toStdString(), "");
}

// Only visible rows enter the footer: 100.5 - 20.25 + 1000 = 1080.25, shown as " 1.080,25";
// importe_original has no footer total.
TEST_F(Listas, PieDeLaCuentaCorrienteSumaLoPendienteQueSeVe) {
    auto* cuenta = Abrir<TfmGRClientesCC>();
    Grilla& grilla = *Hijo<Grilla>(cuenta, "grilla");
    const int saldo = grilla.IndiceColumna(QStringLiteral("saldo"));
    EXPECT_TRUE(grilla.PieVisible());
    EXPECT_EQ(grilla.TextoPie(saldo), QStringLiteral(" 1.080,25"));
    EXPECT_EQ(grilla.TextoPie(grilla.IndiceColumna(QStringLiteral("importe_original"))), QString());
    // Filtering to the credit note leaves -20.25 as the footer and adds " filtrado." to the panel
    // with "1 de 1".
    grilla.FijarFiltroColumna(grilla.IndiceColumna(QStringLiteral("tipo_comprobante")),
                              {QStringLiteral("Nota de crédito")});
    EXPECT_EQ(grilla.TextoPie(saldo), QStringLiteral("-20,25"));
    EXPECT_EQ(cuenta->TextoPanel(1), QStringLiteral("Cuenta Corriente, 1 de 1 filtrado."));
}

// Color del centro de una celda vacía de la fila.
QColor FondoFila(Grilla& grilla, int fila, int columna) {
    // Grabs what the viewport painted and samples the cell centre in viewport coordinates; the
    // area must be visible for the grab to hold real pixels.
    const QImage imagen = grilla.viewport()->grab().toImage();
    return imagen.pixelColor(
        grilla.columnViewportPosition(columna) + grilla.columnWidth(columna) / 2,
        grilla.rowViewportPosition(fila) + grilla.rowHeight(fila) / 2);
}

TEST_F(Listas, FilasSinEnviarPintadasConLaColumnaDirtyOculta) {
    auto* facturas = Abrir<TfmGRCompras>();
    Grilla& grilla = *Hijo<Grilla>(facturas, "grilla");
    const QColor verde(0, 128, 0);
    ASSERT_FALSE(grilla.ColumnaVisible(grilla.IndiceColumna(QStringLiteral("dirty"))));
    // EstiloDeFila takes a model row, so view rows are mapped through the proxy first.
    const auto estilo = [&grilla](int fila, bool seleccionada) {
        return grilla.EstiloDeFila(grilla.Proxy()->FilaModelo(fila), seleccionada);
    };
    // Unsent rows are white with green bold text and inverted when selected; sent row 111111 gets
    // no style at all.
    ASSERT_TRUE(estilo(0, false));  // 222222, sin enviar
    EXPECT_EQ(estilo(0, false)->fondo, QColor(Qt::white));
    EXPECT_EQ(estilo(0, false)->texto, verde);
    EXPECT_TRUE(estilo(0, false)->negrita);
    ASSERT_TRUE(estilo(0, true));
    EXPECT_EQ(estilo(0, true)->fondo, verde);
    EXPECT_EQ(estilo(0, true)->texto, QColor(Qt::white));
    EXPECT_FALSE(estilo(1, false));  // 111111, enviada

    // Lo que se dibuja: la celda vacía del teléfono de 222222, seleccionada y no.
    const int telefono = grilla.IndiceColumna(QStringLiteral("telefono_contacto"));
    EXPECT_EQ(FondoFila(grilla, 0, telefono), verde);
    grilla.SeleccionarFila(1);
    EXPECT_EQ(FondoFila(grilla, 0, telefono), QColor(Qt::white));

    // Sin columna "dirty" nada se pinta aparte, aunque el campo valga "S".
    auto* acopios = Abrir<TfmGRAcopios>();
    ASSERT_EQ(PrimerosCampos(*acopios).value(1), QStringLiteral("A-2"));
    EXPECT_FALSE(
        Hijo<Grilla>(acopios, "grilla")
            ->EstiloDeFila(Hijo<Grilla>(acopios, "grilla")->Proxy()->FilaModelo(1), false));
}

TEST_F(Listas, AlVolverALaListaLeeOtraVezYSigueEnElMismoDocumento) {
    auto* facturas = Abrir<TfmGRCompras>();
    QMdiSubWindow* subventana = area.activeSubWindow();
    ASSERT_EQ(subventana->widget(), facturas);
    EXPECT_TRUE(facturas->Activada());
    // View row 1 is 111111; opening the account list then makes another subwindow active.
    Hijo<Grilla>(facturas, "grilla")->SeleccionarFila(1);  // 111111
    Abrir<TfmGRClientesCC>();
    // Pedido 121212 dated Feb 20 sorts before all other invoices once read.
    modulo.zcBase.Ejecutar(QStringLiteral(
        "insert into cd_pedidos (pedido, tipo_pedido, usuario_cd, codigo_pedido, fecha, "
        "borrado, dirty) values (121212, 2, 'C01', 'COMPRA-121212', '2024-02-20 08:00:00', "
        "'N', 'S')"));
    // Nothing changes while the invoice window stays inactive.
    EXPECT_EQ(PrimerosCampos(*facturas).size(), 3);  // solo al activarse

    // Reactivating rereads: the new document is first, focus stays on 111111 now at view row 2,
    // and the panel counts it as "3 de 4".
    area.setActiveSubWindow(subventana);
    EXPECT_EQ(PrimerosCampos(*facturas),
              QStringList({QStringLiteral("121212"), QStringLiteral("222222"),
                           QStringLiteral("111111"), QStringLiteral("999999")}));
    EXPECT_EQ(ActualPrimerCampo(*facturas), QStringLiteral("111111"));
    EXPECT_EQ(Hijo<Grilla>(facturas, "grilla")->FilasSeleccionadas(), QList<int>{2});
    EXPECT_EQ(facturas->TextoPanel(1), QStringLiteral("Facturas, 3 de 4"));

    // Volver otra vez por la ventana principal también lee: un documento que ya no
    // está deja la primera fila.
    Abrir<TfmGRClientesCC>();
    modulo.zcBase.Ejecutar(QStringLiteral("update cd_pedidos set borrado='S' where pedido=111111"));
    Abrir<TfmGRCompras>();
    EXPECT_EQ(PrimerosCampos(*facturas),
              QStringList(
                  {QStringLiteral("121212"), QStringLiteral("222222"), QStringLiteral("999999")}));
    EXPECT_EQ(ActualPrimerCampo(*facturas), QStringLiteral("121212"));
    EXPECT_EQ(Hijo<Grilla>(facturas, "grilla")->FilasSeleccionadas(), QList<int>{0});
}

TEST_F(Listas, LaCuentaCorrienteVuelveSiempreALaPrimeraFila) {
    auto* cuenta = Abrir<TfmGRClientesCC>();
    QMdiSubWindow* subventana = area.activeSubWindow();
    // Unlike document lists, this list ignores the previous position on reactivation and focuses
    // row 0.
    Hijo<Grilla>(cuenta, "grilla")->SeleccionarFila(2);
    Abrir<TfmGRAcopios>();
    area.setActiveSubWindow(subventana);
    EXPECT_EQ(Hijo<Grilla>(cuenta, "grilla")->FilaEnfocada(), 0);
}

TEST_F(Listas, BorrarSoloUnDocumentoSinEnviar) {
    auto* facturas = Abrir<TfmGRCompras>();
    Activar(facturas);
    // For a sent document delete and modify are disabled, consult and copy stay enabled.
    Hijo<Grilla>(facturas, "grilla")->SeleccionarFila(1);  // 111111, enviada
    EXPECT_FALSE(Hijo<QAction>(facturas, "acBorrar")->isEnabled());
    EXPECT_FALSE(Hijo<QAction>(facturas, "acModificar")->isEnabled());
    EXPECT_TRUE(Hijo<QAction>(facturas, "acConsultar")->isEnabled());
    EXPECT_TRUE(Hijo<QAction>(facturas, "acCopiar")->isEnabled());
    // Yes is queued for the next question; neither Ctrl+Del nor calling Borrar directly asks one
    // or touches the row, which stays "NN".
    mensajes->Responder(RespuestaMensaje::Si);
    QTest::keyClick(Hijo<Grilla>(facturas, "grilla"), Qt::Key_Delete, Qt::ControlModifier);
    facturas->Borrar();  // tampoco llamado directamente
    EXPECT_TRUE(mensajes->Mensajes().isEmpty());
    EXPECT_EQ(
        Consulta(QStringLiteral("select borrado || dirty from cd_pedidos where pedido=111111")),
        QStringLiteral("NN"));

    // 999999 is unsent. The queued Yes answers the one question; header and both its lines become
    // deleted and dirty, three deleted lines in total counting seeded 151515, and the list drops
    // it and selects row 0.
    Hijo<Grilla>(facturas, "grilla")->SeleccionarFila(2);  // 999999
    EXPECT_TRUE(Hijo<QAction>(facturas, "acBorrar")->isEnabled());
    QTest::keyClick(Hijo<Grilla>(facturas, "grilla"), Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(mensajes->Mensajes().size(), 1);
    EXPECT_EQ(mensajes->Mensajes()[0].titulo, QStringLiteral("Pregunta"));
    EXPECT_EQ(
        Consulta(QStringLiteral("select borrado || dirty from cd_pedidos where pedido=999999")),
        QStringLiteral("SS"));
    EXPECT_EQ(
        Consulta(QStringLiteral("select count(*) from cd_detalle_pedidos where pedido=999999 and "
                                "borrado='S' and dirty='S'")),
        QStringLiteral("2"));
    EXPECT_EQ(Consulta(QStringLiteral("select count(*) from cd_detalle_pedidos where borrado='S'")),
              QStringLiteral("3"));
    EXPECT_EQ(PrimerosCampos(*facturas),
              QStringList({QStringLiteral("222222"), QStringLiteral("111111")}));
    EXPECT_EQ(Hijo<Grilla>(facturas, "grilla")->FilasSeleccionadas(), QList<int>{0});
}

// Un borrado que la base no acepta: después de la pregunta, un cuadro de error con la
// causa, el detalle en el registro y el documento como estaba, cabecera y líneas.
TEST_F(Listas, UnBorradoQueFallaLoDiceYDejaElDocumento) {
    // The trigger aborts any update on document lines, so marking the lines deleted fails with
    // that message.
    modulo.zcBase.Ejecutar(
        QStringLiteral("create trigger sin_borrar before update on cd_detalle_pedidos begin "
                       "select raise(abort, 'lineas protegidas'); end;"));
    // Header flags saved before the attempt; after the failure they must be identical, so the
    // header change must not remain.
    const QString antes = Consulta(QStringLiteral(
        "select group_concat(borrado || dirty) from cd_pedidos where pedido=999999"));
    auto* facturas = Abrir<TfmGRCompras>();
    Activar(facturas);
    Hijo<Grilla>(facturas, "grilla")->SeleccionarFila(2);  // 999999, sin enviar
    mensajes->Responder(RespuestaMensaje::Si);
    QTest::keyClick(Hijo<Grilla>(facturas, "grilla"), Qt::Key_Delete, Qt::ControlModifier);
    // First the question, then an error box whose text starts with the fixed prefix and goes on
    // with the cause.
    ASSERT_EQ(mensajes->Mensajes().size(), 2);
    EXPECT_EQ(mensajes->Mensajes()[0].titulo, QStringLiteral("Pregunta"));
    EXPECT_EQ(mensajes->Mensajes()[1].tipo, TipoMensaje::Error);
    EXPECT_TRUE(mensajes->Mensajes()[1].texto.startsWith(
        QStringLiteral("No se pudo eliminar el documento:\n")))
        << mensajes->Mensajes()[1].texto.toStdString();
    EXPECT_EQ(Consulta(QStringLiteral(
                  "select group_concat(borrado || dirty) from cd_pedidos where pedido=999999")),
              antes);
    // Only the seeded 151515 stays deleted; the list keeps its three rows.
    EXPECT_EQ(Consulta(QStringLiteral("select count(*) from cd_detalle_pedidos where borrado='S'")),
              QStringLiteral("1"));
    EXPECT_EQ(PrimerosCampos(*facturas).size(), 3);
    // The log is read as cp1252 text before searching for the database message.
    const QString registro = DesdeCp1252(LeerArchivo(carpeta.Ruta(QStringLiteral("Errores.log"))));
    EXPECT_TRUE(registro.contains(QStringLiteral("lineas protegidas"))) << registro.toStdString();
}

// Un documento que no se puede leer para el correo lo dice en un cuadro y en el registro.
TEST_F(Listas, UnCorreoQueFallaLoDice) {
    EscritorioInstalado escritorio;
    auto* facturas = Abrir<TfmGRCompras>();
    Activar(facturas);
    // The table is dropped after the list opened, so listing works but reading the document for
    // the e-mail fails.
    modulo.zcBase.Ejecutar(QStringLiteral("drop table cd_detalle_pedidos"));
    Hijo<QAction>(facturas, "acExportarEmail")->trigger();
    EXPECT_TRUE(escritorio->correos.isEmpty());
    ASSERT_EQ(mensajes->Mensajes().size(), 1);
    EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::Error);
    const QString registro = DesdeCp1252(LeerArchivo(carpeta.Ruta(QStringLiteral("Errores.log"))));
    // The first line of the error box text must also appear in the log, along with the failing
    // table's name.
    EXPECT_TRUE(registro.contains(mensajes->Mensajes()[0].texto.section(QLatin1Char('\n'), 0, 0)))
        << registro.toStdString();
    EXPECT_TRUE(registro.contains(QStringLiteral("cd_detalle_pedidos"))) << registro.toStdString();
}

TEST_F(Listas, ModificarConsultarYCopiarAbrenElPedidoEnSuModo) {
    auto* facturas = Abrir<TfmGRCompras>();
    Activar(facturas);
    Grilla& grilla = *Hijo<Grilla>(facturas, "grilla");
    const auto dobleClic = [&grilla](int fila) { DobleClic(grilla, fila); };
    // 222222, sin enviar.
    Hijo<QAction>(facturas, "acModificar")->trigger();
    QTest::keyClick(&grilla, Qt::Key_F2);
    dobleClic(0);
    Hijo<QAction>(facturas, "acConsultar")->trigger();
    Hijo<QAction>(facturas, "acCopiar")->trigger();
    EXPECT_EQ(principal.pedidos,
              (QList<QList<int>>{{2, 222222}, {2, 222222}, {2, 222222}, {3, 222222}, {4, 222222}}));

    // 111111, enviada: nunca se modifica.
    principal.pedidos.clear();
    grilla.SeleccionarFila(1);
    Hijo<QAction>(facturas, "acModificar")->trigger();  // deshabilitada
    QTest::keyClick(&grilla, Qt::Key_F2);
    dobleClic(1);
    facturas->Modificar();
    Hijo<QAction>(facturas, "acCopiar")->trigger();
    EXPECT_EQ(principal.pedidos, (QList<QList<int>>{{3, 111111}, {3, 111111}, {4, 111111}}));
}

TEST_F(Listas, EnLasListasDeSoloLecturaLosAtajosOcultosSoloLeenOtraVez) {
    auto* cuenta = Abrir<TfmGRClientesCC>();
    Activar(cuenta);
    Grilla& grilla = *Hijo<Grilla>(cuenta, "grilla");
    // Delete is hidden here yet still enabled, so its shortcut still fires; in this list it only
    // rereads.
    EXPECT_FALSE(Hijo<QAction>(cuenta, "acBorrar")->isVisible());
    EXPECT_TRUE(TFormGrilla2::Habilitada(Hijo<QAction>(cuenta, "acBorrar")));
    // Row 1 is F-0002; the inserted F-0001 dated 2023 will sort first after a reread.
    grilla.SeleccionarFila(1);  // F-0002
    modulo.zcBase.Ejecutar(QStringLiteral(
        "insert into clientes_cc (codigo, nro_comprobante, tipo_comprobante, fecha_comprobante, "
        "saldo) values ('C01', 'F-0001', 'Factura', '2023-12-01 00:00:00', 1)"));
    const int comprobante = grilla.IndiceColumna(QStringLiteral("nro_comprobante"));

    // Ctrl+Del rereads to four rows and keeps view position 1, which now holds NC-0001.
    QTest::keyClick(&grilla, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(grilla.CantidadFilas(), 4);
    EXPECT_EQ(grilla.FilaEnfocada(), 1);  // la misma posición, otra fila
    EXPECT_EQ(grilla.TextoCelda(1, comprobante), QStringLiteral("NC-0001"));

    modulo.zcBase.Ejecutar(
        QStringLiteral("delete from clientes_cc where nro_comprobante='F-0001'"));
    grilla.SeleccionarFila(2);
    // F2 also rereads and keeps the position: back to three rows with focus on row 2.
    QTest::keyClick(&grilla, Qt::Key_F2);
    EXPECT_EQ(grilla.CantidadFilas(), 3);
    EXPECT_EQ(grilla.FilaEnfocada(), 2);

    // F5 rereads and returns to the first row.
    QTest::keyClick(&grilla, Qt::Key_F5);
    EXPECT_EQ(grilla.FilaEnfocada(), 0);
    EXPECT_EQ(grilla.FilasSeleccionadas(), QList<int>{0});

    grilla.SeleccionarFila(1);
    // Double-click opens nothing and shows no message here; focus stays where it was.
    DobleClic(grilla, 1);
    EXPECT_TRUE(principal.pedidos.isEmpty());
    EXPECT_TRUE(mensajes->Mensajes().isEmpty());
    EXPECT_EQ(grilla.FilaEnfocada(), 1);
}

TEST_F(Listas, ImprimirYCorreoDelDocumentoSeleccionado) {
    EscritorioInstalado escritorio;
    auto* facturas = Abrir<TfmGRCompras>();
    Activar(facturas);
    // Row 0 is 222222; its e-mail attaches an RTF named after the document number in the system
    // temp folder.
    Hijo<QAction>(facturas, "acExportarEmail")->trigger();  // 222222
    ASSERT_EQ(escritorio->correos.size(), 1);
    const QString adjunto = CarpetaTemporalSistema() + QStringLiteral("COMPRA-222222.rtf");
    EXPECT_EQ(escritorio->correos[0].adjunto, adjunto);
    EXPECT_EQ(escritorio->correos[0].asunto, QStringLiteral("Pedido Nro: COMPRA-222222"));
    const QByteArray rtf = LeerArchivo(adjunto);
    QFile::remove(adjunto);
    // Lines were inserted as Z9, A1, M5, but the RTF must list them by code, A1 < M5 < Z9, and
    // leave out deleted line B2.
    const qsizetype a1 = rtf.indexOf("ART-A1");
    const qsizetype m5 = rtf.indexOf("ART-M5");
    const qsizetype z9 = rtf.indexOf("ART-Z9");
    EXPECT_GE(a1, 0);
    EXPECT_LT(a1, m5);
    EXPECT_LT(m5, z9);
    EXPECT_EQ(rtf.indexOf("ART-B2"), -1);  // línea borrada

    // "&Imprimir" (también Ctrl+P) lleva el documento a su vista previa.
    {
        // The fake printer list lives only inside this block, so only the Ctrl+P print sees no
        // printers.
        SinImpresorasInstaladas impresoras;  // sin predeterminada la vista previa solo pregunta
        QTest::keyClick(Hijo<Grilla>(facturas, "grilla"), Qt::Key_P, Qt::ControlModifier);
    }
    ASSERT_EQ(mensajes->Mensajes().size(), 1);
    EXPECT_EQ(
        mensajes->Mensajes()[0].texto,
        QStringLiteral("No hay ninguna impresora predeterminada. ¿Desea abrir el reporte desde el "
                       "procesador de textos?"));

    // En la cuenta corriente "&Imprimir" y "E-mai&l" son los de la grilla.
    PresentadorInstalado presentador;
    auto* cuenta = Abrir<TfmGRClientesCC>();
    Hijo<QAction>(cuenta, "acImprimir")->trigger();
    // The account list hands printing to the grid presenter with a title built from the list name
    // and the application name.
    EXPECT_EQ(presentador->llamadas, QStringList{QStringLiteral("Imprimir Cuenta Corriente - ") +
                                                 QApplication::applicationName()});
    Hijo<QAction>(cuenta, "acExportarEmail")->trigger();
    // The same recorder as above, so this mail is the second; its attachment is a spreadsheet in
    // the temp folder, removed afterwards.
    ASSERT_EQ(escritorio->correos.size(), 2);
    EXPECT_EQ(escritorio->correos[1].adjunto,
              CarpetaTemporalSistema() + QStringLiteral("Cuenta Corriente.xlsx"));
    QFile::remove(escritorio->correos[1].adjunto);
}

}  // namespace
