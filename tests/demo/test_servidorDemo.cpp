// El servidor de la demo contra el código del propio programa: el ingreso, la
// sincronización entera, el lanzador y los flyers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>

#include "core/ModuloBase.h"
#include "core/baseDatos.h"
#include "core/clienteHttp.h"
#include "core/cp1252.h"
#include "core/errores.h"
#include "core/funciones.h"
#include "core/generalIni.h"
#include "core/tablas.h"
#include "demo/generadorDatos.h"
#include "demo/servidorDemo.h"
#include "logica/actualizacion/instalador.h"
#include "logica/sincro/motorSincro.h"
#include "support/carpetaPrograma.h"
#include "support/grabadorMensajes.h"
#include "support/pruebasLanzador.h"
#include "ventanas/principal/vistaOfertas.h"

// Para que gtest muestre los textos al fallar.
inline void PrintTo(const QString& texto, std::ostream* salida) {
    *salida << '"' << texto.toStdString() << '"';
}

namespace {

// The executable the server hands out. The launcher test writes the same bytes into the program
// folder, so the executable counts as already present.
const QByteArray kEjecutable = "programa de la prueba\n";

// Small data set used both for the server options and by tests that call GenerarDatos again to
// know what the server should return; these tests rely on the same parameters producing the same
// rows.
ParametrosDemo Chicos() {
    ParametrosDemo p;
    p.productos = 200;
    p.clientes = 10;
    p.descuentos = 40;
    p.descuentosAcumulados = 40;
    p.hoy = QDate(2024, 6, 3);
    return p;
}

// Fifteen significant digits in the shortest form, so 1500.5 prints as "1500.5" and 1800.0 as
// "1800", matching both sides of every comparison.
QString Numero(double valor) { return QString::number(valor, 'g', 15); }

QByteArray Leer(const QString& archivo) {
    QFile entrada(archivo);
    return entrada.open(QIODevice::ReadOnly) ? entrada.readAll() : QByteArray();
}

// Report sink for the sync engine that ignores all progress and display calls and keeps only the
// log lines, which Sincronizar attaches to the failure message.
class InformeMudo : public InformeSincro {
  public:
    void LimpiarRegistro() override { registro.clear(); }
    void Registrar(const QString& texto) override { registro << texto; }
    void MostrarTabla(const QString&) override {}
    void MostrarPaso(const QString&) override {}
    void ProgresoTablas(int, int) override {}
    void ProgresoRegistros(int64_t, int64_t) override {}
    void Ocupado(bool) override {}
    void Atender() override {}
    QStringList registro;
};

class ConServidorDemo : public ::testing::Test {
  protected:
    // afuera is declared before servidor, so it already exists when Opciones writes the executable
    // into it. SIGPIPE is ignored so that writing to a socket the peer has closed does not kill
    // the test process.
    ConServidorDemo() : servidor(Opciones(afuera)) {
        std::signal(SIGPIPE, SIG_IGN);
        carpeta.FijarServidor(servidor.Origen());
        carpeta.CrearCarpetaConfig();
    }
    static OpcionesDemo Opciones(const QTemporaryDir& afuera) {
        const QString ejecutable = afuera.filePath(QStringLiteral("Tarvinex_CD"));
        QFile salida(ejecutable);
        // A missing or short write throws, so the fixture never starts a server whose executable
        // is incomplete.
        if (!salida.open(QIODevice::WriteOnly) || salida.write(kEjecutable) != kEjecutable.size())
            throw ErrorAplicacion(QStringLiteral("No se pudo escribir ") + ejecutable);
        OpcionesDemo opciones;
        opciones.datos = Chicos();
        opciones.carpetaDibujos = QStringLiteral(TARVINEX_DIBUJOS_DIR);
        opciones.ejecutable = ejecutable;
        return opciones;
    }

    // The database is created in the program folder and opened on the module's connection, which
    // Sql, Filas and the sync engine all share.
    void AbrirBase() { modulo.zcBase.Abrir(carpeta.CrearBaseDatos()); }

    // El ingreso como lo hace el diálogo: la petición y la clase guardada.
    void Ingresar(const UsuarioDemo& usuario) {
        // An ASSERT here returns only from Ingresar, and the calling test continues. tipoLogin 2
        // is the seller login, so the stored flag is true only for it.
        ASSERT_EQ(modulo.ValidarUsuario(usuario.usuario, usuario.clave, usuario.tipoLogin),
                  ResultadoValidacion::Aceptado);
        GuardarTipoLogin(usuario.tipoLogin == 2);
    }

    bool Sincronizar(TipoSincro tipo) {
        // A new engine for every run, so each call goes through Preparar on its own.
        MotorSincro motor(informe, modulo);
        motor.Preparar(tipo);
        const bool bien = motor.Correr();
        if (!bien) ADD_FAILURE() << informe.registro.join(u'\n').toStdString();
        return bien;
    }

    void Sql(const QString& sql) { modulo.zcBase.Ejecutar(sql); }

    // Each row becomes "a|b|c". NULL is written as the word NULL, real columns go through Numero,
    // and everything else is read as text. For example, a row ('1000', 1500.5, NULL) gives
    // "1000|1500.5|NULL".
    QStringList Filas(const QString& sql) {
        Sentencia consulta(modulo.zcBase, sql);
        QStringList filas;
        while (consulta.Paso()) {
            QStringList valores;
            for (int i = 0; i < consulta.Columnas(); ++i) {
                if (consulta.EsNulo(i))
                    valores << QStringLiteral("NULL");
                else if (consulta.Tipo(i) == Sentencia::TipoValor::Real)
                    valores << Numero(consulta.Real(i));
                else
                    valores << consulta.Texto(i);
            }
            filas << valores.join(u'|');
        }
        return filas;
    }

    QTemporaryDir afuera;
    ServidorDemo servidor;
    CarpetaPrograma carpeta;
    GrabadorInstalado mensajes;
    TdmBase modulo;
    InformeMudo informe;
};

TEST_F(ConServidorDemo, ValidaSoloALosUsuariosDeLaDemoConSuClase) {
    const DatosDemo datos = GenerarDatos(Chicos());
    const FilaCliente& cliente = datos.clientes.front();
    struct Caso {
        QString usuario, clave;
        int tipo;
        ResultadoValidacion resultado;
    };
    constexpr auto kAceptado = ResultadoValidacion::Aceptado;
    constexpr auto kRechazado = ResultadoValidacion::Rechazado;
    const Caso casos[] = {{QStringLiteral("cliente"), QStringLiteral("demo"), 1, kAceptado},
                          {QStringLiteral("vendedor"), QStringLiteral("demo"), 2, kAceptado},
                          {QStringLiteral("cliente"), QStringLiteral("demo"), 2, kRechazado},
                          {QStringLiteral("vendedor"), QStringLiteral("demo"), 1, kRechazado},
                          {QStringLiteral("cliente"), QStringLiteral("otra"), 1, kRechazado},
                          {QStringLiteral(""), QStringLiteral(""), 1, kRechazado}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE((caso.usuario + u' ' + QString::number(caso.tipo)).toStdString());
        // A new module per case, so values filled in by an accepted login do not carry into the
        // next case.
        TdmBase otro;
        EXPECT_EQ(otro.ValidarUsuario(caso.usuario, caso.clave, caso.tipo), caso.resultado);
        if (caso.resultado == kRechazado) continue;
        // Type 1 is the client login. Its data comes from the first generated client, and the name
        // is "CLIENTE " followed by the code.
        if (caso.tipo == 1) {
            EXPECT_EQ(otro.CodigoCliente, cliente.codigo);
            EXPECT_EQ(otro.NombreCliente, QStringLiteral("CLIENTE ") + cliente.codigo);
            EXPECT_EQ(otro.Descuento1, cliente.descuento);
            EXPECT_EQ(otro.Descuento2, cliente.descuento_2);
            EXPECT_EQ(otro.Descuento3, cliente.descuento_3);
        } else {
            // The seller login fills in the logged-in code and leaves the client code empty.
            EXPECT_EQ(otro.CodigoLogueado, UsuarioVendedor().codigo);
            EXPECT_TRUE(otro.CodigoCliente.isEmpty());
        }
    }
    // Four rejected cases in the table above, each leaving one identical wrong-credentials
    // message.
    EXPECT_EQ(mensajes->Mensajes().size(), 4);
    for (const Mensaje& mensaje : mensajes->Mensajes())
        EXPECT_EQ(mensaje.texto, QStringLiteral("Usuario o Contraseña incorrectos."));
}

TEST_F(ConServidorDemo, LaBajadaLlenaCadaTablaComoLaTieneElServidor) {
    AbrirBase();
    Ingresar(UsuarioCliente());
    ASSERT_TRUE(Sincronizar(TipoSincro::Descarga));
    const ParametrosDemo parametros = Chicos();
    const DatosDemo datos = GenerarDatos(parametros);

    // 200 is Chicos().productos.
    EXPECT_EQ(Filas(QStringLiteral("select count(*) from productos")),
              QStringList{QStringLiteral("200")});
    // Comillas y bytes altos pasan por la importación masiva sin cambiar.
    const auto conComillas =
        std::find_if(datos.productos.begin(), datos.productos.end(),
                     [](const auto& p) { return p.descripcion.contains(u'"'); });
    const auto conEnie = std::find_if(datos.productos.begin(), datos.productos.end(),
                                      [](const auto& p) { return p.marca.contains(u'Ñ'); });
    // Both kinds of product must exist in the generated data, or the loop below would check
    // nothing.
    ASSERT_NE(conComillas, datos.productos.end());
    ASSERT_NE(conEnie, datos.productos.end());
    for (const FilaProducto& p : {*conComillas, *conEnie}) {
        SCOPED_TRACE(p.articulo.toStdString());
        Sentencia fila(
            modulo.zcBase,
            QStringLiteral("select descripcion, marca, moneda_7, lista_7, oferta, id_subrubro, "
                           "fec_ult_act from productos where articulo = ?"));
        fila.Enlazar(1, p.articulo);
        ASSERT_TRUE(fila.Paso());
        EXPECT_EQ(fila.Texto(0), p.descripcion);
        EXPECT_EQ(fila.Texto(1), p.marca);
        // Index 6 is the seventh list, matching the moneda_7 and lista_7 columns.
        EXPECT_EQ(fila.Texto(2), p.monedas[6]);
        EXPECT_EQ(fila.Real(3), p.listas[6]);
        EXPECT_EQ(fila.Texto(4), p.oferta);
        EXPECT_EQ(fila.Entero(5), p.id_subrubro);
        EXPECT_EQ(fila.Texto(6), p.fec_ult_act);
    }

    const FilaCliente& cliente = datos.clientes.front();
    // The client login receives only its own row, that of the first generated client.
    EXPECT_EQ(Filas(QStringLiteral("select codigo, nombre, lista_precio, descuento from clientes")),
              QStringList{cliente.codigo + QStringLiteral("|CLIENTE ") + cliente.codigo + u'|' +
                          cliente.lista_precio + u'|' + Numero(cliente.descuento)});

    QStringList cuentas;
    // The expected account rows are this client's, in generation order, which the query reproduces
    // by ordering on rowid.
    for (const FilaCuentaCorriente& f : GenerarCuentasCorrientes(parametros, datos.clientes))
        if (f.codigo == cliente.codigo)
            cuentas << f.nro_comprobante + u'|' + TextoFechaHora(f.fecha_comprobante) + u'|' +
                           Numero(f.saldo);
    EXPECT_EQ(
        Filas(QStringLiteral("select nro_comprobante, fecha_comprobante, saldo from clientes_cc "
                             "order by rowid")),
        cuentas);

    for (const auto& [tabla, reglas] :
         {std::pair{QStringLiteral("descuentos"), &datos.descuentos},
          std::pair{QStringLiteral("descuentos_acumulados"), &datos.descuentosAcumulados}}) {
        SCOPED_TRACE(tabla.toStdString());
        QStringList vivas;
        // Only rules with borrado "N" are expected locally, so deleted rules must not be
        // downloaded.
        for (const FilaDescuento& d : *reglas)
            if (d.borrado == QStringLiteral("N"))
                vivas << d.codigo + u'|' + TextoFechaHora(d.fecha_desde) + u'|' +
                             Numero(d.descuento_aplicar) + u'|' + QString::number(d.subrubro_hasta);
        EXPECT_EQ(Filas(QStringLiteral(
                            "select codigo, fecha_desde, descuento_aplicar, subrubro_hasta from ") +
                        tabla + QStringLiteral(" order by rowid")),
                  vivas);
        // Every downloaded row must arrive with dirty 'N'; local rows marked 'S' are the ones the
        // upload test sends.
        EXPECT_EQ(Filas(QStringLiteral("select count(*) from ") + tabla +
                        QStringLiteral(" where dirty <> 'N'")),
                  QStringList{QStringLiteral("0")});
    }
}

TEST_F(ConServidorDemo, ElVendedorRecibeSusClientesYSusCuentas) {
    AbrirBase();
    Ingresar(UsuarioVendedor());
    ASSERT_TRUE(Sincronizar(TipoSincro::Descarga));
    // Every downloaded client belongs to seller V1, and every account row belongs to one of those
    // clients.
    EXPECT_EQ(Filas(QStringLiteral("select distinct vendedor from clientes")),
              QStringList{QStringLiteral("V1")});
    EXPECT_NE(Filas(QStringLiteral("select count(*) from clientes_cc")),
              QStringList{QStringLiteral("0")});
    EXPECT_EQ(Filas(QStringLiteral("select count(*) from clientes_cc where codigo not in "
                                   "(select codigo from clientes)")),
              QStringList{QStringLiteral("0")});
    EXPECT_EQ(Filas(QStringLiteral("select count(*) from productos")),
              QStringList{QStringLiteral("200")});
}

TEST_F(ConServidorDemo, LosDocumentosSubidosVuelvenEnLaBajadaSiguiente) {
    AbrirBase();
    Ingresar(UsuarioCliente());
    // Order 222222 and detail 111112 are marked deleted ('S'), and the comments and descriptions
    // contain commas and double quotes.
    Sql(QStringLiteral(
        "insert into cd_pedidos (pedido, tipo_pedido, usuario_cd, codigo_pedido, fecha, "
        "total_carro, comentarios, borrado, dirty) values "
        "(123456, 2, '1000', 'COMPRA-123456', '2024-06-03 10:00:00', 1500.5, "
        "'Entregar, por favor', 'N', 'S'),"
        "(654321, 3, '1001', 'PRESUPUESTO-654321', '2024-06-03 11:00:00', 10, NULL, 'N', 'S'),"
        "(222222, 2, '1000', 'COMPRA-222222', '2024-06-03 12:00:00', 5, NULL, 'S', 'S')"));
    Sql(QStringLiteral(
        "insert into cd_detalle_pedidos (detalle_pedido, pedido, usuario_cd, codigo, "
        "descripcion, peso, iva, precio_original, cantidad, precio_final, borrado, dirty) values "
        "(111111, 123456, '1000', 'ELE-000001', 'CABLES \"1/2\"', 1.25, 21, 500, 3, 1500.5, "
        "'N', 'S'),"
        "(111112, 123456, '1000', 'FER-000002', 'CLAVOS', 0, 21, 0, 1, 0, 'S', 'S')"));
    ASSERT_TRUE(Sincronizar(TipoSincro::EnvioPedidos));
    // After the upload the deleted order is gone locally, and only the two live ones remain.
    EXPECT_EQ(Filas(QStringLiteral("select pedido from cd_pedidos order by pedido")),
              (QStringList{QStringLiteral("123456"), QStringLiteral("654321")}));

    // Cambiado y subido otra vez: el servidor guarda la última versión, una sola vez.
    Sql(QStringLiteral(
        "update cd_pedidos set total_carro = 1800, dirty = 'S' where pedido = 123456"));
    // The same order, changed and sent again.
    ASSERT_TRUE(Sincronizar(TipoSincro::EnvioPedidos));
    // Both local tables are emptied, so the next sync can return only what the server kept.
    Sql(QStringLiteral("delete from cd_pedidos; delete from cd_detalle_pedidos;"));
    ASSERT_TRUE(Sincronizar(TipoSincro::EnvioPedidos));

    // Only 123456 comes back: once, with the total 1800 from the second upload, clean, and with
    // fec_ult_act filled in; 654321 is not among the rows. Commas and double quotes come back as
    // spaces, e.g. "Entregar, por favor" → "Entregar  por favor".
    EXPECT_EQ(Filas(QStringLiteral(
                  "select pedido, tipo_pedido, usuario_cd, codigo_pedido, fecha, total_carro, "
                  "comentarios, borrado, dirty, fec_ult_act is not null from cd_pedidos")),
              QStringList{QStringLiteral("123456|2|1000|COMPRA-123456|2024-06-03 10:00:00|1800|"
                                         "Entregar  por favor|N|N|1")});
    // The deleted detail 111112 does not come back.
    EXPECT_EQ(
        Filas(QStringLiteral("select detalle_pedido, pedido, codigo, descripcion, peso, cantidad, "
                             "precio_final, dirty from cd_detalle_pedidos")),
        QStringList{QStringLiteral("111111|123456|ELE-000001|CABLES  1/2 |1.25|3|1500.5|N")});
}

TEST_F(ConServidorDemo, ElLanzadorAceptaElConfigYBajaLoQueFalta) {
    SistemaInstalado sistema(afuera.path());
    // enCurso points at the executable the launcher treats as the running one.
    sistema->enCurso = carpeta.Ruta(QStringLiteral("Tarvinex_CD"));
    // El ejecutable ya está, como lo deja la demo: no se baja ni reinicia.
    QFile ejecutable(carpeta.Ruta(QStringLiteral("Tarvinex_CD")));
    ASSERT_TRUE(ejecutable.open(QIODevice::WriteOnly));
    ejecutable.write(kEjecutable);
    ejecutable.close();
    {
        PantallaGrabada pantalla;
        Actualizador actualizador(pantalla);
        // First launcher run: it must succeed, take the title from the served configuration and
        // leave no Errores.log.
        ASSERT_TRUE(actualizador.Crear());
        ASSERT_EQ(actualizador.ActualizarArchivos(), FinLanzador::Exito);
        EXPECT_EQ(actualizador.Titulo(), QStringLiteral("Tarvinex E-Commerce"));
        EXPECT_FALSE(QFile::exists(carpeta.Ruta(QStringLiteral("Errores.log"))));
    }
    const QString dibujos = QStringLiteral(TARVINEX_DIBUJOS_DIR) + u'/';
    // Each downloaded image must be byte-for-byte the same file as in the drawings folder the
    // server was started with.
    for (const char* archivo : {"iconos/precios.bmp", "banner.jpg", "splash.jpg", "icono.ico"})
        EXPECT_EQ(Leer(carpeta.Ruta(QString::fromUtf8(archivo))),
                  Leer(dibujos + QString::fromUtf8(archivo)))
            << archivo;
    EXPECT_EQ(Leer(ArchivoMembreteServidor()), Leer(dibujos + QStringLiteral("membrete_demo.jpg")));
    BaseDatos base;
    base.Abrir(carpeta.Ruta(QStringLiteral("datos.db")));
    // Only objects of type 'table' are counted, not indexes or views.
    Sentencia tablas(base,
                     QStringLiteral("select count(*) from sqlite_master where type = 'table'"));
    ASSERT_TRUE(tablas.Paso());
    EXPECT_EQ(tablas.Entero(0), 8);

    // A second launcher run over the same folder finds nothing left to fetch.
    PantallaGrabada pantalla;
    Actualizador otra(pantalla);
    ASSERT_TRUE(otra.Crear());
    EXPECT_EQ(otra.ActualizarArchivos(), FinLanzador::Exito);
    EXPECT_EQ(otra.CantidadArchivos, 0);
}

TEST_F(ConServidorDemo, FlyersPaginaDeArticuloYBibliotecas) {
    TfmOfertas visor;
    // PrepararFlyers already shows the first of the three flyers.
    ASSERT_TRUE(visor.PrepararFlyers());
    EXPECT_EQ(visor.Urls.size(), 3);
    const auto* imagen = qobject_cast<QLabel*>(
        visor.findChild<QScrollArea*>(QStringLiteral("wbNavegador"))->widget());
    ASSERT_NE(imagen, nullptr);
    for (int i = 0; i < visor.Urls.size(); ++i) {
        SCOPED_TRACE(i);
        // Advance only from the second flyer on, because the first is already showing.
        if (i > 0) visor.acSiguienteExecute();
        EXPECT_EQ(imagen->pixmap().size(), QSize(490, 650));
    }

    ClienteHttp cliente;
    const DatosDemo datos = GenerarDatos(Chicos());
    const FilaProducto& producto = datos.productos.at(7);
    // The page is cp1252 and is decoded before searching for the HTML-escaped description.
    const QString pagina = DesdeCp1252(cliente.Get(UrlProducto(producto.articulo)));
    EXPECT_TRUE(pagina.contains(producto.descripcion.toHtmlEscaped()));
    // An unknown article makes Get throw rather than return an empty page.
    EXPECT_THROW(cliente.Get(UrlProducto(QStringLiteral("NO-EXISTE"))), ErrorAplicacion);
    // Every installation library must be served, non-empty, under /_ssl_app_cd/.
    for (const QString& biblioteca : kBibliotecasInstalacion)
        EXPECT_FALSE(
            cliente.Get(UrlDescargas() + QStringLiteral("/_ssl_app_cd/") + biblioteca).isEmpty());
}

}  // namespace
