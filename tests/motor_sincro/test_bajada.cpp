#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "support/pruebasSincro.h"

namespace {

class Bajada : public PruebaSincro {
  protected:
    void SetUp() override { motor.Preparar(3); }

    static QString Letra(const QString& tabla) { return tabla.startsWith("cd_") ? "R" : "B"; }

    bool Bajar(const QString& tabla) {
        QString campos, claves;
        motor.ObtenerCampos(tabla, campos, claves);
        return motor.BajarTabla(claves, tabla, campos, Letra(tabla));
    }

    // Una línea del archivo de la tabla: los valores dados en su columna, los demás vacíos.
    QByteArray Linea(const QString& tabla, const QMap<QString, QByteArray>& valores) {
        QString campos, claves;
        motor.ObtenerCampos(tabla, campos, claves);
        QByteArrayList linea;
        for (const QString& campo : campos.split(',')) linea.append(valores.value(campo));
        return linea.join(',');
    }

    QStringList Clientes() { return Filas("select codigo, nombre from clientes order by codigo"); }
};

TEST_F(Bajada, ReemplazoFilaPorFilaConComillasYValoresVacios) {
    Sql("insert into descuentos (codigo, borrado, dirty) values ('viejo', 'N', 'S')");
    const QByteArray archivo =
        Linea("descuentos", {{"codigo", "\"A,1\""},
                             {"proveedor_desde", "5"},
                             {"articulo_desde", "\"dijo \"\"hola\"\"\""},
                             {"fecha_desde", "2024-3-5 10:20:30"},
                             {"cantidad_desde", "\"2,5\""},
                             {"descuento_aplicar", "1.5"},
                             {"borrado", "N"},
                             {"fec_ult_act", "0000-00-00 00:00:00"}}) +
        "\r\n" +
        Linea("descuentos", {{"codigo", "B"}, {"articulo_desde", "Tubo 1/2\""}, {"borrado", "S"}}) +
        "\n" + "C,\\N,,,,,,,,9\r";
    servidor.Bajada("descuentos", Respuesta::Texto(Comprimir(archivo)));

    ASSERT_TRUE(Bajar("descuentos"));
    EXPECT_EQ(
        Filas("select codigo, proveedor_desde, articulo_desde, articulo_hasta, fecha_desde, "
              "cantidad_desde, descuento_aplicar, fec_ult_act, borrado, dirty from descuentos"),
        (QStringList{"A,1|5|dijo hola|NULL|2024-03-05 10:20:30|2.5|1.5|NULL|N|N",
                     "C|NULL|9|NULL|NULL|NULL|NULL|NULL|NULL|N"}));
    EXPECT_EQ(Filas("select typeof(proveedor_desde), typeof(cantidad_desde) from descuentos "
                    "where codigo = 'A,1'"),
              QStringList{"integer|real"});
    EXPECT_EQ(sucesos.Registro(),
              (QStringList{"Descargando información...", "Leyendo información..."}));
}

TEST_F(Bajada, UnValorMaloDejaLaTablaComoEstaba) {
    Sql("insert into descuentos (codigo, borrado, dirty) values ('viejo', 'S', 'S')");
    servidor.Bajada("descuentos",
                    Respuesta::Texto(Comprimir(
                        Linea("descuentos", {{"codigo", "A"}}) + "\r\n" +
                        Linea("descuentos", {{"codigo", "B"}, {"proveedor_desde", "x1"}}))));
    EXPECT_FALSE(Bajar("descuentos"));
    EXPECT_EQ(Filas("select codigo, borrado, dirty from descuentos"), QStringList{"viejo|S|S"});
    const QString causa = "línea 2, columna proveedor_desde: \"x1\" no es un número entero válido";
    EXPECT_EQ(sucesos.Cajas(), QStringList{"Error carga datos: " + causa});
    EXPECT_EQ(sucesos.Orden(causa), (QStringList{"registro", "caja"}));
    EXPECT_TRUE(Errores().contains(causa));
}

TEST_F(Bajada, ImportacionMasivaConComillasReemplazaLaTabla) {
    Sql("insert into productos (articulo, descripcion) values ('viejo', 'se va')");
    const QByteArray archivo =
        Linea("productos", {{"articulo", "A1"},
                            {"descripcion", "\"Tubo 1/2\"\", rosca\""},
                            {"lista_1", "10.5"},
                            {"id_rubro", "3"},
                            {"borrado", "N"}}) +
        "\r\n" + Linea("productos", {{"articulo", "\"B,2\""}, {"descripcion", "\xD1\x61nd\xFA"}}) +
        "\r\n";
    servidor.Bajada("productos", Respuesta::Texto(Comprimir(archivo, "productos")));

    ASSERT_TRUE(Bajar("productos")) << sucesos.Registro().join('\n').toStdString();
    EXPECT_EQ(
        Filas("select articulo, descripcion, lista_1, id_rubro, borrado, dirty from productos"),
        (QStringList{"A1|Tubo 1/2\", rosca|10.5|3|N|NULL", "B,2|\u00D1and\u00FA||||NULL"}));
    EXPECT_TRUE(sucesos.Cajas().isEmpty());
    EXPECT_TRUE(Errores().isEmpty());
}

TEST_F(Bajada, UnaImportacionMasivaQueFallaDejaLaTablaEntera) {
    const QByteArray buena = Linea("clientes", {{"codigo", "N1"}, {"nombre", "Nuevo"}});
    const struct {
        const char* caso;
        QByteArray archivo;
        bool sinInterprete;
        bool conRestriccion;
        QString causa;
    } casos[] = {
        {"sin intérprete", buena, true, false, "No se pudo iniciar"},
        {"fila rechazada", buena + "\r\n" + Linea("clientes", {{"nombre", "sin código"}}), false,
         true, "CHECK constraint failed"},
        {"campos de más", buena + "\r\n" + buena + ",extra", false, false,
         "No se importó la tabla clientes: la línea 2 trae 17 campos y se esperaban 16"},
        {"campos de menos", buena + "\r\nN2,solo dos", false, false,
         "No se importó la tabla clientes: la línea 2 trae 2 campos y se esperaban 16"},
        {"una línea vacía en medio", buena + "\r\n\r\n" + buena, false, false,
         "la línea 2 trae 1 campos y se esperaban 16"},
        {"comillas sin cerrar", buena + "\r\nN2,\"Nuevo,dos\r\n", false, false,
         "la línea 2 abre comillas que no se cierran"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        sucesos.Limpiar();
        Sql("DROP TABLE clientes");
        Sql(QString("CREATE TABLE clientes (codigo VARCHAR(50) %1, nombre VARCHAR(250), "
                    "cuit VARCHAR(50), descuento DOUBLE, descuento_2 DOUBLE, descuento_3 DOUBLE, "
                    "percepcion_ingresos_brutos DOUBLE, lista_precio VARCHAR(50), id_grupo "
                    "INTEGER, id_categoria INTEGER, vendedor VARCHAR(50), telefono VARCHAR(100), "
                    "domicilio VARCHAR(200), localidad VARCHAR(200), transporte VARCHAR(200), "
                    "condicion_venta VARCHAR(200))")
                .arg(caso.conRestriccion ? "CHECK (codigo <> '')" : ""));
        Sql("insert into clientes (codigo, nombre) values ('V1', 'Viejo')");
        motor.ProgramaSqlite = caso.sinInterprete ? carpeta.Ruta("falta/sqlite3") : "sqlite3";
        servidor.Bajada("clientes", Respuesta::Texto(Comprimir(caso.archivo)));

        EXPECT_FALSE(Bajar("clientes"));
        EXPECT_EQ(Clientes(), QStringList{"V1|Viejo"});
        ASSERT_EQ(sucesos.Cajas().size(), 1);
        EXPECT_TRUE(sucesos.Cajas()[0].startsWith("Error carga datos: "));
        EXPECT_TRUE(sucesos.Cajas()[0].contains(caso.causa)) << sucesos.Cajas()[0].toStdString();
        EXPECT_FALSE(sucesos.Cajas()[0].contains("expected")) << sucesos.Cajas()[0].toStdString();
    }

    // Un archivo que no se puede leer como tal tampoco llega a vaciar la tabla.
    QDir().mkpath(carpeta.Ruta("Temp/clientes"));
    QString campos, claves;
    motor.ObtenerCampos("clientes", campos, claves);
    EXPECT_FALSE(motor.CargarDatos(claves, carpeta.Ruta("Temp/clientes"), "B", "clientes", campos));
    EXPECT_EQ(Clientes(), QStringList{"V1|Viejo"});
}

TEST_F(Bajada, ImportacionMasivaDeUnArchivoEscritoConFputcsv) {
    const QByteArray mecha =
        Linea("productos", {{"articulo", "M1"}, {"descripcion", "\"MECHA 1/4\\\" WIDIA\""}});
    const QByteArray tubo =
        Linea("productos", {{"articulo", "T1"}, {"descripcion", "\"Tubo \"\"grueso\"\"\""}});
    const QStringList ambas = {"M1|MECHA 1/4\\\" WIDIA", "T1|Tubo \"grueso\""};
    const struct {
        const char* caso;
        QByteArray archivo;
        QStringList filas;
        int lineaAviso;  // 0: sin aviso
    } casos[] = {
        {"comillas con barra", mecha + "\n" + tubo + "\n", ambas, 1},
        {"líneas vacías al final", tubo + "\r\n" + mecha + "\r\n\r\n\n\r\n", ambas, 2},
        {"una línea vacía al final sin CR", tubo + "\n\n", {"T1|Tubo \"grueso\""}, 0},
        {"solo líneas vacías", "\r\n\r\n", {}, 0},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        sucesos.Limpiar();
        QFile::remove(carpeta.Ruta("Errores.log"));
        Sql("delete from productos");
        Sql("insert into productos (articulo, descripcion) values ('viejo', 'se va')");
        servidor.Bajada("productos", Respuesta::Texto(Comprimir(caso.archivo)));

        ASSERT_TRUE(Bajar("productos")) << sucesos.Cajas().join('\n').toStdString();
        EXPECT_EQ(Filas("select articulo, descripcion from productos order by articulo"),
                  caso.filas);
        EXPECT_TRUE(sucesos.Cajas().isEmpty());
        const QString aviso = QString(
                                  "Aviso de sqlite3 al importar la tabla productos: "
                                  "Temp/productos:%1: unescaped \" character")
                                  .arg(caso.lineaAviso);
        EXPECT_EQ(Errores().contains(aviso), caso.lineaAviso > 0) << Errores().toStdString();
        EXPECT_EQ(Errores().isEmpty(), caso.lineaAviso == 0) << Errores().toStdString();
    }
}

TEST_F(Bajada, UnaImportacionMasivaConOtraCantidadDeFilasSeDeshace) {
    // Una clave repetida que la tabla ignora sin avisar: el intérprete agrega una fila
    // menos de las que trae el archivo, y eso también es una pérdida.
    Sql("DROP TABLE clientes");
    Sql("CREATE TABLE clientes (codigo VARCHAR(50) UNIQUE ON CONFLICT IGNORE, nombre "
        "VARCHAR(250), cuit VARCHAR(50), descuento DOUBLE, descuento_2 DOUBLE, descuento_3 DOUBLE, "
        "percepcion_ingresos_brutos DOUBLE, lista_precio VARCHAR(50), id_grupo INTEGER, "
        "id_categoria INTEGER, vendedor VARCHAR(50), telefono VARCHAR(100), domicilio "
        "VARCHAR(200), localidad VARCHAR(200), transporte VARCHAR(200), condicion_venta "
        "VARCHAR(200))");
    Sql("insert into clientes (codigo, nombre) values ('V1', 'Viejo')");
    const QByteArray archivo = Linea("clientes", {{"codigo", "N1"}, {"nombre", "Uno"}}) + "\r\n" +
                               Linea("clientes", {{"codigo", "N1"}, {"nombre", "Otro"}}) + "\r\n" +
                               Linea("clientes", {{"codigo", "N2"}, {"nombre", "Dos"}}) + "\r\n";
    servidor.Bajada("clientes", Respuesta::Texto(Comprimir(archivo)));

    EXPECT_FALSE(Bajar("clientes"));
    EXPECT_EQ(Clientes(), QStringList{"V1|Viejo"});
    EXPECT_EQ(sucesos.Cajas(),
              QStringList{"Error carga datos: No se importó la tabla clientes: se importaron 2 "
                          "filas pero el archivo trae 3 registros"});
}

TEST_F(Bajada, UnCuerpoBinarioRechazadoDaUnaCausaCortaYLegible) {
    QByteArray cuerpo(24576, '\0');
    for (int i = 0; i < cuerpo.size(); ++i) cuerpo[i] = char((i * 37 + i / 7) % 256);
    cuerpo[0] = 'P';  // ni gzip ni vacío: rechazada
    servidor.Bajada("clientes", Respuesta::Texto(cuerpo));

    EXPECT_FALSE(Bajar("clientes"));
    ASSERT_EQ(sucesos.Cajas().size(), 1);
    const QString prefijo = "No se pudo obtener los datos a actualizar por la siguiente causa:\n";
    ASSERT_TRUE(sucesos.Cajas()[0].startsWith(prefijo));
    const QString causa = sucesos.Cajas()[0].mid(prefijo.size());
    EXPECT_TRUE(causa.endsWith("… (24576 bytes)")) << causa.toStdString();
    EXPECT_LE(causa.size(), 300 + QString("… (24576 bytes)").size());
    EXPECT_LE(causa.count('\n'), 4);
    for (const QChar c : causa) EXPECT_TRUE(c == '\n' || c.isPrint()) << int(c.unicode());
    EXPECT_EQ(sucesos.Registro().last(), causa);

    const QByteArray registro = Leer("Errores.log");
    EXPECT_TRUE(registro.contains(" (24576 bytes)\r\n"));
    EXPECT_LE(registro.size(), 2000 + 1000);
    for (const char c : registro)
        EXPECT_TRUE(uchar(c) >= 0x20 || c == '\r' || c == '\n') << int(uchar(c));
}

TEST_F(Bajada, UnaRespuestaRechazadaONoExtraibleNoTocaLaTabla) {
    Sql("insert into clientes (codigo, nombre) values ('V1', 'Viejo')");
    const QByteArray gzip = Comprimir(QByteArray(50000, 'x'));
    const struct {
        const char* caso;
        Respuesta respuesta;
        QString causa;
    } casos[] = {
        {"gzip cortado", Respuesta::Texto(gzip.left(gzip.size() / 2)), "está incompleto"},
        {"página de error", Respuesta::Texto("<html>Error 12</html>"), "<html>Error 12</html>"},
        {"otro método", Respuesta::Texto(QByteArray("\x1F\x8B\x09resto", 8)), "?\u2039 resto"},
        {"estado 404", Respuesta::Texto("", 404), "HTTP/1.1 404 Not Found"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        sucesos.Limpiar();
        QFile::remove(carpeta.Ruta("Errores.log"));
        servidor.Bajada("clientes", caso.respuesta);
        EXPECT_FALSE(Bajar("clientes"));
        EXPECT_EQ(Clientes(), QStringList{"V1|Viejo"});
        ASSERT_EQ(sucesos.Cajas().size(), 1);
        const QString prefijo =
            "No se pudo obtener los datos a actualizar por la siguiente causa:\n";
        EXPECT_TRUE(sucesos.Cajas()[0].startsWith(prefijo));
        EXPECT_TRUE(sucesos.Cajas()[0].contains(caso.causa)) << sucesos.Cajas()[0].toStdString();
        const QString causa = sucesos.Cajas()[0].mid(prefijo.size());
        EXPECT_EQ(sucesos.Orden(causa), (QStringList{"caja", "registro"}));
        EXPECT_TRUE(Errores().contains(causa));
    }
}

// Un gzip completo seguido de bytes de más (el salto de línea final de un script
// del servidor) se importa como lo extrae `gzip -d`, y lo sobrante se anota; uno
// cortado sigue rechazado aunque lo siga un salto de línea.
TEST_F(Bajada, LosBytesDeMasTrasElGzipSeAnotanYSeImporta) {
    const QByteArray gzip =
        Comprimir(Linea("descuentos", {{"codigo", "NUEVO"}, {"borrado", "N"}}) + "\r\n");
    const struct {
        QByteArray cola;
        const char* anotado;
    } casos[] = {
        {"\n", "(cantidad: 1)"},
        {"\r\n", "(cantidad: 2)"},
        {"</body></html>\r\n", "(cantidad: 16)"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.anotado);
        Sql("delete from descuentos; insert into descuentos (codigo) values ('viejo');");
        QFile::remove(carpeta.Ruta("Errores.log"));
        servidor.Bajada("descuentos", Respuesta::Texto(gzip + caso.cola));
        EXPECT_TRUE(Bajar("descuentos"));
        EXPECT_EQ(Filas("select codigo from descuentos"), QStringList{"NUEVO"});
        EXPECT_TRUE(
            Errores().contains("Se ignoraron los bytes que seguían a los datos "
                               "comprimidos de descuentos.gz " +
                               QString(caso.anotado)))
            << Errores().toStdString();
    }
    EXPECT_TRUE(sucesos.Cajas().isEmpty());

    servidor.Bajada("descuentos", Respuesta::Texto(gzip.chopped(1) + "\n"));
    EXPECT_FALSE(Bajar("descuentos"));
    EXPECT_EQ(Filas("select codigo from descuentos"), QStringList{"NUEVO"});
    ASSERT_EQ(sucesos.Cajas().size(), 1);
    EXPECT_TRUE(sucesos.Cajas()[0].startsWith("No se pudo obtener los datos a actualizar"));
}

TEST_F(Bajada, ElNombreGuardadoSoloDecideSiHayAlgoQueImportar) {
    const QByteArray datos = Linea("descuentos", {{"codigo", "NUEVO"}, {"borrado", "N"}});
    const struct {
        const char* nombre;
        bool importa;
    } casos[] = {
        {"", true},
        {"descuentos", true},
        {"../../descuentos", true},
        {"../datos.db", false},
        {"otra", false},
        {"descuentos.csv", false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Sql("delete from descuentos; insert into descuentos (codigo) values ('viejo');");
        servidor.Bajada("descuentos", Respuesta::Texto(Comprimir(datos, caso.nombre)));
        EXPECT_TRUE(Bajar("descuentos"));
        EXPECT_EQ(Filas("select codigo from descuentos"),
                  QStringList{caso.importa ? "NUEVO" : "viejo"});
        // Lo extraído solo puede estar en el archivo de la tabla.
        const QStringList temporales = ArchivosTemporales();
        for (const QString& archivo : temporales)
            EXPECT_TRUE(archivo.endsWith("/Temp/descuentos.gz") ||
                        archivo.endsWith("/Temp/descuentos"))
                << archivo.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(QDir(carpeta.Carpeta()).filePath("../descuentos")));
    EXPECT_FALSE(QFileInfo::exists(QDir(carpeta.Carpeta()).filePath("../../descuentos")));
    QStringList programa =
        QDir(carpeta.Carpeta()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    programa.sort();
    EXPECT_EQ(programa, (QStringList{"Config", "Temp", "datos.db"}));
}

TEST_F(Bajada, RespuestaVaciaNoTocaYArchivoVacioVacia) {
    for (const QString& tabla : {QString("descuentos"), QString("productos")}) {
        SCOPED_TRACE(tabla.toStdString());
        const QString columna = tabla == "productos" ? "articulo" : "codigo";
        Sql(QString("insert into %1 (%2) values ('queda')").arg(tabla, columna));
        servidor.Bajada(tabla, Respuesta::Texto(""));
        EXPECT_TRUE(Bajar(tabla));
        EXPECT_EQ(Filas("select count(*) from " + tabla), QStringList{"1"});

        servidor.Bajada(tabla, Respuesta::Texto(Comprimir("")));
        EXPECT_TRUE(Bajar(tabla));
        EXPECT_EQ(Filas("select count(*) from " + tabla), QStringList{"0"});
    }
}

// Solo las filas que trajo la bajada quedan limpias y solo esas se purgan: las
// que esperan subirse quedan como estaban.
TEST_F(Bajada, LaMezclaPorClaveActualizaAgregaUnaVezYPurga) {
    Sql("insert into cd_pedidos (pedido, usuario_cd, total_carro, comentarios, borrado, dirty) "
        "values (100, 'A', 5, 'viejo', 'N', 'N'), (200, 'A', 1, 'queda', 'N', 'S'), "
        "(500, 'A', 2, 'borrado sin subir', 'S', 'S')");
    const auto pedido = [&](const QByteArray& clave, const QByteArray& total,
                            const QByteArray& borrado) {
        return Linea("cd_pedidos", {{"pedido", clave},
                                    {"tipo_pedido", "2"},
                                    {"usuario_cd", "A"},
                                    {"total_carro", total},
                                    {"borrado", borrado}});
    };
    servidor.Bajada("cd_pedidos",
                    Respuesta::Texto(Comprimir(
                        pedido("\"100\"", "7.5", "N") + "\r\n" + pedido("300", "8", "N") + "\r\n" +
                        pedido("300", "9", "N") + "\r\n" + pedido("400", "1", "S") + "\r\n")));
    ASSERT_TRUE(Bajar("cd_pedidos"));
    EXPECT_EQ(Filas("select pedido, tipo_pedido, total_carro, comentarios, borrado, dirty "
                    "from cd_pedidos order by pedido"),
              (QStringList{"100|2|7.5|NULL|N|N", "200|NULL|1.0|queda|N|S", "300|2|9.0|NULL|N|N",
                           "500|NULL|2.0|borrado sin subir|S|S"}));
}

}  // namespace
