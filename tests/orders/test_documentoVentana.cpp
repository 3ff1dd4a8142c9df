/*
 * Drives the order window TFormGrilla through its actions, catalogue and line editors. The fixture
 * creates a database in a temporary program folder, points the global dmBase at a module opened on
 * it, seeds two products, customer 1001 and three orders with one line each, fixes the clock and
 * shows a fresh window; shown messages and desktop calls go to recorders installed for each test.
 * Orders are opened with CargarPedido(mode, order), where the cases use 2 to modify, 3 to view and
 * 4 to copy. Results are read back from widgets, the line model and the database through
 * Consultar.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "componentes/grilla/grilla.h"
#include "componentes/plataforma/ventanaPrincipal.h"
#include "core/ModuloBase.h"
#include "core/errores.h"
#include "core/reloj.h"
#include "logica/documentos/documentoEnCurso.h"
#include "pruebasGrilla.h"
#include "support/carpetaPrograma.h"
#include "support/grabadorMensajes.h"
#include "ventanas/impresion/impresoras.h"
#include "ventanas/listas/ABMCGrilla.h"
#include "ventanas/listas/grillaDetalle.h"

namespace {

// ELE-1 a 100 en la lista 1 con IVA 21, FER-1 a 20; el cliente usa la lista 1.
const char* const kProductos =
    "insert into productos (articulo, descripcion, rubro, subrubro, familia, marca, iva, peso, "
    "lista_1, moneda_1, oferta, descuento) values "
    "('ELE-1', 'CABLE', 'ELECTRICIDAD', 'CABLES', 'ESTANDAR', 'KORVAL', 21, 2, 100, '$', 'N', 0),"
    "('FER-1', 'BISAGRA', 'FERRETERIA', 'BISAGRAS', 'ESTANDAR', 'BRISCO', 21, 0.5, 20, '$', 'N', "
    "0)";

// 111111 pedido sin enviar, 222222 pedido enviado, 333333 presupuesto a terceros.
const char* const kPedidos =
    "insert into cd_pedidos (pedido, tipo_pedido, usuario_cd, codigo_pedido, fecha, total_carro, "
    "persona_contacto, tipo_entrega, medio_pago, condicion_venta, borrado, dirty) values "
    "(111111, 2, '1001', 'COMPRA-111111', '2024-03-01 09:00:00', 121, 'ANA', 'Retira', "
    "'Efectivo', 'CONTADO', 'N', 'S'),"
    "(222222, 2, '1001', 'COMPRA-222222', '2024-03-01 09:00:00', 121, 'ANA', 'Retira', "
    "'Efectivo', 'CONTADO', 'N', 'N'),"
    "(333333, 1, '1001', 'TERCERO-333333', '2024-03-01 09:00:00', 100, 'ANA', '', '', '', 'N', "
    "'S')";
// Each seed order gets one ELE-1 line at 100; only the quote to third parties has no IVA, so its
// price with IVA and its final price stay at 100.
const char* const kLineas =
    "insert into cd_detalle_pedidos (detalle_pedido, pedido, usuario_cd, codigo, descripcion, "
    "peso, iva, precio_original, precio_con_iva, cantidad, sub_total, porcentaje_desc, "
    "porcentaje_inc, importe_iva, percepcion_ingresos_brutos, precio_final, borrado, dirty) values "
    "(411111, 111111, '1001', 'ELE-1', 'CABLE', 2, 21, 100, 121, 1, 100, 0, 0, 21, 0, 121, 'N', "
    "'S'),"
    "(422222, 222222, '1001', 'ELE-1', 'CABLE', 2, 21, 100, 121, 1, 100, 0, 0, 21, 0, 121, 'N', "
    "'N'),"
    "(433333, 333333, '1001', 'ELE-1', 'CABLE', 2, 21, 100, 100, 1, 100, 0, 0, 0, 0, 100, 'N', "
    "'S')";

// The warning shown when a catalogue article is added before a document type is chosen.
const QString kSinDocumento =
    QStringLiteral("Debe seleccionar la opción de Compra o Presupuesto antes de cargar artículos.");

// Stands in for the main window: counts sync requests and deletes the watched window, and offers
// no MDI area.
class PrincipalGrabadora : public VentanaPrincipal {
  public:
    void EjecutarSincronizar() override {
        ++sincronizaciones;
        delete ventana.data();  // como "Enviar Pedidos": cierra las ventanas hijas
    }
    void AbrirPedido(int, int) override {}
    QMdiArea* AreaMdi() override { return nullptr; }
    int sincronizaciones = 0;
    QPointer<QWidget> ventana;
};

// Reports no default or installed printer and cancels both dialogs, so printing takes the
// no-printer path.
class SinImpresoras : public Impresoras {
  public:
    std::unique_ptr<QPrinter> Crear() override { return std::make_unique<QPrinter>(); }
    bool HayPredeterminada() override { return false; }
    bool HayInstaladas() override { return false; }
    bool ElegirImpresion(QWidget*, QPrinter&) override { return false; }
    bool ConfigurarPagina(QWidget*, QPrinter&) override { return false; }
};

class DocumentoVentana : public ::testing::Test {
  protected:
    // The module opens the same file as base, dmBase points to it, and every seed row exists
    // before the window is created.
    void SetUp() override {
        base.Abrir(carpeta.CrearBaseDatos());
        modulo.zcBase.Abrir(base.Archivo());
        dmBase = &modulo;
        for (const char* sql : {kProductos, kPedidos, kLineas})
            base.Ejecutar(QString::fromUtf8(sql));
        base.Ejecutar(QStringLiteral(
            "insert into clientes (codigo, nombre, lista_precio, telefono, transporte, domicilio, "
            "localidad, condicion_venta) values ('1001', 'NORTE', '1', '555-1234', 'EXPRESO SUR', "
            "'SAN MARTIN 10', 'ROSARIO', 'CONTADO')"));
        modulo.CodigoCliente = QStringLiteral("1001");
        // Every reading of the installed clock returns the fixture's ahora.
        InstalarReloj([this] { return ahora; });
        ventana = new TFormGrilla;
        ventana->resize(1200, 700);
        ventana->show();
    }
    // Deleting the window and flushing deferred deletes lets objects queued with deleteLater go
    // while the database and module members still exist; then the clock and dmBase are reset.
    void TearDown() override {
        delete ventana.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        InstalarReloj({});
        dmBase = nullptr;
    }

    // Doble clic sobre la descripción del artículo en el catálogo.
    void Agregar(const QString& articulo) {
        // Scans catalogue rows from the top until column 0 shows the article, so the article must
        // be listed; the click and double click land on the centre of its description cell,
        // located through the grid's proxy index.
        Grilla* grilla = ventana->grilla;
        int fila = 0;
        while (grilla->TextoCelda(fila, 0) != articulo) ++fila;
        const int columna = grilla->IndiceColumna(QStringLiteral("descripcion"));
        const QPoint centro = grilla->visualRect(grilla->Proxy()->index(fila, columna)).center();
        QTest::mouseClick(grilla->viewport(), Qt::LeftButton, {}, centro);
        QTest::mouseDClick(grilla->viewport(), Qt::LeftButton, {}, centro);
    }
    // Titles, in model column order, of every column the line grid does not hide; moving columns
    // on screen does not change this order.
    QStringList ColumnasVisibles() const {
        QStringList titulos;
        auto* modelo = ventana->grillaDetail->model();
        for (int i = 0; i < modelo->columnCount(); ++i)
            if (!ventana->grillaDetail->isColumnHidden(i))
                titulos << modelo->headerData(i, Qt::Horizontal).toString();
        return titulos;
    }
    // Bold labels in the buyer tab's form mark required delivery data; the result keeps the fixed
    // order of this list, which the expected lists follow.
    QStringList Requeridos() const {
        auto* formulario = static_cast<QFormLayout*>(ventana->tsComprador->layout());
        QStringList negritas;
        for (QWidget* control : std::initializer_list<QWidget*>{
                 ventana->edTipoEntrega, ventana->edTransporte, ventana->cbMedioPago,
                 ventana->edDomicilio, ventana->edLocalidad, ventana->edCondicionVenta}) {
            auto* etiqueta = static_cast<QLabel*>(formulario->labelForField(control));
            if (etiqueta->font().bold()) negritas << etiqueta->text();
        }
        return negritas;
    }
    // Display text of a line cell, found by field name in the line model.
    QString Celda(int fila, const char* campo, bool editable = false) const {
        auto* modelo = ventana->mtDetallePedido;
        return modelo->index(fila, modelo->IndiceColumna(QString::fromLatin1(campo), editable))
            .data()
            .toString();
    }
    // setCurrentIndex alone does not emit activated, which Qt only sends for user choices, so it
    // is emitted by hand to reach the window's handlers.
    void Elegir(QComboBox* lista, const QString& texto) {
        lista->setCurrentIndex(lista->findText(texto));
        emit lista->activated(lista->currentIndex());
    }
    // Los datos que pide un pedido que se retira.
    void CompletarComprador() {
        // Types the Responsable; together with Retira and Credito these are the three items a save
        // asks for.
        QTest::keyClicks(ventana->edSolicito, QStringLiteral("JUAN"));
        Elegir(ventana->edTipoEntrega, QStringLiteral("Retira"));
        Elegir(ventana->cbMedioPago, QStringLiteral("Credito"));
    }
    // Binds the parameter at position 1 only when one is given, since the default QString is null;
    // each result row becomes its columns joined with '|'.
    QStringList Consultar(const QString& sql, const QString& parametro = {}) {
        Sentencia sentencia(base, sql);
        if (!parametro.isNull()) sentencia.Enlazar(1, parametro);
        QStringList filas;
        while (sentencia.Paso()) {
            QStringList valores;
            for (int i = 0; i < sentencia.Columnas(); ++i) valores << sentencia.Texto(i);
            filas << valores.join(QLatin1Char('|'));
        }
        return filas;
    }

    // Declared before base and modulo, the temporary folder is destroyed after them.
    CarpetaPrograma carpeta;
    BaseDatos base;
    TdmBase modulo;
    // Recorders installed for the whole test: mensajes collects shown messages and escritorio
    // records opened files and composed mails.
    GrabadorInstalado mensajes;
    EscritorioInstalado escritorio;
    QDateTime ahora{QDate(2024, 3, 5), QTime(10, 0)};
    // The QPointer turns null once the window is deleted, which the send test checks.
    QPointer<TFormGrilla> ventana;
};

// One way of opening the window and what it must show afterwards.
struct Caso {
    const char* nombre;
    std::function<void(TFormGrilla&)> abrir;
    // nuevos, Guardar, Enviar, Cancelar, Quitar Artículo, salidas, leyenda y grilla,
    // "Responsable" en solo lectura
    std::array<bool, 8> comandos;
    // Expected titles of the visible line columns, in model order.
    QStringList columnas;
    // An empty list, as for quotes to third parties, means no delivery label is bold.
    std::optional<QStringList> requeridos;  // sin documento no se mira
};

const QStringList kColumnasPedido{
    QStringLiteral("Código"),         QStringLiteral("Descripción"),
    QStringLiteral("Peso"),           QStringLiteral("Precio"),
    QStringLiteral("Precio con IVA"), QStringLiteral("Cant."),
    QStringLiteral("Sub Total"),      QStringLiteral("Importe IVA"),
    QStringLiteral("Percep. IIBB"),   QStringLiteral("Importe Final")};
// Quotes to third parties show purchase and sale prices and both percentages instead of IVA
// columns.
const QStringList kColumnasTerceros{
    QStringLiteral("Código"),        QStringLiteral("Descripción"),  QStringLiteral("Peso"),
    QStringLiteral("Precio Compra"), QStringLiteral("Precio Venta"), QStringLiteral("Cant."),
    QStringLiteral("Sub Total"),     QStringLiteral("% Desc."),      QStringLiteral("% Inc."),
    QStringLiteral("Importe Final")};
// Quotes, and the window with no document, show neither IVA columns nor percentages.
const QStringList kColumnasPresupuesto{
    QStringLiteral("Código"),       QStringLiteral("Descripción"), QStringLiteral("Peso"),
    QStringLiteral("Precio"),       QStringLiteral("Cant."),       QStringLiteral("Sub Total"),
    QStringLiteral("Importe Final")};
// With Retira only these three labels are bold.
const QStringList kRetira{QStringLiteral("Tipo Entrega"), QStringLiteral("Medio Pago"),
                          QStringLiteral("Condición Venta")};

}  // namespace

// Los comandos, la leyenda, las columnas y los datos de entrega requeridos de cada
// tipo de documento y de cada modo de apertura.
TEST_F(DocumentoVentana, ComandosColumnasYEntregaPorTipoYModo) {
    // Returns an opener that loads the given order in the given mode.
    const auto cargar = [](int modo, int pedido) {
        return [modo, pedido](TFormGrilla& v) { v.CargarPedido(modo, pedido); };
    };
    const Caso casos[] = {
        {"sin documento",
         [](TFormGrilla&) {},
         {1, 0, 0, 0, 0, 0, 0, 1},
         kColumnasPresupuesto,
         std::nullopt},
        {"factura nueva",
         [](TFormGrilla& v) { v.acFactura->trigger(); },
         {0, 1, 1, 1, 0, 0, 1, 0},
         kColumnasPedido,
         kRetira},
        {"presupuesto nuevo",
         [](TFormGrilla& v) { v.acPresupuesto->trigger(); },
         {0, 1, 1, 1, 0, 0, 1, 0},
         kColumnasPresupuesto,
         kRetira},
        {"presupuesto a terceros nuevo",
         [](TFormGrilla& v) { v.acPresupuestoTerceros->trigger(); },
         {0, 1, 0, 1, 0, 0, 1, 0},
         kColumnasTerceros,
         {}},
        {"modificar sin enviar",
         cargar(2, 111111),
         {0, 1, 1, 1, 1, 1, 1, 0},
         kColumnasPedido,
         kRetira},
        {"consultar sin enviar",
         cargar(3, 111111),
         {0, 0, 1, 1, 0, 1, 1, 1},
         kColumnasPedido,
         kRetira},
        {"consultar enviado",
         cargar(3, 222222),
         {0, 0, 0, 1, 0, 1, 1, 1},
         kColumnasPedido,
         kRetira},
        {"copiar enviado", cargar(4, 222222), {0, 1, 1, 1, 1, 1, 1, 0}, kColumnasPedido, kRetira},
        {"modificar presupuesto a terceros",
         cargar(2, 333333),
         {0, 1, 0, 1, 1, 1, 1, 0},
         kColumnasTerceros,
         {}},
    };
    // Each case starts with Cancelar to drop the previous document; in the first case Cancelar is
    // disabled, and triggering a disabled QAction does nothing.
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        ventana->acCancelar->trigger();
        caso.abrir(*ventana);
        TFormGrilla& v = *ventana;
        // Flag 0 covers all three new-document actions, enabled only when no document is open.
        EXPECT_TRUE(v.acPresupuesto->isEnabled() == caso.comandos[0] &&
                    v.acPresupuestoTerceros->isEnabled() == caso.comandos[0]);
        const std::array<bool, 8> comandos{
            v.acFactura->isEnabled(),          v.acGuardar->isEnabled(),
            v.acSincronizar->isEnabled(),      v.acCancelar->isEnabled(),
            v.acEliminarArticulo->isEnabled(), v.acImprimirPedido->isEnabled(),
            !v.lbPresupuesto->isHidden(),      v.edSolicito->isReadOnly()};
        EXPECT_EQ(comandos, caso.comandos);
        // Mail and Excel follow the print flag 5; the line grid follows flag 6, while read-only
        // comments and a disabled delivery type follow flag 7.
        EXPECT_EQ(v.acEnviarPedido->isEnabled(), caso.comandos[5]);
        EXPECT_EQ(v.acExportalExcel->isEnabled(), caso.comandos[5]);
        EXPECT_EQ(v.grillaDetail->isEnabled(), caso.comandos[6]);
        EXPECT_EQ(v.meComentarios->isReadOnly(), caso.comandos[7]);
        EXPECT_EQ(v.edTipoEntrega->isEnabled(), !caso.comandos[7]);
        EXPECT_EQ(ColumnasVisibles(), caso.columnas);
        if (caso.requeridos) {
            EXPECT_EQ(Requeridos(), *caso.requeridos);
        }
        // Sin "Despacha" el transporte y la dirección no se escriben.
        EXPECT_TRUE(v.edTransporte->isReadOnly() && v.edDomicilio->isReadOnly());
    }
    // Solo el modo de ver no deja cambiar la cantidad de una línea.
    auto* modelo = ventana->mtDetallePedido;
    // The last case left quote 333333 open for modifying with one line, whose quantity is
    // editable.
    const int cantidad = modelo->IndiceColumna(u"cantidad", true);
    EXPECT_TRUE(modelo->flags(modelo->index(0, cantidad)) & Qt::ItemIsEditable);
    // Viewing order 111111 makes the same cell read-only while its single line is shown.
    ventana->CargarPedido(3, 111111);
    EXPECT_FALSE(modelo->flags(modelo->index(0, cantidad)) & Qt::ItemIsEditable);
    EXPECT_EQ(ventana->mtDetallePedido->rowCount(), 1);
    // No opening or cancel in the loop showed a message.
    EXPECT_TRUE(mensajes->Mensajes().isEmpty());
}

// En la lista de precios maximizada en una pantalla de 1366 × 768, las líneas de cada tipo
// de documento se ven hasta "Importe Final" sin desplazarse, con los números a la derecha.
TEST_F(DocumentoVentana, LineasEnterasEnLaPantallaMinimaConNumerosALaDerecha) {
    // The fixture's window is replaced by one that MostrarFormGrilla puts, maximized, into an MDI
    // area of 1366 × 540.
    delete ventana.data();
    QMdiArea area;
    area.resize(1366, 540);  // lo que dejan el banner, la barra, los menús y el estado
    area.show();
    ventana = MostrarFormGrilla(&area);
    ASSERT_TRUE(area.activeSubWindow()->isMaximized());
    GrillaDetalle* lineas = ventana->grillaDetail;
    for (QAction* tipo :
         {ventana->acFactura, ventana->acPresupuesto, ventana->acPresupuestoTerceros}) {
        SCOPED_TRACE(tipo->text().toStdString());
        // For each document type: clear, start the document and add one ELE-1 line so row 0 exists
        // for the alignment checks.
        ventana->acCancelar->trigger();
        tipo->trigger();
        Agregar(QStringLiteral("ELE-1"));
        ASSERT_EQ(ventana->mtDetallePedido->rowCount(), 1);
        // Delivers queued events so the header sizes are settled before they are measured.
        QCoreApplication::sendPostedEvents();
        const int importe = ventana->mtDetallePedido->IndiceColumna(u"precio_final");
        const QHeaderView* cabecera = lineas->horizontalHeader();
        // Importe Final must end inside the viewport without being squeezed below its size hint,
        // and nothing is left to scroll.
        EXPECT_LE(cabecera->sectionViewportPosition(importe) + cabecera->sectionSize(importe),
                  lineas->viewport()->width());
        EXPECT_GE(cabecera->sectionSize(importe), cabecera->sectionSizeHint(importe));
        EXPECT_EQ(lineas->horizontalScrollBar()->maximum(), 0);

        const auto alineacion = [&](const char* campo) {
            const int columna = ventana->mtDetallePedido->IndiceColumna(QString::fromLatin1(campo));
            return ventana->mtDetallePedido->index(0, columna).data(Qt::TextAlignmentRole).toInt();
        };
        // Amounts and weight are right aligned and vertically centred; the description is not
        // right aligned.
        for (const char* numero : {"precio_final", "sub_total", "peso"})
            EXPECT_EQ(alineacion(numero), int(Qt::AlignRight | Qt::AlignVCenter)) << numero;
        EXPECT_EQ(alineacion("descripcion") & Qt::AlignRight, 0);
    }
}

TEST_F(DocumentoVentana, DespachaPideYHabilitaTransporteYDireccion) {
    // A new purchase fills the transport from customer 1001's record, still read-only while the
    // delivery is Retira.
    ventana->acFactura->trigger();
    EXPECT_EQ(ventana->edTransporte->text(), QStringLiteral("EXPRESO SUR"));
    // Choosing Despacha makes the transport writable and marks all six delivery labels as
    // required.
    Elegir(ventana->edTipoEntrega, QStringLiteral("Despacha"));
    EXPECT_FALSE(ventana->edTransporte->isReadOnly());
    EXPECT_EQ(Requeridos(),
              (QStringList{QStringLiteral("Tipo Entrega"), QStringLiteral("Transporte"),
                           QStringLiteral("Medio Pago"), QStringLiteral("Domicilio"),
                           QStringLiteral("Localidad"), QStringLiteral("Condición Venta")}));
    // Back on Retira the transport is read-only again, and the document header keeps the choice.
    Elegir(ventana->edTipoEntrega, QStringLiteral("Retira"));
    EXPECT_TRUE(ventana->edTransporte->isReadOnly());
    EXPECT_EQ(Requeridos(), kRetira);
    EXPECT_EQ(ventana->Documento().Cabecera().tipo_entrega, QStringLiteral("Retira"));
}

// Doble clic en el catálogo, la cantidad y los porcentajes con sus editores, Enter a
// la próxima celda editable y "Quitar Artículo".
TEST_F(DocumentoVentana, LineasDesdeElCatalogoYSusEditores) {
    // With no document the double click only shows the warning and adds no line.
    Agregar(QStringLiteral("ELE-1"));  // sin documento: solo el aviso
    ASSERT_EQ(mensajes->Mensajes().size(), 1);
    EXPECT_EQ(mensajes->Mensajes()[0].texto, kSinDocumento);

    ventana->acPresupuestoTerceros->trigger();
    // Starting from the buyer tab shows that adding a line switches to the articles tab.
    ventana->pcPedido->setCurrentWidget(ventana->tsComprador);
    Agregar(QStringLiteral("ELE-1"));
    ASSERT_EQ(ventana->mtDetallePedido->rowCount(), 1);
    EXPECT_EQ(ventana->pcPedido->currentWidget(), ventana->tsArticulos);
    GrillaDetalle* lineas = ventana->grillaDetail;
    auto* modelo = ventana->mtDetallePedido;
    const int cantidad = modelo->IndiceColumna(u"cantidad", true);
    // The new line's quantity becomes the current cell.
    EXPECT_EQ(lineas->currentIndex(), modelo->index(0, cantidad));
    // The purchase price is ELE-1's 100 from price list 1, which the customer uses; amounts show a
    // leading space and a decimal comma.
    EXPECT_EQ(Celda(0, "precio_compra"), QStringLiteral(" 100,00"));
    EXPECT_EQ(ventana->edTotal->text(), QStringLiteral(" 100,00"));
    EXPECT_TRUE(ventana->acEliminarArticulo->isEnabled());
    EXPECT_TRUE(ventana->acImprimirPedido->isEnabled());

    // La cantidad pasa a la línea con cada cambio del editor, dentro de 1 a 999999.
    lineas->edit(lineas->currentIndex());
    auto* editor = lineas->findChild<QSpinBox*>(QStringLiteral("ed_cantidad"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->minimum(), 1);
    EXPECT_EQ(editor->maximum(), 999999);
    // The spin box updates the line before the edit is committed: 3 × 100 gives a sub total of 300
    // and 3 × weight 2 a total weight of 6.
    editor->setValue(3);
    EXPECT_EQ(Celda(0, "sub_total"), QStringLiteral(" 300,00"));
    EXPECT_EQ(ventana->edTotal->text(), QStringLiteral(" 300,00"));
    EXPECT_EQ(ventana->edPesoTotal->text(), QStringLiteral(" 6,00"));
    // Return commits the quantity and moves to the next editable cell, the discount percentage.
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    const int descuento = modelo->IndiceColumna(u"porcentaje_desc", true);
    EXPECT_EQ(lineas->currentIndex(), modelo->index(0, descuento));
    EXPECT_EQ(ventana->Documento().Lineas()[0].cantidad, 3);

    lineas->edit(lineas->currentIndex());
    auto* porcentaje = lineas->findChild<QDoubleSpinBox*>(QStringLiteral("ed_porcentaje_desc"));
    ASSERT_NE(porcentaje, nullptr);
    EXPECT_EQ(porcentaje->maximum(), 100);
    // A 10% discount on 300 leaves a final price of 270.
    porcentaje->setValue(10);
    EXPECT_EQ(Celda(0, "precio_final"), QStringLiteral(" 270,00"));
    QTest::keyClick(porcentaje, Qt::Key_Return);
    QCoreApplication::processEvents();
    // Return on the discount moved on to the increase percentage.
    const QModelIndex recargo = modelo->index(0, modelo->IndiceColumna(u"porcentaje_inc", true));
    EXPECT_EQ(lineas->currentIndex(), recargo);
    QTest::keyClick(lineas, Qt::Key_Return);  // la última celda editable: se queda
    EXPECT_EQ(lineas->currentIndex(), recargo);

    // FER-1 becomes line id 2, and its 20 raises the total from 270 to 290.
    Agregar(QStringLiteral("FER-1"));
    EXPECT_EQ(ventana->Documento().Lineas()[1].id, 2);
    EXPECT_EQ(ventana->edTotal->text(), QStringLiteral(" 290,00"));
    lineas->setCurrentIndex(recargo);
    QTest::keyClick(lineas, Qt::Key_Return);  // sin editor, a la línea siguiente
    EXPECT_EQ(lineas->currentIndex(),
              modelo->index(1, modelo->IndiceColumna(u"precio_original", true)));
    // Quitar Artículo removes the current line, ELE-1, so FER-1 moves up to row 0 and the total
    // drops to its 20.
    lineas->setCurrentIndex(modelo->index(0, cantidad));
    ventana->acEliminarArticulo->trigger();
    ASSERT_EQ(modelo->rowCount(), 1);
    EXPECT_EQ(Celda(0, "codigo"), QStringLiteral("FER-1"));
    EXPECT_EQ(ventana->edTotal->text(), QStringLiteral(" 20,00"));
    // Only the first warning was ever shown.
    EXPECT_EQ(mensajes->Mensajes().size(), 1);
}

TEST_F(DocumentoVentana, GuardarPideLoQueFaltaYEscribeElDocumento) {
    // A quote with FER-1 saved without buyer data shows one error listing the three missing items
    // and opens the buyer tab.
    ventana->acPresupuesto->trigger();
    Agregar(QStringLiteral("FER-1"));
    ventana->acGuardar->trigger();
    ASSERT_EQ(mensajes->Mensajes().size(), 1);
    EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::Error);
    EXPECT_EQ(mensajes->Mensajes()[0].texto,
              QStringLiteral("Debe completar los siguientes datos:\nResponsable\nTipo Entrega\n"
                             "Medio Pago\n"));
    EXPECT_EQ(ventana->pcPedido->currentWidget(), ventana->tsComprador);
    // Nothing is written while data is missing: no order exists beyond the seeds.
    EXPECT_TRUE(Consultar(QStringLiteral("select * from cd_pedidos where pedido not in "
                                         "(111111, 222222, 333333)"))
                    .isEmpty());

    CompletarComprador();
    ventana->meComentarios->setPlainText(QStringLiteral("URGENTE"));
    // The code is read before saving because a successful save clears the panel.
    const QString codigo = ventana->Documento().Cabecera().codigo_pedido;
    ventana->acGuardar->trigger();
    ASSERT_EQ(mensajes->Mensajes().size(), 2);
    EXPECT_EQ(mensajes->Mensajes()[1].texto,
              QStringLiteral("El pedido fue guardado.\nPara ser enviado debe presionar el botón "
                             "\"Enviar Pedidos\""));
    // A quote is stored as type 3; phone and sale condition come from customer 1001; the total is
    // FER-1's 20 with no IVA added; dirty is S, as on the unsent seed order.
    EXPECT_EQ(Consultar(QStringLiteral(
                  "select tipo_pedido, codigo_pedido, persona_contacto, comentarios, "
                  "tipo_entrega, medio_pago, condicion_venta, telefono_contacto, total_carro, "
                  "dirty from cd_pedidos where pedido not in (111111, 222222, 333333)")),
              QStringList{QStringLiteral("3|") + codigo +
                          QStringLiteral("|JUAN|URGENTE|Retira|Credito|CONTADO|555-1234|20.0|S")});
    // The line is found through the order's code, since the test does not know the new order
    // number.
    EXPECT_EQ(
        Consultar(
            QStringLiteral(
                "select d.codigo, d.cantidad, d.precio_final, d.dirty from cd_detalle_pedidos "
                "d join cd_pedidos p on p.pedido = d.pedido where p.codigo_pedido = ?"),
            codigo),
        QStringList{QStringLiteral("FER-1|1|20.0|S")});
    // El panel queda sin documento.
    EXPECT_TRUE(ventana->acFactura->isEnabled());
    EXPECT_FALSE(ventana->acGuardar->isEnabled());
    EXPECT_EQ(ventana->mtDetallePedido->rowCount(), 0);
    EXPECT_TRUE(ventana->edSolicito->text().isEmpty());
}

// "Enviar" guarda y pide "Enviar Pedidos" a la ventana principal cuando su manejador ya
// volvió: el intercambio cierra esta ventana.
TEST_F(DocumentoVentana, EnviarGuardaYSincronizaDespuesDelManejador) {
    // Watching the window lets the recording main window delete it, and fmMain points the window
    // at this recorder.
    PrincipalGrabadora principal;
    principal.ventana = ventana.data();
    fmMain = &principal;
    ventana->acFactura->trigger();
    Agregar(QStringLiteral("ELE-1"));
    CompletarComprador();
    // The save happens inside the handler, so the dirty orders go from two seeds to three, while
    // the sync has not run yet.
    ventana->acSincronizar->trigger();
    EXPECT_EQ(principal.sincronizaciones, 0);
    EXPECT_EQ(Consultar(QStringLiteral("select count(*) from cd_pedidos where dirty = 'S'")),
              QStringList{QStringLiteral("3")});
    // Processing events runs the queued sync once, which deletes the window; fmMain is cleared
    // before the checks.
    QCoreApplication::processEvents();
    fmMain = nullptr;
    EXPECT_EQ(principal.sincronizaciones, 1);
    EXPECT_TRUE(ventana.isNull());
    EXPECT_TRUE(mensajes->Mensajes().isEmpty());
}

// Un documento abierto deja su primera línea como actual: "Quitar Artículo" actúa sin
// que antes haya que elegir una.
TEST_F(DocumentoVentana, AbrirDejaLaPrimeraLineaActual) {
    // A second line, FER-1, on order 111111, so each opening shows two rows.
    base.Ejecutar(QStringLiteral(
        "insert into cd_detalle_pedidos (detalle_pedido, pedido, usuario_cd, codigo, "
        "descripcion, peso, iva, precio_original, precio_con_iva, cantidad, sub_total, "
        "porcentaje_desc, porcentaje_inc, importe_iva, percepcion_ingresos_brutos, precio_final, "
        "borrado, dirty) values (511111, 111111, '1001', 'FER-1', 'BISAGRA', 0.5, 21, 20, 24.2, "
        "1, 20, 0, 0, 4.2, 0, 24.2, 'N', 'S')"));
    auto* modelo = ventana->mtDetallePedido;
    // Modes 2 and 4 can remove a line and mode 3 cannot; removals are never saved, so each reload
    // shows both lines again.
    for (int modo : {2, 3, 4}) {
        SCOPED_TRACE(modo);
        ventana->CargarPedido(modo, 111111);
        ASSERT_EQ(modelo->rowCount(), 2);
        const QModelIndex actual = ventana->grillaDetail->currentIndex();
        ASSERT_TRUE(actual.isValid());
        EXPECT_EQ(actual.row(), 0);
        EXPECT_FALSE(ventana->grillaDetail->isColumnHidden(actual.column()));
        EXPECT_EQ(ventana->acEliminarArticulo->isEnabled(), modo != 3);
        ventana->acEliminarArticulo->trigger();
        EXPECT_EQ(modelo->rowCount(), modo == 3 ? 2 : 1);
        EXPECT_EQ(Celda(0, "codigo"),
                  modo == 3 ? QStringLiteral("ELE-1") : QStringLiteral("FER-1"));
    }
    ventana->CargarPedido(2, 222222);  // una sola línea, y otra vez la primera
    EXPECT_EQ(ventana->grillaDetail->currentIndex().row(), 0);
    // Removing the only line leaves the model empty, and no message is shown.
    ventana->acEliminarArticulo->trigger();
    EXPECT_EQ(modelo->rowCount(), 0);
    EXPECT_TRUE(mensajes->Mensajes().isEmpty());
}

// Un documento con una fecha ilegible no se abre: el error sigue hacia el manejador de
// la aplicación y la ventana queda sin documento, también a la vista.
TEST_F(DocumentoVentana, AbrirUnDocumentoIlegibleDejaElPanelSinDocumento) {
    // A document with one line is showing first, so clearing it on failure can be seen.
    ventana->CargarPedido(2, 333333);
    ASSERT_EQ(ventana->mtDetallePedido->rowCount(), 1);
    base.Ejecutar(QStringLiteral("update cd_pedidos set fecha = 'marzo' where pedido = 111111"));
    EXPECT_THROW(ventana->CargarPedido(2, 111111), ErrorAplicacion);
    // The earlier document's line is gone and the commands are back to the no-document state.
    EXPECT_EQ(ventana->mtDetallePedido->rowCount(), 0);
    EXPECT_EQ(ventana->Documento().Estado(), EstadoPanel::Inactivo);
    EXPECT_TRUE(ventana->acFactura->isEnabled());
    EXPECT_FALSE(ventana->acGuardar->isEnabled());
    EXPECT_FALSE(ventana->acEliminarArticulo->isEnabled());
    EXPECT_FALSE(ventana->lbPresupuesto->isVisible());
    // The bad value stays in the database; nothing was written back.
    EXPECT_EQ(Consultar(QStringLiteral("select fecha from cd_pedidos where pedido = 111111")),
              QStringList{QStringLiteral("marzo")});
}

// Viewing an unsent order still allows Enviar: the main window is asked to sync once and the line
// table is unchanged. The window is not watched here, so it is not deleted.
TEST_F(DocumentoVentana, ConsultarSinEnviarSeEnviaSinGuardar) {
    PrincipalGrabadora principal;
    fmMain = &principal;
    ventana->CargarPedido(3, 111111);
    const QStringList antes = Consultar(QStringLiteral("select * from cd_detalle_pedidos"));
    ventana->acSincronizar->trigger();
    QCoreApplication::processEvents();
    fmMain = nullptr;
    EXPECT_EQ(principal.sincronizaciones, 1);
    EXPECT_EQ(Consultar(QStringLiteral("select * from cd_detalle_pedidos")), antes);
}

// "Imprimir", "E-mail" y "Excel" llevan el documento en memoria, sin guardar, a la
// salida; el documento sigue abierto.
TEST_F(DocumentoVentana, SalidasDelDocumentoEnMemoria) {
    ventana->acFactura->trigger();
    Agregar(QStringLiteral("ELE-1"));
    const QString codigo = ventana->Documento().Cabecera().codigo_pedido;

    // Mail: one message titled with the order code, whose attachment the test reads and then
    // deletes.
    ventana->acEnviarPedido->trigger();
    ASSERT_EQ(escritorio->correos.size(), 1);
    EXPECT_EQ(escritorio->correos[0].asunto, QStringLiteral("Pedido Nro: ") + codigo);
    const QByteArray rtf = LeerArchivo(escritorio->correos[0].adjunto);
    QFile::remove(escritorio->correos[0].adjunto);
    EXPECT_TRUE(rtf.contains("ELE-1"));

    // The save dialog answers with a path without extension, and the export writes it with .xls
    // added.
    DialogoInstalado dialogo;
    QTemporaryDir carpetaExcel;
    dialogo->respuesta = EleccionArchivo{carpetaExcel.filePath(QStringLiteral("pedido"))};
    ventana->acExportalExcel->trigger();
    const QByteArray texto = LeerArchivo(carpetaExcel.filePath(QStringLiteral("pedido.xls")));
    EXPECT_TRUE(texto.contains(codigo.toLatin1()));
    EXPECT_TRUE(texto.contains("ELE-1"));

    // With no printer the second message is the no-default-printer question; the previous printers
    // are restored right after.
    const auto anteriores = InstalarImpresoras(std::make_shared<SinImpresoras>());
    ventana->acImprimirPedido->trigger();
    InstalarImpresoras(anteriores);
    ASSERT_EQ(mensajes->Mensajes().size(), 2);  // la pregunta de abrir el archivo y esta
    EXPECT_EQ(mensajes->Mensajes()[1].texto,
              QStringLiteral(
                  "No hay ninguna impresora predeterminada.¿Desea abrir el reporte desde Word?"));

    // The document is still new, with one line and a total of 121, that is 100 plus 21% IVA, and
    // nothing was saved under its code.
    EXPECT_EQ(ventana->Documento().Estado(), EstadoPanel::Nuevo);
    EXPECT_EQ(ventana->mtDetallePedido->rowCount(), 1);
    EXPECT_DOUBLE_EQ(ventana->Documento().Cabecera().total_carro, 121);
    EXPECT_TRUE(
        Consultar(QStringLiteral("select * from cd_pedidos where codigo_pedido = ?"), codigo)
            .isEmpty());
}
