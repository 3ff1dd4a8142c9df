// El programa entero contra el servidor de la demo en el mismo proceso: el arranque
// real con las ventanas reales, cuyos diálogos modales se contestan por sus entradas
// de prueba en lugar de esperar al usuario.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>

#include "app/arranque.h"
#include "componentes/grilla/grilla.h"
#include "core/ModuloBase.h"
#include "core/baseDatos.h"
#include "core/cp1252.h"
#include "core/errores.h"
#include "core/reloj.h"
#include "demo/formatosDemo.h"
#include "demo/generadorDatos.h"
#include "demo/servidorDemo.h"
#include "logica/catalogo/lecturaCatalogo.h"
#include "logica/catalogo/precios.h"
#include "logica/catalogo/reglasDescuento.h"
#include "support/carpetaPrograma.h"
#include "support/grabadorMensajes.h"
#include "support/hijo.h"
#include "support/pruebasLanzador.h"
#include "ventanas/lanzador/vistaInicio.h"
#include "ventanas/lanzador/vistaLanzador.h"
#include "ventanas/listas/ABMCGrilla.h"
#include "ventanas/listas/grillaDetalle.h"
#include "ventanas/principal/FormSeleccionCliente.h"
#include "ventanas/principal/Login.h"
#include "ventanas/principal/vistaMain.h"
#include "ventanas/principal/vistaTipoInicio.h"
#include "ventanas/sincronizador/vistaSincro.h"

// Lets gtest print QString values in failure messages as quoted text instead of raw bytes.
inline void PrintTo(const QString& texto, std::ostream* salida) {
    *salida << '"' << texto.toStdString() << '"';
}

namespace {

const QByteArray kEjecutable = "programa instalado\n";

// Small sizes keep the demo server fast; the same counts are checked against the synced tables and
// the price list.
ParametrosDemo Chicos() {
    ParametrosDemo p;
    p.productos = 200;
    p.clientes = 10;
    p.descuentos = 40;
    p.descuentosAcumulados = 40;
    return p;
}

// A missing child is recorded as a non-fatal failure and nullptr is returned, so the test
// continues.
template <typename T>
T* Buscar(QObject* padre, const QString& nombre) {
    T* encontrado = padre->findChild<T*>(nombre);
    EXPECT_NE(encontrado, nullptr) << nombre.toStdString();
    return encontrado;
}

// Las ventanas del programa; cada diálogo modal se contesta como lo haría el usuario
// y la "sesión" corre en lugar del bucle de mensajes.
class VentanasDePrueba : public VentanasArranque {
  public:
    // principal is created with new in CrearVentanaPrincipal and owned here.
    ~VentanasDePrueba() override { delete principal; }

    void MostrarInstalacion() override { llamadas << QStringLiteral("instalacion"); }
    // The splash stays alive in `inicio` until OcultarInicio resets it.
    void MostrarInicio() override {
        inicio = std::make_unique<TfmInicio>();
        inicio->Mostrar();
    }
    void OcultarInicio() override { inicio.reset(); }
    bool SincronizarSilencioso(TdmBase&) override {
        llamadas << QStringLiteral("sincronizar");
        return true;
    }
    // Runs the real launcher, which downloads config.xml, the database and the pictures from the
    // demo server.
    bool EjecutarLanzador() override {
        llamadas << QStringLiteral("lanzador");
        TfmLanzador lanzador;
        return lanzador.Ejecutar();
    }
    // Types the vendor's user and password, marks the login as vendor and triggers accept. The
    // dialog's result decides whether startup continues.
    bool Ingresar(TdmBase& modulo) override {
        llamadas << QStringLiteral("login");
        TfmLogin login(modulo);
        login.PrepararIngreso();
        login.show();
        QTest::keyClicks(Buscar<QLineEdit>(&login, QStringLiteral("edUsuario")),
                         UsuarioVendedor().usuario);
        QTest::keyClicks(Buscar<QLineEdit>(&login, QStringLiteral("edClave")),
                         UsuarioVendedor().clave);
        Buscar<QCheckBox>(&login, QStringLiteral("cbEsVendedor"))->setChecked(true);
        Buscar<QAction>(&login, QStringLiteral("acAceptar"))->trigger();
        return login.result() == QDialog::Accepted;
    }
    void CrearVentanaPrincipal(TdmBase& modulo) override {
        llamadas << QStringLiteral("principal");
        principal = new TfmMain(modulo);
        moduloPrincipal = &modulo;
        // Answers the list-type question by choosing the old list.
        principal->dialogos.ElegirLista = [this] {
            llamadas << QStringLiteral("elegirLista");
            TfmTipoInicio tipoInicio;
            tipoInicio.PrepararEleccion();
            tipoInicio.acListaViejaExecute();
            return tipoInicio.result() == QDialog::Accepted;
        };
        // Opens the client list and accepts its first row, which becomes the module's
        // CodigoCliente.
        principal->dialogos.Seleccionar = [this, &modulo] {
            llamadas << QStringLiteral("seleccionar");
            TfmSeleccionCliente selector(modulo);
            selector.AbrirClientes();
            selector.BitBtn1Click();  // el primero de la lista
            return selector.result() == QDialog::Accepted;
        };
        // Runs the real synchronizer for the requested type and records it as "sincronizar N". On
        // failure, the details pane text is printed.
        principal->dialogos.Sincronizar = [this, &modulo](TipoSincro tipo) {
            llamadas << QStringLiteral("sincronizar %1").arg(int(tipo));
            TfmSincronizador sincronizador(modulo);
            sincronizador.PrepararSincronizacion(tipo);
            sincronizador.acAceptarExecute();
            sincronizador.Motor().Liberar();
            EXPECT_TRUE(sincronizador.Exito())
                << Buscar<QPlainTextEdit>(&sincronizador, QStringLiteral("meDetalles"))
                       ->toPlainText()
                       .toStdString();
        };
        principal->show();
    }
    // Runs the test's session with the main window in place of the event loop. Recorrer expects
    // this 0 back from Arrancar.
    int BucleMensajes() override {
        llamadas << QStringLiteral("bucle");
        if (sesion) sesion(*principal);
        return 0;
    }

    // Receives the main window once startup reaches the loop; set by Recorrer.
    std::function<void(TfmMain&)> sesion;
    // The order of the hooks called, which the tests compare against the expected startup
    // sequence.
    QStringList llamadas;
    TfmMain* principal = nullptr;
    std::unique_ptr<TfmInicio> inicio;
    // Contar and the client lookup read through this module's database and CodigoCliente.
    TdmBase* moduloPrincipal = nullptr;  // el que recibió la ventana principal
};

// Una carpeta de programa que solo tiene el ejecutable, como la deja el instalador
// antes de iniciarlo con "install", y el servidor de la demo con pocos datos.
class Recorrido : public ::testing::Test {
  protected:
    // Members are already built here, so the server is running and its origin can be written into
    // the program folder.
    Recorrido() : servidor(Opciones()) {
        // Ignoring SIGPIPE keeps a write to a closed socket from ending the test process.
        std::signal(SIGPIPE, SIG_IGN);
        carpeta.FijarServidor(servidor.Origen());
        QFile ejecutable(carpeta.Ruta(QStringLiteral("Tarvinex_CD")));
        if (!ejecutable.open(QIODevice::WriteOnly) ||
            ejecutable.write(kEjecutable) != kEjecutable.size())
            throw ErrorAplicacion(QStringLiteral("No se pudo escribir el ejecutable"));
        // The written file is registered as the running executable.
        sistema->enCurso = ejecutable.fileName();
    }

    static OpcionesDemo Opciones() {
        OpcionesDemo opciones;
        opciones.datos = Chicos();
        opciones.carpetaDibujos = QStringLiteral(TARVINEX_DIBUJOS_DIR);
        return opciones;
    }

    // Arranca como "install" y corre `sesion` con la ventana principal abierta.
    void Recorrer(std::function<void(TfmMain&)> sesion) {
        // Fails early if config.xml is present, since that would mean it is not a first install.
        ASSERT_FALSE(QFile::exists(carpeta.Ruta(QStringLiteral("config.xml"))));
        ventanas.sesion = std::move(sesion);
        EXPECT_EQ(Arrancar({QStringLiteral("install")}, ventanas), 0);
    }

    // Elige el cliente y abre la lista de precios; comprueba que muestra el catálogo
    // de la demo con la lista de ese cliente.
    TFormGrilla* AbrirListaDePrecios(TfmMain& principal) {
        // Startup must run the launcher, log in, create the main window, do a type-2 sync and then
        // enter the loop, in that order and with no install screen.
        EXPECT_EQ(ventanas.llamadas,
                  (QStringList{QStringLiteral("lanzador"), QStringLiteral("login"),
                               QStringLiteral("principal"), QStringLiteral("sincronizar 2"),
                               QStringLiteral("bucle")}));
        EXPECT_EQ(Contar(QStringLiteral("select count(*) from productos")), Chicos().productos);
        // Only clients of vendor V1 may reach the local database.
        EXPECT_EQ(Contar(QStringLiteral("select count(*) from clientes where vendedor <> 'V1'")),
                  0);
        EXPECT_GT(Contar(QStringLiteral("select count(*) from clientes")), 0);

        Buscar<QAction>(&principal, QStringLiteral("acListaPrecios"))->trigger();
        // Opening the price list must only ask for a client, with no extra sync.
        EXPECT_EQ(ventanas.llamadas.mid(5), QStringList{QStringLiteral("seleccionar")});
        // The chosen client is looked up in the generated data to know which price list it uses.
        const QString codigo = ventanas.moduloPrincipal->CodigoCliente;
        const auto cliente = std::find_if(datos.clientes.begin(), datos.clientes.end(),
                                          [&](const auto& c) { return c.codigo == codigo; });
        if (cliente == datos.clientes.end()) {
            ADD_FAILURE() << "cliente elegido desconocido: " << codigo.toStdString();
            return nullptr;
        }

        auto* lista = principal.findChild<TFormGrilla*>();
        if (lista == nullptr) {
            ADD_FAILURE() << "no se abrió la lista de precios";
            return nullptr;
        }
        EXPECT_TRUE(lista->isVisible());
        EXPECT_EQ(Hijo<QLabel>(lista, "lbLinea1")->text(),
                  QStringLiteral("Cliente: CLIENTE ") + codigo);
        // The form holds the whole catalog, but the grid must show only articles with a positive
        // price in the client's list. NumeroLista is 1-based, so list 1 is listas[0].
        EXPECT_EQ(lista->Catalogo().size(), size_t(Chicos().productos));
        const int numeroLista = NumeroLista(cliente->lista_precio);
        QStringList esperados, vistos;
        for (const FilaProducto& producto : datos.productos)
            if (producto.listas[size_t(numeroLista - 1)] > 0) esperados << producto.articulo;
        const int columna =
            Hijo<Grilla>(lista, "grilla")->IndiceColumna(QStringLiteral("articulo"));
        for (int fila = 0; fila < Hijo<Grilla>(lista, "grilla")->CantidadFilas(); ++fila)
            vistos << Hijo<Grilla>(lista, "grilla")->TextoCelda(fila, columna);
        // Both lists are sorted so grid order does not matter.
        esperados.sort();
        vistos.sort();
        EXPECT_FALSE(vistos.isEmpty());
        EXPECT_EQ(vistos, esperados);
        return lista;
    }

    int Contar(const QString& sql) {
        Sentencia cuenta(ventanas.moduloPrincipal->zcBase, sql);
        // Returns −1 when the query yields no row.
        return cuenta.Paso() ? int(cuenta.Entero(0)) : -1;
    }

    // Members are built in this order: `sistema` needs afuera's path, and `ventanas` is declared
    // last, so the main window is destroyed before the server, folder and message recorder.
    QTemporaryDir afuera;
    SistemaInstalado sistema{afuera.path()};
    ServidorDemo servidor;
    // Built from the same parameters as the server's data and used as the expected clients and
    // products.
    const DatosDemo datos = GenerarDatos(Chicos());
    CarpetaPrograma carpeta;
    GrabadorInstalado mensajes;
    VentanasDePrueba ventanas;
};

TEST_F(Recorrido, DeLaInstalacionALaListaDePreciosDelCliente) {
    bool abierta = false;
    Recorrer([&](TfmMain& principal) { abierta = AbrirListaDePrecios(principal) != nullptr; });
    EXPECT_TRUE(abierta);
    // El lanzador trajo config.xml, la base y los dibujos, y nada fue a parar al registro.
    for (const char* archivo : {"config.xml", "datos.db", "banner.jpg", "iconos/precios.bmp"})
        EXPECT_TRUE(QFile::exists(carpeta.Ruta(QString::fromLatin1(archivo)))) << archivo;
    EXPECT_FALSE(QFile::exists(carpeta.Ruta(QStringLiteral("Errores.log"))));
    for (const Mensaje& mensaje : mensajes->Mensajes())
        EXPECT_NE(mensaje.tipo, TipoMensaje::Error) << mensaje.texto.toStdString();
}

// --- El pedido, por el panel del documento de la lista de precios ---

// El botón o la acción de la ventana con ese texto (sin el "&" del atajo).
// Elige una entrada de la lista desplegable con el teclado, como el usuario.
// Teclea el texto carácter por carácter, también los que no son ASCII.
void Teclear(QWidget* destino, const QString& texto) {
    // Key code 0 with the character as the event text, sent synchronously, delivers characters
    // such as "ú" as typed text.
    for (const QChar caracter : texto) {
        QKeyEvent apretada(QEvent::KeyPress, 0, Qt::NoModifier, QString(caracter));
        QKeyEvent soltada(QEvent::KeyRelease, 0, Qt::NoModifier, QString(caracter));
        QCoreApplication::sendEvent(destino, &apretada);
        QCoreApplication::sendEvent(destino, &soltada);
    }
}

void Elegir(QComboBox* lista, const QString& texto) {
    // Fails right away if the item is absent, instead of pressing keys with no effect.
    ASSERT_NE(lista->findText(texto), -1) << texto.toStdString();
    lista->setFocus();
    // At most count + 1 Down presses, so a list that never reaches the text ends the loop and
    // fails the check below.
    for (int i = 0; i <= lista->count() && lista->currentText() != texto; ++i)
        QTest::keyClick(lista, Qt::Key_Down);
    ASSERT_EQ(lista->currentText(), texto);
}

void DobleClic(Grilla* grilla, int fila, int columna) {
    // The index comes from the proxy, the model the view displays, so row and column match what is
    // on screen.
    const QModelIndex indice = grilla->Proxy()->index(fila, columna);
    // Scrolling first gives the cell a visible rectangle to click in.
    grilla->scrollTo(indice);
    const QPoint centro = grilla->visualRect(indice).center();
    QTest::mouseClick(grilla->viewport(), Qt::LeftButton, {}, centro);
    QTest::mouseDClick(grilla->viewport(), Qt::LeftButton, {}, centro);
}

// Las filas que el servidor guarda de una tabla, con los valores de `campos`.
QList<QStringList> FilasDelServidor(ServidorDemo& servidor, const QString& tabla,
                                    const QString& campos) {
    // Reads as vendor login type 2, so the server filters rows as it would for this vendor.
    AccesoBajada vendedor;
    vendedor.tipoLogin = 2;
    vendedor.vendedor = UsuarioVendedor().codigo;
    QList<QStringList> filas;
    for (const QByteArray& linea : LineasDe(servidor.Estado().Bajada(tabla, campos, vendedor))) {
        QStringList valores;
        for (const auto& valor : ValoresSubidos(linea))
            valores << (valor ? DesdeCp1252(*valor) : QStringLiteral("NULL"));
        filas << valores;
    }
    return filas;
}

struct LineaEsperada {
    QString articulo;
    int cantidad;
    // IVA rate in percent for the line.
    double precio;  // neto sin IVA por unidad
    double iva;
};

TEST_F(Recorrido, PedidoDeTresArticulosLlegaAlServidor) {
    // The server starts with no orders, so after sync every row there comes from this test.
    ASSERT_EQ(servidor.Estado().Contar(QStringLiteral("cd_pedidos")), 0);
    ASSERT_EQ(servidor.Estado().Contar(QStringLiteral("cd_detalle_pedidos")), 0);
    const int cantidades[] = {3, 1, 12};
    std::vector<LineaEsperada> esperadas;
    double percepcion = 0;

    Recorrer([&](TfmMain& principal) {
        // ASSERTs inside this lambda only leave the lambda; the esperadas.size() check after
        // Recorrer catches an early exit.
        TFormGrilla* lista = AbrirListaDePrecios(principal);
        ASSERT_NE(lista, nullptr);
        percepcion = ventanas.moduloPrincipal->PercepcionIngresosBrutos;
        // Switches the panel to a Factura document before adding articles.
        Buscar<QAction>(lista, QStringLiteral("acFactura"))->trigger();

        const ArgumentosCliente cliente = ArgumentosPrecio(lista->Cliente()->precios);
        const QDate hoy = AhoraLocal().date();
        Grilla* catalogo = Hijo<Grilla>(lista, "grilla");
        const int columnaArticulo = catalogo->IndiceColumna(QStringLiteral("articulo"));
        const int columnaDescripcion = catalogo->IndiceColumna(QStringLiteral("descripcion"));
        ASSERT_GE(catalogo->CantidadFilas(), 3);
        for (int fila = 0; fila < 3; ++fila) {
            const QString articulo = catalogo->TextoCelda(fila, columnaArticulo);
            const auto producto =
                std::find_if(lista->Catalogo().begin(), lista->Catalogo().end(),
                             [&](const FilaProducto& p) { return p.articulo == articulo; });
            ASSERT_NE(producto, lista->Catalogo().end()) << articulo.toStdString();
            // A double click on the description adds the article as a new line. The expected net
            // price is computed by the same pricing function for a Factura with today's date.
            DobleClic(catalogo, fila, columnaDescripcion);
            esperadas.push_back(
                {articulo, cantidades[fila],
                 PrecioCliente(QStringLiteral("Factura"), cliente, *producto, lista->Descuentos(),
                               lista->DescuentosAcumulados(), hoy),
                 producto->iva});
        }

        auto* lineas = Buscar<GrillaDetalle>(lista, QStringLiteral("grillaDetail"));
        ASSERT_NE(lineas, nullptr);
        auto* modelo = qobject_cast<ModeloDetallePedido*>(lineas->model());
        ASSERT_NE(modelo, nullptr);
        ASSERT_EQ(modelo->rowCount(), 3);
        // Lines may be listed in any order, so each row is matched to its expected quantity by
        // article code.
        const int columnaCantidad = modelo->IndiceColumna(u"cantidad", true);
        const int columnaCodigo = modelo->IndiceColumna(u"codigo");
        for (int fila = 0; fila < 3; ++fila) {
            const QString codigo =
                modelo->data(modelo->index(fila, columnaCodigo), Qt::DisplayRole).toString();
            const auto linea = std::find_if(esperadas.begin(), esperadas.end(),
                                            [&](const auto& e) { return e.articulo == codigo; });
            ASSERT_NE(linea, esperadas.end()) << codigo.toStdString();
            ASSERT_TRUE(modelo->setData(modelo->index(fila, columnaCantidad), linea->cantidad,
                                        Qt::EditRole));
        }

        // The name has non-ASCII letters, which are checked later as received by the server.
        Teclear(Buscar<QLineEdit>(lista, QStringLiteral("edSolicito")),
                QStringLiteral("Marta Núñez"));
        ASSERT_NO_FATAL_FAILURE(Elegir(Buscar<QComboBox>(lista, QStringLiteral("edTipoEntrega")),
                                       QStringLiteral("Retira")));
        ASSERT_NO_FATAL_FAILURE(Elegir(Buscar<QComboBox>(lista, QStringLiteral("cbMedioPago")),
                                       QStringLiteral("Efectivo")));
        auto* condicion = Buscar<QLineEdit>(lista, QStringLiteral("edCondicionVenta"));
        // Condición de venta may already be filled from the client; it is only typed when empty.
        if (condicion->text().trimmed().isEmpty())
            QTest::keyClicks(condicion, QStringLiteral("Contado"));

        // Con TARVINEX_CAPTURAS, la ventana principal con el pedido queda como imagen.
        const QString capturas = qEnvironmentVariable("TARVINEX_CAPTURAS");
        if (!capturas.isEmpty()) {
            principal.resize(1360, 768);
            principal.grab().save(capturas + QStringLiteral("/demo-lista-precios.png"));
        }

        mensajes->Limpiar();
        Buscar<QAction>(lista, QStringLiteral("acGuardar"))->trigger();
        // Exactly one message is expected after saving, the informational one asking to press
        // "Enviar Pedidos".
        ASSERT_EQ(mensajes->Mensajes().size(), 1);
        EXPECT_EQ(mensajes->Mensajes()[0].texto,
                  QString::fromUtf8("El pedido fue guardado.\nPara ser enviado debe presionar el "
                                    "botón \"Enviar Pedidos\""));
        // Before sending, the local header and its three lines are pending.
        EXPECT_EQ(Contar(QStringLiteral("select count(*) from cd_pedidos where dirty = 'S'")), 1);
        EXPECT_EQ(
            Contar(QStringLiteral("select count(*) from cd_detalle_pedidos where dirty = 'S'")), 3);

        // Only the main window's own action is searched, not a same-named child action. The hook
        // must record a type-3 sync.
        principal.findChild<QAction*>(QStringLiteral("acSincronizar"), Qt::FindDirectChildrenOnly)
            ->trigger();
        EXPECT_EQ(ventanas.llamadas.last(), QStringLiteral("sincronizar 3"));
    });
    ASSERT_EQ(esperadas.size(), 3u);

    // El servidor tiene ese pedido y sus tres líneas, con sus importes.
    EXPECT_EQ(servidor.Estado().Contar(QStringLiteral("cd_pedidos")), 1);
    EXPECT_EQ(servidor.Estado().Contar(QStringLiteral("cd_detalle_pedidos")), 3);
    const auto pedidos = FilasDelServidor(
        servidor, QStringLiteral("cd_pedidos"),
        QStringLiteral(
            "pedido,tipo_pedido,usuario_cd,total_carro,persona_contacto,tipo_entrega,medio_pago"));
    ASSERT_EQ(pedidos.size(), 1);
    const QStringList& pedido = pedidos.first();
    // Type 2 is Factura, and usuario_cd is the chosen client's code.
    EXPECT_EQ(pedido.mid(1, 2),
              (QStringList{QStringLiteral("2"), ventanas.moduloPrincipal->CodigoCliente}));
    EXPECT_EQ(pedido.mid(4), (QStringList{QStringLiteral("Marta Núñez"), QStringLiteral("Retira"),
                                          QStringLiteral("Efectivo")}));
    const auto detalle = FilasDelServidor(
        servidor, QStringLiteral("cd_detalle_pedidos"),
        QStringLiteral(
            "pedido,codigo,cantidad,precio_original,sub_total,importe_iva,precio_final,borrado"));
    ASSERT_EQ(detalle.size(), 3);
    double total = 0;
    for (const LineaEsperada& esperada : esperadas) {
        SCOPED_TRACE(esperada.articulo.toStdString());
        const auto linea = std::find_if(detalle.begin(), detalle.end(), [&](const auto& l) {
            return l.at(1) == esperada.articulo;
        });
        ASSERT_NE(linea, detalle.end());
        // Example: price 10, quantity 3, IVA 21, percepción 3 gives net 30, 30 × 1.21 = 36.3, plus
        // 30 × 0.03 = 0.9, for a final of 37.2.
        const double neto = esperada.precio * esperada.cantidad;
        double final = neto * (esperada.iva / 100 + 1);
        if (percepcion > 0) final += neto * (percepcion / 100 + 1) - neto;
        total += final;
        EXPECT_EQ(linea->at(0), pedido.at(0));
        EXPECT_EQ(linea->at(2), QString::number(esperada.cantidad));
        // The tolerance grows with the amount, so it stays relative for large totals.
        EXPECT_NEAR(linea->at(3).toDouble(), esperada.precio, 1e-9 * (1 + esperada.precio));
        EXPECT_NEAR(linea->at(4).toDouble(), neto, 1e-9 * (1 + neto));
        EXPECT_NEAR(linea->at(6).toDouble(), final, 1e-9 * (1 + final));
        EXPECT_EQ(linea->at(7), QStringLiteral("N"));
    }
    // The header total must equal the sum of the line finals.
    EXPECT_NEAR(pedido.at(3).toDouble(), total, 1e-9 * (1 + total));

    // Nada quedó sin enviar ni borrado sin purgar en la base del programa.
    BaseDatos base;
    base.Abrir(carpeta.Ruta(QStringLiteral("datos.db")));
    Sentencia tablas(base, QStringLiteral("select name from sqlite_master where type = 'table'"));
    // Every local table with a `dirty` or `borrado` column must have no rows still marked 'S'
    // after the sync.
    while (tablas.Paso()) {
        const QString tabla = tablas.Texto(0);
        for (const char* marca : {"dirty", "borrado"}) {
            // Checks whether the table has that column at all; the table and column names are
            // bound as parameters.
            Sentencia columna(
                base, QStringLiteral("select count(*) from pragma_table_info(?) where name = ?"));
            columna.Enlazar(1, tabla);
            columna.Enlazar(2, QString::fromLatin1(marca));
            if (!columna.Paso() || columna.Entero(0) == 0) continue;
            Sentencia marcadas(base, QStringLiteral("select count(*) from \"%1\" where %2 = 'S'")
                                         .arg(tabla, QString::fromLatin1(marca)));
            ASSERT_TRUE(marcadas.Paso());
            EXPECT_EQ(marcadas.Entero(0), 0) << tabla.toStdString() << ' ' << marca;
        }
    }
    // The sent order is still present in the local database under the same id the server received.
    Sentencia local(base, QStringLiteral("select count(*) from cd_pedidos where pedido = ?"));
    local.Enlazar(1, int64_t{pedido.at(0).toLongLong()});
    ASSERT_TRUE(local.Paso());
    EXPECT_EQ(local.Entero(0), 1);
}

}  // namespace
