/*
 * Exercises TFormGrilla, a price list with a product catalogue on one side of a splitter and an
 * order document on the other. Each test runs against a database created for it, seeded with two
 * products, three orders and one client. Tests work the real widgets found by object name
 * (actions, the catalogue grid, the line grid and its spin-box editors) and read back the model,
 * the document in memory (Documento()) and the database. They cover the commands, columns and
 * required fields of each document type and opening mode, locale-aware reading of typed numbers,
 * and Escape, Enter and Tab in the editors. They also cover saving and sending, printing, e-mail
 * and Excel output, the question before discarding changes, and the splitter layout.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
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
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "componentes/grilla/grilla.h"
#include "componentes/plataforma/ventanaPrincipal.h"
#include "core/ModuloBase.h"
#include "core/errores.h"
#include "core/generalIni.h"
#include "core/reloj.h"
#include "logica/documentos/documentoEnCurso.h"
#include "support/carpetaPrograma.h"
#include "support/grabadorMensajes.h"
#include "support/hijo.h"
#include "support/impresorasFalsas.h"
#include "support/principalGrabadora.h"
#include "support/pruebasGrilla.h"
#include "support/relojInstalado.h"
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
// One ELE-1 line per seeded order at 100 net. The two orders of type 2 carry IVA 21, so 121, while
// third-party quote 333333 has precio_con_iva 100 and importe_iva 0. The lines of the unsent
// orders have dirty 'S'.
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

// The message shown when a product is added from the catalogue before any document is open.
const QString kSinDocumento =
    QStringLiteral("Debe seleccionar la opción de Compra o Presupuesto antes de cargar artículos.");

// Each test gets a new program folder, database, module and window; the fake clock, message
// recorder and desktop are installed for the test's lifetime.
class DocumentoVentana : public ::testing::Test {
  protected:
    void SetUp() override {
        base.Abrir(carpeta.CrearBaseDatos());
        // The module opens the same database file the test writes and queries, so seeded rows are
        // visible to the window and saved rows to Consultar.
        modulo.zcBase.Abrir(base.Archivo());
        for (const char* sql : {kProductos, kPedidos, kLineas})
            base.Ejecutar(QString::fromUtf8(sql));
        base.Ejecutar(QStringLiteral(
            "insert into clientes (codigo, nombre, lista_precio, telefono, transporte, domicilio, "
            "localidad, condicion_venta) values ('1001', 'NORTE', '1', '555-1234', 'EXPRESO SUR', "
            "'SAN MARTIN 10', 'ROSARIO', 'CONTADO')"));
        // Must match the seeded client '1001'; new documents take its transport, address, phone
        // and sale condition from that row.
        modulo.CodigoCliente = QStringLiteral("1001");
        // Built only after the seed rows exist, so the catalogue and the client data are read from
        // a filled database.
        Abrir();
    }
    // Una lista de precios nueva, en lugar de la que haya.
    void Abrir() {
        // ventana is null on the first call, so the delete does nothing then; afterwards the old
        // window goes before the new one is built.
        delete ventana.data();
        ventana = new TFormGrilla(modulo, principal);
        // A size large enough for both panes; the small-screen tests build their own maximized
        // window instead.
        ventana->resize(1200, 700);
        ventana->show();
    }
    void TearDown() override {
        delete ventana.data();
        // Flushes widgets queued with deleteLater before the fixture's members (module, database)
        // are destroyed after TearDown.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Doble clic sobre la descripción del artículo en el catálogo.
    void Agregar(const QString& articulo) {
        // Finds the catalogue row whose first column shows articulo; there is no bound, so the
        // product must be listed.
        Grilla* grilla = Hijo<Grilla>(ventana, "grilla");
        int fila = 0;
        while (grilla->TextoCelda(fila, 0) != articulo) ++fila;
        const int columna = grilla->IndiceColumna(QStringLiteral("descripcion"));
        const QPoint centro = grilla->visualRect(grilla->Proxy()->index(fila, columna)).center();
        // A single click first makes the cell current, then the double click on the description
        // adds the product to the open document.
        QTest::mouseClick(grilla->viewport(), Qt::LeftButton, {}, centro);
        QTest::mouseDClick(grilla->viewport(), Qt::LeftButton, {}, centro);
    }
    // Titles of the line grid's non-hidden columns in model order, compared whole against the
    // expected lists.
    QStringList ColumnasVisibles() const {
        QStringList titulos;
        auto* modelo = Hijo<GrillaDetalle>(ventana, "grillaDetail")->model();
        for (int i = 0; i < modelo->columnCount(); ++i)
            if (!Hijo<GrillaDetalle>(ventana, "grillaDetail")->isColumnHidden(i))
                titulos << modelo->headerData(i, Qt::Horizontal).toString();
        return titulos;
    }
    // A required delivery field is one whose form label is bold; the result keeps the order of
    // this list, which the expected lists follow.
    QStringList Requeridos() const {
        auto* formulario =
            static_cast<QFormLayout*>(Hijo<QWidget>(ventana, "tsComprador")->layout());
        QStringList negritas;
        for (QWidget* control : std::initializer_list<QWidget*>{
                 Hijo<QComboBox>(ventana, "edTipoEntrega"),
                 Hijo<QLineEdit>(ventana, "edTransporte"), Hijo<QComboBox>(ventana, "cbMedioPago"),
                 Hijo<QLineEdit>(ventana, "edDomicilio"), Hijo<QLineEdit>(ventana, "edLocalidad"),
                 Hijo<QLineEdit>(ventana, "edCondicionVenta")}) {
            auto* etiqueta = static_cast<QLabel*>(formulario->labelForField(control));
            if (etiqueta->font().bold()) negritas << etiqueta->text();
        }
        return negritas;
    }
    // editable selects which column of a field to read, the one that takes edits or not, as in
    // IndiceColumna.
    QString Celda(int fila, const char* campo, bool editable = false) const {
        auto* modelo = Hijo<ModeloDetallePedido>(ventana, "mtDetallePedido");
        return modelo->index(fila, modelo->IndiceColumna(QString::fromLatin1(campo), editable))
            .data()
            .toString();
    }
    // setCurrentIndex does not emit activated, the signal for a user's choice, so it is emitted by
    // hand to make the window react as it would to a click.
    void Elegir(QComboBox* lista, const QString& texto) {
        lista->setCurrentIndex(lista->findText(texto));
        emit lista->activated(lista->currentIndex());
    }
    // Los datos que pide un pedido que se retira.
    void CompletarComprador() {
        QTest::keyClicks(Hijo<QLineEdit>(ventana, "edSolicito"), QStringLiteral("JUAN"));
        Elegir(Hijo<QComboBox>(ventana, "edTipoEntrega"), QStringLiteral("Retira"));
        Elegir(Hijo<QComboBox>(ventana, "cbMedioPago"), QStringLiteral("Credito"));
    }
    // Each result row becomes its values joined by '|'. The parameter is bound to position 1 only
    // when given, since the default is a null QString.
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

    // Lo que quedó de escribir un número con el teclado en un campo de una línea nueva
    // (cantidad 1, precio 100, sin descuento ni recargo) y confirmarlo con Enter.
    struct Escrito {
        QString enElEditor;  // lo que mostraba el editor antes de Enter
        double valor = 0;    // el del campo en la línea al terminar
        QList<Mensaje> mensajes;
        bool editorCerrado = false;
    };
    // Types texto into field on a single fresh ELE-1 line and confirms it with Enter. In a
    // third-party quote the line starts at quantity 1, price 100 and 0 percentages. It records the
    // editor's text before Enter, the line's value and the messages afterwards, and whether the
    // editor closed.
    Escrito EscribirEnLineaNueva(const QString& campo, const QString& texto) {
        Escrito escrito;
        GrillaDetalle* lineas = Hijo<GrillaDetalle>(ventana, "grillaDetail");
        auto* modelo = Hijo<ModeloDetallePedido>(ventana, "mtDetallePedido");
        // Removes every line by making row 0 current and triggering Quitar Artículo, so each call
        // starts from the same single line.
        while (modelo->rowCount() > 0) {
            lineas->setCurrentIndex(modelo->index(0, 0));
            Hijo<QAction>(ventana, "acEliminarArticulo")->trigger();
        }
        Agregar(QStringLiteral("ELE-1"));
        EXPECT_EQ(modelo->rowCount(), 1);
        // Returns the defaults rather than read a row that was not added; the EXPECT above has
        // already reported it.
        if (modelo->rowCount() != 1) return escrito;
        // Drops messages from earlier calls, so escrito.mensajes holds only what this entry
        // raised.
        mensajes->Limpiar();
        lineas->setCurrentIndex(modelo->index(0, modelo->IndiceColumna(campo, true)));
        lineas->edit(lineas->currentIndex());
        // The editors are named "ed_" plus the field, which is how this and the other tests find
        // them.
        auto* editor = lineas->findChild<QAbstractSpinBox*>(QStringLiteral("ed_") + campo);
        EXPECT_NE(editor, nullptr);
        if (!editor) return escrito;
        // Selecting everything first makes the typed text replace the current value instead of
        // being inserted into it.
        editor->selectAll();
        QTest::keyClicks(editor, texto);
        escrito.enElEditor = editor->text();
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        const FilaDetallePedido& linea = ventana->Documento().Lineas()[0];
        // Reads the document itself, not the model, for the field typed; any field other than the
        // three named reads precio_original.
        escrito.valor = campo == u"cantidad"          ? double(linea.cantidad)
                        : campo == u"porcentaje_desc" ? linea.porcentaje_desc
                        : campo == u"porcentaje_inc"  ? linea.porcentaje_inc
                                                      : linea.precio_original;
        escrito.mensajes = mensajes->Mensajes();
        lineas->setCurrentIndex(modelo->index(0, 0));  // cierra el editor que quedó abierto
        // The closed editor is only queued for deletion; flushing it makes findChild return null
        // once the editor is really gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        escrito.editorCerrado = lineas->findChild<QAbstractSpinBox*>() == nullptr;
        return escrito;
    }

    CarpetaPrograma carpeta;
    BaseDatos base;
    TdmBase modulo;
    PrincipalGrabadora principal;
    GrabadorInstalado mensajes;
    EscritorioInstalado escritorio;
    // The fake clock below returns this value, so the time the window sees is fixed and tests may
    // change it.
    QDateTime ahora{QDate(2024, 3, 5), QTime(10, 0)};
    RelojInstalado reloj{[this] { return ahora; }};
    // A QPointer becomes null when the window deletes itself, which the closing and sending tests
    // check.
    QPointer<TFormGrilla> ventana;
};

struct Caso {
    const char* nombre;
    // Brings the window from no document to the case's state; the loop triggers Cancelar before
    // each call.
    std::function<void(TFormGrilla&)> abrir;
    // nuevos, Guardar, Enviar, Cancelar, Quitar Artículo, salidas, leyenda y grilla,
    // "Responsable" en solo lectura
    std::array<bool, 8> comandos;
    // The visible line-grid titles in order for the case.
    QStringList columnas;
    std::optional<QStringList> requeridos;  // sin documento no se mira
};

// Orders and invoices show the IVA and gross-income perception columns.
const QStringList kColumnasPedido{
    QStringLiteral("Código"),         QStringLiteral("Descripción"),
    QStringLiteral("Peso"),           QStringLiteral("Precio"),
    QStringLiteral("Precio con IVA"), QStringLiteral("Cant."),
    QStringLiteral("Sub Total"),      QStringLiteral("Importe IVA"),
    QStringLiteral("Percep. IIBB"),   QStringLiteral("Importe Final")};
// Third-party quotes show purchase and sale prices and the discount and increase percentages,
// without IVA.
const QStringList kColumnasTerceros{
    QStringLiteral("Código"),        QStringLiteral("Descripción"),  QStringLiteral("Peso"),
    QStringLiteral("Precio Compra"), QStringLiteral("Precio Venta"), QStringLiteral("Cant."),
    QStringLiteral("Sub Total"),     QStringLiteral("% Desc."),      QStringLiteral("% Inc."),
    QStringLiteral("Importe Final")};
// The shortest set, also what the grid shows with no document open.
const QStringList kColumnasPresupuesto{
    QStringLiteral("Código"),       QStringLiteral("Descripción"), QStringLiteral("Peso"),
    QStringLiteral("Precio"),       QStringLiteral("Cant."),       QStringLiteral("Sub Total"),
    QStringLiteral("Importe Final")};
// The bold labels with delivery set to Retira; Transporte, Domicilio and Localidad become required
// only with Despacha.
const QStringList kRetira{QStringLiteral("Tipo Entrega"), QStringLiteral("Medio Pago"),
                          QStringLiteral("Condición Venta")};

}  // namespace

// Los comandos, la leyenda, las columnas y los datos de entrega requeridos de cada
// tipo de documento y de cada modo de apertura.
TEST_F(DocumentoVentana, ComandosColumnasYEntregaPorTipoYModo) {
    // Builds an abrir that loads seeded order pedido in modo.
    const auto cargar = [](ModoApertura modo, int pedido) {
        return [modo, pedido](TFormGrilla& v) { v.CargarPedido(modo, pedido); };
    };
    // Index 0 (new documents) covers acFactura here and the two quote actions at the first check
    // of the loop. Index 5 (outputs) covers print, e-mail and Excel. Index 6 covers the banner
    // label and the enabled line grid. Index 7 covers Responsable, the read-only comments and the
    // disabled delivery type.
    const Caso casos[] = {
        {"sin documento",
         [](TFormGrilla&) {},
         {1, 0, 0, 0, 0, 0, 0, 1},
         kColumnasPresupuesto,
         std::nullopt},
        {"factura nueva",
         [](TFormGrilla& v) { Hijo<QAction>(&v, "acFactura")->trigger(); },
         {0, 1, 1, 1, 0, 0, 1, 0},
         kColumnasPedido,
         kRetira},
        {"presupuesto nuevo",
         [](TFormGrilla& v) { Hijo<QAction>(&v, "acPresupuesto")->trigger(); },
         {0, 1, 1, 1, 0, 0, 1, 0},
         kColumnasPresupuesto,
         kRetira},
        {"presupuesto a terceros nuevo",
         [](TFormGrilla& v) { Hijo<QAction>(&v, "acPresupuestoTerceros")->trigger(); },
         {0, 1, 0, 1, 0, 0, 1, 0},
         kColumnasTerceros,
         {}},
        {"modificar sin enviar",
         cargar(ModoApertura::Modificar, 111111),
         {0, 1, 1, 1, 1, 1, 1, 0},
         kColumnasPedido,
         kRetira},
        {"consultar sin enviar",
         cargar(ModoApertura::Consultar, 111111),
         {0, 0, 1, 1, 0, 1, 1, 1},
         kColumnasPedido,
         kRetira},
        {"consultar enviado",
         cargar(ModoApertura::Consultar, 222222),
         {0, 0, 0, 1, 0, 1, 1, 1},
         kColumnasPedido,
         kRetira},
        {"copiar enviado",
         cargar(ModoApertura::Copiar, 222222),
         {0, 1, 1, 1, 1, 1, 1, 0},
         kColumnasPedido,
         kRetira},
        {"modificar presupuesto a terceros",
         cargar(ModoApertura::Modificar, 333333),
         {0, 1, 0, 1, 1, 1, 1, 0},
         kColumnasTerceros,
         {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Cancelar first returns to no document; the loop's final check shows no case raised a
        // question.
        Hijo<QAction>(ventana, "acCancelar")->trigger();
        caso.abrir(*ventana);
        TFormGrilla& v = *ventana;
        // acPresupuesto and acPresupuestoTerceros follow the same flag as acFactura.
        EXPECT_TRUE(Hijo<QAction>(&v, "acPresupuesto")->isEnabled() == caso.comandos[0] &&
                    Hijo<QAction>(&v, "acPresupuestoTerceros")->isEnabled() == caso.comandos[0]);
        const std::array<bool, 8> comandos{Hijo<QAction>(&v, "acFactura")->isEnabled(),
                                           Hijo<QAction>(&v, "acGuardar")->isEnabled(),
                                           Hijo<QAction>(&v, "acSincronizar")->isEnabled(),
                                           Hijo<QAction>(&v, "acCancelar")->isEnabled(),
                                           Hijo<QAction>(&v, "acEliminarArticulo")->isEnabled(),
                                           Hijo<QAction>(&v, "acImprimirPedido")->isEnabled(),
                                           !Hijo<QLabel>(&v, "lbPresupuesto")->isHidden(),
                                           Hijo<QLineEdit>(&v, "edSolicito")->isReadOnly()};
        EXPECT_EQ(comandos, caso.comandos);
        EXPECT_EQ(Hijo<QAction>(&v, "acEnviarPedido")->isEnabled(), caso.comandos[5]);
        EXPECT_EQ(Hijo<QAction>(&v, "acExportalExcel")->isEnabled(), caso.comandos[5]);
        EXPECT_EQ(Hijo<GrillaDetalle>(&v, "grillaDetail")->isEnabled(), caso.comandos[6]);
        EXPECT_EQ(Hijo<QPlainTextEdit>(&v, "meComentarios")->isReadOnly(), caso.comandos[7]);
        EXPECT_EQ(Hijo<QComboBox>(&v, "edTipoEntrega")->isEnabled(), !caso.comandos[7]);
        EXPECT_EQ(ColumnasVisibles(), caso.columnas);
        if (caso.requeridos) {
            EXPECT_EQ(Requeridos(), *caso.requeridos);
        }
        // Sin "Despacha" el transporte y la dirección no se escriben.
        EXPECT_TRUE(Hijo<QLineEdit>(&v, "edTransporte")->isReadOnly() &&
                    Hijo<QLineEdit>(&v, "edDomicilio")->isReadOnly());
    }
    // Solo el modo de ver no deja cambiar la cantidad de una línea.
    auto* modelo = Hijo<ModeloDetallePedido>(ventana, "mtDetallePedido");
    const int cantidad = modelo->IndiceColumna(u"cantidad", true);
    EXPECT_TRUE(modelo->flags(modelo->index(0, cantidad)) & Qt::ItemIsEditable);
    // The same line shape loaded in Consultar loses its editable flag.
    ventana->CargarPedido(ModoApertura::Consultar, 111111);
    EXPECT_FALSE(modelo->flags(modelo->index(0, cantidad)) & Qt::ItemIsEditable);
    EXPECT_EQ(Hijo<ModeloDetallePedido>(ventana, "mtDetallePedido")->rowCount(), 1);
    // No case, nor the Cancelar between cases, raised any message.
    EXPECT_TRUE(mensajes->Mensajes().isEmpty());
}

// En la lista de precios maximizada en una pantalla de 1366 × 768, las líneas de cada tipo
// de documento se ven hasta "Importe Final" sin desplazarse, con los números a la derecha.
TEST_F(DocumentoVentana, LineasEnterasEnLaPantallaMinimaConNumerosALaDerecha) {
    delete ventana.data();
    QMdiArea area;
    // The height that remains for MDI windows on a 768-pixel screen; the width is the full screen.
    area.resize(1366, 540);  // lo que dejan el banner, la barra, los menús y el estado
    area.show();
    // MostrarFormGrilla opens the window as a maximized subwindow of the area, as the assert
    // checks.
    ventana = MostrarFormGrilla(&area, modulo, principal);
    ASSERT_TRUE(area.activeSubWindow()->isMaximized());
    GrillaDetalle* lineas = Hijo<GrillaDetalle>(ventana, "grillaDetail");
    for (QAction* tipo :
         {Hijo<QAction>(ventana, "acFactura"), Hijo<QAction>(ventana, "acPresupuesto"),
          Hijo<QAction>(ventana, "acPresupuestoTerceros")}) {
        SCOPED_TRACE(tipo->text().toStdString());
        Hijo<QAction>(ventana, "acCancelar")->trigger();
        tipo->trigger();
        Agregar(QStringLiteral("ELE-1"));
        ASSERT_EQ(Hijo<ModeloDetallePedido>(ventana, "mtDetallePedido")->rowCount(), 1);
        // Processes posted layout and resize events before measuring the header.
        QCoreApplication::sendPostedEvents();
        const int importe =
            Hijo<ModeloDetallePedido>(ventana, "mtDetallePedido")->IndiceColumna(u"precio_final");
        const QHeaderView* cabecera = lineas->horizontalHeader();
        // The Importe Final column ends inside the viewport, it is no narrower than its size hint,
        // and there is no horizontal scroll range at all.
        EXPECT_LE(cabecera->sectionViewportPosition(importe) + cabecera->sectionSize(importe),
                  lineas->viewport()->width());
        EXPECT_GE(cabecera->sectionSize(importe), cabecera->sectionSizeHint(importe));
        EXPECT_EQ(lineas->horizontalScrollBar()->maximum(), 0);

        const auto alineacion = [&](const char* campo) {
            const int columna = Hijo<ModeloDetallePedido>(ventana, "mtDetallePedido")
                                    ->IndiceColumna(QString::fromLatin1(campo));
            return Hijo<ModeloDetallePedido>(ventana, "mtDetallePedido")
                ->index(0, columna)
                .data(Qt::TextAlignmentRole)
                .toInt();
        };
        // Numbers are right-aligned and vertically centred; the description has no right
        // alignment.
        for (const char* numero : {"precio_final", "sub_total", "peso"})
            EXPECT_EQ(alineacion(numero), int(Qt::AlignRight | Qt::AlignVCenter)) << numero;
        EXPECT_EQ(alineacion("descripcion") & Qt::AlignRight, 0);
    }
}

TEST_F(DocumentoVentana, DespachaPideYHabilitaTransporteYDireccion) {
    Hijo<QAction>(ventana, "acFactura")->trigger();
    // The client's transport is filled in as soon as the invoice opens.
    EXPECT_EQ(Hijo<QLineEdit>(ventana, "edTransporte")->text(), QStringLiteral("EXPRESO SUR"));
    // Despacha makes the transport editable and all six delivery labels bold, in form order.
    Elegir(Hijo<QComboBox>(ventana, "edTipoEntrega"), QStringLiteral("Despacha"));
    EXPECT_FALSE(Hijo<QLineEdit>(ventana, "edTransporte")->isReadOnly());
    EXPECT_EQ(Requeridos(),
              (QStringList{QStringLiteral("Tipo Entrega"), QStringLiteral("Transporte"),
                           QStringLiteral("Medio Pago"), QStringLiteral("Domicilio"),
                           QStringLiteral("Localidad"), QStringLiteral("Condición Venta")}));
    Elegir(Hijo<QComboBox>(ventana, "edTipoEntrega"), QStringLiteral("Retira"));
    EXPECT_TRUE(Hijo<QLineEdit>(ventana, "edTransporte")->isReadOnly());
    EXPECT_EQ(Requeridos(), kRetira);
    // The choice made through the combo is stored in the document header.
    EXPECT_EQ(ventana->Documento().Cabecera().tipo_entrega, QStringLiteral("Retira"));
}

// Doble clic en el catálogo, la cantidad y los porcentajes con sus editores, Enter a
// la próxima celda editable y "Quitar Artículo".
TEST_F(DocumentoVentana, LineasDesdeElCatalogoYSusEditores) {
    // With no document open, a double click only shows kSinDocumento and adds nothing; the last
    // check shows this stays the only message.
    Agregar(QStringLiteral("ELE-1"));  // sin documento: solo el aviso
    ASSERT_EQ(mensajes->Mensajes().size(), 1);
    EXPECT_EQ(mensajes->Mensajes()[0].texto, kSinDocumento);

    Hijo<QAction>(ventana, "acPresupuestoTerceros")->trigger();
    // The Comprador tab is made current first, to show that adding a line switches to Artículos.
    Hijo<QTabWidget>(ventana, "pcPedido")->setCurrentWidget(Hijo<QWidget>(ventana, "tsComprador"));
    Agregar(QStringLiteral("ELE-1"));
    ASSERT_EQ(Hijo<ModeloDetallePedido>(ventana, "mtDetallePedido")->rowCount(), 1);
    EXPECT_EQ(Hijo<QTabWidget>(ventana, "pcPedido")->currentWidget(),
              Hijo<QWidget>(ventana, "tsArticulos"));
    GrillaDetalle* lineas = Hijo<GrillaDetalle>(ventana, "grillaDetail");
    auto* modelo = Hijo<ModeloDetallePedido>(ventana, "mtDetallePedido");
    const int cantidad = modelo->IndiceColumna(u"cantidad", true);
    // A new line starts with the current cell on its editable quantity.
    EXPECT_EQ(lineas->currentIndex(), modelo->index(0, cantidad));
    // Amounts show with a leading blank and the es_AR decimal comma.
    EXPECT_EQ(Celda(0, "precio_compra"), QStringLiteral(" 100,00"));
    EXPECT_EQ(Hijo<QLineEdit>(ventana, "edTotal")->text(), QStringLiteral(" 100,00"));
    EXPECT_TRUE(Hijo<QAction>(ventana, "acEliminarArticulo")->isEnabled());
    EXPECT_TRUE(Hijo<QAction>(ventana, "acImprimirPedido")->isEnabled());

    // La cantidad pasa a la línea con cada cambio del editor, dentro de 1 a 999999.
    lineas->edit(lineas->currentIndex());
    auto* editor = lineas->findChild<QSpinBox*>(QStringLiteral("ed_cantidad"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->minimum(), 1);
    EXPECT_EQ(editor->maximum(), 999999);
    // Each change of the editor reaches the line at once, before Enter: 3 × 100 gives a subtotal
    // of 300, and 3 × 2 kg gives a weight of 6.
    editor->setValue(3);
    EXPECT_EQ(Celda(0, "sub_total"), QStringLiteral(" 300,00"));
    EXPECT_EQ(Hijo<QLineEdit>(ventana, "edTotal")->text(), QStringLiteral(" 300,00"));
    EXPECT_EQ(Hijo<QLineEdit>(ventana, "edPesoTotal")->text(), QStringLiteral(" 6,00"));
    // Enter moves the current cell to the next editable one, the discount, and keeps the quantity
    // of 3.
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    const int descuento = modelo->IndiceColumna(u"porcentaje_desc", true);
    EXPECT_EQ(lineas->currentIndex(), modelo->index(0, descuento));
    EXPECT_EQ(ventana->Documento().Lineas()[0].cantidad, 3);

    lineas->edit(lineas->currentIndex());
    auto* porcentaje = lineas->findChild<QDoubleSpinBox*>(QStringLiteral("ed_porcentaje_desc"));
    ASSERT_NE(porcentaje, nullptr);
    EXPECT_EQ(porcentaje->maximum(), 100);
    // 10 % off 300 leaves a final price of 270.
    porcentaje->setValue(10);
    EXPECT_EQ(Celda(0, "precio_final"), QStringLiteral(" 270,00"));
    QTest::keyClick(porcentaje, Qt::Key_Return);
    QCoreApplication::processEvents();
    const QModelIndex recargo = modelo->index(0, modelo->IndiceColumna(u"porcentaje_inc", true));
    EXPECT_EQ(lineas->currentIndex(), recargo);
    // Enter on the last editable cell of the last line leaves the current cell where it is.
    QTest::keyClick(lineas, Qt::Key_Return);  // la última celda editable: se queda
    EXPECT_EQ(lineas->currentIndex(), recargo);

    // The second line gets id 2, and the total becomes 270 + 20 = 290.
    Agregar(QStringLiteral("FER-1"));
    EXPECT_EQ(ventana->Documento().Lineas()[1].id, 2);
    EXPECT_EQ(Hijo<QLineEdit>(ventana, "edTotal")->text(), QStringLiteral(" 290,00"));
    lineas->setCurrentIndex(recargo);
    // On the last editable cell, Enter with no editor open moves to the next line's sale price
    // (precio_original).
    QTest::keyClick(lineas, Qt::Key_Return);  // sin editor, a la línea siguiente
    EXPECT_EQ(lineas->currentIndex(),
              modelo->index(1, modelo->IndiceColumna(u"precio_original", true)));
    lineas->setCurrentIndex(modelo->index(0, cantidad));
    // Removing row 0 leaves only FER-1, whose 20 becomes the total.
    Hijo<QAction>(ventana, "acEliminarArticulo")->trigger();
    ASSERT_EQ(modelo->rowCount(), 1);
    EXPECT_EQ(Celda(0, "codigo"), QStringLiteral("FER-1"));
    EXPECT_EQ(Hijo<QLineEdit>(ventana, "edTotal")->text(), QStringLiteral(" 20,00"));
    EXPECT_EQ(mensajes->Mensajes().size(), 1);
}

// Lo que se escribe en "Cant.", "% Desc.", "% Inc." y "Precio Venta" queda como el
// número escrito o se rechaza diciendo el rango; la celda nunca toma otro número. La
// coma decimal es la del idioma de la prueba, es_AR (su CMakeLists lo fija).
TEST_F(DocumentoVentana, LosNumerosEscritosNoSeConviertenEnOtros) {
    // The accepted inputs below assume comma as the decimal and dot as the thousands separator.
    ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral(",")) << "la prueba espera es_AR.UTF-8";
    const QString cantidad =
        QStringLiteral("para \"Cant.\": escriba un número entero entre 1 y 999999.");
    const QString descuento =
        QStringLiteral("para \"% Desc.\": escriba un número entre 0 y 100, con hasta 2 decimales.");
    const QString recargo =
        QStringLiteral("para \"% Inc.\": escriba un número entre 0 y 100, con hasta 2 decimales.");
    const QString precio =
        QStringLiteral("para \"Precio Venta\": escriba un número, con hasta 2 decimales.");
    // valor is what the line holds after the entry: a rejected entry leaves the starting 1 for
    // quantity, 0 for the percentages and 100 for the price. rechazo is the range text the error
    // ends with.
    const struct {
        const char* campo;
        const char* escrito;
        double valor;            // el de la línea al terminar
        const QString* rechazo;  // nullptr: sin mensaje
    } casos[] = {
        {"cantidad", "2,5", 1, &cantidad},
        {"cantidad", "-3", 1, &cantidad},
        {"cantidad", "0", 1, &cantidad},
        {"cantidad", "1000000", 1, &cantidad},
        // Los miles con el separador del idioma, donde agrupa de a tres: "1.2.3", "12.34" y
        // "1.0000" se leerían de más de una manera.
        {"cantidad", "2.500", 2500, nullptr},
        {"cantidad", "1.000", 1000, nullptr},
        {"cantidad", "999.999", 999999, nullptr},
        {"cantidad", "1.000.000", 1, &cantidad},
        {"cantidad", "1.2.3", 1, &cantidad},
        {"cantidad", "12.34", 1, &cantidad},
        {"cantidad", "1.0000", 1, &cantidad},
        {"cantidad", "1.", 1, &cantidad},
        {"cantidad", "abc", 1, &cantidad},
        {"cantidad", "999999", 999999, nullptr},
        {"cantidad", "25", 25, nullptr},
        {"porcentaje_desc", "12,5", 12.5, nullptr},
        {"porcentaje_desc", "101", 0, &descuento},
        {"porcentaje_desc", "-3", 0, &descuento},
        {"porcentaje_desc", "12,555", 0, &descuento},
        {"porcentaje_desc", "100", 100, nullptr},
        {"porcentaje_inc", "2,5", 2.5, nullptr},
        {"porcentaje_inc", "101", 0, &recargo},
        {"porcentaje_inc", "1000000", 0, &recargo},
        {"porcentaje_inc", "0", 0, nullptr},
        {"precio_original", "12,5", 12.5, nullptr},
        {"precio_original", "10,555", 100, &precio},
        {"precio_original", "1.234,50", 1234.5, nullptr},
        {"precio_original", "12.345.678,9", 12345678.9, nullptr},
        {"precio_original", "12.34", 100, &precio},
        {"precio_original", "1.2.3", 100, &precio},
        {"precio_original", "1.234,555", 100, &precio},
        {"porcentaje_desc", "1.000", 0, &descuento},
    };
    // A third-party quote makes all four fields editable.
    Hijo<QAction>(ventana, "acPresupuestoTerceros")->trigger();
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string(caso.campo) + " " + caso.escrito);
        const QString texto = QString::fromLatin1(caso.escrito);
        const Escrito escrito = EscribirEnLineaNueva(QString::fromLatin1(caso.campo), texto);
        // Every keystroke reached the editor; invalid text is refused only on confirmation, never
        // while typing.
        EXPECT_EQ(escrito.enElEditor, texto);  // cada tecla tomada
        EXPECT_EQ(escrito.valor, caso.valor);
        if (caso.rechazo) {
            ASSERT_EQ(escrito.mensajes.size(), 1);
            EXPECT_EQ(escrito.mensajes[0].tipo, TipoMensaje::Error);
            // The error quotes the exact text typed, then the field's range.
            EXPECT_EQ(escrito.mensajes[0].texto,
                      QStringLiteral("\"%1\" no es un valor válido ").arg(texto) + *caso.rechazo);
        } else {
            EXPECT_TRUE(escrito.mensajes.isEmpty());
        }
        // The editor closes even when the entry is rejected.
        ASSERT_TRUE(escrito.editorCerrado);
    }
}

// Un separador de miles después de un cero a la izquierda no agrupa nada: "0.500" es
// medio con el punto como decimal o quinientos con el punto como miles, y tomarlo como
// quinientos multiplica por mil lo que se quiso escribir. Se rechaza como "12.34". Al
// lado, los miles bien agrupados siguen valiendo.
TEST_F(DocumentoVentana, UnCeroAntesDeLosMilesNoSeTomaComoMiles) {
    // The cases assume es_AR separators, with dot for thousands.
    ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral(",")) << "la prueba espera es_AR.UTF-8";
    // Only leading zeros before the dot are rejected: "1.000,5" and "10.000" are well grouped and
    // read as thousands.
    const struct {
        const char* campo;
        const char* escrito;
        double valor;  // el de la línea al terminar
        bool rechazado;
    } casos[] = {
        {"precio_original", "0.500", 100, true},       {"precio_original", "00.500", 100, true},
        {"precio_original", "0.050,5", 100, true},     {"cantidad", "0.005", 1, true},
        {"precio_original", "1.000,5", 1000.5, false}, {"precio_original", "10.000", 10000, false},
        {"precio_original", "1,000.5", 100, true},     {"precio_original", "0,5", 0.5, false},
    };
    Hijo<QAction>(ventana, "acPresupuestoTerceros")->trigger();
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string(caso.campo) + " " + caso.escrito);
        const Escrito escrito = EscribirEnLineaNueva(QString::fromLatin1(caso.campo),
                                                     QString::fromLatin1(caso.escrito));
        EXPECT_EQ(escrito.valor, caso.valor);
        EXPECT_EQ(escrito.mensajes.size(), caso.rechazado ? 1 : 0);
    }
    // Sets No as the answer to any question still to come about the document's unsaved changes.
    mensajes->Responder(RespuestaMensaje::No);
}

// Lo que rodea al cero no lo esconde: un signo, blancos escritos antes o después del
// número. "0.500" con un blanco delante sigue siendo medio o quinientos y se rechaza; la
// celda nunca queda en quinientos.
TEST_F(DocumentoVentana, UnCeroAntesDeLosMilesNoSeEscondeTrasUnSignoNiUnBlanco) {
    ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral(",")) << "la prueba espera es_AR.UTF-8";
    const struct {
        const char* campo;
        const char* escrito;
    } casos[] = {
        {"precio_original", "-0.500"},  {"precio_original", "+0.500"},
        {"precio_original", " 0.500"},  {"precio_original", "0.500 "},
        {"precio_original", "- 0.500"}, {"cantidad", " 0.005"},
        {"porcentaje_desc", " 0.050"},  {"porcentaje_desc", "1.000"},
    };
    Hijo<QAction>(ventana, "acPresupuestoTerceros")->trigger();
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string(caso.campo) + " [" + caso.escrito + "]");
        const QString campo = QString::fromLatin1(caso.campo);
        const Escrito escrito = EscribirEnLineaNueva(campo, QString::fromLatin1(caso.escrito));
        // Every case must be rejected, so the line keeps its starting value: 1 for quantity, 100
        // for price, 0 for the discount.
        const double antes = campo == u"cantidad" ? 1 : campo == u"precio_original" ? 100 : 0;
        EXPECT_EQ(escrito.valor, antes) << "en el editor: " << escrito.enElEditor.toStdString();
    }
    mensajes->Responder(RespuestaMensaje::No);
}

// En C.UTF-8 el separador de miles es la coma y el decimal el punto: la misma regla, con
// los separadores de ese idioma.
TEST_F(DocumentoVentana, EnElIdiomaCLosMilesVanConComa) {
    // Restores the default locale when the test ends, even after an early ASSERT return. QLocale()
    // captures the default in effect before setDefault.
    struct Restaurar {
        QLocale anterior;
        ~Restaurar() { QLocale::setDefault(anterior); }
    } restaurar;
    QLocale::setDefault(QLocale::c());
    // The window is rebuilt after the locale change so its editors read numbers with C separators.
    Abrir();
    // In C, "12.34" is a plain decimal, and a comma must group exactly three digits; quantities
    // take no decimal dot.
    const struct {
        const char* campo;
        const char* escrito;
        double valor;  // el de la línea al terminar
        bool rechazado;
    } casos[] = {
        {"cantidad", "1,000", 1000, false},
        {"cantidad", "1.000", 1, true},
        {"cantidad", "12,34", 1, true},
        {"cantidad", "1,2,3", 1, true},
        {"precio_original", "1,234.50", 1234.5, false},
        {"precio_original", "12.34", 12.34, false},
        {"precio_original", "1.2.3", 100, true},
        {"precio_original", "1,234,5", 100, true},
        {"precio_original", "1.234,50", 100, true},
    };
    Hijo<QAction>(ventana, "acPresupuestoTerceros")->trigger();
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string(caso.campo) + " " + caso.escrito);
        const Escrito escrito = EscribirEnLineaNueva(QString::fromLatin1(caso.campo),
                                                     QString::fromLatin1(caso.escrito));
        EXPECT_EQ(escrito.valor, caso.valor);
        EXPECT_EQ(escrito.mensajes.size(), caso.rechazado ? 1 : 0);
    }
    mensajes->Responder(RespuestaMensaje::No);
}

// En C.UTF-8 tampoco un cero, con o sin signo o blanco delante, agrupa miles: "0,500"
// es medio o quinientos y la celda no cambia.
TEST_F(DocumentoVentana, EnElIdiomaCUnCeroAntesDeLaComaNoSeTomaComoMiles) {
    struct Restaurar {
        QLocale anterior;
        ~Restaurar() { QLocale::setDefault(anterior); }
    } restaurar;
    QLocale::setDefault(QLocale::c());
    Abrir();
    // A zero before the comma is rejected with or without a sign or blank; "0.5" is a plain
    // decimal and is accepted.
    const struct {
        const char* campo;
        const char* escrito;
        double valor;  // el de la línea al terminar
    } casos[] = {
        {"precio_original", "0,500", 100},  {"precio_original", "-0,500", 100},
        {"precio_original", "+0,500", 100}, {"precio_original", " 0,500", 100},
        {"cantidad", "0,005", 1},           {"precio_original", "0.5", 0.5},
    };
    Hijo<QAction>(ventana, "acPresupuestoTerceros")->trigger();
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string(caso.campo) + " [" + caso.escrito + "]");
        const Escrito escrito = EscribirEnLineaNueva(QString::fromLatin1(caso.campo),
                                                     QString::fromLatin1(caso.escrito));
        EXPECT_EQ(escrito.valor, caso.valor);
    }
    mensajes->Responder(RespuestaMensaje::No);
}

// Cambiar de celda o salir de la grilla con un número que no vale también lo rechaza.
TEST_F(DocumentoVentana, SalirDelEditorConUnNumeroInvalidoLoRechaza) {
    Hijo<QAction>(ventana, "acPresupuestoTerceros")->trigger();
    Agregar(QStringLiteral("ELE-1"));
    GrillaDetalle* lineas = Hijo<GrillaDetalle>(ventana, "grillaDetail");
    auto* modelo = Hijo<ModeloDetallePedido>(ventana, "mtDetallePedido");
    lineas->setCurrentIndex(modelo->index(0, modelo->IndiceColumna(u"cantidad", true)));
    lineas->edit(lineas->currentIndex());
    auto* editor = lineas->findChild<QSpinBox*>(QStringLiteral("ed_cantidad"));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("2,5"));
    // While typing, the valid prefix "2" already reached the line; the comma alone did not change
    // it.
    EXPECT_EQ(ventana->Documento().Lineas()[0].cantidad, 2);  // "2" ya pasó a la línea
    // Losing focus confirms the text; the rejection returns the line to 1, its value when the edit
    // began.
    QFocusEvent salida(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(editor, &salida);
    QCoreApplication::processEvents();
    EXPECT_EQ(ventana->Documento().Lineas()[0].cantidad, 1);
    ASSERT_EQ(mensajes->Mensajes().size(), 1);
    EXPECT_TRUE(mensajes->Mensajes()[0].texto.startsWith(QStringLiteral("\"2,5\" no es")));

    // Lo mismo si la vista cierra el editor al pasar a otra celda.
    mensajes->Limpiar();
    // Flushes the old editor so findChild finds the one opened next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    lineas->edit(lineas->currentIndex());
    editor = lineas->findChild<QSpinBox*>(QStringLiteral("ed_cantidad"));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("7,5"));
    EXPECT_EQ(ventana->Documento().Lineas()[0].cantidad, 7);
    // Moving to another cell closes the editor and rejects "7,5" the same way.
    lineas->setCurrentIndex(modelo->index(0, modelo->IndiceColumna(u"porcentaje_desc", true)));
    QCoreApplication::processEvents();
    EXPECT_EQ(ventana->Documento().Lineas()[0].cantidad, 1);
    ASSERT_EQ(mensajes->Mensajes().size(), 1);
    EXPECT_TRUE(mensajes->Mensajes()[0].texto.startsWith(QStringLiteral("\"7,5\" no es")));

    // Escape con un número que no vale vuelve al del comienzo, sin mensaje.
    mensajes->Limpiar();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    lineas->edit(lineas->currentIndex());
    auto* porcentaje = lineas->findChild<QDoubleSpinBox*>(QStringLiteral("ed_porcentaje_desc"));
    ASSERT_NE(porcentaje, nullptr);
    porcentaje->selectAll();
    QTest::keyClicks(porcentaje, QStringLiteral("101"));
    // "10" was valid and reached the line, but "101" is out of range, so the line stays at 10
    // until Escape.
    EXPECT_EQ(ventana->Documento().Lineas()[0].porcentaje_desc, 10);
    QTest::keyClick(porcentaje, Qt::Key_Escape);
    QCoreApplication::processEvents();
    // Escape returns to 0, the value when this edit began, and raises no message.
    EXPECT_EQ(ventana->Documento().Lineas()[0].porcentaje_desc, 0);
    EXPECT_TRUE(mensajes->Mensajes().isEmpty());
}

// Escape mientras se edita devuelve la celda al valor que tenía al empezar esa edición,
// con sus totales, aunque cada tecla ya haya pasado a la línea; Enter la deja.
TEST_F(DocumentoVentana, EscapeDevuelveElValorDelComienzoYLosTotales) {
    // teclas are typed on the grid and then in the editor. escrito is the value after both keys
    // and alEmpezar the value before. In the invoice, 25 × 121 gives 3.025,00; in the third-party
    // quote, 10 % off 100 gives 90 and 20 % on 100 gives 120.
    const struct {
        const char* tipo;
        const char* campo;
        Qt::Key teclas[2];
        double escrito;
        double alEmpezar;
        const char* total;  // al empezar
        const char* totalEscrito;
    } casos[] = {
        {"acFactura", "cantidad", {Qt::Key_2, Qt::Key_5}, 25, 1, " 121,00", " 3.025,00"},
        {"acPresupuestoTerceros",
         "porcentaje_desc",
         {Qt::Key_1, Qt::Key_0},
         10,
         0,
         " 100,00",
         " 90,00"},
        {"acPresupuestoTerceros",
         "porcentaje_inc",
         {Qt::Key_2, Qt::Key_0},
         20,
         0,
         " 100,00",
         " 120,00"},
    };
    // The window must be active for key clicks on the grid to open an editor.
    ventana->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ventana));
    GrillaDetalle* lineas = Hijo<GrillaDetalle>(ventana, "grillaDetail");
    auto* modelo = Hijo<ModeloDetallePedido>(ventana, "mtDetallePedido");
    QLineEdit* total = Hijo<QLineEdit>(ventana, "edTotal");
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string(caso.tipo) + " " + caso.campo);
        Hijo<QAction>(ventana, "acCancelar")->trigger();
        Hijo<QAction>(ventana, caso.tipo)->trigger();
        Agregar(QStringLiteral("ELE-1"));
        const QString campo = QString::fromLatin1(caso.campo);
        const auto valor = [&] {
            return modelo->index(0, modelo->IndiceColumna(campo, true))
                .data(Qt::EditRole)
                .toDouble();
        };
        lineas->setFocus();
        lineas->setCurrentIndex(modelo->index(0, modelo->IndiceColumna(campo, true)));
        const auto escribir = [&] {
            // A digit typed on the current cell opens its editor with that digit as the text.
            QTest::keyClick(lineas, caso.teclas[0]);  // abre el editor con la tecla
            auto* editor = lineas->findChild<QAbstractSpinBox*>(QStringLiteral("ed_") + campo);
            EXPECT_NE(editor, nullptr);
            if (editor) QTest::keyClick(editor, caso.teclas[1]);
            return editor;
        };
        QAbstractSpinBox* editor = escribir();
        ASSERT_NE(editor, nullptr);
        // The second key has already reached the model and the total before any confirmation.
        EXPECT_EQ(valor(), caso.escrito);  // pasado en el acto
        EXPECT_EQ(total->text(), QString::fromLatin1(caso.totalEscrito));
        QTest::keyClick(editor, Qt::Key_Escape);
        // Escape closes the editor; the flush makes it really go before the null check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(lineas->findChild<QAbstractSpinBox*>(), nullptr);
        EXPECT_EQ(valor(), caso.alEmpezar);
        EXPECT_EQ(total->text(), QString::fromLatin1(caso.total));

        // Lo que Enter dejó es el comienzo de la edición siguiente.
        editor = escribir();
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        lineas->setCurrentIndex(modelo->index(0, modelo->IndiceColumna(campo, true)));
        QTest::keyClick(lineas, Qt::Key_7);
        editor = lineas->findChild<QAbstractSpinBox*>(QStringLiteral("ed_") + campo);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(valor(), 7);
        QTest::keyClick(editor, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(valor(), caso.escrito);
        EXPECT_EQ(total->text(), QString::fromLatin1(caso.totalEscrito));
    }
    // Ningún rechazo: solo las preguntas de "Cancelar" por el documento con cambios.
    for (const Mensaje& mensaje : mensajes->Mensajes()) EXPECT_NE(mensaje.tipo, TipoMensaje::Error);
    mensajes->Responder(RespuestaMensaje::No);
}

// El editor muestra entero lo que se escribe (siete caracteres, "999.999") aunque el
// panel del documento sea angosto; la descripción conserva un ancho legible y lo que no
// entra se alcanza con la barra de desplazamiento.
TEST_F(DocumentoVentana, LoEscritoSeVeYLaDescripcionSeLee) {
    Hijo<QAction>(ventana, "acPresupuestoTerceros")->trigger();
    Agregar(QStringLiteral("ELE-1"));
    GrillaDetalle* lineas = Hijo<GrillaDetalle>(ventana, "grillaDetail");
    auto* modelo = Hijo<ModeloDetallePedido>(ventana, "mtDetallePedido");
    auto* divisor = Hijo<QSplitter>(ventana, "spPedido");
    // The two panes' sizes add up to the width shared by the splitter.
    const int total = divisor->sizes().value(0) + divisor->sizes().value(1);
    // Two document-pane widths: half of the total, and 500 pixels, narrow enough that the lines
    // must scroll.
    for (const int documento : {total / 2, 500}) {
        SCOPED_TRACE(documento);
        divisor->setSizes({total - documento, documento});
        QCoreApplication::processEvents();
        for (const char* campo : {"cantidad", "precio_original", "porcentaje_desc"}) {
            SCOPED_TRACE(campo);
            lineas->setCurrentIndex(
                modelo->index(0, modelo->IndiceColumna(QString::fromLatin1(campo), true)));
            lineas->edit(lineas->currentIndex());
            auto* editor = lineas->findChild<QAbstractSpinBox*>();
            ASSERT_NE(editor, nullptr);
            auto* texto = editor->findChild<QLineEdit*>();
            // The line edit's drawable text area, with its own margins taken off.
            const QRect visible = texto->contentsRect().marginsRemoved(texto->textMargins());
            // QLineEdit deja dos píxeles a cada lado del texto y uno para el cursor.
            EXPECT_GE(visible.width() - 5,
                      texto->fontMetrics().horizontalAdvance(QStringLiteral("999.999")));
            // Moving away closes the editor, and the flush removes it so the next findChild finds
            // the new one.
            lineas->setCurrentIndex(modelo->index(0, 0));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        const int descripcion = modelo->IndiceColumna(u"descripcion");
        const QHeaderView* cabecera = lineas->horizontalHeader();
        // The description is never squeezed below its size hint nor below the width of "CABLE
        // UNIPOLAR".
        EXPECT_GE(cabecera->sectionSize(descripcion), cabecera->sectionSizeHint(descripcion));
        EXPECT_GE(cabecera->sectionSize(descripcion),
                  lineas->fontMetrics().horizontalAdvance(QStringLiteral("CABLE UNIPOLAR")));
        const int importe = modelo->IndiceColumna(u"precio_final");
        const bool entra =
            cabecera->sectionViewportPosition(importe) + cabecera->sectionSize(importe) <=
            lineas->viewport()->width();
        // A horizontal scroll range exists exactly when Importe Final does not fit, and at 500
        // pixels it must not fit.
        EXPECT_EQ(lineas->horizontalScrollBar()->maximum() > 0, !entra);
        if (documento == 500) {
            EXPECT_FALSE(entra);
        }
    }
    mensajes->Responder(RespuestaMensaje::No);
}

// La tecla decimal del teclado numérico escribe la coma de es_AR, como en una planilla;
// el punto del teclado principal sigue siendo el separador de miles.
TEST_F(DocumentoVentana, LaTeclaDecimalDelTecladoNumericoEscribeLaComa) {
    Hijo<QAction>(ventana, "acPresupuestoTerceros")->trigger();
    Agregar(QStringLiteral("ELE-1"));
    GrillaDetalle* lineas = Hijo<GrillaDetalle>(ventana, "grillaDetail");
    auto* modelo = Hijo<ModeloDetallePedido>(ventana, "mtDetallePedido");
    lineas->setCurrentIndex(modelo->index(0, modelo->IndiceColumna(u"porcentaje_desc", true)));
    lineas->edit(lineas->currentIndex());
    auto* editor = lineas->findChild<QDoubleSpinBox*>(QStringLiteral("ed_porcentaje_desc"));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    // Digits and the decimal key from the keypad; the keypad's period key writes the es_AR comma,
    // giving 12.5 on the line.
    QTest::keyClick(editor, Qt::Key_1, Qt::KeypadModifier);
    QTest::keyClick(editor, Qt::Key_2, Qt::KeypadModifier);
    QTest::keyClick(editor, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClick(editor, Qt::Key_5, Qt::KeypadModifier);
    EXPECT_EQ(editor->text(), QStringLiteral("12,5"));
    EXPECT_EQ(ventana->Documento().Lineas()[0].porcentaje_desc, 12.5);
    editor->selectAll();
    // The main keyboard's dot stays the thousands separator, so "12." is shown but not acceptable
    // input.
    QTest::keyClicks(editor, QStringLiteral("12."));
    EXPECT_EQ(editor->text(), QStringLiteral("12."));
    EXPECT_FALSE(editor->hasAcceptableInput());
    mensajes->Responder(RespuestaMensaje::No);
}

// Tab y Mayús+Tab dejan la grilla para el control siguiente o el anterior; las flechas
// recorren las celdas. También desde el editor de una línea, que pasa lo escrito.
TEST_F(DocumentoVentana, TabDejaLaGrillaParaElControlSiguiente) {
    ventana->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ventana));
    Grilla* catalogo = Hijo<Grilla>(ventana, "grilla");
    catalogo->setFocus();
    catalogo->setCurrentIndex(catalogo->Proxy()->index(0, 0));
    // Arrow keys move within the catalogue; the row reached must survive the Tab and Backtab
    // below.
    QTest::keyClick(catalogo, Qt::Key_Down);
    EXPECT_EQ(catalogo->currentIndex().row(), 1);
    // Tab and Shift+Tab each move the focus to another control in the window, outside the
    // catalogue.
    for (const auto& [tecla, modificador] :
         {std::pair{Qt::Key_Tab, Qt::NoModifier}, std::pair{Qt::Key_Backtab, Qt::ShiftModifier}}) {
        catalogo->setFocus();
        QTest::keyClick(catalogo, tecla, modificador);
        QWidget* foco = QApplication::focusWidget();
        ASSERT_NE(foco, nullptr);
        EXPECT_NE(foco, catalogo);
        EXPECT_FALSE(catalogo->isAncestorOf(foco));
        EXPECT_TRUE(ventana->isAncestorOf(foco));
        EXPECT_EQ(catalogo->currentIndex().row(), 1);
    }

    Hijo<QAction>(ventana, "acFactura")->trigger();
    Agregar(QStringLiteral("ELE-1"));
    GrillaDetalle* lineas = Hijo<GrillaDetalle>(ventana, "grillaDetail");
    lineas->setFocus();
    // A digit on the quantity cell opens its editor with 3.
    QTest::keyClick(lineas, Qt::Key_3);
    auto* editor = lineas->findChild<QSpinBox*>(QStringLiteral("ed_cantidad"));
    ASSERT_NE(editor, nullptr);
    // Tab from the editor commits the 3, closes the editor and leaves the grid as well.
    QTest::keyClick(editor, Qt::Key_Tab);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ventana->Documento().Lineas()[0].cantidad, 3);
    EXPECT_EQ(lineas->findChild<QSpinBox*>(), nullptr);
    QWidget* foco = QApplication::focusWidget();
    ASSERT_NE(foco, nullptr);
    EXPECT_NE(foco, lineas);
    EXPECT_FALSE(lineas->isAncestorOf(foco));
    mensajes->Responder(RespuestaMensaje::No);
}

TEST_F(DocumentoVentana, GuardarPideLoQueFaltaYEscribeElDocumento) {
    Hijo<QAction>(ventana, "acPresupuesto")->trigger();
    Agregar(QStringLiteral("FER-1"));
    // Saving without buyer data lists each missing field on its own line, trailing newline
    // included, switches to the Comprador tab and writes no new row.
    Hijo<QAction>(ventana, "acGuardar")->trigger();
    ASSERT_EQ(mensajes->Mensajes().size(), 1);
    EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::Error);
    EXPECT_EQ(mensajes->Mensajes()[0].texto,
              QStringLiteral("Debe completar los siguientes datos:\nResponsable\nTipo Entrega\n"
                             "Medio Pago\n"));
    EXPECT_EQ(Hijo<QTabWidget>(ventana, "pcPedido")->currentWidget(),
              Hijo<QWidget>(ventana, "tsComprador"));
    EXPECT_TRUE(Consultar(QStringLiteral("select * from cd_pedidos where pedido not in "
                                         "(111111, 222222, 333333)"))
                    .isEmpty());

    // With the buyer data and a comment, the save goes through and confirms with a second message.
    CompletarComprador();
    Hijo<QPlainTextEdit>(ventana, "meComentarios")->setPlainText(QStringLiteral("URGENTE"));
    const QString codigo = ventana->Documento().Cabecera().codigo_pedido;
    Hijo<QAction>(ventana, "acGuardar")->trigger();
    ASSERT_EQ(mensajes->Mensajes().size(), 2);
    EXPECT_EQ(mensajes->Mensajes()[1].texto,
              QStringLiteral("El pedido fue guardado.\nPara ser enviado debe presionar el botón "
                             "\"Enviar Pedidos\""));
    EXPECT_EQ(Consultar(QStringLiteral(
                  "select tipo_pedido, codigo_pedido, persona_contacto, comentarios, "
                  "tipo_entrega, medio_pago, condicion_venta, telefono_contacto, total_carro, "
                  "dirty from cd_pedidos where pedido not in (111111, 222222, 333333)")),
              QStringList{QStringLiteral("3|") + codigo +
                          QStringLiteral("|JUAN|URGENTE|Retira|Credito|CONTADO|555-1234|20.0|S")});
    EXPECT_EQ(
        Consultar(
            QStringLiteral(
                "select d.codigo, d.cantidad, d.precio_final, d.dirty from cd_detalle_pedidos "
                "d join cd_pedidos p on p.pedido = d.pedido where p.codigo_pedido = ?"),
            codigo),
        QStringList{QStringLiteral("FER-1|1|20.0|S")});
    // El panel queda sin documento.
    EXPECT_TRUE(Hijo<QAction>(ventana, "acFactura")->isEnabled());
    EXPECT_FALSE(Hijo<QAction>(ventana, "acGuardar")->isEnabled());
    EXPECT_EQ(Hijo<ModeloDetallePedido>(ventana, "mtDetallePedido")->rowCount(), 0);
    EXPECT_TRUE(Hijo<QLineEdit>(ventana, "edSolicito")->text().isEmpty());
}

// "Enviar" guarda y pide "Enviar Pedidos" a la ventana principal cuando su manejador ya
// volvió: el intercambio cierra esta ventana.
TEST_F(DocumentoVentana, EnviarGuardaYSincronizaDespuesDelManejador) {
    // The fake main window closes this window when asked to synchronize, as the real exchange
    // does.
    principal.cierraAlSincronizar = ventana.data();
    Hijo<QAction>(ventana, "acFactura")->trigger();
    Agregar(QStringLiteral("ELE-1"));
    CompletarComprador();
    Hijo<QAction>(ventana, "acSincronizar")->trigger();
    // Sending saves right away, leaving three unsent orders (111111, 333333 and the new one), but
    // the sync is not run yet.
    EXPECT_EQ(principal.sincronizaciones, 0);
    EXPECT_EQ(Consultar(QStringLiteral("select count(*) from cd_pedidos where dirty = 'S'")),
              QStringList{QStringLiteral("3")});
    // The sync runs only once control returns to the event loop; it then closes the window and
    // nulls the pointer.
    QCoreApplication::processEvents();
    EXPECT_EQ(principal.sincronizaciones, 1);
    EXPECT_TRUE(ventana.isNull());
    EXPECT_TRUE(mensajes->Mensajes().isEmpty());
}

// Un documento abierto deja su primera línea como actual: "Quitar Artículo" actúa sin
// que antes haya que elegir una.
TEST_F(DocumentoVentana, AbrirDejaLaPrimeraLineaActual) {
    // Adds a FER-1 line to 111111, so it loads with ELE-1 first and FER-1 second.
    base.Ejecutar(QStringLiteral(
        "insert into cd_detalle_pedidos (detalle_pedido, pedido, usuario_cd, codigo, "
        "descripcion, peso, iva, precio_original, precio_con_iva, cantidad, sub_total, "
        "porcentaje_desc, porcentaje_inc, importe_iva, percepcion_ingresos_brutos, precio_final, "
        "borrado, dirty) values (511111, 111111, '1001', 'FER-1', 'BISAGRA', 0.5, 21, 20, 24.2, "
        "1, 20, 0, 0, 4.2, 0, 24.2, 'N', 'S')"));
    auto* modelo = Hijo<ModeloDetallePedido>(ventana, "mtDetallePedido");
    for (ModoApertura modo :
         {ModoApertura::Modificar, ModoApertura::Consultar, ModoApertura::Copiar}) {
        SCOPED_TRACE(static_cast<int>(modo));
        // Each mode shows the first line as current, in a visible column. Quitar Artículo then
        // removes ELE-1 in Modificar and Copiar, and in Consultar it is disabled and removes
        // nothing.
        ventana->CargarPedido(modo, 111111);
        ASSERT_EQ(modelo->rowCount(), 2);
        const QModelIndex actual = Hijo<GrillaDetalle>(ventana, "grillaDetail")->currentIndex();
        ASSERT_TRUE(actual.isValid());
        EXPECT_EQ(actual.row(), 0);
        EXPECT_FALSE(Hijo<GrillaDetalle>(ventana, "grillaDetail")->isColumnHidden(actual.column()));
        EXPECT_EQ(Hijo<QAction>(ventana, "acEliminarArticulo")->isEnabled(),
                  modo != ModoApertura::Consultar);
        Hijo<QAction>(ventana, "acEliminarArticulo")->trigger();
        EXPECT_EQ(modelo->rowCount(), modo == ModoApertura::Consultar ? 2 : 1);
        EXPECT_EQ(Celda(0, "codigo"), modo == ModoApertura::Consultar ? QStringLiteral("ELE-1")
                                                                      : QStringLiteral("FER-1"));
    }
    // Una sola línea, y otra vez la primera.
    ventana->CargarPedido(ModoApertura::Modificar, 222222);
    EXPECT_EQ(Hijo<GrillaDetalle>(ventana, "grillaDetail")->currentIndex().row(), 0);
    Hijo<QAction>(ventana, "acEliminarArticulo")->trigger();
    EXPECT_EQ(modelo->rowCount(), 0);
    // Abrir otro documento sobre uno modificado con líneas preguntó antes de descartarlo:
    // después de modificar y después de copiar (el consultado no cambia).
    ASSERT_EQ(mensajes->Mensajes().size(), 2);
    for (const Mensaje& mensaje : mensajes->Mensajes())
        EXPECT_EQ(mensaje.tipo, TipoMensaje::PreguntaCancelable);
}

// Un documento con una fecha ilegible no se abre: el error sigue hacia el manejador de
// la aplicación y la ventana queda sin documento, también a la vista.
TEST_F(DocumentoVentana, AbrirUnDocumentoIlegibleDejaElPanelSinDocumento) {
    // A document is loaded first, so the failed load must also clear a panel that had lines.
    ventana->CargarPedido(ModoApertura::Modificar, 333333);
    ASSERT_EQ(Hijo<ModeloDetallePedido>(ventana, "mtDetallePedido")->rowCount(), 1);
    base.Ejecutar(QStringLiteral("update cd_pedidos set fecha = 'marzo' where pedido = 111111"));
    // The load error propagates to the caller, and the panel is left inactive as if Cancelar had
    // been pressed.
    EXPECT_THROW(ventana->CargarPedido(ModoApertura::Modificar, 111111), ErrorAplicacion);
    EXPECT_EQ(Hijo<ModeloDetallePedido>(ventana, "mtDetallePedido")->rowCount(), 0);
    EXPECT_EQ(ventana->Documento().Estado(), EstadoPanel::Inactivo);
    EXPECT_TRUE(Hijo<QAction>(ventana, "acFactura")->isEnabled());
    EXPECT_FALSE(Hijo<QAction>(ventana, "acGuardar")->isEnabled());
    EXPECT_FALSE(Hijo<QAction>(ventana, "acEliminarArticulo")->isEnabled());
    EXPECT_FALSE(Hijo<QLabel>(ventana, "lbPresupuesto")->isVisible());
    // The failed load leaves the bad date in the database as it was.
    EXPECT_EQ(Consultar(QStringLiteral("select fecha from cd_pedidos where pedido = 111111")),
              QStringList{QStringLiteral("marzo")});
}

TEST_F(DocumentoVentana, ConsultarSinEnviarSeEnviaSinGuardar) {
    ventana->CargarPedido(ModoApertura::Consultar, 111111);
    const QStringList antes = Consultar(QStringLiteral("select * from cd_detalle_pedidos"));
    // A consulted unsent order is sent as it is: the sync runs and the detail table is the same
    // before and after.
    Hijo<QAction>(ventana, "acSincronizar")->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(principal.sincronizaciones, 1);
    EXPECT_EQ(Consultar(QStringLiteral("select * from cd_detalle_pedidos")), antes);
}

// "Imprimir", "E-mail" y "Excel" llevan el documento en memoria, sin guardar, a la
// salida; el documento sigue abierto.
TEST_F(DocumentoVentana, SalidasDelDocumentoEnMemoria) {
    Hijo<QAction>(ventana, "acFactura")->trigger();
    Agregar(QStringLiteral("ELE-1"));
    const QString codigo = ventana->Documento().Cabecera().codigo_pedido;

    // E-mail attaches an RTF with the lines, using "Pedido Nro: " plus the code as subject; the
    // attachment file is removed once read.
    Hijo<QAction>(ventana, "acEnviarPedido")->trigger();
    ASSERT_EQ(escritorio->correos.size(), 1);
    EXPECT_EQ(escritorio->correos[0].asunto, QStringLiteral("Pedido Nro: ") + codigo);
    const QByteArray rtf = LeerArchivo(escritorio->correos[0].adjunto);
    QFile::remove(escritorio->correos[0].adjunto);
    EXPECT_TRUE(rtf.contains("ELE-1"));

    DialogosFalsosInstalados dialogo;
    QTemporaryDir carpetaExcel;
    // The fake save dialog answers a path without extension; the export writes it with .xls added.
    dialogo->ResponderSiempre(carpetaExcel.filePath(QStringLiteral("pedido")));
    Hijo<QAction>(ventana, "acExportalExcel")->trigger();
    const QByteArray texto = LeerArchivo(carpetaExcel.filePath(QStringLiteral("pedido.xls")));
    EXPECT_TRUE(texto.contains(codigo.toLatin1()));
    EXPECT_TRUE(texto.contains("ELE-1"));

    {
        // No printers installed, so printing offers to open the report in the word processor
        // instead.
        SinImpresorasInstaladas impresoras;
        Hijo<QAction>(ventana, "acImprimirPedido")->trigger();
    }
    // Exactly two messages: the question from the Excel export and this printing question.
    ASSERT_EQ(mensajes->Mensajes().size(), 2);  // la pregunta de abrir el archivo y esta
    EXPECT_EQ(
        mensajes->Mensajes()[1].texto,
        QStringLiteral("No hay ninguna impresora predeterminada. ¿Desea abrir el reporte desde el "
                       "procesador de textos?"));

    // After all three outputs the document is still new and unsaved, with its one line and a total
    // of 100 + 21.
    EXPECT_EQ(ventana->Documento().Estado(), EstadoPanel::Nuevo);
    EXPECT_EQ(Hijo<ModeloDetallePedido>(ventana, "mtDetallePedido")->rowCount(), 1);
    EXPECT_DOUBLE_EQ(ventana->Documento().Cabecera().total_carro, 121);
    EXPECT_TRUE(
        Consultar(QStringLiteral("select * from cd_pedidos where codigo_pedido = ?"), codigo)
            .isEmpty());
}

// --- Un documento con cambios no se descarta sin preguntar ---

namespace {

// The exact text of the question any discarding path asks.
const QString kPreguntaGuardar = QStringLiteral(
    "El documento en curso tiene cambios sin guardar.\n¿Desea guardarlo antes de cerrarlo?");

struct CaminoDescarte {
    const char* nombre;
    // Runs the discarding path on the window: Cancelar, closing the window or loading another
    // order.
    std::function<void(TFormGrilla&)> ir;
    // El camino siguió: la lista de precios ya no existe o no existe más el documento.
    std::function<bool(const QPointer<TFormGrilla>&)> siguio;
};

struct DocumentoDescartado {
    // One document setup, the answer given to the question, and whether a save and the path are
    // expected.
    const char* nombre;
    std::function<void()> preparar;
    std::optional<RespuestaMensaje> respuesta;  // sin valor: no se pregunta
    bool guardado;                              // quedó un documento nuevo guardado
    bool sigue;
};

}  // namespace

// Cada camino de la lista de precios que descarta el documento abierto pregunta primero
// si tiene líneas y cambios: "Cancelar" lo deja abierto y el camino no sigue, "Sí" lo
// guarda y sigue (si no se puede guardar, queda abierto), "No" lo descarta y sigue. Sin
// líneas, sin cambios o consultado, sigue sin preguntar.
TEST_F(DocumentoVentana, DescartarUnDocumentoConCambiosPreguntaAntes) {
    // The Cancelar and open-another checks dereference v; only closing the window can null it.
    const CaminoDescarte caminos[] = {
        {"Cancelar", [](TFormGrilla& v) { Hijo<QAction>(&v, "acCancelar")->trigger(); },
         [](const QPointer<TFormGrilla>& v) {
             return v->Documento().Estado() == EstadoPanel::Inactivo;
         }},
        {"cerrar la ventana", [](TFormGrilla& v) { v.close(); },
         [](const QPointer<TFormGrilla>& v) { return v.isNull(); }},
        {"abrir otro documento",
         [](TFormGrilla& v) { v.CargarPedido(ModoApertura::Consultar, 222222); },
         [](const QPointer<TFormGrilla>& v) { return v->Documento().Cabecera().pedido == 222222; }},
    };
    // Builds a setup that opens a new quote and optionally adds FER-1 and the buyer data.
    const auto nuevo = [this](bool lineas, bool completo) {
        return [this, lineas, completo] {
            Hijo<QAction>(ventana, "acPresupuesto")->trigger();
            if (lineas) Agregar(QStringLiteral("FER-1"));
            if (completo) CompletarComprador();
        };
    };
    // Three paths × seven documents give 21 runs. Answering Sí without buyer data cannot save, so
    // the path stops and the document stays open.
    const DocumentoDescartado documentos[] = {
        {"quedarse", nuevo(true, true), RespuestaMensaje::Cancelar, false, false},
        {"guardar", nuevo(true, true), RespuestaMensaje::Si, true, true},
        {"guardar sin los datos del comprador", nuevo(true, false), RespuestaMensaje::Si, false,
         false},
        {"descartar", nuevo(true, true), RespuestaMensaje::No, false, true},
        {"sin líneas", nuevo(false, true), std::nullopt, false, true},
        {"abierto sin cambios", [this] { ventana->CargarPedido(ModoApertura::Modificar, 111111); },
         std::nullopt, false, true},
        {"consultado", [this] { ventana->CargarPedido(ModoApertura::Consultar, 111111); },
         std::nullopt, false, true},
    };
    const QString contar = QStringLiteral("select count(*) from cd_pedidos");
    for (const CaminoDescarte& camino : caminos) {
        for (const DocumentoDescartado& documento : documentos) {
            SCOPED_TRACE(std::string(camino.nombre) + ", " + documento.nombre);
            // A new window per run, so each run starts with no document and no pending answer.
            Abrir();
            documento.preparar();
            const int lineas = int(ventana->Documento().Lineas().size());
            const QStringList antes = Consultar(contar);
            mensajes->Limpiar();
            // The answer is set before the path runs, so the question is answered as it is asked.
            if (documento.respuesta) mensajes->Responder(*documento.respuesta);
            camino.ir(*ventana);
            // Lets a closed window be deleted, so siguio sees the null pointer.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

            if (documento.respuesta) {
                ASSERT_FALSE(mensajes->Mensajes().isEmpty());
                EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::PreguntaCancelable);
                EXPECT_EQ(mensajes->Mensajes()[0].titulo, QStringLiteral("Pregunta"));
                EXPECT_EQ(mensajes->Mensajes()[0].texto, kPreguntaGuardar);
            } else {
                EXPECT_TRUE(mensajes->Mensajes().isEmpty());
            }
            // The order count changes only when the document was saved.
            EXPECT_EQ(Consultar(contar) != antes, documento.guardado);
            EXPECT_EQ(camino.siguio(ventana), documento.sigue);
            // When the path went on, nothing else is checked; otherwise the same document, with
            // the same line count in the document and in the model, must still be showing.
            if (documento.sigue) continue;
            // Se queda: el documento sigue abierto como estaba.
            ASSERT_FALSE(ventana.isNull());
            EXPECT_TRUE(ventana->isVisible());
            EXPECT_EQ(ventana->Documento().Estado(), EstadoPanel::Nuevo);
            EXPECT_EQ(int(ventana->Documento().Lineas().size()), lineas);
            EXPECT_EQ(Hijo<ModeloDetallePedido>(ventana, "mtDetallePedido")->rowCount(), lineas);
        }
    }
    // Guardar sin "Responsable" mostró lo que falta y la pestaña "Comprador".
    Abrir();
    // Repeats the failed-save case on Cancelar: the second message is the error listing what is
    // missing, and the Comprador tab is shown.
    nuevo(true, false)();
    mensajes->Limpiar();
    mensajes->Responder(RespuestaMensaje::Si);
    Hijo<QAction>(ventana, "acCancelar")->trigger();
    ASSERT_EQ(mensajes->Mensajes().size(), 2);
    EXPECT_EQ(mensajes->Mensajes()[1].tipo, TipoMensaje::Error);
    EXPECT_EQ(Hijo<QTabWidget>(ventana, "pcPedido")->currentWidget(),
              Hijo<QWidget>(ventana, "tsComprador"));
}

// --- El divisor entre el catálogo y el documento ---

namespace {

// The splitter between the catalogue and the document.
QSplitter* Divisor(QWidget* ventana) { return Hijo<QSplitter>(ventana, "spPedido"); }

// Dónde está cada botón de documento nuevo, en coordenadas de la ventana.
QList<QRect> BotonesNuevos(QWidget* ventana) {
    QList<QRect> lugares;
    for (const char* nombre : {"btFactura", "btPresupuesto", "btPresupuestoTerceros"}) {
        auto* boton = Hijo<QWidget>(ventana, nombre);
        // Positions are mapped to the window, so any layout change that shifts a button counts,
        // not only a move within its parent.
        lugares << QRect(boton->mapTo(ventana, QPoint(0, 0)), boton->size());
    }
    return lugares;
}

// Las columnas del catálogo que se ven enteras, sin desplazarse.
QStringList CatalogoVisible(QWidget* ventana) {
    // A column counts only if it starts inside the viewport and its right edge fits within the
    // viewport width.
    Grilla* grilla = Hijo<Grilla>(ventana, "grilla");
    const QHeaderView* cabecera = grilla->horizontalHeader();
    QStringList enteras;
    for (const char* campo : {"articulo", "descripcion", "precio"}) {
        const int columna = grilla->IndiceColumna(QLatin1String(campo));
        const int desde = cabecera->sectionViewportPosition(columna);
        if (desde >= 0 && desde + cabecera->sectionSize(columna) <= grilla->viewport()->width())
            enteras << QLatin1String(campo);
    }
    return enteras;
}

// The three catalogue columns that must fit on the smallest screen.
const QStringList kCatalogoHastaPrecio{QStringLiteral("articulo"), QStringLiteral("descripcion"),
                                       QStringLiteral("precio")};

}  // namespace

// El reparto que dejó el usuario no cambia con un documento nuevo ni con sus líneas, y los
// botones de documento nuevo no se mueven.
TEST_F(DocumentoVentana, ElDivisorQuedaComoLoDejoElUsuario) {
    QSplitter* divisor = Divisor(ventana);
    const int total = divisor->sizes().value(0) + divisor->sizes().value(1);
    // A user choice of 520 pixels for the document pane; the assert checks the splitter accepted
    // it exactly.
    const QList<int> elegido{total - 520, 520};
    divisor->setSizes(elegido);
    ASSERT_EQ(divisor->sizes(), elegido);
    const QList<QRect> botones = BotonesNuevos(ventana);
    for (const char* tipo : {"acFactura", "acPresupuestoTerceros", "acPresupuesto"}) {
        SCOPED_TRACE(tipo);
        Hijo<QAction>(ventana, "acCancelar")->trigger();
        Hijo<QAction>(ventana, tipo)->trigger();
        Agregar(QStringLiteral("ELE-1"));
        Agregar(QStringLiteral("FER-1"));
        ASSERT_EQ(ventana->Documento().Lineas().size(), 2u);
        // Processes posted events and layout, so any late resize from adding lines would already
        // show in the sizes.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(divisor->sizes(), elegido);
        EXPECT_EQ(BotonesNuevos(ventana), botones);
        // Answers No, so the next iteration's Cancelar discards the changed document.
        mensajes->Responder(RespuestaMensaje::No);
    }
}

// El reparto se guarda con la ubicación de la ventana y vuelve al abrirla otra vez.
TEST_F(DocumentoVentana, ElDivisorVuelveDeLaUbicacionGuardada) {
    QSplitter* divisor = Divisor(ventana);
    const int total = divisor->sizes().value(0) + divisor->sizes().value(1);
    const QList<int> elegido{total - 600, 600};
    divisor->setSizes(elegido);
    // Closing stores the splitter sizes in the window's ini file as "catalogue,document" under the
    // TFormGrilla key Divisor.
    ASSERT_TRUE(ventana->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(ventana.isNull());
    EXPECT_EQ(LeerIni(carpeta.Ruta(QStringLiteral("Config/Lista de PreciosForm.ini")),
                      QStringLiteral("TFormGrilla"), QStringLiteral("Divisor"), QString()),
              QStringLiteral("%1,600").arg(total - 600));
    // A new window reads the stored sizes back.
    Abrir();
    EXPECT_EQ(Divisor(ventana)->sizes(), elegido);
}

// Maximizada en una pantalla de 1366 × 768 y sin reparto guardado, el catálogo muestra su
// código, su descripción y su precio, también con un documento de líneas con códigos e
// importes largos, que antes le quitaban lugar.
TEST_F(DocumentoVentana, EnLaPantallaMinimaElCatalogoMuestraHastaElPrecio) {
    // A product with a long code and a large price, so its line widens the document pane's
    // columns.
    base.Ejecutar(QStringLiteral(
        "insert into productos (articulo, descripcion, rubro, subrubro, familia, marca, iva, "
        "peso, lista_1, moneda_1, oferta, descuento) values ('SAN-0001234567', 'INODORO', "
        "'SANITARIOS', 'INODOROS', 'ESTANDAR', 'FERRUM', 21, 30, 1234567.89, '$', 'N', 0)"));
    delete ventana.data();
    QMdiArea area;
    // The height left for MDI windows on a 768-pixel screen, with no splitter sizes stored.
    area.resize(1366, 540);  // lo que dejan el banner, la barra, los menús y el estado
    area.show();
    ventana = MostrarFormGrilla(&area, modulo, principal);
    ASSERT_TRUE(area.activeSubWindow()->isMaximized());
    EXPECT_EQ(CatalogoVisible(ventana), kCatalogoHastaPrecio);
    Hijo<QAction>(ventana, "acFactura")->trigger();
    Agregar(QStringLiteral("ELE-1"));
    Agregar(QStringLiteral("SAN-0001234567"));
    ASSERT_EQ(ventana->Documento().Lineas().size(), 2u);
    QCoreApplication::sendPostedEvents();
    // With both lines added, the catalogue still shows code, description and price whole.
    EXPECT_EQ(CatalogoVisible(ventana), kCatalogoHastaPrecio);
    mensajes->Responder(RespuestaMensaje::No);
}
