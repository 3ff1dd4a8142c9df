#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <cerrno>
#include <cstring>
#include <functional>

#include "core/funciones.h"
#include "core/generalIni.h"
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

    // Un archivo viejo de solo lectura en una subcarpeta de Temp.
    void TemporalViejo() {
        Escribir(QStringLiteral("Temp/sub/viejo"), "x");
        QFile(carpeta.Ruta(QStringLiteral("Temp/sub/viejo"))).setPermissions(QFile::ReadOwner);
    }

    bool Correr(int tipo) {
        motor.Preparar(tipo);
        return motor.Correr();
    }

    void TerminoLibreYSinTemporales() {
        EXPECT_TRUE(motor.Libre);
        EXPECT_EQ(informe.ocupaciones, (QList<bool>{true, false}));
        EXPECT_TRUE(ArchivosTemporales().isEmpty())
            << ArchivosTemporales().join(u' ').toStdString();
        EXPECT_TRUE(QFileInfo(carpeta.Ruta(QStringLiteral("Temp/sub"))).isDir());
    }
};

TEST_F(Corrida, Tipo1SinClienteSoloPideElInicio) {
    TemporalViejo();
    EXPECT_TRUE(Correr(1));
    EXPECT_EQ(servidor.Objetivos(), QList<QByteArray>{kInicio});
    EXPECT_TRUE(sucesos.Cajas().isEmpty());
    EXPECT_EQ(Ini(QStringLiteral("last_sincro")), QStringLiteral("(ausente)"));
    TerminoLibreYSinTemporales();
}

TEST_F(Corrida, Tipo1ConClienteSubeLasBusquedasYNadaMas) {
    modulo.CodigoCliente = QStringLiteral("C 1");
    Escribir(QStringLiteral("search.db"), "\"juan\",\"2024-03-05 10:00:00\",\"\",\"x\"|\r\n");
    EXPECT_TRUE(Correr(1));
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

    EXPECT_TRUE(Correr(3));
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
    EXPECT_TRUE(Correr(2));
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

    EXPECT_FALSE(Correr(3));
    EXPECT_EQ(servidor.Objetivos(), (QList<QByteArray>{kInicio, Bajada(0)}));
    EXPECT_EQ(Filas(QStringLiteral(
                  "select dirty from cd_pedidos union all select dirty from cd_detalle_pedidos")),
              (QStringList{QStringLiteral("S"), QStringLiteral("S")}));
    EXPECT_EQ(Ini(QStringLiteral("last_sincro")), QStringLiteral("2024-01-02 03:04:05"));
    EXPECT_EQ(Ini(QStringLiteral("dia")), QStringLiteral("(ausente)"));
    EXPECT_EQ(sucesos.Cajas(),
              QStringList{QStringLiteral("No se pudo obtener los datos a actualizar por la "
                                         "siguiente causa:\n<html>caído</html>")});
    TerminoLibreYSinTemporales();

    // "Enviar" repite la corrida entera desde el inicio.
    servidor.Bajada(QStringLiteral("productos"), Respuesta::Texto(""));
    EXPECT_TRUE(motor.Correr());
    EXPECT_EQ(servidor.Objetivos().count(kInicio), 2);
    EXPECT_EQ(Filas(QStringLiteral("select dirty from cd_pedidos")),
              QStringList{QStringLiteral("N")});
}

TEST_F(Corrida, UnaSubidaRechazadaDejaLosDocumentosYLaFecha) {
    DatosDelUsuario();
    DocumentosCambiados();
    TemporalViejo();
    servidor.Subida(QStringLiteral("cd_pedidos"), Respuesta::Texto("ERROR: clave duplicada"));
    EXPECT_FALSE(Correr(3));
    EXPECT_EQ(servidor.Objetivos().mid(5),
              (QList<QByteArray>{Bajada(4), Subida(5)}));  // ni la bajada ni las líneas
    EXPECT_EQ(Filas(QStringLiteral("select fec_ult_act, dirty from cd_pedidos")),
              QStringList{QStringLiteral("2024-03-05 10:20:30|S")});
    EXPECT_EQ(Ini(QStringLiteral("last_sincro")), QStringLiteral("2024-01-02 03:04:05"));
    EXPECT_EQ(Ini(QStringLiteral("dia")), QStringLiteral("(ausente)"));
    EXPECT_TRUE(Errores().contains(QStringLiteral(" - ERROR: clave duplicada")));
    TerminoLibreYSinTemporales();
}

TEST_F(Corrida, RespuestasDelInicio) {
    const struct {
        const char* respuesta;
        int estado;
        bool exito;
        QString sello;  // o la causa del fallo
    } casos[] = {
        {"OK|2024-03-05 10:20:30", 200, true, QStringLiteral("2024-03-05 10:20:30")},
        {"x|OK|sello", 200, true, QStringLiteral("OK")},
        {"\xEF\xBB\xBFOK|2024-03-05 10:20:30", 200, true, QStringLiteral("2024-03-05 10:20:30")},
        {"OK|t \n\n", 200, true, QStringLiteral("t")},
        {"\xEF\xBB\xBFOK\r\n", 200, true, QStringLiteral("")},
        {"||OK||s\r\n", 200, true, QStringLiteral("s")},
        {"ok|2024", 200, false, QStringLiteral("ok|2024")},
        {"\xEF\xBB\xBFok\r\n", 200, false, QStringLiteral("ok")},
        {"OK.\n", 200, false, QStringLiteral("OK.")},
        {"OKAY|2024\r\n", 200, false, QStringLiteral("OKAY|2024")},
        {"\xEF\xBB\xBF\xEF\xBB\xBFOK|s", 200, false, QStringLiteral("\u00EF\u00BB\u00BFOK|s")},
        {"OK|2024", 503, false, QStringLiteral("HTTP/1.1 503 Service Unavailable")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.respuesta);
        sucesos.Limpiar();
        QFile::remove(carpeta.Ruta(QStringLiteral("Errores.log")));
        servidor.Inicio(Respuesta::Texto(caso.respuesta, caso.estado));
        EXPECT_EQ(Correr(2), caso.exito);
        if (caso.exito) {
            EXPECT_EQ(motor.FechaInicio, caso.sello);
            continue;
        }
        const QString texto =
            QStringLiteral("No se puede comenzar la sincronización: ") + caso.sello;
        EXPECT_EQ(sucesos.Cajas(), QStringList{texto});
        EXPECT_EQ(sucesos.Orden(texto),
                  (QStringList{QStringLiteral("registro+E"), QStringLiteral("caja+E")}));
        EXPECT_TRUE(Errores().contains(QStringLiteral(" - ") + texto));
        EXPECT_EQ(Ini(QStringLiteral("last_sincro")),
                  QStringLiteral("s"));  // el del último inicio aceptado
    }
}

TEST_F(Corrida, LosErroresQueNingunPasoInformaTerminanSinCuadro) {
    const struct {
        const char* caso;
        std::function<void()> preparar;
        const char* error;
        QStringList pedidos;  // lo que queda en cd_pedidos
    } casos[] = {
        {"consulta de columnas",
         [&] { Sql(QStringLiteral("DROP TABLE descuentos")); },
         "no such table: descuentos",
         {}},
        {"limpieza tras subir",
         [&] {
             Sql(QStringLiteral(
                 "insert into cd_pedidos (pedido, borrado, dirty) values (1, 'S', 'S');"
                 "CREATE TRIGGER sin_borrar BEFORE DELETE ON cd_pedidos "
                 "BEGIN SELECT RAISE(ABORT, 'no se puede borrar'); END;"));
         },
         "no se puede borrar",
         {QStringLiteral("S")}},  // la marca de limpias se deshace con la purga fallida
        {"escritura de General.ini",
         [&] {
             QFile::remove(ArchivoGeneralIni());
             QDir().mkpath(ArchivoGeneralIni());
         },
         "General.ini",
         {}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        modulo.zcBase.Abrir(carpeta.CrearBaseDatos());
        caso.preparar();
        sucesos.Limpiar();
        informe.ocupaciones.clear();
        QFile::remove(carpeta.Ruta(QStringLiteral("Errores.log")));
        TemporalViejo();

        EXPECT_FALSE(Correr(3));
        EXPECT_TRUE(sucesos.Cajas().isEmpty()) << sucesos.Cajas().join(u'\n').toStdString();
        EXPECT_TRUE(Errores().contains(QString::fromUtf8(caso.error))) << Errores().toStdString();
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
    for (const int tipo : {3, 1}) {
        SCOPED_TRACE(tipo);
        DatosDelUsuario();
        DocumentosCambiados();
        Escribir(QStringLiteral("search.db"), busquedas);
        TemporalViejo();
        sucesos.Limpiar();
        informe.ocupaciones.clear();
        QFile::remove(carpeta.Ruta(QStringLiteral("Errores.log")));

        EXPECT_FALSE(Correr(tipo));
        EXPECT_TRUE(servidor.Objetivos().isEmpty());
        EXPECT_TRUE(QFileInfo::exists(carpeta.Ruta(QStringLiteral("Temp/sub/viejo"))));
        EXPECT_EQ(Leer(QStringLiteral("search.db")), busquedas);
        EXPECT_EQ(Filas(QStringLiteral("select dirty from cd_pedidos")),
                  QStringList{QStringLiteral("S")});
        EXPECT_EQ(Ini(QStringLiteral("last_sincro")), QStringLiteral("2024-01-02 03:04:05"));
        EXPECT_EQ(Ini(QStringLiteral("dia")), QStringLiteral("(ausente)"));
        EXPECT_EQ(sucesos.Registro(), QStringList{kOtraEnCurso});
        EXPECT_EQ(sucesos.Cajas(), tipo == 1 ? QStringList{} : QStringList{kOtraEnCurso});
        EXPECT_TRUE(Errores().contains(QStringLiteral(" - ") + kOtraEnCurso))
            << Errores().toStdString();
        EXPECT_TRUE(motor.Libre);
        EXPECT_EQ(informe.ocupaciones, (QList<bool>{true, false}));
        Sql(QStringLiteral("delete from cd_pedidos; delete from cd_detalle_pedidos;"));
        QFile(carpeta.Ruta(QStringLiteral("Temp/sub/viejo")))
            .setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(carpeta.Ruta(QStringLiteral("Temp/sub/viejo")));
    }

    // Cuando la otra termina, la corrida sigue su curso y deja la carpeta libre.
    otra.unlock();
    DocumentosCambiados();
    EXPECT_TRUE(Correr(3));
    EXPECT_EQ(Filas(QStringLiteral("select dirty from cd_pedidos")),
              QStringList{QStringLiteral("N")});
    EXPECT_FALSE(QFileInfo::exists(MotorSincro::ArchivoBloqueo()));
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

    EXPECT_TRUE(Correr(3));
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

    EXPECT_FALSE(Correr(3));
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
    motor.Preparar(3);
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
    const bool exito = Correr(3);
    FijarDirectorioAplicacion(carpetaPrograma);
    EXPECT_FALSE(exito);
    EXPECT_TRUE(servidor.Objetivos().isEmpty());
    EXPECT_EQ(sucesos.Cajas(),
              QStringList{QStringLiteral("No se pudo crear el archivo ") + falta +
                          QStringLiteral("sincro.lock. No se encontró el archivo o el programa "
                                         "necesario: verifique que esté instalado y en su "
                                         "lugar, y vuelva a intentarlo.")});
}

}  // namespace
