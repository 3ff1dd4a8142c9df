/*
 * Tests how the sync engine downloads one table and loads it into the local database. Bajada
 * prepares the motor for EnvioPedidos. For each table it serves a body through the fake server,
 * then calls BajarTabla with the fields and keys from ObtenerCampos. Tables starting with "cd_"
 * are merged by key and the others are replaced. Linea builds CSV lines in the engine's own field
 * order. The tests check the resulting rows through Filas, the boxes and log order recorded in
 * sucesos, and Errores.log. Every failing case must leave the table's earlier rows as they were.
 */
#include <zlib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <string_view>

#include "core/cp1252.h"
#include "support/pruebasSincro.h"

namespace {

// The byte order mark, placed before the compressed body or inside the CSV by the tests that check
// it is skipped.
const QByteArray kMarca = "\xEF\xBB\xBF";

// Los datos con envoltura zlib, como los escribe gzcompress de PHP.
QByteArray ComprimirZlib(const QByteArray& datos) {
    // compressBound gives the worst-case output size, so the buffer is never too small. compress2
    // then writes the real length back into largo, and the resize below trims the buffer to it.
    uLongf largo = compressBound(uLong(datos.size()));
    QByteArray zlib(qsizetype(largo), '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(zlib.data()), &largo,
                        reinterpret_cast<const Bytef*>(datos.constData()), uLong(datos.size()),
                        Z_DEFAULT_COMPRESSION),
              Z_OK);
    zlib.resize(qsizetype(largo));
    return zlib;
}

class Bajada : public PruebaSincro {
  protected:
    void SetUp() override { motor.Preparar(TipoSincro::EnvioPedidos); }

    // The transfer kind picks the loading path: "cd_" tables are merged by key (see the last
    // test), while the other tables used here are replaced whole.
    static TransferenciaTabla Transferencia(const QString& tabla) {
        return tabla.startsWith(QStringLiteral("cd_")) ? TransferenciaTabla::SubidaYBajada
                                                       : TransferenciaTabla::SoloBajada;
    }

    // The fields and keys come from the motor itself, so each test loads with exactly the column
    // list the engine parses against.
    bool Bajar(const QString& tabla) {
        QString campos, claves;
        motor.ObtenerCampos(tabla, campos, claves);
        return motor.BajarTabla(claves, tabla, campos, Transferencia(tabla));
    }

    // Una línea del archivo de la tabla: los valores dados en su columna, los demás vacíos.
    QByteArray Linea(const QString& tabla, const QMap<QString, QByteArray>& valores) {
        QString campos, claves;
        motor.ObtenerCampos(tabla, campos, claves);
        QByteArrayList linea;
        // Columns with no given value get an empty field, so three fields with only the second one
        // set give ",x,".
        for (const QString& campo : campos.split(u',')) linea.append(valores.value(campo));
        return linea.join(',');
    }

    // Filas joins the columns of a row with "|", so a row reads like "V1|Viejo", in code order.
    QStringList Clientes() {
        return Filas(QStringLiteral("select codigo, nombre from clientes order by codigo"));
    }
};

TEST_F(Bajada, ReemplazoFilaPorFilaConComillasYValoresVacios) {
    Sql(QStringLiteral(
        "insert into descuentos (codigo, borrado, dirty) values ('viejo', 'N', 'S')"));
    // Three lines with mixed endings (CRLF, LF, and a lone CR at the end). The expected rows show
    // quoted commas kept, the date padded to two digits, "2,5" read as 2.5, the zero date turned
    // into NULL, the line with borrado S left out and the old 'viejo' row gone.
    const QByteArray archivo =
        Linea(QStringLiteral("descuentos"),
              {{QStringLiteral("codigo"), "\"A,1\""},
               {QStringLiteral("proveedor_desde"), "5"},
               {QStringLiteral("articulo_desde"), "\"dijo \"\"hola\"\"\""},
               {QStringLiteral("fecha_desde"), "2024-3-5 10:20:30"},
               {QStringLiteral("cantidad_desde"), "\"2,5\""},
               {QStringLiteral("descuento_aplicar"), "1.5"},
               {QStringLiteral("borrado"), "N"},
               {QStringLiteral("fec_ult_act"), "0000-00-00 00:00:00"}}) +
        "\r\n" +
        Linea(QStringLiteral("descuentos"), {{QStringLiteral("codigo"), "B"},
                                             {QStringLiteral("articulo_desde"), "Tubo 1/2\""},
                                             {QStringLiteral("borrado"), "S"}}) +
        "\n" + "C,\\N,,,,,,,,9\r";
    servidor.Bajada(QStringLiteral("descuentos"), Respuesta::Texto(Comprimir(archivo)));

    ASSERT_TRUE(Bajar(QStringLiteral("descuentos")));
    EXPECT_EQ(
        Filas(QStringLiteral(
            "select codigo, proveedor_desde, articulo_desde, articulo_hasta, fecha_desde, "
            "cantidad_desde, descuento_aplicar, fec_ult_act, borrado, dirty from descuentos")),
        (QStringList{QStringLiteral("A,1|5|dijo hola|NULL|2024-03-05 10:20:30|2.5|1.5|NULL|N|N"),
                     QStringLiteral("C|NULL|9|NULL|NULL|NULL|NULL|NULL|NULL|N")}));
    // The numbers must be stored with integer and real storage classes, not as text.
    EXPECT_EQ(Filas(QStringLiteral(
                  "select typeof(proveedor_desde), typeof(cantidad_desde) from descuentos "
                  "where codigo = 'A,1'")),
              QStringList{QStringLiteral("integer|real")});
    // A successful load reports exactly these two progress steps and no box.
    EXPECT_EQ(sucesos.Registro(), (QStringList{QStringLiteral("Descargando información..."),
                                               QStringLiteral("Leyendo información...")}));
}

TEST_F(Bajada, UnValorMaloDejaLaTablaComoEstaba) {
    Sql(QStringLiteral(
        "insert into descuentos (codigo, borrado, dirty) values ('viejo', 'S', 'S')"));
    servidor.Bajada(
        QStringLiteral("descuentos"),
        Respuesta::Texto(Comprimir(
            Linea(QStringLiteral("descuentos"), {{QStringLiteral("codigo"), "A"}}) + "\r\n" +
            Linea(QStringLiteral("descuentos"),
                  {{QStringLiteral("codigo"), "B"}, {QStringLiteral("proveedor_desde"), "x1"}}))));
    EXPECT_FALSE(Bajar(QStringLiteral("descuentos")));
    EXPECT_EQ(Filas(QStringLiteral("select codigo, borrado, dirty from descuentos")),
              QStringList{QStringLiteral("viejo|S|S")});
    // The cause names the line, the column and the raw value. sucesos.Orden shows it is logged
    // before the box appears.
    const QString causa =
        QStringLiteral("línea 2, columna proveedor_desde: \"x1\" no es un número entero válido");
    EXPECT_EQ(sucesos.Cajas(), QStringList{QStringLiteral("Error carga datos: ") + causa});
    EXPECT_EQ(sucesos.Orden(causa),
              (QStringList{QStringLiteral("registro"), QStringLiteral("caja")}));
    EXPECT_TRUE(Errores().contains(causa));
}

TEST_F(Bajada, ImportacionMasivaConComillasReemplazaLaTabla) {
    Sql(QStringLiteral("insert into productos (articulo, descripcion) values ('viejo', 'se va')"));
    const QByteArray archivo =
        Linea(QStringLiteral("productos"),
              {{QStringLiteral("articulo"), "A1"},
               {QStringLiteral("descripcion"), "\"Tubo 1/2\"\", rosca\""},
               {QStringLiteral("lista_1"), "10.5"},
               {QStringLiteral("id_rubro"), "3"},
               {QStringLiteral("borrado"), "N"}}) +
        "\r\n" +
        Linea(QStringLiteral("productos"), {{QStringLiteral("articulo"), "\"B,2\""},
                                            {QStringLiteral("descripcion"), "\xD1\x61nd\xFA"}}) +
        "\r\n";
    // The gzip stores the name "productos", which matches the table, so the data is still
    // imported.
    servidor.Bajada(QStringLiteral("productos"), Respuesta::Texto(Comprimir(archivo, "productos")));

    ASSERT_TRUE(Bajar(QStringLiteral("productos"))) << sucesos.Registro().join(u'\n').toStdString();
    // In the bulk path, empty fields stay empty text (the "||" in the second row) and dirty is
    // left NULL, unlike the row-by-row path.
    EXPECT_EQ(
        Filas(QStringLiteral(
            "select articulo, descripcion, lista_1, id_rubro, borrado, dirty from productos")),
        (QStringList{QStringLiteral("A1|Tubo 1/2\", rosca|10.5|3|N|NULL"),
                     QStringLiteral("B,2|\u00D1and\u00FA||||NULL")}));
    EXPECT_TRUE(sucesos.Cajas().isEmpty());
    EXPECT_TRUE(Errores().isEmpty());
}

TEST_F(Bajada, UnaImportacionMasivaQueFallaDejaLaTablaEntera) {
    const QByteArray buena =
        Linea(QStringLiteral("clientes"),
              {{QStringLiteral("codigo"), "N1"}, {QStringLiteral("nombre"), "Nuevo"}});
    // buena has 16 fields, one per column of the CREATE TABLE below. Appending ",extra" makes 17
    // and "N2,solo dos" makes 2, which gives the counts in the causes. An empty line between two
    // good ones counts as 1 field.
    const struct {
        const char* caso;
        QByteArray archivo;
        bool sinInterprete;
        bool conRestriccion;
        QString causa;
    } casos[] = {
        {"sin intérprete", buena, true, false,
         QStringLiteral("No se pudo iniciar ") + carpeta.Ruta(QStringLiteral("falta/sqlite3")) +
             QStringLiteral(". No se encontró el archivo o el programa necesario: verifique que "
                            "esté instalado y en su lugar, y vuelva a intentarlo.")},
        {"fila rechazada",
         buena + "\r\n" +
             Linea(QStringLiteral("clientes"), {{QStringLiteral("nombre"), "sin código"}}),
         false, true, QStringLiteral("CHECK constraint failed")},
        {"campos de más", buena + "\r\n" + buena + ",extra", false, false,
         QStringLiteral(
             "No se importó la tabla clientes: la línea 2 trae 17 campos y se esperaban 16")},
        {"campos de menos", buena + "\r\nN2,solo dos", false, false,
         QStringLiteral(
             "No se importó la tabla clientes: la línea 2 trae 2 campos y se esperaban 16")},
        {"una línea vacía en medio", buena + "\r\n\r\n" + buena, false, false,
         QStringLiteral("la línea 2 trae 1 campos y se esperaban 16")},
        {"comillas sin cerrar", buena + "\r\nN2,\"Nuevo,dos\r\n", false, false,
         QStringLiteral("la línea 2 abre comillas que no se cierran")},
    };
    // Each case recreates clientes so that the CHECK on codigo exists only when conRestriccion is
    // set. Each case then reloads the single row V1, which every failure must leave behind.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        sucesos.Limpiar();
        Sql(QStringLiteral("DROP TABLE clientes"));
        Sql(QString(
                QStringLiteral(
                    "CREATE TABLE clientes (codigo VARCHAR(50) %1, nombre VARCHAR(250), "
                    "cuit VARCHAR(50), descuento DOUBLE, descuento_2 DOUBLE, descuento_3 DOUBLE, "
                    "percepcion_ingresos_brutos DOUBLE, lista_precio VARCHAR(50), id_grupo "
                    "INTEGER, id_categoria INTEGER, vendedor VARCHAR(50), telefono VARCHAR(100), "
                    "domicilio VARCHAR(200), localidad VARCHAR(200), transporte VARCHAR(200), "
                    "condicion_venta VARCHAR(200))"))
                .arg(caso.conRestriccion ? QStringLiteral("CHECK (codigo <> '')")
                                         : QStringLiteral("")));
        Sql(QStringLiteral("insert into clientes (codigo, nombre) values ('V1', 'Viejo')"));
        // The bulk import starts the external program named here. A path inside a missing folder
        // makes that start fail.
        motor.ProgramaSqlite = caso.sinInterprete ? carpeta.Ruta(QStringLiteral("falta/sqlite3"))
                                                  : QStringLiteral("sqlite3");
        servidor.Bajada(QStringLiteral("clientes"), Respuesta::Texto(Comprimir(caso.archivo)));

        EXPECT_FALSE(Bajar(QStringLiteral("clientes")));
        EXPECT_EQ(Clientes(), QStringList{QStringLiteral("V1|Viejo")});
        ASSERT_EQ(sucesos.Cajas().size(), 1);
        EXPECT_TRUE(sucesos.Cajas()[0].startsWith(QStringLiteral("Error carga datos: ")));
        EXPECT_TRUE(sucesos.Cajas()[0].contains(caso.causa)) << sucesos.Cajas()[0].toStdString();
        // Every cause must come in the engine's own wording, so a box containing "expected" fails
        // the case.
        EXPECT_FALSE(sucesos.Cajas()[0].contains(QStringLiteral("expected")))
            << sucesos.Cajas()[0].toStdString();
    }

    // Un archivo que no se puede leer como tal tampoco llega a vaciar la tabla.
    QDir().mkpath(carpeta.Ruta(QStringLiteral("Temp/clientes")));
    QString campos, claves;
    motor.ObtenerCampos(QStringLiteral("clientes"), campos, claves);
    // A directory in place of the extracted file makes CargarDatos fail before it empties the
    // table.
    EXPECT_FALSE(motor.CargarDatos(claves, carpeta.Ruta(QStringLiteral("Temp/clientes")),
                                   TransferenciaTabla::SoloBajada, QStringLiteral("clientes"),
                                   campos));
    EXPECT_EQ(Clientes(), QStringList{QStringLiteral("V1|Viejo")});
}

TEST_F(Bajada, ImportacionMasivaDeUnArchivoEscritoConFputcsv) {
    const QByteArray mecha = Linea(QStringLiteral("productos"),
                                   {{QStringLiteral("articulo"), "M1"},
                                    {QStringLiteral("descripcion"), "\"MECHA 1/4\\\" WIDIA\""}});
    const QByteArray tubo = Linea(QStringLiteral("productos"),
                                  {{QStringLiteral("articulo"), "T1"},
                                   {QStringLiteral("descripcion"), "\"Tubo \"\"grueso\"\"\""}});
    const QStringList ambas = {QStringLiteral("M1|MECHA 1/4\\\" WIDIA"),
                               QStringLiteral("T1|Tubo \"grueso\"")};
    // lineaAviso is the file line where sqlite3 warns about the backslash-escaped quote from
    // mecha: 1 when mecha comes first, 2 when it follows tubo. Trailing empty lines, of any mix of
    // CR and LF, are dropped without a warning.
    const struct {
        const char* caso;
        QByteArray archivo;
        QStringList filas;
        int lineaAviso;  // 0: sin aviso
    } casos[] = {
        {"comillas con barra", mecha + "\n" + tubo + "\n", ambas, 1},
        {"líneas vacías al final", tubo + "\r\n" + mecha + "\r\n\r\n\n\r\n", ambas, 2},
        {"una línea vacía al final sin CR",
         tubo + "\n\n",
         {QStringLiteral("T1|Tubo \"grueso\"")},
         0},
        {"solo líneas vacías", "\r\n\r\n", {}, 0},
        // Más líneas vacías que las que entran en la primera lectura de la cola.
        {"muchas líneas vacías al final",
         tubo + "\r\n" + QByteArray("\r\n").repeated(60000) + "\n",
         {QStringLiteral("T1|Tubo \"grueso\"")},
         0},
    };
    // Errores.log is removed in each round, so an empty log proves that this case logged nothing.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        sucesos.Limpiar();
        QFile::remove(carpeta.Ruta(QStringLiteral("Errores.log")));
        Sql(QStringLiteral("delete from productos"));
        Sql(QStringLiteral(
            "insert into productos (articulo, descripcion) values ('viejo', 'se va')"));
        servidor.Bajada(QStringLiteral("productos"), Respuesta::Texto(Comprimir(caso.archivo)));

        ASSERT_TRUE(Bajar(QStringLiteral("productos")))
            << sucesos.Cajas().join(u'\n').toStdString();
        EXPECT_EQ(
            Filas(QStringLiteral("select articulo, descripcion from productos order by articulo")),
            caso.filas);
        EXPECT_TRUE(sucesos.Cajas().isEmpty());
        const QString aviso =
            QString(QStringLiteral("Aviso de sqlite3 al importar la tabla productos: "
                                   "Temp/productos:%1: unescaped \" character"))
                .arg(caso.lineaAviso);
        // The warning is only logged, never shown, and the import still succeeds. Cases with
        // lineaAviso 0 must leave the log empty.
        EXPECT_EQ(Errores().contains(aviso), caso.lineaAviso > 0) << Errores().toStdString();
        EXPECT_EQ(Errores().isEmpty(), caso.lineaAviso == 0) << Errores().toStdString();
    }
}

// Los productos no traen `dirty`: lo esperado no se avisa, pero una línea con otra
// cantidad de campos sí, y deshace la importación.
TEST_F(Bajada, UnaImportacionMasivaSinDirtyRechazaLasLineasConOtraCantidad) {
    const QByteArray buena =
        Linea(QStringLiteral("productos"), {{QStringLiteral("articulo"), "A1"}});
    // The field count is the number of commas plus one. "con dirty" appends one more field, and
    // "A2,dos" has 2, so each case gives its own found-versus-expected pair.
    const int campos = int(buena.count(',')) + 1;
    const struct {
        const char* caso;
        QByteArray linea;
        int encontrados;
    } casos[] = {
        {"con dirty", buena + ",S", campos + 1},
        {"de menos", "A2,dos", 2},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        sucesos.Limpiar();
        Sql(QStringLiteral("delete from productos"));
        Sql(QStringLiteral("insert into productos (articulo) values ('viejo')"));
        servidor.Bajada(QStringLiteral("productos"),
                        Respuesta::Texto(Comprimir(buena + "\r\n" + caso.linea + "\r\n")));

        // Any line with a different field count undoes the whole import, leaving only the old row.
        EXPECT_FALSE(Bajar(QStringLiteral("productos")));
        EXPECT_EQ(Filas(QStringLiteral("select articulo from productos")),
                  QStringList{QStringLiteral("viejo")});
        EXPECT_EQ(sucesos.Cajas(),
                  QStringList{
                      QString(QStringLiteral("Error carga datos: No se importó la tabla productos: "
                                             "la línea 2 trae %1 campos y se esperaban %2"))
                          .arg(caso.encontrados)
                          .arg(campos)});
    }
}

TEST_F(Bajada, UnaImportacionMasivaConOtraCantidadDeFilasSeDeshace) {
    // Una clave repetida que la tabla ignora sin avisar: el intérprete agrega una fila
    // menos de las que trae el archivo, y eso también es una pérdida.
    Sql(QStringLiteral("DROP TABLE clientes"));
    Sql(QStringLiteral(
        "CREATE TABLE clientes (codigo VARCHAR(50) UNIQUE ON CONFLICT IGNORE, nombre "
        "VARCHAR(250), cuit VARCHAR(50), descuento DOUBLE, descuento_2 DOUBLE, descuento_3 DOUBLE, "
        "percepcion_ingresos_brutos DOUBLE, lista_precio VARCHAR(50), id_grupo INTEGER, "
        "id_categoria INTEGER, vendedor VARCHAR(50), telefono VARCHAR(100), domicilio "
        "VARCHAR(200), localidad VARCHAR(200), transporte VARCHAR(200), condicion_venta "
        "VARCHAR(200))"));
    Sql(QStringLiteral("insert into clientes (codigo, nombre) values ('V1', 'Viejo')"));
    const QByteArray archivo =
        Linea(QStringLiteral("clientes"),
              {{QStringLiteral("codigo"), "N1"}, {QStringLiteral("nombre"), "Uno"}}) +
        "\r\n" +
        Linea(QStringLiteral("clientes"),
              {{QStringLiteral("codigo"), "N1"}, {QStringLiteral("nombre"), "Otro"}}) +
        "\r\n" +
        Linea(QStringLiteral("clientes"),
              {{QStringLiteral("codigo"), "N2"}, {QStringLiteral("nombre"), "Dos"}}) +
        "\r\n";
    servidor.Bajada(QStringLiteral("clientes"), Respuesta::Texto(Comprimir(archivo)));

    EXPECT_FALSE(Bajar(QStringLiteral("clientes")));
    EXPECT_EQ(Clientes(), QStringList{QStringLiteral("V1|Viejo")});
    // Comparing counts catches the lost row: 2 rows imported against 3 records in the file, and
    // the import is rolled back.
    EXPECT_EQ(sucesos.Cajas(),
              QStringList{QStringLiteral(
                  "Error carga datos: No se importó la tabla clientes: se importaron 2 "
                  "filas pero el archivo trae 3 registros")});
}

// Un cuerpo que no es texto no se muestra: la caja dice cuántos bytes trajo y el
// registro de errores guarda además su comienzo, escapado.
TEST_F(Bajada, UnCuerpoBinarioRechazadoNoSeMuestraComoTexto) {
    // Fills 24576 bytes with a repeatable pattern that covers non-printable values.
    QByteArray cuerpo(24576, '\0');
    for (int i = 0; i < cuerpo.size(); ++i) cuerpo[i] = char((i * 37 + i / 7) % 256);
    cuerpo[0] = 'P';  // ni gzip ni vacío: rechazada
    servidor.Bajada(QStringLiteral("clientes"), Respuesta::Texto(cuerpo));

    EXPECT_FALSE(Bajar(QStringLiteral("clientes")));
    const QString causa =
        QStringLiteral("El servidor respondió con datos que no son texto (24576 bytes)");
    EXPECT_EQ(
        sucesos.Cajas(),
        QStringList{QStringLiteral("No se pudo obtener los datos a actualizar por la siguiente "
                                   "causa:\n") +
                    causa});
    // The last progress entry is the bare cause, without the box's lead-in.
    EXPECT_EQ(sucesos.Registro().last(), causa);

    // The log keeps only an escaped start of the body after the cause. It stays within 300 bytes,
    // and every byte is printable or part of a line break.
    const QByteArray registro = Leer(QStringLiteral("Errores.log"));
    EXPECT_TRUE(registro.contains(ACp1252(causa) + ": P%Jo\\x94\\xb9\\xde\\x04)Ns\\x98") &&
                registro.endsWith("\x85\r\n"))
        << registro.toStdString();
    EXPECT_LE(registro.size(), 300);
    for (const char c : registro)
        EXPECT_TRUE(uchar(c) >= 0x20 || c == '\r' || c == '\n') << int(uchar(c));
}

TEST_F(Bajada, UnaRespuestaRechazadaONoExtraibleNoTocaLaTabla) {
    Sql(QStringLiteral("insert into clientes (codigo, nombre) values ('V1', 'Viejo')"));
    const QByteArray gzip = Comprimir(QByteArray(50000, 'x'));
    // Both compressed forms hold 50000 bytes. Halving gzip cuts the stream short. chopped(4) drops
    // the 4-byte Adler-32 trailer of the zlib stream, and flipping its last bit leaves a checksum
    // that no longer matches, which zlib reports as "incorrect data check".
    const QByteArray zlib = ComprimirZlib(QByteArray(50000, 'x'));
    const struct {
        const char* caso;
        Respuesta respuesta;
        QString causa;
    } casos[] = {
        {"gzip cortado", Respuesta::Texto(gzip.left(gzip.size() / 2)),
         QStringLiteral("está incompleto")},
        {"página de error", Respuesta::Texto("<html>Error 12</html>"), QStringLiteral("Error 12")},
        {"otro método", Respuesta::Texto(QByteArray("\x1F\x8B\x09resto", 8)),
         QStringLiteral("El servidor respondió con datos que no son texto (8 bytes)")},
        {"estado 404", Respuesta::Texto("", 404),
         QStringLiteral("El servidor respondió con un error (404). Vuelva a intentarlo más tarde "
                        "y, si vuelve a fallar, avise a soporte técnico.")},
        {"zlib cortado", Respuesta::Texto(zlib.chopped(4)), QStringLiteral("está incompleto")},
        {"zlib con otra suma", Respuesta::Texto(zlib.chopped(1) + char(zlib.back() ^ 1)),
         QStringLiteral("está dañado: incorrect data check")},
        {"marca y gzip cortado", Respuesta::Texto(kMarca + "\r\n" + gzip.left(gzip.size() / 2)),
         QStringLiteral("está incompleto")},
        {"solo un aviso",
         Respuesta::Texto("\nWarning: mysqli_connect(): (HY000/1045): Access denied for user "
                          "'sync'@'localhost' in /var/www/sync_cd/conexion.php on line 12\n"),
         QStringLiteral("El servidor respondió solo con avisos de PHP (anotados en Errores.log).")},
    };
    // Each case reuses the V1 row, which must survive, and removes Errores.log so the cause found
    // there comes from this case.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        sucesos.Limpiar();
        QFile::remove(carpeta.Ruta(QStringLiteral("Errores.log")));
        servidor.Bajada(QStringLiteral("clientes"), caso.respuesta);
        EXPECT_FALSE(Bajar(QStringLiteral("clientes")));
        EXPECT_EQ(Clientes(), QStringList{QStringLiteral("V1|Viejo")});
        ASSERT_EQ(sucesos.Cajas().size(), 1);
        const QString prefijo =
            QStringLiteral("No se pudo obtener los datos a actualizar por la siguiente causa:\n");
        EXPECT_TRUE(sucesos.Cajas()[0].startsWith(prefijo));
        EXPECT_TRUE(sucesos.Cajas()[0].contains(caso.causa)) << sucesos.Cajas()[0].toStdString();
        const QString causa = sucesos.Cajas()[0].mid(prefijo.size());
        // Los avisos se anotan al leer la respuesta, antes del cuadro.
        const QString anotado =
            caso.caso == std::string_view("solo un aviso") ? QStringLiteral("+E") : QString();
        // The box comes before the log entry. In the warning case both entries are reported with a
        // "+E" suffix.
        EXPECT_EQ(sucesos.Orden(causa), (QStringList{QStringLiteral("caja") + anotado,
                                                     QStringLiteral("registro") + anotado}));
        EXPECT_TRUE(Errores().contains(causa));
    }
    // The full warning text is logged on its own line after its lead-in, ending in CRLF.
    EXPECT_TRUE(Errores().contains(QStringLiteral(
        " - El servidor respondió solo con avisos de PHP: Warning: mysqli_connect(): "
        "(HY000/1045): Access denied for user 'sync'@'localhost' in "
        "/var/www/sync_cd/conexion.php on line 12\r\n")))
        << Errores().toStdString();
}

// Lo que un servidor PHP escribe antes de los datos comprimidos (una marca de orden,
// líneas vacías, sus avisos) no es parte de ellos; zlib (gzcompress) se lee como
// gzip; y la marca de orden al comienzo del CSV no es parte del primer valor, ni en
// la importación masiva ni en la de fila por fila.
TEST_F(Bajada, LosDatosSeLeenDetrasDeLoQueEscribePhpYEnGzipOZlib) {
    // Stands for an HTML-formatted warning printed before the compressed body.
    const QByteArray notice =
        "<br />\n<b>Notice</b>:  Undefined variable $x in <b>/var/www/sync_cd/conexion.php</b> "
        "on line <b>49</b><br />\n";
    const struct {
        const char* caso;
        std::function<QByteArray(const QByteArray&)> cuerpo;  // de los datos del CSV
        bool aviso;
    } casos[] = {
        {"gzip", [](const QByteArray& csv) { return Comprimir(csv); }, false},
        {"marca y gzip", [](const QByteArray& csv) { return kMarca + Comprimir(csv); }, false},
        {"líneas vacías, marca y gzip",
         [](const QByteArray& csv) { return "\r\n\r\n" + kMarca + "\n" + Comprimir(csv); }, false},
        {"aviso y gzip", [&](const QByteArray& csv) { return notice + Comprimir(csv); }, true},
        {"zlib", [](const QByteArray& csv) { return ComprimirZlib(csv); }, false},
        {"marca, salto y zlib",
         [](const QByteArray& csv) { return kMarca + "\n" + ComprimirZlib(csv); }, false},
        {"gzip de un CSV con marca", [](const QByteArray& csv) { return Comprimir(kMarca + csv); },
         false},
        {"marca y zlib de un CSV con marca",
         [](const QByteArray& csv) { return kMarca + ComprimirZlib(kMarca + csv); }, false},
    };
    const QByteArray clientes =
        Linea(QStringLiteral("clientes"),
              {{QStringLiteral("codigo"), "C1"}, {QStringLiteral("nombre"), "Nuevo"}}) +
        "\r\n";
    const QByteArray pedidos =
        Linea(QStringLiteral("cd_pedidos"), {{QStringLiteral("pedido"), "711111"},
                                             {QStringLiteral("usuario_cd"), "A"},
                                             {QStringLiteral("borrado"), "N"}}) +
        "\r\n";
    // Both tables are loaded in every case: clientes through replacement and cd_pedidos through
    // the key merge, so each path must skip the same leading bytes.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        Sql(
            QStringLiteral("delete from cd_pedidos; delete from clientes; "
                           "insert into clientes (codigo, nombre) values ('V1', 'Viejo')"));
        QFile::remove(carpeta.Ruta(QStringLiteral("Errores.log")));
        servidor.Bajada(QStringLiteral("clientes"), Respuesta::Texto(caso.cuerpo(clientes)));
        servidor.Bajada(QStringLiteral("cd_pedidos"), Respuesta::Texto(caso.cuerpo(pedidos)));

        EXPECT_TRUE(Bajar(QStringLiteral("clientes")));
        EXPECT_TRUE(Bajar(QStringLiteral("cd_pedidos")));
        EXPECT_EQ(Clientes(), QStringList{QStringLiteral("C1|Nuevo")});
        // The merge must store pedido as an integer, not as the text read from the CSV.
        EXPECT_EQ(
            Filas(QStringLiteral("select pedido, typeof(pedido), usuario_cd from cd_pedidos")),
            QStringList{QStringLiteral("711111|integer|A")});
        EXPECT_TRUE(sucesos.Cajas().isEmpty()) << sucesos.Cajas().join(u'\n').toStdString();
        // The logged text drops the HTML tags and the double space after "Notice:". It appears
        // twice because both tables received the same notice.
        const QString avisos = QStringLiteral(
            " - Avisos de PHP antes de la respuesta del servidor: Notice: Undefined variable $x "
            "in /var/www/sync_cd/conexion.php on line 49");
        EXPECT_EQ(Errores().count(avisos), caso.aviso ? 2 : 0) << Errores().toStdString();
        EXPECT_EQ(Errores().isEmpty(), !caso.aviso);
    }
}

// Una codificación que el servidor declara (un PHP que comprime toda salida) se
// decodifica antes de leer los datos; un gzip sin esa cabecera es el de los datos.
TEST_F(Bajada, UnaCodificacionDeclaradaSeDecodificaAntesDeLeerLosDatos) {
    const QByteArray clientes =
        Comprimir(Linea(QStringLiteral("clientes"),
                        {{QStringLiteral("codigo"), "C1"}, {QStringLiteral("nombre"), "Nuevo"}}) +
                  "\r\n");
    // Adds a Content-Encoding header, so the whole body is declared encoded on top of the data's
    // own gzip.
    const auto codificada = [](const QByteArray& cuerpo, const QByteArray& codificacion) {
        Respuesta respuesta = Respuesta::Texto(cuerpo);
        respuesta.cabeceras.push_back({"Content-Encoding", codificacion});
        return respuesta;
    };
    const struct {
        const char* caso;
        Respuesta respuesta;
    } casos[] = {
        {"gzip declarado sobre gzip", codificada(Comprimir(clientes), "gzip")},
        {"x-gzip declarado sobre gzip", codificada(Comprimir(clientes), "x-gzip")},
        {"gzip declarado sobre aviso y gzip",
         codificada(Comprimir("\nNotice: n in /a.php on line 1\n" + clientes), "gzip")},
        {"gzip sin cabecera", Respuesta::Texto(clientes)},
    };
    // Each case ends with the same single row C1, whether the body was compressed once or twice,
    // or carried a warning inside the declared layer.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        Sql(
            QStringLiteral("delete from clientes; "
                           "insert into clientes (codigo, nombre) values ('V1', 'Viejo')"));
        servidor.Bajada(QStringLiteral("clientes"), caso.respuesta);

        EXPECT_TRUE(Bajar(QStringLiteral("clientes")));
        EXPECT_EQ(Clientes(), QStringList{QStringLiteral("C1|Nuevo")});
        EXPECT_TRUE(sucesos.Cajas().isEmpty()) << sucesos.Cajas().join(u'\n').toStdString();
    }
}

// Un gzip completo seguido de bytes de más (el salto de línea final de un script
// del servidor) se importa como lo extrae `gzip -d`, y lo sobrante se anota; uno
// cortado sigue rechazado aunque lo siga un salto de línea.
TEST_F(Bajada, LosBytesDeMasTrasElGzipSeAnotanYSeImporta) {
    const QByteArray gzip =
        Comprimir(Linea(QStringLiteral("descuentos"),
                        {{QStringLiteral("codigo"), "NUEVO"}, {QStringLiteral("borrado"), "N"}}) +
                  "\r\n");
    const struct {
        QByteArray cola;
        const char* anotado;
    } casos[] = {
        {"\n", "(cantidad: 1)"},
        {"\r\n", "(cantidad: 2)"},
        {"</body></html>\r\n", "(cantidad: 16)"},
    };
    // The trailing bytes are counted exactly: "\n" is 1, "\r\n" is 2, and "</body></html>\r\n" is
    // 7 + 7 + 2 = 16.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.anotado);
        Sql(QStringLiteral(
            "delete from descuentos; insert into descuentos (codigo) values ('viejo');"));
        QFile::remove(carpeta.Ruta(QStringLiteral("Errores.log")));
        servidor.Bajada(QStringLiteral("descuentos"), Respuesta::Texto(gzip + caso.cola));
        EXPECT_TRUE(Bajar(QStringLiteral("descuentos")));
        EXPECT_EQ(Filas(QStringLiteral("select codigo from descuentos")),
                  QStringList{QStringLiteral("NUEVO")});
        EXPECT_TRUE(
            Errores().contains(QStringLiteral("Se ignoraron los bytes que seguían a los datos "
                                              "comprimidos de descuentos.gz ") +
                               QString::fromUtf8(caso.anotado)))
            << Errores().toStdString();
    }
    EXPECT_TRUE(sucesos.Cajas().isEmpty());

    // Dropping the last gzip byte and adding a newline keeps the length but leaves the stream
    // short. It is rejected, and NUEVO from the previous load stays.
    servidor.Bajada(QStringLiteral("descuentos"), Respuesta::Texto(gzip.chopped(1) + "\n"));
    EXPECT_FALSE(Bajar(QStringLiteral("descuentos")));
    EXPECT_EQ(Filas(QStringLiteral("select codigo from descuentos")),
              QStringList{QStringLiteral("NUEVO")});
    ASSERT_EQ(sucesos.Cajas().size(), 1);
    EXPECT_TRUE(
        sucesos.Cajas()[0].startsWith(QStringLiteral("No se pudo obtener los datos a actualizar")));
}

TEST_F(Bajada, ElNombreGuardadoSoloDecideSiHayAlgoQueImportar) {
    const QByteArray datos =
        Linea(QStringLiteral("descuentos"),
              {{QStringLiteral("codigo"), "NUEVO"}, {QStringLiteral("borrado"), "N"}});
    // Empty names and names whose last part is "descuentos" import. Any other last part is skipped
    // while BajarTabla still reports success.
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
        Sql(QStringLiteral(
            "delete from descuentos; insert into descuentos (codigo) values ('viejo');"));
        servidor.Bajada(QStringLiteral("descuentos"),
                        Respuesta::Texto(Comprimir(datos, caso.nombre)));
        EXPECT_TRUE(Bajar(QStringLiteral("descuentos")));
        EXPECT_EQ(Filas(QStringLiteral("select codigo from descuentos")),
                  QStringList{caso.importa ? QStringLiteral("NUEVO") : QStringLiteral("viejo")});
        // Lo extraído solo puede estar en el archivo de la tabla.
        const QStringList temporales = ArchivosTemporales();
        for (const QString& archivo : temporales)
            EXPECT_TRUE(archivo.endsWith(QStringLiteral("/Temp/descuentos.gz")) ||
                        archivo.endsWith(QStringLiteral("/Temp/descuentos")))
                << archivo.toStdString();
    }
    // Even names with "../" write nothing outside the program folder, which holds only these three
    // entries.
    EXPECT_FALSE(
        QFileInfo::exists(QDir(carpeta.Carpeta()).filePath(QStringLiteral("../descuentos"))));
    EXPECT_FALSE(
        QFileInfo::exists(QDir(carpeta.Carpeta()).filePath(QStringLiteral("../../descuentos"))));
    QStringList programa =
        QDir(carpeta.Carpeta()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    programa.sort();
    EXPECT_EQ(programa, (QStringList{QStringLiteral("Config"), QStringLiteral("Temp"),
                                     QStringLiteral("datos.db")}));
}

TEST_F(Bajada, RespuestaVaciaNoTocaYArchivoVacioVacia) {
    // descuentos takes the row-by-row path and productos the bulk one, so both must treat empty
    // input the same way.
    for (const QString& tabla :
         {QString(QStringLiteral("descuentos")), QString(QStringLiteral("productos"))}) {
        SCOPED_TRACE(tabla.toStdString());
        const QString columna = tabla == QStringLiteral("productos") ? QStringLiteral("articulo")
                                                                     : QStringLiteral("codigo");
        Sql(QString(QStringLiteral("insert into %1 (%2) values ('queda')")).arg(tabla, columna));
        // An empty body, or only a mark and blank lines, means no data: the table keeps its row.
        for (const QByteArray& vacia : {QByteArray(""), kMarca + "\r\n\r\n"}) {
            servidor.Bajada(tabla, Respuesta::Texto(vacia));
            EXPECT_TRUE(Bajar(tabla));
            EXPECT_EQ(Filas(QStringLiteral("select count(*) from ") + tabla),
                      QStringList{QStringLiteral("1")});
        }

        // A gzip of an empty file is real data with no rows, so the table is emptied.
        servidor.Bajada(tabla, Respuesta::Texto(Comprimir("")));
        EXPECT_TRUE(Bajar(tabla));
        EXPECT_EQ(Filas(QStringLiteral("select count(*) from ") + tabla),
                  QStringList{QStringLiteral("0")});
    }
}

// Solo las filas que trajo la bajada quedan limpias y solo esas se purgan: las
// que esperan subirse quedan como estaban, aunque el servidor mande su copia.
TEST_F(Bajada, LaMezclaPorClaveActualizaAgregaUnaVezYPurga) {
    Sql(QStringLiteral(
        "insert into cd_pedidos (pedido, usuario_cd, total_carro, comentarios, borrado, dirty) "
        "values (100, 'A', 5, 'viejo', 'N', 'N'), (200, 'A', 1, 'queda', 'N', 'S'), "
        "(500, 'A', 2, 'borrado sin subir', 'S', 'S')"));
    const auto pedido = [&](const QByteArray& clave, const QByteArray& total,
                            const QByteArray& borrado) {
        return Linea(QStringLiteral("cd_pedidos"), {{QStringLiteral("pedido"), clave},
                                                    {QStringLiteral("tipo_pedido"), "2"},
                                                    {QStringLiteral("usuario_cd"), "A"},
                                                    {QStringLiteral("total_carro"), total},
                                                    {QStringLiteral("borrado"), borrado}});
    };
    // 100 arrives quoted and updates the clean row. 300 comes twice and ends as one row with the
    // later total, 9. 400 is marked deleted and never added. 200 and 500 are dirty locally, so the
    // server's copies are ignored.
    servidor.Bajada(QStringLiteral("cd_pedidos"),
                    Respuesta::Texto(Comprimir(
                        pedido("\"100\"", "7.5", "N") + "\r\n" + pedido("300", "8", "N") + "\r\n" +
                        pedido("300", "9", "N") + "\r\n" + pedido("400", "1", "S") + "\r\n" +
                        pedido("200", "99", "N") + "\r\n" + pedido("500", "99", "N") + "\r\n")));
    ASSERT_TRUE(Bajar(QStringLiteral("cd_pedidos")));
    EXPECT_EQ(
        Filas(QStringLiteral("select pedido, tipo_pedido, total_carro, comentarios, borrado, dirty "
                             "from cd_pedidos order by pedido")),
        (QStringList{QStringLiteral("100|2|7.5|NULL|N|N"), QStringLiteral("200|NULL|1.0|queda|N|S"),
                     QStringLiteral("300|2|9.0|NULL|N|N"),
                     QStringLiteral("500|NULL|2.0|borrado sin subir|S|S")}));
}

}  // namespace
