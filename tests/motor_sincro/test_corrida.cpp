#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>

#include "core/baseDatos.h"
#include "core/causasFallo.h"
#include "core/errores.h"
#include "core/funciones.h"
#include "core/generalIni.h"
#include "support/discoLleno.h"
#include "support/limiteArchivo.h"
#include "support/pruebasSincro.h"

namespace {

const QByteArray kInicio = "GET /sync_cd/sync.server.php?version=1&mode=1";
const QString kOtraEnCurso =
    QStringLiteral("Hay otra sincronización en curso. Intente nuevamente en unos minutos.");

const char* const kDescuentos =
    "codigo,proveedor_desde,proveedor_hasta,fabricante_desde,fabricante_hasta,rubro_desde,"
    "rubro_hasta,subrubro_desde,subrubro_hasta,articulo_desde,articulo_hasta,cliente_desde,"
    "cliente_hasta,categoria_desde,categoria_hasta,grupo_desde,grupo_hasta,lista_desde,"
    "lista_hasta,fecha_desde,fecha_hasta,cantidad_desde,cantidad_hasta,"
    "descuento_pie_factura_desde,descuento_pie_factura_hasta,sucursal_desde,sucursal_hasta,"
    "iva_desde,iva_hasta,descuento_aplicar,borrado,fec_ult_act";

const struct {
    const char* tabla;
    const char* campos;
} kCampos[] = {
    {"productos",
     "articulo,codigo_proveedor,descripcion,rubro,subrubro,marca,familia,iva,moneda_1,moneda_2,"
     "moneda_3,moneda_4,moneda_5,moneda_6,moneda_7,moneda_8,moneda_9,moneda_10,lista_1,lista_2,"
     "lista_3,lista_4,lista_5,lista_6,lista_7,lista_8,lista_9,lista_10,oferta,descuento,peso,"
     "stock,no_aplica_desc_global,id_rubro,id_subrubro,id_fabricante,id_proveedor,no_comprable,"
     "fec_ult_act,borrado"},
    {"clientes",
     "codigo,nombre,cuit,descuento,descuento_2,descuento_3,percepcion_ingresos_brutos,"
     "lista_precio,id_grupo,id_categoria,vendedor,telefono,domicilio,localidad,transporte,"
     "condicion_venta"},
    {"clientes_cc",
     "codigo,nro_comprobante,tipo_comprobante,fecha_comprobante,importe_original,"
     "pagos_parciales,saldo"},
    {"descuentos", kDescuentos},
    {"descuentos_acumulados", kDescuentos},
    {"cd_pedidos",
     "pedido,tipo_pedido,usuario_cd,codigo_pedido,fecha,total_carro,persona_contacto,"
     "telefono_contacto,comentarios,tipo_entrega,transporte,medio_pago,domicilio,localidad,"
     "condicion_venta,borrado,fec_ult_act"},
    {"cd_detalle_pedidos",
     "detalle_pedido,pedido,usuario_cd,codigo,descripcion,peso,iva,precio_original,"
     "precio_con_iva,cantidad,sub_total,porcentaje_desc,porcentaje_inc,importe_iva,"
     "percepcion_ingresos_brutos,precio_final,borrado"},
};

class Corrida : public PruebaSincro {
  protected:
    // Lo que la corrida pide para una tabla con los valores de DatosDelUsuario.
    static QByteArray Bajada(int i) {
        return QByteArray("GET /sync_cd/sync.server.php?version=1&mode=3&table=") +
               kCampos[i].tabla + "&fec_ult_act=2024-01-02%2003:04:05&fields=" + kCampos[i].campos +
               "&username=A%26B%2BC&tipo_login=2&codigo_vendedor=v%201%23";
    }
    static QByteArray Subida(int i) {
        return QByteArray("POST /sync_cd/sync.server.php?version=1&mode=2&table=") +
               kCampos[i].tabla +
               "&fec_ult_act=2024-01-02%2003:04:05&username=A%26B%2BC&tipo_login=2";
    }

    void DatosDelUsuario() {
        EscribirIni(ArchivoGeneralIni(), QStringLiteral("general"), QStringLiteral("last_sincro"),
                    QStringLiteral("2024-01-02 03:04:05"));
        GuardarTipoLogin(true);
        modulo.CodigoCliente = QStringLiteral("A&B+C");
        modulo.CodigoLogueado = QStringLiteral("v 1#");
        modulo.FechaServidor = QDate(2024, 2, 29);
    }

    void DocumentosCambiados() {
        Sql(QStringLiteral(
            "insert into cd_pedidos (pedido, borrado, dirty) values (1, 'N', 'S');"
            "insert into cd_detalle_pedidos (detalle_pedido, pedido, borrado, dirty) "
            "values (11, 1, 'N', 'S');"));
    }

    // Lo que dejó en Temp una corrida anterior que se cortó (una bajada de solo
    // lectura, un archivo a subir y el temporal de una escritura), junto a archivos
    // del usuario, algunos con nombres parecidos.
    void TemporalViejo() {
        for (const QString& nombre : kPropiosViejos + kDelUsuario) Escribir(nombre, "x");
        QFile(carpeta.Ruta(kPropiosViejos[0])).setPermissions(QFile::ReadOwner);
    }
    const QStringList kPropiosViejos = {QStringLiteral("Temp/productos.gz"),
                                        QStringLiteral("Temp/cd_pedidosup"),
                                        QStringLiteral("Temp/.clientes.tarvinex-temporal.Ab12Cd")};
    const QStringList kDelUsuario = {
        QStringLiteral("Temp/tesis.odt"),        QStringLiteral("Temp/productos.gz.bak"),
        QStringLiteral("Temp/productos.txt"),    QStringLiteral("Temp/.productos.gz.Ab12Cd"),
        QStringLiteral("Temp/sub/productos.gz"), QStringLiteral("Temp/sub/viejo")};

    QStringList Rutas(const QStringList& nombres) const {
        QStringList rutas;
        for (const QString& nombre : nombres) rutas.append(carpeta.Ruta(nombre));
        rutas.sort();
        return rutas;
    }

    bool Correr(TipoSincro tipo) {
        motor.Preparar(tipo);
        return motor.Correr();
    }

    void TerminoLibreYSinTemporales() {
        EXPECT_TRUE(motor.Libre);
        EXPECT_EQ(informe.ocupaciones, (QList<bool>{true, false}));
        // Solo quedan los del usuario.
        QStringList quedan = ArchivosTemporales();
        quedan.sort();
        EXPECT_EQ(quedan, Rutas(kDelUsuario));
        EXPECT_EQ(Leer(QStringLiteral("Temp/tesis.odt")), "x");
    }
};

// Las entradas guardan la letra de su transferencia, y la letra leída vuelve a ella;
// la regla es literal: solo "B" y "S" exactas no suben o no bajan.
TEST_F(Corrida, LasEntradasLlevanLaLetraDeSuTransferencia) {
    modulo.CodigoCliente = QStringLiteral("C 1");
    motor.Preparar(TipoSincro::Silenciosa);
    EXPECT_EQ(motor.Tablas, QStringList{QStringLiteral("cd_consultas;S;Consultas")});
    motor.Preparar(TipoSincro::EnvioPedidos);
    EXPECT_EQ(motor.Tablas, (QStringList{QStringLiteral("productos;B;Productos"),
                                         QStringLiteral("clientes;B;Clientes"),
                                         QStringLiteral("clientes_cc;B;Clientes CC"),
                                         QStringLiteral("descuentos;B;Descuentos"),
                                         QStringLiteral("descuentos_acumulados;B;Descuentos "
                                                        "Adicionales"),
                                         QStringLiteral("cd_pedidos;R;Pedidos"),
                                         QStringLiteral("cd_detalle_pedidos;R;Detalle Pedidos")}));

    const std::pair<const char*, TransferenciaTabla> casos[] = {
        {"B", TransferenciaTabla::SoloBajada},    {"S", TransferenciaTabla::SoloSubida},
        {"R", TransferenciaTabla::SubidaYBajada}, {"b", TransferenciaTabla::SubidaYBajada},
        {"s", TransferenciaTabla::SubidaYBajada}, {"BS", TransferenciaTabla::SubidaYBajada},
        {"", TransferenciaTabla::SubidaYBajada},
    };
    for (const auto& [letra, transferencia] : casos)
        EXPECT_EQ(TransferenciaDeLetra(QString::fromLatin1(letra)), transferencia) << letra;
}

TEST_F(Corrida, Tipo1SinClienteSoloPideElInicio) {
    TemporalViejo();
    EXPECT_TRUE(Correr(TipoSincro::Silenciosa));
    EXPECT_EQ(servidor.Objetivos(), QList<QByteArray>{kInicio});
    EXPECT_TRUE(sucesos.Cajas().isEmpty());
    EXPECT_EQ(Ini(QStringLiteral("last_sincro")), QStringLiteral("(ausente)"));
    TerminoLibreYSinTemporales();
}

TEST_F(Corrida, Tipo1ConClienteSubeLasBusquedasYNadaMas) {
    modulo.CodigoCliente = QStringLiteral("C 1");
    Escribir(QStringLiteral("search.db"), "\"juan\",\"2024-03-05 10:00:00\",\"\",\"x\"|\r\n");
    EXPECT_TRUE(Correr(TipoSincro::Silenciosa));
    EXPECT_EQ(servidor.Objetivos(),
              (QList<QByteArray>{kInicio,
                                 "POST /sync_cd/sync.server.php?version=1&mode=2&table="
                                 "cd_consultas&fec_ult_act=&username=C%201&tipo_login=1"}));
    EXPECT_FALSE(QFileInfo::exists(carpeta.Ruta(QStringLiteral("search.db"))));
    EXPECT_TRUE(sucesos.Cajas().isEmpty());
    EXPECT_EQ(Ini(QStringLiteral("last_sincro")), QStringLiteral("(ausente)"));
    EXPECT_EQ(sucesos.Registro(), (QStringList{QStringLiteral("Procesando la tabla Consultas."),
                                               QStringLiteral("Subiendo información...")}));
}

TEST_F(Corrida, Tipo3PideCadaTablaEnOrdenConLosValoresCodificados) {
    DatosDelUsuario();
    DocumentosCambiados();
    TemporalViejo();
    servidor.Inicio(Respuesta::Texto("OK|2024-03-05 10:20:30\r\n"));

    EXPECT_TRUE(Correr(TipoSincro::EnvioPedidos));
    EXPECT_EQ(servidor.Objetivos(),
              (QList<QByteArray>{kInicio, Bajada(0), Bajada(1), Bajada(2), Bajada(3), Bajada(4),
                                 Subida(5), Bajada(5), Subida(6), Bajada(6)}));
    EXPECT_EQ(Ini(QStringLiteral("last_sincro")), QStringLiteral("2024-03-05 10:20:30"));
    EXPECT_EQ(Ini(QStringLiteral("dia")) + QStringLiteral("/") + Ini(QStringLiteral("mes")) +
                  QStringLiteral("/") + Ini(QStringLiteral("anio")),
              QStringLiteral("29/2/2024"));
    EXPECT_EQ(sucesos.Cajas(), QStringList{QStringLiteral("El proceso ha finalizado.")});
    EXPECT_EQ(Filas(QStringLiteral("select fec_ult_act, dirty from cd_pedidos")),
              QStringList{QStringLiteral("2024-03-05 10:20:30|N")});
    EXPECT_EQ(informe.tablas.mid(1, 7),
              (QStringList{QStringLiteral("Procesando la tabla Productos."),
                           QStringLiteral("Procesando la tabla Clientes."),
                           QStringLiteral("Procesando la tabla Clientes CC."),
                           QStringLiteral("Procesando la tabla Descuentos."),
                           QStringLiteral("Procesando la tabla Descuentos Adicionales."),
                           QStringLiteral("Procesando la tabla Pedidos."),
                           QStringLiteral("Procesando la tabla Detalle Pedidos.")}));
    TerminoLibreYSinTemporales();
}

TEST_F(Corrida, Tipo2SoloBajaLasTablasDelCatalogo) {
    DatosDelUsuario();
    DocumentosCambiados();
    EXPECT_TRUE(Correr(TipoSincro::Descarga));
    EXPECT_EQ(servidor.Objetivos(),
              (QList<QByteArray>{kInicio, Bajada(0), Bajada(1), Bajada(2), Bajada(3), Bajada(4)}));
    EXPECT_EQ(Filas(QStringLiteral("select dirty from cd_pedidos")),
              QStringList{QStringLiteral("S")});
    EXPECT_EQ(Ini(QStringLiteral("last_sincro")), QStringLiteral("2024-03-05 10:20:30"));
}

TEST_F(Corrida, UnaBajadaFallidaDetieneLaCorridaAntesDeLosDocumentos) {
    DatosDelUsuario();
    DocumentosCambiados();
    TemporalViejo();
    servidor.Bajada(QStringLiteral("productos"), Respuesta::Texto("<html>ca\xED"
                                                                  "do</html>"));

    EXPECT_FALSE(Correr(TipoSincro::EnvioPedidos));
    EXPECT_EQ(servidor.Objetivos(), (QList<QByteArray>{kInicio, Bajada(0)}));
    EXPECT_EQ(Filas(QStringLiteral(
                  "select dirty from cd_pedidos union all select dirty from cd_detalle_pedidos")),
              (QStringList{QStringLiteral("S"), QStringLiteral("S")}));
    EXPECT_EQ(Ini(QStringLiteral("last_sincro")), QStringLiteral("2024-01-02 03:04:05"));
    EXPECT_EQ(Ini(QStringLiteral("dia")), QStringLiteral("(ausente)"));
    EXPECT_EQ(sucesos.Cajas(),
              QStringList{QStringLiteral("No se pudo obtener los datos a actualizar por la "
                                         "siguiente causa:\ncaído")});
    TerminoLibreYSinTemporales();

    // "Enviar" repite la corrida entera desde el inicio.
    servidor.Bajada(QStringLiteral("productos"), Respuesta::Texto(""));
    EXPECT_TRUE(motor.Correr());
    EXPECT_EQ(servidor.Objetivos().count(kInicio), 2);
    EXPECT_EQ(Filas(QStringLiteral("select dirty from cd_pedidos")),
              QStringList{QStringLiteral("N")});
}

// Una tabla contestada solo con avisos de PHP no es una tabla sin cambios: la corrida
// falla sin guardar su fecha ni la de la lista, y los documentos esperan. Al lado, la
// contestada vacía de por sí (sin cambios) termina y guarda las dos.
TEST_F(Corrida, UnaBajadaDeSoloAvisosFallaSinGuardarLaFecha) {
    const QByteArray aviso =
        "<br />\n<b>Warning</b>:  mysqli_connect(): (HY000/2002): Connection refused in "
        "<b>/var/www/sync_cd/conexion.php</b> on line <b>12</b><br />\n";
    const struct {
        const char* caso;
        QByteArray cuerpo;
        bool exito;
    } casos[] = {
        {"solo un aviso", aviso, false},
        {"vacía", "", true},
        {"un aviso y nada comprimido", aviso + Comprimir(""), true},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        QFile::remove(carpeta.Ruta(QStringLiteral("Config/General.ini")));
        Sql(QStringLiteral("delete from cd_pedidos; delete from cd_detalle_pedidos"));
        DatosDelUsuario();
        DocumentosCambiados();
        sucesos.Limpiar();
        servidor.Bajada(QStringLiteral("productos"), Respuesta::Texto(caso.cuerpo));

        EXPECT_EQ(Correr(TipoSincro::EnvioPedidos), caso.exito);
        if (caso.exito) {
            EXPECT_EQ(Ini(QStringLiteral("last_sincro")), QStringLiteral("2024-03-05 10:20:30"));
            EXPECT_EQ(Ini(QStringLiteral("dia")), QStringLiteral("29"));
            continue;
        }
        EXPECT_EQ(servidor.Objetivos().last(), Bajada(0));
        EXPECT_EQ(Ini(QStringLiteral("last_sincro")), QStringLiteral("2024-01-02 03:04:05"));
        EXPECT_EQ(Ini(QStringLiteral("dia")), QStringLiteral("(ausente)"));
        EXPECT_EQ(Filas(QStringLiteral("select distinct dirty from cd_pedidos")),
                  QStringList{QStringLiteral("S")});
        EXPECT_EQ(sucesos.Cajas(),
                  QStringList{QStringLiteral("No se pudo obtener los datos a actualizar por la "
                                             "siguiente causa:\nEl servidor respondió solo con "
                                             "avisos de PHP (anotados en Errores.log).")});
        EXPECT_TRUE(Errores().contains(
            QStringLiteral(" - El servidor respondió solo con avisos de PHP: Warning: "
                           "mysqli_connect(): (HY000/2002): Connection refused in "
                           "/var/www/sync_cd/conexion.php on line 12\r\n")))
            << Errores().toStdString();
    }
}

// Una bajada contestada con una redirección sin destino no trajo la tabla: no es una
// tabla sin cambios. La corrida falla sin guardar la fecha, que de otro modo saltaría
// los cambios de esa tabla en la próxima corrida.
TEST_F(Corrida, UnaBajadaRedirigidaSinDestinoNoGuardaLaFecha) {
    DatosDelUsuario();
    DocumentosCambiados();
    servidor.Bajada(QStringLiteral("productos"), Respuesta::Texto("", 302));

    EXPECT_FALSE(Correr(TipoSincro::EnvioPedidos));

    EXPECT_EQ(Ini(QStringLiteral("last_sincro")), QStringLiteral("2024-01-02 03:04:05"));
    EXPECT_EQ(Filas(QStringLiteral("select distinct dirty from cd_pedidos")),
              QStringList{QStringLiteral("S")});
}

TEST_F(Corrida, UnaSubidaRechazadaDejaLosDocumentosYLaFecha) {
    DatosDelUsuario();
    DocumentosCambiados();
    TemporalViejo();
    servidor.Subida(QStringLiteral("cd_pedidos"), Respuesta::Texto("ERROR: clave duplicada"));
    EXPECT_FALSE(Correr(TipoSincro::EnvioPedidos));
    EXPECT_EQ(servidor.Objetivos().mid(5),
              (QList<QByteArray>{Bajada(4), Subida(5)}));  // ni la bajada ni las líneas
    EXPECT_EQ(Filas(QStringLiteral("select fec_ult_act, dirty from cd_pedidos")),
              QStringList{QStringLiteral("2024-03-05 10:20:30|S")});
    EXPECT_EQ(Ini(QStringLiteral("last_sincro")), QStringLiteral("2024-01-02 03:04:05"));
    EXPECT_EQ(Ini(QStringLiteral("dia")), QStringLiteral("(ausente)"));
    EXPECT_TRUE(Errores().contains(QStringLiteral(" - ERROR: clave duplicada")));
    TerminoLibreYSinTemporales();
}

// Otra conexión cambia un pedido y borra otro mientras el servidor retiene la
// respuesta de la subida: la bajada de la misma corrida trae la copia del servidor
// de los dos, pero no pisa ninguno; siguen esperando subirse y van en la próxima.
TEST_F(Corrida, LoCambiadoMientrasSubeNoLoPisaLaBajada) {
    DatosDelUsuario();
    Sql(QStringLiteral(
        "insert into cd_pedidos (pedido, usuario_cd, comentarios, borrado, dirty) values "
        "(1, 'A', 'uno', 'N', 'S'), (2, 'A', 'dos', 'N', 'S'), (3, 'A', 'tres', 'N', 'S');"));
    bool cambiado = false;
    servidor.AlSubir([&] {
        if (std::exchange(cambiado, true)) return;
        try {
            BaseDatos otra;
            otra.Abrir(modulo.zcBase.Archivo());
            otra.Ejecutar(QStringLiteral(
                "update cd_pedidos set comentarios='dos cambiado', dirty='S' where pedido=2;"
                "update cd_pedidos set borrado='S', dirty='S' where pedido=3;"));
        } catch (const ErrorAplicacion& error) {
            ADD_FAILURE() << error.Mensaje().toStdString();
        }
    });
    const auto pedido = [](const QByteArray& numero) {
        QByteArrayList campos(QByteArray(kCampos[5].campos).split(','));
        QByteArrayList valores;
        for (const QByteArray& campo : campos)
            valores.append(campo == "pedido"        ? numero
                           : campo == "usuario_cd"  ? QByteArray("A")
                           : campo == "comentarios" ? "servidor " + numero
                           : campo == "borrado"     ? QByteArray("N")
                                                    : QByteArray());
        return valores.join(',') + "\r\n";
    };
    servidor.Bajada(QStringLiteral("cd_pedidos"),
                    Respuesta::Texto(Comprimir(pedido("1") + pedido("2") + pedido("3"))));

    ASSERT_TRUE(Correr(TipoSincro::EnvioPedidos)) << sucesos.Registro().join(u'\n').toStdString();
    const QString consulta = QStringLiteral(
        "select pedido, comentarios, borrado, dirty from cd_pedidos order by pedido");
    EXPECT_EQ(Filas(consulta),
              (QStringList{QStringLiteral("1|servidor 1|N|N"), QStringLiteral("2|dos cambiado|N|S"),
                           QStringLiteral("3|tres|S|S")}));

    // La próxima corrida sube justo esos dos, con lo local.
    servidor.Bajada(QStringLiteral("cd_pedidos"), Respuesta::Texto(""));
    ASSERT_TRUE(Correr(TipoSincro::EnvioPedidos));
    QByteArray subido;
    for (const auto& peticion : servidor.Peticiones())
        if (peticion.metodo == "POST" && peticion.objetivo.contains("table=cd_pedidos&"))
            subido = Descomprimir(peticion.partes.at(0).contenido);
    EXPECT_EQ(subido.count("|\r\n"), 2) << subido.toStdString();
    EXPECT_TRUE(subido.contains("\"dos cambiado\"")) << subido.toStdString();
    EXPECT_TRUE(subido.startsWith("3,") || subido.contains("\n3,")) << subido.toStdString();
    EXPECT_EQ(Filas(QStringLiteral("select pedido, dirty from cd_pedidos order by pedido")),
              (QStringList{QStringLiteral("1|N"), QStringLiteral("2|N")}));
}

TEST_F(Corrida, RespuestasDelInicio) {
    const struct {
        const char* respuesta;
        int estado;
        bool exito;
        QString sello;  // o la causa del fallo
    } casos[] = {
        {"OK|2024-03-05 10:20:30", 200, true, QStringLiteral("2024-03-05 10:20:30")},
        {"x|2024-03-05|OK", 200, true, QStringLiteral("2024-03-05")},
        {"\xEF\xBB\xBFOK|2024-03-05 10:20:30", 200, true, QStringLiteral("2024-03-05 10:20:30")},
        {"OK|2024-03-05 10:20 \n\n", 200, true, QStringLiteral("2024-03-05 10:20")},
        {"\n\nOK|2026-12-12 16:08:27", 200, true, QStringLiteral("2026-12-12 16:08:27")},
        {"\r\n\xEF\xBB\xBF\r\n\tOK|2026-12-12\r\n", 200, true, QStringLiteral("2026-12-12")},
        {"<br />\n<b>Warning</b>:  w in <b>/a.php</b> on line <b>9</b><br />\n\nOK|2026-12-13", 200,
         true, QStringLiteral("2026-12-13")},
        {"||OK||2026-12-12 20:16:00\r\n", 200, true, QStringLiteral("2026-12-12 20:16:00")},
        // Un sello que no es una fecha y hora no se guarda.
        {"OK|2026-12-1", 200, false,
         QStringLiteral("la fecha de inicio \"2026-12-1\" no es una fecha y hora válida")},
        {"OK|12/12/2026 20:16:00", 200, false,
         QStringLiteral(
             "la fecha de inicio \"12/12/2026 20:16:00\" no es una fecha y hora válida")},
        {"OK|2026-02-30 10:00:00", 200, false,
         QStringLiteral(
             "la fecha de inicio \"2026-02-30 10:00:00\" no es una fecha y hora válida")},
        {"x|OK|2026-12-12", 200, false,
         QStringLiteral("la fecha de inicio \"OK\" no es una fecha y hora válida")},
        {"\xEF\xBB\xBFOK\r\n", 200, false,
         QStringLiteral("la fecha de inicio \"\" no es una fecha y hora válida")},
        {"<br />\n<b>Warning</b>:  w in <b>/a.php</b> on line <b>9</b><br />\n", 200, false,
         QStringLiteral("El servidor respondió solo con avisos de PHP (anotados en Errores.log).")},
        {"ok|2024", 200, false, QStringLiteral("ok|2024")},
        {"\xEF\xBB\xBFok\r\n", 200, false, QStringLiteral("ok")},
        {"OK.\n", 200, false, QStringLiteral("OK.")},
        {"OKAY|2024\r\n", 200, false, QStringLiteral("OKAY|2024")},
        {"\xEF\xBB\xBF\xEF\xBB\xBFOK|s", 200, false, QStringLiteral("\u00EF\u00BB\u00BFOK|s")},
        {"OK|2024", 503, false,
         QStringLiteral("El servidor respondió con un error (503). Vuelva a intentarlo más tarde "
                        "y, si vuelve a fallar, avise a soporte técnico.")},
        {"\x1F\x8B\x08resto", 200, false,
         QStringLiteral("El servidor respondió con datos que no son texto (8 bytes)")},
        {"<html><body><h1>Error 500</h1></body></html>", 200, false, QStringLiteral("Error 500")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.respuesta);
        sucesos.Limpiar();
        QFile::remove(carpeta.Ruta(QStringLiteral("Errores.log")));
        servidor.Inicio(Respuesta::Texto(caso.respuesta, caso.estado));
        EXPECT_EQ(Correr(TipoSincro::Descarga), caso.exito);
        if (caso.exito) {
            EXPECT_EQ(motor.FechaInicio, caso.sello);
            // Solo el aviso de PHP deja algo en el registro de errores.
            EXPECT_EQ(Errores().contains(QStringLiteral(" - Avisos de PHP antes de la respuesta "
                                                        "del servidor: Warning: w in /a.php on "
                                                        "line 9")),
                      QByteArray(caso.respuesta).startsWith("<br"));
            EXPECT_EQ(Ini(QStringLiteral("last_sincro")), caso.sello);
            continue;
        }
        const QString texto =
            QStringLiteral("No se puede comenzar la sincronización: ") + caso.sello;
        EXPECT_EQ(sucesos.Cajas(), QStringList{texto});
        EXPECT_EQ(sucesos.Orden(texto),
                  (QStringList{QStringLiteral("registro+E"), QStringLiteral("caja+E")}));
        EXPECT_TRUE(Errores().contains(QStringLiteral(" - ") + texto));
        // El del último inicio aceptado; la corrida no pidió nada más.
        EXPECT_EQ(Ini(QStringLiteral("last_sincro")), QStringLiteral("2026-12-12 20:16:00"));
        EXPECT_EQ(motor.FechaInicio, QStringLiteral("2026-12-12 20:16:00"));
        EXPECT_EQ(servidor.Objetivos().last(), kInicio);
    }
}

// Lo que falla fuera de los pasos que informan por sí mismos también termina la
// corrida con su causa en el registro de la ventana, en un cuadro y en "Errores.log".
TEST_F(Corrida, LosErroresFueraDeLosPasosTerminanConSuCausa) {
    const QString detenida =
        QStringLiteral("La sincronización se detuvo por la siguiente causa:\n");
    const QString sinMarcar = QStringLiteral(
        "El servidor recibió los datos, pero no se pudieron marcar como enviados (se enviarán de "
        "nuevo en la próxima sincronización) por la siguiente causa:\n");
    const QString sinFecha = QStringLiteral(
        "Los datos se actualizaron, pero no se pudo guardar la fecha de la sincronización por la "
        "siguiente causa:\n");
    const auto pendiente = [&] {
        Sql(QStringLiteral(
            "insert into cd_pedidos (pedido, borrado, dirty) values (1, 'S', 'S');"));
    };
    const struct {
        const char* caso;
        std::function<void()> preparar;
        std::function<void()> alSubir;  // mientras el servidor retiene la respuesta
        rlim_t limiteArchivos;          // 0: sin límite
        QString caja;
        QString error;
        QStringList pedidos;  // lo que queda en cd_pedidos
    } casos[] = {
        {"consulta de columnas",
         [&] { Sql(QStringLiteral("DROP TABLE descuentos")); },
         {},
         0,
         detenida,
         QStringLiteral("no such table: descuentos"),
         {}},
        {"limpieza tras subir",
         [&] {
             pendiente();
             Sql(
                 QStringLiteral("CREATE TRIGGER sin_borrar BEFORE DELETE ON cd_pedidos "
                                "BEGIN SELECT RAISE(ABORT, 'no se puede borrar'); END;"));
         },
         {},
         0,
         sinMarcar,
         QStringLiteral("no se puede borrar"),
         {QStringLiteral("S")}},  // la marca de limpias se deshace con la purga fallida
        {"base de solo lectura tras aceptar",
         pendiente,
         [&] {
             BaseDatos otra;
             otra.Abrir(modulo.zcBase.Archivo());
             otra.Ejecutar(QStringLiteral(
                 "CREATE TRIGGER solo_lectura BEFORE UPDATE ON cd_pedidos "
                 "BEGIN SELECT RAISE(ABORT, 'attempt to write a readonly database'); END;"));
         },
         0,
         sinMarcar,
         QStringLiteral("attempt to write a readonly database"),
         {QStringLiteral("S")}},
        {"General.ini es una carpeta",
         [&] {
             QFile::remove(ArchivoGeneralIni());
             QDir().mkpath(ArchivoGeneralIni());
         },
         {},
         0,
         sinFecha,
         QStringLiteral("General.ini"),
         {}},
        // General.ini más grande que lo que cabe en el disco; "Errores.log" sí cabe.
        {"disco lleno para General.ini",
         [&] {
             EscribirIni(ArchivoGeneralIni(), QStringLiteral("general"), QStringLiteral("relleno"),
                         QString(8000, u'x'));
         },
         {},
         4096,
         sinFecha,
         FraseDeCausa(CausaDeErrno(EFBIG)),
         {}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        modulo.zcBase.Abrir(carpeta.CrearBaseDatos());
        QFile::remove(ArchivoGeneralIni());
        QDir(ArchivoGeneralIni()).removeRecursively();
        caso.preparar();
        servidor.AlSubir([&] {
            try {
                if (caso.alSubir) caso.alSubir();
            } catch (const ErrorAplicacion& error) {
                ADD_FAILURE() << error.Mensaje().toStdString();
            }
        });
        sucesos.Limpiar();
        informe.ocupaciones.clear();
        QFile::remove(carpeta.Ruta(QStringLiteral("Errores.log")));
        TemporalViejo();

        {
            std::optional<LimiteTamanioArchivo> limite;
            if (caso.limiteArchivos > 0) limite.emplace(caso.limiteArchivos);
            EXPECT_FALSE(Correr(TipoSincro::EnvioPedidos));
        }
        ASSERT_EQ(sucesos.Cajas().size(), 1) << sucesos.Cajas().join(u'\n').toStdString();
        EXPECT_TRUE(sucesos.Cajas()[0].startsWith(caso.caja)) << sucesos.Cajas()[0].toStdString();
        EXPECT_TRUE(sucesos.Cajas()[0].contains(caso.error)) << sucesos.Cajas()[0].toStdString();
        EXPECT_TRUE(sucesos.Registro().last().contains(caso.error))
            << sucesos.Registro().join(u'\n').toStdString();
        EXPECT_EQ(sucesos.Orden(caso.error),
                  (QStringList{QStringLiteral("registro+E"), QStringLiteral("caja+E")}));
        EXPECT_TRUE(Errores().contains(caso.error)) << Errores().toStdString();
        TerminoLibreYSinTemporales();
        EXPECT_EQ(Filas(QStringLiteral("select dirty from cd_pedidos")), caso.pedidos);
    }
}

// Otra corrida en la misma carpeta (otro proceso con el bloqueo tomado): tras una
// espera corta la corrida falla con su mensaje y no toca nada, ni "Temp/".
TEST_F(Corrida, ConOtraCorridaEnCursoFallaSinTocarNada) {
    QLockFile otra(MotorSincro::ArchivoBloqueo());
    ASSERT_TRUE(otra.tryLock(0));
    motor.EsperaBloqueo = std::chrono::milliseconds(300);
    const QByteArray busquedas = "\"juan\",\"2024-03-05 10:00:00\",\"\",\"x\"|\r\n";
    for (const TipoSincro tipo : {TipoSincro::EnvioPedidos, TipoSincro::Silenciosa}) {
        SCOPED_TRACE(int(tipo));
        DatosDelUsuario();
        DocumentosCambiados();
        Escribir(QStringLiteral("search.db"), busquedas);
        TemporalViejo();
        sucesos.Limpiar();
        informe.ocupaciones.clear();
        QFile::remove(carpeta.Ruta(QStringLiteral("Errores.log")));

        EXPECT_FALSE(Correr(tipo));
        EXPECT_TRUE(servidor.Objetivos().isEmpty());
        for (const QString& nombre : kPropiosViejos + kDelUsuario)
            EXPECT_TRUE(QFileInfo::exists(carpeta.Ruta(nombre))) << nombre.toStdString();
        EXPECT_EQ(Leer(QStringLiteral("search.db")), busquedas);
        EXPECT_EQ(Filas(QStringLiteral("select dirty from cd_pedidos")),
                  QStringList{QStringLiteral("S")});
        EXPECT_EQ(Ini(QStringLiteral("last_sincro")), QStringLiteral("2024-01-02 03:04:05"));
        EXPECT_EQ(Ini(QStringLiteral("dia")), QStringLiteral("(ausente)"));
        EXPECT_EQ(sucesos.Registro(), QStringList{kOtraEnCurso});
        EXPECT_EQ(sucesos.Cajas(),
                  tipo == TipoSincro::Silenciosa ? QStringList{} : QStringList{kOtraEnCurso});
        EXPECT_TRUE(Errores().contains(QStringLiteral(" - ") + kOtraEnCurso))
            << Errores().toStdString();
        EXPECT_TRUE(motor.Libre);
        EXPECT_EQ(informe.ocupaciones, (QList<bool>{true, false}));
        Sql(QStringLiteral("delete from cd_pedidos; delete from cd_detalle_pedidos;"));
        for (const QString& archivo : ArchivosTemporales()) QFile::remove(archivo);
    }

    // Cuando la otra termina, la corrida sigue su curso y deja la carpeta libre.
    otra.unlock();
    DocumentosCambiados();
    EXPECT_TRUE(Correr(TipoSincro::EnvioPedidos));
    EXPECT_EQ(Filas(QStringLiteral("select dirty from cd_pedidos")),
              QStringList{QStringLiteral("N")});
    EXPECT_FALSE(QFileInfo::exists(MotorSincro::ArchivoBloqueo()));
}

// Un Temp que es un enlace a otra carpeta no se usa: la corrida falla antes de pedir
// nada y no borra ni escribe nada allí, tampoco un archivo con el nombre de uno de
// la corrida. Una carpeta Temp común con los mismos archivos pierde solo ese.
TEST_F(Corrida, UnTempEnlazadoNoSeVaciaNiSeUsa) {
    DatosDelUsuario();
    DocumentosCambiados();
    QTemporaryDir documentos;
    ASSERT_TRUE(documentos.isValid());
    const QStringList suyos = {QStringLiteral("tesis.odt"), QStringLiteral("sub/foto.jpg"),
                               QStringLiteral("productos.gz")};
    for (const QString& nombre : suyos) {
        QDir().mkpath(QFileInfo(documentos.filePath(nombre)).absolutePath());
        QFile archivo(documentos.filePath(nombre));
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
        archivo.write("del usuario");
    }
    ASSERT_TRUE(QFile::link(documentos.path(), carpeta.Ruta(QStringLiteral("Temp"))));

    EXPECT_FALSE(Correr(TipoSincro::EnvioPedidos));

    EXPECT_TRUE(servidor.Objetivos().isEmpty());
    const QString causa = QStringLiteral("No se puede usar la carpeta temporal ") +
                          MotorSincro::CarpetaTemporal() +
                          QStringLiteral(" porque es un enlace a otra carpeta.");
    ASSERT_EQ(sucesos.Cajas().size(), 1);
    EXPECT_TRUE(sucesos.Cajas()[0].endsWith(causa)) << sucesos.Cajas()[0].toStdString();
    for (const QString& nombre : suyos) {
        QFile archivo(documentos.filePath(nombre));
        ASSERT_TRUE(archivo.open(QIODevice::ReadOnly)) << nombre.toStdString();
        EXPECT_EQ(archivo.readAll(), "del usuario") << nombre.toStdString();
    }
    EXPECT_EQ(QDir(documentos.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                  .size(),
              3);
    EXPECT_TRUE(motor.Libre);
    EXPECT_EQ(Filas(QStringLiteral("select dirty from cd_pedidos")),
              QStringList{QStringLiteral("S")});

    // La misma carpeta como Temp común: la corrida anda y deja los del usuario.
    ASSERT_TRUE(QFile::remove(carpeta.Ruta(QStringLiteral("Temp"))));
    ASSERT_TRUE(QDir().rename(documentos.path(), carpeta.Ruta(QStringLiteral("Temp"))));
    EXPECT_TRUE(motor.Correr());
    QStringList quedan = ArchivosTemporales();
    quedan.sort();
    EXPECT_EQ(quedan,
              Rutas({QStringLiteral("Temp/sub/foto.jpg"), QStringLiteral("Temp/tesis.odt")}));
}

// Un archivo del usuario fuera de Temp por cada nombre que la corrida escribe en Temp,
// para enlazarlos desde ahí y ver después que la corrida no los tocó.
class ArchivosDelUsuario {
  public:
    ArchivosDelUsuario() {
        EXPECT_TRUE(carpeta_.isValid());
        for (const QString& nombre : kNombres) {
            QFile archivo(De(nombre));
            EXPECT_TRUE(archivo.open(QIODevice::WriteOnly)) << nombre.toStdString();
            archivo.write("del usuario");
        }
    }
    // Un enlace en `temp` con cada nombre de la corrida, a su archivo del usuario.
    void EnlazarDesde(const QString& temp) const {
        for (const QString& nombre : kNombres) QFile::link(De(nombre), temp + nombre);
    }
    void ComprobarIntactos() const {
        for (const QString& nombre : kNombres) {
            QFile archivo(De(nombre));
            ASSERT_TRUE(archivo.open(QIODevice::ReadOnly)) << nombre.toStdString();
            EXPECT_EQ(archivo.readAll(), "del usuario") << nombre.toStdString();
        }
    }

  private:
    QString De(const QString& nombre) const {
        return carpeta_.filePath(nombre + QStringLiteral(".odt"));
    }

    inline static const QStringList kNombres = {
        QStringLiteral("productos.gz"), QStringLiteral("productos"), QStringLiteral("cd_pedidosup"),
        QStringLiteral("cd_pedidosup.gz")};
    QTemporaryDir carpeta_;
};

// Dentro de un Temp común, un archivo con el nombre de uno de la corrida que es un
// enlace a un archivo del usuario no se sigue: la limpieza borra el enlace (no lo que
// señala), así que la bajada, el archivo a subir y su comprimido no pueden escribir a
// través de él. Los archivos del usuario quedan como estaban.
TEST_F(Corrida, UnArchivoEnlazadoEnTempNoSeEscribeATravesDelEnlace) {
    DatosDelUsuario();
    DocumentosCambiados();
    const ArchivosDelUsuario delUsuario;
    QDir().mkpath(carpeta.Ruta(QStringLiteral("Temp")));
    delUsuario.EnlazarDesde(carpeta.Ruta(QStringLiteral("Temp/")));

    // Con el servidor de prueba la corrida baja, genera, comprime y sube: pase lo que
    // pase con ella, nada sale de Temp.
    Correr(TipoSincro::EnvioPedidos);

    delUsuario.ComprobarIntactos();
}

// El enlace que aparece en Temp después de la limpieza, antes de que la corrida escriba
// (otro programa del mismo usuario, un descuido), tampoco se sigue: la bajada, el
// archivo a subir y su comprimido no llegan a los archivos del usuario.
TEST_F(Corrida, UnEnlaceQueApareceEnTempDuranteLaCorridaNoSeSigue) {
    DatosDelUsuario();
    DocumentosCambiados();
    const ArchivosDelUsuario delUsuario;
    QStringList pasos;
    informe.alMostrarPaso = [&](const QString& paso) {
        pasos << paso;
        if (paso == QStringLiteral("Descargando información...") ||
            paso == QStringLiteral("Generando archivo..."))
            delUsuario.EnlazarDesde(carpeta.Ruta(QStringLiteral("Temp/")));
    };

    Correr(TipoSincro::EnvioPedidos);

    ASSERT_TRUE(pasos.contains(QStringLiteral("Descargando información...")));
    ASSERT_TRUE(pasos.contains(QStringLiteral("Generando archivo...")));
    delUsuario.ComprobarIntactos();
}

// Lo que en Temp lleva el nombre de un archivo de la corrida sin ser un archivo ni un
// enlace (una carpeta del usuario, una tubería con nombre) no se borra ni se vacía, y
// la corrida no queda esperando en la tubería: termina, con éxito o con su falla.
TEST_F(Corrida, UnaCarpetaOUnaTuberiaConElNombreDeUnArchivoPropioQuedan) {
    DatosDelUsuario();
    DocumentosCambiados();
    QDir().mkpath(carpeta.Ruta(QStringLiteral("Temp/productos.gz/fotos")));
    {
        QFile foto(carpeta.Ruta(QStringLiteral("Temp/productos.gz/fotos/foto.jpg")));
        ASSERT_TRUE(foto.open(QIODevice::WriteOnly));
        foto.write("del usuario");
    }
    ASSERT_EQ(
        ::mkfifo(QFile::encodeName(carpeta.Ruta(QStringLiteral("Temp/productos"))).constData(),
                 0600),
        0);

    Correr(TipoSincro::EnvioPedidos);

    QFile foto(carpeta.Ruta(QStringLiteral("Temp/productos.gz/fotos/foto.jpg")));
    ASSERT_TRUE(foto.open(QIODevice::ReadOnly));
    EXPECT_EQ(foto.readAll(), "del usuario");
    EXPECT_TRUE(motor.Libre);
}

// El bloqueo que dejó un proceso que terminó sin soltarlo no detiene a nadie.
TEST_F(Corrida, ElBloqueoDeUnProcesoTerminadoNoDetiene) {
    const pid_t hijo = fork();
    ASSERT_GE(hijo, 0) << std::strerror(errno);
    if (hijo == 0) {
        QLockFile bloqueo(MotorSincro::ArchivoBloqueo());
        _exit(bloqueo.tryLock(0) ? 0 : 1);  // sin soltarlo, como un proceso que se cae
    }
    int estado = 0;
    ASSERT_EQ(waitpid(hijo, &estado, 0), hijo);
    ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
    ASSERT_TRUE(QFileInfo::exists(MotorSincro::ArchivoBloqueo()));
    motor.EsperaBloqueo = std::chrono::milliseconds(300);
    DatosDelUsuario();
    DocumentosCambiados();

    EXPECT_TRUE(Correr(TipoSincro::EnvioPedidos));
    EXPECT_EQ(Filas(QStringLiteral("select dirty from cd_pedidos")),
              QStringList{QStringLiteral("N")});
    EXPECT_EQ(Ini(QStringLiteral("last_sincro")), QStringLiteral("2024-03-05 10:20:30"));
    EXPECT_FALSE(QFileInfo::exists(MotorSincro::ArchivoBloqueo()));
}

// Un archivo que la corrida escribió y ya no está es una falla, no "nada que
// subir": los documentos siguen pendientes.
TEST_F(Corrida, UnArchivoPropioQueFaltaHaceFallarLaCorrida) {
    DatosDelUsuario();
    DocumentosCambiados();
    informe.alMostrarPaso = [&](const QString& paso) {
        if (paso != QStringLiteral("Subiendo información...")) return;
        for (const QString& archivo : ArchivosTemporales()) QFile::remove(archivo);
    };

    EXPECT_FALSE(Correr(TipoSincro::EnvioPedidos));
    EXPECT_EQ(servidor.Objetivos().last(), Bajada(4));  // ningún envío
    EXPECT_EQ(Filas(QStringLiteral(
                  "select dirty from cd_pedidos union all select dirty from cd_detalle_pedidos")),
              (QStringList{QStringLiteral("S"), QStringLiteral("S")}));
    EXPECT_EQ(Ini(QStringLiteral("last_sincro")), QStringLiteral("2024-01-02 03:04:05"));
    EXPECT_EQ(sucesos.Cajas(),
              QStringList{
                  QStringLiteral("No se pudo subir el archivo al servidor por la siguiente causa:\n"
                                 "No se encontró el archivo ") +
                  MotorSincro::CarpetaTemporal() + QStringLiteral("cd_pedidosup")});
}

// Un fallo real de escritura del archivo a subir (ningún archivo puede crecer más
// de 1000 bytes, como un disco lleno): la corrida falla, no se envía nada y nada
// queda marcado como enviado.
TEST_F(Corrida, SiElArchivoASubirNoSePuedeEscribirNadaQuedaEnviado) {
    Sql(
        QStringLiteral("CREATE TABLE notas (id INTEGER, texto VARCHAR(200), borrado VARCHAR(1), "
                       "dirty VARCHAR(1))"));
    Sql(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30) "
        "INSERT INTO notas SELECT i, printf('%0100d', i), 'N', 'S' FROM n"));
    motor.Preparar(TipoSincro::EnvioPedidos);
    motor.Tablas = QStringList{QStringLiteral("notas;R;Notas")};
    bool exito = true;
    {
        LimiteTamanioArchivo limite(1000);
        exito = motor.Correr();
    }

    EXPECT_FALSE(exito);
    EXPECT_EQ(servidor.Objetivos(), QList<QByteArray>{kInicio});
    EXPECT_EQ(Filas(QStringLiteral("select count(*) from notas where dirty='S'")),
              QStringList{QStringLiteral("30")});
    ASSERT_EQ(sucesos.Cajas().size(), 1);
    EXPECT_EQ(sucesos.Cajas()[0],
              QStringLiteral("No se pudo generar el archivo a subir por la siguiente causa:\n"
                             "No se pudo escribir el archivo ") +
                  MotorSincro::CarpetaTemporal() +
                  QStringLiteral("notasup. Vuelva a intentarlo y, si vuelve a fallar, avise a "
                                 "soporte técnico."));
    EXPECT_TRUE(ArchivosTemporales().isEmpty());
}

// Si el archivo de bloqueo no se puede crear, el mensaje dice por qué y qué hacer.
TEST_F(Corrida, UnBloqueoQueNoSePuedeCrearDiceLaCausa) {
    const QString carpetaPrograma = DirectorioAplicacion();
    const QString falta = carpeta.Ruta(QStringLiteral("falta/"));
    FijarDirectorioAplicacion(falta);
    const bool exito = Correr(TipoSincro::EnvioPedidos);
    FijarDirectorioAplicacion(carpetaPrograma);
    EXPECT_FALSE(exito);
    EXPECT_TRUE(servidor.Objetivos().isEmpty());
    EXPECT_EQ(sucesos.Cajas(),
              QStringList{QStringLiteral("No se pudo crear el archivo ") + falta +
                          QStringLiteral("sincro.lock. No se encontró el archivo o el programa "
                                         "necesario: verifique que esté instalado y en su "
                                         "lugar, y vuelva a intentarlo.")});
}

// Con el disco lleno el archivo de bloqueo se crea pero no se puede escribir: el mensaje
// dice que el disco está lleno, aunque crear otro archivo vacío sí se pudiera.
TEST_F(Corrida, UnBloqueoEnUnDiscoLlenoDiceQueElDiscoEstaLleno) {
    DiscoLleno disco;
    if (!disco.Montado()) GTEST_SKIP() << disco.Motivo().toStdString();
    ASSERT_TRUE(disco.Llenar());
    const QString carpetaPrograma = DirectorioAplicacion();
    FijarDirectorioAplicacion(disco.Carpeta());
    const bool exito = Correr(TipoSincro::EnvioPedidos);
    FijarDirectorioAplicacion(carpetaPrograma);
    EXPECT_FALSE(exito);
    EXPECT_TRUE(servidor.Objetivos().isEmpty());
    EXPECT_EQ(sucesos.Cajas(),
              QStringList{QStringLiteral("No se pudo crear el archivo ") + disco.Carpeta() +
                          QStringLiteral("sincro.lock. El disco está lleno: libere espacio y "
                                         "vuelva a intentarlo.")});
    EXPECT_FALSE(QFileInfo::exists(disco.Carpeta() + QStringLiteral("sincro.lock")));
}

}  // namespace
