/*
 * Tests that every path that closes the main window or its children guards an unsaved price-list
 * document. It also checks that child windows store their placement and answer MDI keys. The
 * CierreVentanas fixture builds a program folder with a database holding one product and two
 * customers. It replaces the window's dialogs with lambdas that record calls, and NuevaVentana
 * recreates the window before each case. CaminosQueDescartan runs every Camino, which is an action
 * plus a check that it went on, against each Respuesta scenario. From the two, the test derives
 * whether a question, a save and a continuation are expected.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QtTest/QTest>
#include <functional>
#include <memory>
#include <optional>

#include "componentes/grilla/grilla.h"
#include "core/ModuloBase.h"
#include "core/generalIni.h"
#include "logica/documentos/documentoEnCurso.h"
#include "pruebasVentanas.h"
#include "support/carpetaPrograma.h"
#include "support/grabadorMensajes.h"
#include "support/hijo.h"
#include "ventanas/listas/ABMCGrilla.h"
#include "ventanas/principal/vistaMain.h"

namespace {

// Exact text of the only PreguntaCancelable question the recorder must receive; different wording
// in the application fails every scenario that asks.
const QString kPreguntaGuardar = QStringLiteral(
    "El documento en curso tiene cambios sin guardar.\n¿Desea guardarlo antes de cerrarlo?");

// La ventana principal de un vendedor con el cliente 1001 elegido y un artículo en la lista 1.
class CierreVentanas : public ::testing::Test {
  public:
    void SetUp() override {
        carpeta.CrearCarpetaConfig();
        // NuevaVentana deletes from the pedidos tables, so the database must be open and filled
        // before it runs at the end of SetUp.
        base.Abrir(carpeta.CrearBaseDatos());
        CopiarDibujos(carpeta);
        // The login type is set once here. NuevaVentana stores user and password on every case,
        // because "Cerrar Sesión" empties the user, as the CerrarSesion check expects.
        GuardarTipoLogin(true);
        // FER-1 has lista_1 = 20, the one article in price list 1; both customers below use list
        // '1' and CONTADO.
        base.Ejecutar(QStringLiteral(
            "insert into productos (articulo, descripcion, rubro, subrubro, familia, marca, iva, "
            "peso, lista_1, moneda_1, oferta, descuento) values ('FER-1', 'BISAGRA', "
            "'FERRETERIA', 'BISAGRAS', 'ESTANDAR', 'BRISCO', 21, 0.5, 20, '$', 'N', 0)"));
        base.Ejecutar(QStringLiteral(
            "insert into clientes (codigo, nombre, lista_precio, condicion_venta) values "
            "('1001', 'Cabrera', '1', 'CONTADO'), ('1002', 'Zapata', '1', 'CONTADO')"));
        NuevaVentana();
    }

    // Una ventana principal nueva, sin documentos guardados y con el acceso recordado.
    void NuevaVentana() {
        // The previous window is destroyed first, then the order lines and orders are emptied, so
        // each case starts with zero saved documents.
        ventana.reset();
        base.Ejecutar(QStringLiteral("delete from cd_detalle_pedidos"));
        base.Ejecutar(QStringLiteral("delete from cd_pedidos"));
        GuardarLogin(QStringLiteral("juan"), QStringLiteral("clave"));
        GuardarFechaLista(QDate(2024, 3, 5));
        // Customer 1001 is set before the window is built. Seleccionar switches it to 1002, so a
        // check on CodigoCliente shows whether the customer selection ran.
        modulo.CodigoCliente = QStringLiteral("1001");
        ventana = std::make_unique<TfmMain>(modulo);
        // These replacements stand in for the window's dialogs; ElegirLista always answers false.
        ventana->dialogos.ElegirLista = [] { return false; };
        ventana->dialogos.Seleccionar = [this] {
            modulo.CodigoCliente = QStringLiteral("1002");
            return true;
        };
        // Each sync is recorded as "Sincronizar N", with the enum as an integer; EnviarPedidos
        // expects exactly one "Sincronizar 3".
        ventana->dialogos.Sincronizar = [this](TipoSincro tipo) {
            llamadas << QStringLiteral("Sincronizar %1").arg(static_cast<int>(tipo));
        };
        ventana->show();
    }

    QAction* Accion(const char* nombre) { return Hijo<QAction>(ventana.get(), nombre); }
    QStringList Hijas() const {
        QStringList nombres;
        // Only visible subwindows are named, so a closed child still in the list is not counted.
        for (QMdiSubWindow* marco : ventana->AreaMdi()->subWindowList())
            if (marco->isVisible()) nombres << marco->widget()->objectName();
        return nombres;
    }
    int Documentos() {
        // The single row's column 0 is read as text and converted to int.
        Sentencia contar(base, QStringLiteral("select count(*) from cd_pedidos"));
        contar.Paso();
        return contar.Texto(0).toInt();
    }

    // La lista de precios con un presupuesto: una línea (o ninguna) y los datos del comprador.
    TFormGrilla* ListaConDocumento(bool conLinea) {
        Accion("acListaPrecios")->trigger();
        // Takes the first TFormGrilla under the window; a fresh window from NuevaVentana has no
        // other.
        auto* lista = ventana->findChild<TFormGrilla*>();
        Hijo<QAction>(lista, "acPresupuesto")->trigger();
        if (conLinea) {
            Grilla* grilla = Hijo<Grilla>(lista, "grilla");
            const int columna = grilla->IndiceColumna(QStringLiteral("descripcion"));
            // Aims at the centre of the "descripcion" cell in proxy row 0, the only product. The
            // click selects the row and the double click must add it as the document's one line.
            const QPoint centro = grilla->visualRect(grilla->Proxy()->index(0, columna)).center();
            QTest::mouseClick(grilla->viewport(), Qt::LeftButton, {}, centro);
            QTest::mouseDClick(grilla->viewport(), Qt::LeftButton, {}, centro);
            EXPECT_EQ(lista->Documento().Lineas().size(), 1u);
        }
        QTest::keyClicks(Hijo<QLineEdit>(lista, "edSolicito"), QStringLiteral("JUAN"));
        for (const auto& [nombre, opcion] :
             {std::pair{"edTipoEntrega", "Retira"}, std::pair{"cbMedioPago", "Credito"}}) {
            auto* opciones = Hijo<QComboBox>(lista, nombre);
            // setCurrentIndex does not emit activated, so the signal is emitted by hand for code
            // that listens to user choices.
            opciones->setCurrentIndex(opciones->findText(QLatin1String(opcion)));
            emit opciones->activated(opciones->currentIndex());
        }
        return lista;
    }

    CarpetaPrograma carpeta;
    BaseDatos base;
    GrabadorInstalado mensajes;
    TdmBase modulo;
    QStringList llamadas;
    std::unique_ptr<TfmMain> ventana;
};

// nombre labels the instance; ir takes the path on the fixture; siguio reports afterwards whether
// the path went through.
struct Camino {
    const char* nombre;
    std::function<void(CierreVentanas&)> ir;
    std::function<bool(CierreVentanas&)> siguio;
    // Un documento guardado queda por enviar, y con él "Cerrar Sesión" pregunta por el
    // envío y no sigue.
    bool sigueConDocumentoPorEnviar;
};

// One scenario: the document's state before the path and the answer queued for the save question.
struct Respuesta {
    const char* nombre;
    bool conLinea;
    bool guardadoAntes;                         // "Guardar" antes de tomar el camino
    std::optional<RespuestaMensaje> respuesta;  // sin valor: no se pregunta
    bool guarda;                                // el camino guarda el documento
};

// Lets gtest print a Camino by its name in failure output instead of raw bytes.
void PrintTo(const Camino& camino, std::ostream* salida) { *salida << camino.nombre; }

// Joins the fixture with the Camino parameter, so each path runs every scenario in one test body.
class CaminosQueDescartan : public CierreVentanas, public ::testing::WithParamInterface<Camino> {};

// Cada camino de la ventana principal que cerraría la lista de precios con un documento
// con líneas sin guardar pregunta antes: "Cancelar" lo deja todo como estaba y el camino no
// sigue, "Sí" lo guarda y sigue, "No" lo descarta y sigue. Sin líneas o ya guardado, sigue
// sin preguntar.
TEST_P(CaminosQueDescartan, PreguntanAntesDeDescartarElDocumento) {
    const Camino& camino = GetParam();
    const Respuesta respuestas[] = {
        {"quedarse", true, false, RespuestaMensaje::Cancelar, false},
        {"guardar", true, false, RespuestaMensaje::Si, true},
        {"descartar", true, false, RespuestaMensaje::No, false},
        {"sin líneas", false, false, std::nullopt, false},
        {"ya guardado", true, true, std::nullopt, false},
    };
    for (const Respuesta& caso : respuestas) {
        SCOPED_TRACE(caso.nombre);
        // A new window and empty tables per scenario keep documents and answers from leaking
        // between scenarios.
        NuevaVentana();
        // QPointer turns null if the list is deleted, which lets the Cancel branch check that it
        // survived.
        QPointer<TFormGrilla> lista = ListaConDocumento(caso.conLinea);
        if (caso.guardadoAntes) Hijo<QAction>(lista, "acGuardar")->trigger();
        // A document saved before the path, or by it, is left pending to send, and that is what
        // stops "Cerrar Sesión".
        const bool porEnviar = caso.guarda || caso.guardadoAntes;
        // Counted after any earlier Guardar, so only a save made by the path adds 1.
        const int antes = Documentos();
        mensajes->Limpiar();
        llamadas.clear();
        // The answer is queued before the path runs so the question is answered as it appears.
        // Scenarios without one expect no question at all.
        if (caso.respuesta) mensajes->Responder(*caso.respuesta);
        camino.ir(*this);
        // Children closed with deleteLater are destroyed only when DeferredDelete events run;
        // flushing them makes QPointer and Hijas show the close.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QList<Mensaje> preguntas, otros;
        for (const Mensaje& mensaje : mensajes->Mensajes())
            (mensaje.tipo == TipoMensaje::PreguntaCancelable ? preguntas : otros) << mensaje;
        ASSERT_EQ(preguntas.size(), caso.respuesta ? 1 : 0);
        if (caso.respuesta) {
            EXPECT_EQ(preguntas[0].texto, kPreguntaGuardar);
        }
        EXPECT_EQ(Documentos(), antes + (caso.guarda ? 1 : 0));
        // An empty optional compares unequal to Cancelar. Example: "guardar" on CerrarSesion has
        // porEnviar true and sigueConDocumentoPorEnviar false, so sigue is false; the same
        // scenario on Salir gives true.
        const bool sigue = caso.respuesta != RespuestaMensaje::Cancelar &&
                           (!porEnviar || camino.sigueConDocumentoPorEnviar);
        EXPECT_EQ(camino.siguio(*this), sigue);
        if (caso.respuesta == RespuestaMensaje::Cancelar) {
            // Nada se cerró: la lista sigue con su documento, del mismo cliente.
            ASSERT_FALSE(lista.isNull());
            EXPECT_TRUE(ventana->isVisible());
            EXPECT_TRUE(Hijas().contains(QStringLiteral("FormGrilla")));
            EXPECT_EQ(lista->Documento().Estado(), EstadoPanel::Nuevo);
            EXPECT_EQ(lista->Documento().Lineas().size(), 1u);
            EXPECT_EQ(modulo.CodigoCliente, QStringLiteral("1001"));
            EXPECT_EQ(llamadas, QStringList{});
        }
        // Aparte de la pregunta del documento, solo la del envío de "Cerrar Sesión".
        if (porEnviar && !camino.sigueConDocumentoPorEnviar) {
            // The one extra message is the sending warning of "Cerrar Sesión", matched by its
            // opening words.
            ASSERT_EQ(otros.size(), 1);
            EXPECT_TRUE(otros[0].texto.startsWith(
                QStringLiteral("Antes de cerrar la sesión es necesario enviar")));
        } else {
            EXPECT_TRUE(otros.isEmpty());
        }
    }
}

bool Cerrada(CierreVentanas& prueba) {
    // A path counts as closed when the window is hidden and the module's database is no longer
    // open.
    return !prueba.ventana->isVisible() && !prueba.modulo.zcBase.Abierta();
}

INSTANTIATE_TEST_SUITE_P(
    Caminos, CaminosQueDescartan,
    ::testing::Values(
        Camino{"EnviarPedidos", [](CierreVentanas& p) { p.Accion("acSincronizar")->trigger(); },
               [](CierreVentanas& p) {
                   // The path went through only if sync ran once with type 3 and every child
                   // window closed.
                   return p.llamadas == QStringList{QStringLiteral("Sincronizar 3")} &&
                          p.Hijas().isEmpty();
               },
               true},
        Camino{"Salir", [](CierreVentanas& p) { p.Accion("acSalir")->trigger(); }, Cerrada, true},
        Camino{"CajaDeCierre", [](CierreVentanas& p) { p.ventana->close(); }, Cerrada, true},
        Camino{"CerrarSesion", [](CierreVentanas& p) { p.Accion("acDesloguear")->trigger(); },
               [](CierreVentanas& p) {
                   QString usuario, clave;
                   // LeerLogin fills both strings by reference; an emptied user is what sets
                   // "Cerrar Sesión" apart from Salir.
                   LeerLogin(usuario, clave);
                   return Cerrada(p) && usuario.isEmpty();
               },
               false},
        Camino{"OtroCliente", [](CierreVentanas& p) { p.Accion("acClientes")->trigger(); },
               [](CierreVentanas& p) {
                   // The path went through when customer 1002 from Seleccionar is current and no
                   // child window remains.
                   return p.modulo.CodigoCliente == QStringLiteral("1002") && p.Hijas().isEmpty();
               },
               true}),
    [](const auto& ejemplo) { return std::string(ejemplo.param.nombre); });

// Las ventanas hijas abiertas al terminar el programa guardan su ubicación (y la lista de
// precios su divisor), como cuando se cierran solas.
TEST_F(CierreVentanas, LasHijasAbiertasGuardanSuUbicacionAlTerminar) {
    // Compras and then the price list are opened. The table gives each one's ini file, section and
    // expected show state.
    Accion("acCompras")->trigger();
    Accion("acListaPrecios")->trigger();
    const struct {
        const char* archivo;
        const char* seccion;
        const char* mostrar;  // 1 normal, 3 maximizada
    } hijas[] = {{"Config/FacturasForm.ini", "TfmGRCompras", "1"},
                 {"Config/Lista de PreciosForm.ini", "TFormGrilla", "3"}};
    for (const auto& hija : hijas)
        ASSERT_FALSE(QFile::exists(carpeta.Ruta(QLatin1String(hija.archivo))));
    Accion("acSalir")->trigger();
    ASSERT_FALSE(ventana->isVisible());
    for (const auto& hija : hijas) {
        SCOPED_TRACE(hija.archivo);
        const QString archivo = carpeta.Ruta(QLatin1String(hija.archivo));
        const QStringList normal =
            LeerIni(archivo, QLatin1String(hija.seccion), QStringLiteral("NormPos"), QString())
                .split(QLatin1Char(','));
        // NormPos must hold four comma-separated values; only their count is checked.
        EXPECT_EQ(normal.size(), 4);
        EXPECT_EQ(LeerIni(archivo, QLatin1String(hija.seccion), QStringLiteral("ShowCmd"), {}),
                  QLatin1String(hija.mostrar));
    }
    // Only the price list stores a Divisor, and it must not be empty.
    EXPECT_FALSE(LeerIni(carpeta.Ruta(QStringLiteral("Config/Lista de PreciosForm.ini")),
                         QStringLiteral("TFormGrilla"), QStringLiteral("Divisor"), QString())
                     .isEmpty());
}

// En el área de la ventana principal Ctrl+Tab y Ctrl+Mayús+Tab pasan de una ventana hija a
// otra en el orden en que se abrieron, y Ctrl+F4 cierra la activa.
TEST_F(CierreVentanas, TeclasDeLasVentanasHijas) {
    // Opening order sets the cycling order: Compras, PresupuestosPropios, Acopios.
    for (const char* accion : {"acCompras", "acPresupuestosPropios", "acAcopios"})
        Accion(accion)->trigger();
    ventana->activateWindow();
    // Key clicks need the main window active; otherwise the focus assertion in pulsar could fail.
    ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
    QMdiArea* area = ventana->AreaMdi();
    const auto activa = [area] { return area->activeSubWindow()->widget()->objectName(); };
    const auto pulsar = [area](Qt::Key tecla, Qt::KeyboardModifiers modificadores) {
        // Keys go to the active child's "grilla", so the shortcuts must work while a grid has
        // focus. A failed ASSERT here only returns from the lambda.
        QWidget* grilla = Hijo<QWidget>(area->activeSubWindow()->widget(), "grilla");
        grilla->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), grilla);
        QTest::keyClick(grilla, tecla, modificadores);
    };
    // Starts at Compras. Ctrl+Tab goes forward and wraps from Acopios back to Compras, and
    // Ctrl+Shift+Tab goes backward.
    area->setActiveSubWindow(area->subWindowList().first());
    const struct {
        Qt::Key tecla;
        Qt::KeyboardModifiers modificadores;
        const char* activa;
    } pasos[] = {
        {Qt::Key_Tab, Qt::ControlModifier, "fmGRPresupuestosPropios"},
        {Qt::Key_Tab, Qt::ControlModifier, "fmGRAcopios"},
        {Qt::Key_Tab, Qt::ControlModifier, "fmGRCompras"},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, "fmGRAcopios"},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, "fmGRPresupuestosPropios"},
    };
    for (const auto& paso : pasos) {
        pulsar(paso.tecla, paso.modificadores);
        EXPECT_EQ(activa(), QLatin1String(paso.activa));
    }
    // Ctrl+F4 closes the active fmGRPresupuestosPropios, and the rest keep their opening order.
    pulsar(Qt::Key_F4, Qt::ControlModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Hijas(), (QStringList{QStringLiteral("fmGRCompras"), QStringLiteral("fmGRAcopios")}));
    // Closing that child on its own wrote PedidosForm.ini, as happens at exit.
    EXPECT_TRUE(QFile::exists(carpeta.Ruta(QStringLiteral("Config/PedidosForm.ini"))));
}

}  // namespace
