/*
 * Drives MotorSincro uploads against the fake server of PruebaSincro and checks both what reaches
 * the server and what stays in the local database. Each test seeds rows with dirty and borrado
 * flags and uploads through the fixture's Subir, which calls ObtenerCampos and then SubirTabla. It
 * then inspects the recorded POST requests: the target URL, the three multipart parts and the
 * decompressed rows. The tests cover how server replies are judged, what an accepted reply cleans
 * and purges, which redirects are followed, how generation errors are reported, the search.db
 * upload, and rows saved by another connection while an upload is still waiting.
 */
#include <QFile>
#include <QFileInfo>
#include <utility>

#include "core/baseDatos.h"
#include "core/cp1252.h"
#include "core/errores.h"
#include "core/generalIni.h"
#include "core/registros.h"
#include "support/pruebasSincro.h"

namespace {

// Fixture for EnvioPedidos uploads. The fixed FechaInicio is the stamp the tests expect in the
// uploaded fec_ult_act column, and in the rows after generation.
class Subida : public PruebaSincro {
  protected:
    // Each test can call Preparar again to switch the kind of run, as the search tests do with
    // Silenciosa.
    void SetUp() override {
        motor.Preparar(TipoSincro::EnvioPedidos);
        motor.FechaInicio = QStringLiteral("2024-03-05 10:20:30");
    }

    // La subida entera de una tabla, con los campos que da ObtenerCampos.
    bool Subir(const QString& tabla) {
        QString campos, claves;
        // ObtenerCampos fills campos and claves through its reference arguments; SubirTabla then
        // receives both.
        motor.ObtenerCampos(tabla, campos, claves);
        return motor.SubirTabla(tabla, campos, claves);
    }

    std::vector<PeticionRegistrada> Envios() const {
        // Only POST requests count as uploads; anything else the fake server recorded is left out.
        std::vector<PeticionRegistrada> envios;
        for (const auto& peticion : servidor.Peticiones())
            if (peticion.metodo == "POST") envios.push_back(peticion);
        return envios;
    }

    void PedidosDePrueba() {
        // Resets cd_pedidos to three rows: 1 is changed, 2 is changed and deleted, 3 is unchanged.
        // After an accepted upload only 1 and 3 remain, both clean. After a rejected upload all
        // three stay exactly as seeded.
        Sql(
            QStringLiteral("delete from cd_pedidos;"
                           "insert into cd_pedidos (pedido, usuario_cd, borrado, dirty) values "
                           "(1, 'A', 'N', 'S'), (2, 'A', 'S', 'S'), (3, 'B', 'N', 'N');"));
    }

    QStringList Pedidos() {
        // Rows come back as pedido|borrado|dirty, ordered by pedido, which is the form the reply
        // tests compare.
        return Filas(
            QStringLiteral("select pedido, borrado, dirty from cd_pedidos order by pedido"));
    }
};

TEST_F(Subida, ElArchivoLlevaCadaValorEnSuFormaYElPedidoSusPartes) {
    Sql(QStringLiteral(
        "CREATE TABLE casos (id INTEGER, texto VARCHAR(30), memo TEXT, grande BIGINT, "
        "chico SMALLINT, real DOUBLE, numerico NUMERIC(10,2), fecha DATETIME, solo_fecha DATE, "
        "logico BOOLEAN, libre, borrado VARCHAR(1), fec_ult_act DATETIME, dirty VARCHAR(1))"));
    // In row 1 the text carries a comma, a double quote, a pipe and an apostrophe, and the memo
    // carries CR LF, a lone CR and a lone LF. The expected file shows each of these becoming a
    // blank. grande is 2^53+1 and keeps every digit, 0.1 + 0.2 prints as 0.3, the bare date gets
    // 00:00:00, and the BOOLEAN 1 leaves an empty field.
    Sql(QStringLiteral(
        "insert into casos values (1, 'a,b\"c|d''e', 'x' || char(13,10) || 'y' || char(13) || 'z' "
        "|| char(10) || 'w', 9007199254740993, -3, 1.5, 0.1 + 0.2, '2024-03-05 10:20:30', "
        "'2024-03-05', 1, 'txt', 'N', NULL, 'S')"));
    // In row 2 the empty texto and the NULL memo both come out as \N. 1e20 prints as 1e+20, the
    // text '2.5' in the NUMERIC column comes out as 2.5, and 7 in the untyped libre column is
    // written unquoted.
    Sql(QStringLiteral(
        "insert into casos values (2, '', NULL, NULL, 0, 1e20, '2.5', NULL, NULL, NULL, 7, 'S', "
        "NULL, 'S')"));
    // Row 3 has dirty 'N', so it stays out of the file and stays in the table.
    Sql(QStringLiteral(
        "insert into casos values (3, 'limpia', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
        "NULL, 'N', NULL, 'N')"));
    // Row 4 goes through DesdeCp1252, and its bytes appear unchanged in the expected file.
    // -0.000001 prints as -1e-06, and the date with T and milliseconds becomes 2024-03-05
    // 01:02:03.
    modulo.zcBase.Ejecutar(DesdeCp1252(
        "insert into casos values (4, '\xF1\x61nd\xFA \x80', NULL, NULL, NULL, -0.000001, NULL, "
        "'2024-03-05T01:02:03.456', NULL, NULL, 2.25, 'N', NULL, 'S')"));
    // A code containing & and +, which the target URL must carry as %26 and %2B.
    modulo.CodigoCliente = QStringLiteral("A&B+C");
    motor.FechaUltSincro = QStringLiteral("2024-01-02 03:04:05");
    // With GuardarTipoLogin(true) the target URL ends in tipo_login=2.
    GuardarTipoLogin(true);

    ASSERT_TRUE(Subir(QStringLiteral("casos")));

    const auto envios = Envios();
    ASSERT_EQ(envios.size(), 1u);
    // FechaUltSincro goes into fec_ult_act with its blank written as %20 and its colons left
    // literal.
    EXPECT_EQ(envios[0].objetivo,
              "/sync_cd/sync.server.php?version=1&mode=2&table=casos"
              "&fec_ult_act=2024-01-02%2003:04:05&username=A%26B%2BC&tipo_login=2");
    const auto& partes = envios[0].partes;
    // Exactly three parts, in this order: the gzip data file, the field list and the key list.
    ASSERT_EQ(partes.size(), 3u);
    EXPECT_EQ(partes[0].nombre, "datafile");
    EXPECT_EQ(partes[0].nombreArchivo, "casosup.gz");
    EXPECT_EQ(partes[0].tipoContenido, "application/x-gzip");
    EXPECT_EQ(partes[1].nombre, "fields");
    EXPECT_EQ(partes[1].tipoContenido, "text/plain");
    // The field list holds every column of casos except dirty, in table order.
    EXPECT_EQ(partes[1].contenido,
              "id,texto,memo,grande,chico,real,numerico,fecha,solo_fecha,"
              "logico,libre,borrado,fec_ult_act");
    EXPECT_EQ(partes[2].nombre, "fields_pk");
    EXPECT_EQ(partes[2].tipoContenido, "text/plain");
    // casos was created without a primary key, and fields_pk comes out empty.
    EXPECT_EQ(partes[2].contenido, "");
    // Each sent row gets FechaInicio in fec_ult_act, even row 1 whose column was NULL. Every row
    // ends in a pipe and CR LF.
    const QByteArray sello = "\"2024-03-05 10:20:30\"";
    EXPECT_EQ(
        Descomprimir(partes[0].contenido),
        "1,\"a b c d e\",\"x y z w\",9007199254740993,-3,1.5,0.3,\"2024-03-05 10:20:30\","
        "\"2024-03-05 00:00:00\",,\"txt\",\"N\"," +
            sello +
            "|\r\n"
            "2,\\N,\\N,\\N,0,1e+20,2.5,\\N,\\N,\\N,7,\"S\"," +
            sello +
            "|\r\n"
            "4,\"\xF1\x61nd\xFA \x80\",\\N,\\N,\\N,-1e-06,\\N,\"2024-03-05 01:02:03\",\\N,\\N,"
            "2.25,\"N\"," +
            sello + "|\r\n");
    // Aceptado: todo limpio y lo borrado, purgado.
    EXPECT_EQ(Filas(QStringLiteral("select id, dirty from casos order by id")),
              (QStringList{QStringLiteral("1|N"), QStringLiteral("3|N"), QStringLiteral("4|N")}));
    // A clean upload logs only these two progress lines.
    EXPECT_EQ(sucesos.Registro(), (QStringList{QStringLiteral("Generando archivo..."),
                                               QStringLiteral("Subiendo información...")}));
}

TEST_F(Subida, LasRespuestasAceptadasLimpianYLasRechazadasDejanTodo) {
    // Comprimida por el servidor con Content-Encoding: se lee decodificada.
    const auto codificada = [](const QByteArray& texto) {
        // The body is compressed and marked with Content-Encoding gzip, so the engine must judge
        // the decoded text.
        Respuesta respuesta = Respuesta::Texto(Comprimir(texto));
        respuesta.cabeceras.push_back({"Content-Encoding", "gzip"});
        return respuesta;
    };
    // The table fixes which replies count as accepted. Accepted: OK with or without a leading
    // number and colon, after blank lines, after the mark or after PHP notices, plus an empty body
    // and the gzip case. Rejected: lower-case ok, OK followed by other characters, two marks,
    // binary data, an HTML page, a reply made only of notices, and status 500.
    const struct {
        const char* caso;
        Respuesta respuesta;
        bool aceptada;
        QString causa;
        // Aceptada: lo que tiene que decir "Errores.log" (vacío: nada). Rechazada: su
        // línea, cuando no es la causa.
        QString registro = {};
    } casos[] = {
        {"OK", Respuesta::Texto("OK"), true, {}},
        {"1:OK", Respuesta::Texto("1:OK"), true, {}},
        {":OK:", Respuesta::Texto("::OK:"), true, {}},
        {"vacía", Respuesta::Texto(""), true, {}},
        {"gzip", Respuesta::Texto("\x1F\x8B\x08 resto"), true, {}},
        {"OK CR LF", Respuesta::Texto("OK\r\n"), true, {}},
        {"OK y dos LF", Respuesta::Texto("OK\n\n"), true, {}},
        {"marca y OK CR LF", Respuesta::Texto("\xEF\xBB\xBFOK\r\n"), true, {}},
        {"marca y 1:OK",
         Respuesta::Texto("\xEF\xBB\xBF"
                          "1:OK \n"),
         true,
         {}},
        {"líneas vacías y OK", Respuesta::Texto("\n\nOK"), true, {}},
        {"marca entre líneas vacías", Respuesta::Texto("\r\n\xEF\xBB\xBF\r\n 1:OK\r\n"), true, {}},
        {"aviso y OK",
         Respuesta::Texto("<br />\n<b>Notice</b>:  Undefined index: x in <b>/var/www/sync_cd/"
                          "sync.server.php</b> on line <b>49</b><br />\nOK"),
         true,
         {},
         QStringLiteral(" - Avisos de PHP antes de la respuesta del servidor: Notice: Undefined "
                        "index: x in /var/www/sync_cd/sync.server.php on line 49\r\n")},
        {"avisos de texto y OK",
         Respuesta::Texto("\nWarning: a in /s.php on line 1\n\nDeprecated: b in /s.php on line "
                          "2\n\r\nOK:\r\n"),
         true,
         {},
         QStringLiteral("Warning: a in /s.php on line 1 | Deprecated: b in /s.php on line 2\r\n")},
        {"aviso y ERROR",
         Respuesta::Texto("<br />\n<b>Warning</b>:  w in <b>/a.php</b> on line <b>1</b><br />\n"
                          "ERROR: tabla"),
         false, QStringLiteral("ERROR: tabla")},
        {"solo un aviso",
         Respuesta::Texto("<br />\n<b>Warning</b>:  move_uploaded_file(/srv/sync_cd/up/x.gz): "
                          "Failed to open stream: Permission denied in <b>/srv/sync_cd/"
                          "sync.server.php</b> on line <b>88</b><br />\n"),
         false,
         QStringLiteral("El servidor respondió solo con avisos de PHP (anotados en Errores.log)."),
         QStringLiteral("El servidor respondió solo con avisos de PHP: Warning: "
                        "move_uploaded_file(/srv/sync_cd/up/x.gz): Failed to open stream: "
                        "Permission denied in /srv/sync_cd/sync.server.php on line 88")},
        {"OK codificado", codificada("OK\n"), true, {}},
        {"ERROR codificado", codificada("ERROR: columna pedido"), false,
         QStringLiteral("ERROR: columna pedido")},
        {"binaria",
         Respuesta::Texto(QByteArray("\x01\x00\xFF"
                                     "ERROR",
                                     8)),
         false, QStringLiteral("El servidor respondió con datos que no son texto (8 bytes)"),
         QStringLiteral("El servidor respondió con datos que no son texto (8 bytes): "
                        "\\x01\\x00\\xffERROR")},
        {"página HTML", Respuesta::Texto("<!DOCTYPE html><title>Error</title><p>Sin base</p>"),
         false, QStringLiteral("Error\nSin base"), QStringLiteral("Error | Sin base")},
        {"ok", Respuesta::Texto("ok"), false, QStringLiteral("ok")},
        {"marca y ok CR LF", Respuesta::Texto("\xEF\xBB\xBFok\r\n"), false, QStringLiteral("ok")},
        {"OK. LF", Respuesta::Texto("OK.\n"), false, QStringLiteral("OK.")},
        {"OKAY CR LF", Respuesta::Texto("OKAY\r\n"), false, QStringLiteral("OKAY")},
        {"dos marcas", Respuesta::Texto("\xEF\xBB\xBF\xEF\xBB\xBFOK"), false,
         QStringLiteral("\u00EF\u00BB\u00BFOK")},
        {"OK.", Respuesta::Texto("OK."), false, QStringLiteral("OK.")},
        {"OKAY", Respuesta::Texto("OKAY|OK"), false, QStringLiteral("OKAY|OK")},
        {"estado 500", Respuesta::Texto("OK", 500), false,
         QStringLiteral("El servidor respondió con un error (500). Vuelva a intentarlo más tarde "
                        "y, si vuelve a fallar, avise a soporte técnico."),
         QStringLiteral("El servidor respondió con un error (500). Vuelva a intentarlo más tarde "
                        "y, si vuelve a fallar, avise a soporte técnico. (HTTP/1.1 500 Internal "
                        "Server Error)")},
    };
    // Each case starts from the same three rows, with no Errores.log and empty events, so every
    // check sees only this case's effects.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        PedidosDePrueba();
        QFile::remove(carpeta.Ruta(QStringLiteral("Errores.log")));
        sucesos.Limpiar();
        // The fake server answers the cd_pedidos upload with this case's reply.
        servidor.Subida(QStringLiteral("cd_pedidos"), caso.respuesta);

        EXPECT_EQ(Subir(QStringLiteral("cd_pedidos")), caso.aceptada);
        if (caso.aceptada) {
            // Accepted: row 2, flagged deleted, is purged and row 1 is marked clean.
            EXPECT_EQ(Pedidos(), (QStringList{QStringLiteral("1|N|N"), QStringLiteral("3|N|N")}));
            if (caso.registro.isEmpty())
                EXPECT_TRUE(Errores().isEmpty()) << Errores().toStdString();
            else
                EXPECT_TRUE(Errores().contains(caso.registro)) << Errores().toStdString();
            // An accepted reply never opens a dialog, even when PHP notices come before it; the
            // notices go only to Errores.log.
            EXPECT_TRUE(sucesos.Cajas().isEmpty());
        } else {
            // Rejected: nothing is cleaned and nothing is purged.
            EXPECT_EQ(Pedidos(), (QStringList{QStringLiteral("1|N|S"), QStringLiteral("2|S|S"),
                                              QStringLiteral("3|N|N")}));
            // The log line is the cause itself unless the case gives its own registro text. The
            // notice-only, binary, HTML and 500 cases do, with more detail than the dialog shows.
            const QString linea = caso.registro.isEmpty() ? caso.causa : caso.registro;
            EXPECT_TRUE(Errores().contains(QStringLiteral(" - ") + linea + QStringLiteral("\r\n")))
                << Errores().toStdString();
            // The dialog holds the fixed prefix followed by the cause.
            EXPECT_EQ(sucesos.Cajas(),
                      QStringList{
                          QStringLiteral("No se pudo subir el archivo al servidor por la siguiente "
                                         "causa:\n") +
                          caso.causa});
            EXPECT_EQ(sucesos.Registro().last(), caso.causa);
            // For a rejected reply the log entry comes before the dialog, and Orden reports both
            // with the +E suffix.
            EXPECT_EQ(sucesos.Orden(caso.causa),
                      (QStringList{QStringLiteral("registro+E"), QStringLiteral("caja+E")}));
        }
    }
    const auto envios = Envios();
    ASSERT_FALSE(envios.empty());
    // The last upload carries the keys of cd_pedidos and exactly two rows, 1 and 2.
    EXPECT_EQ(envios.back().partes.at(2).contenido, "pedido,usuario_cd");
    EXPECT_EQ(Descomprimir(envios.back().partes.at(0).contenido).count("|\r\n"), 2);
}

// Un envío redirigido se repite solo en el mismo origen (esquema, host y puerto); a
// otro host, a otro puerto del mismo host, de https a http o de http a https en otro
// puerto falla sin mandar nada allí y sin marcar nada enviado. El paso de http a
// https del puerto 80 al 443 lo prueba la regla misma (ClienteHttp).
TEST_F(Subida, UnEnvioRedirigidoSoloSeRepiteEnElMismoOrigen) {
    // Path and query of the cd_pedidos upload, appended to each redirect destination so that only
    // the origin differs.
    const QByteArray objetivo = "/sync_cd/sync.server.php?version=1&mode=2&table=cd_pedidos";
    // Two decoy servers, one HTTPS and one plain HTTP, that would accept the upload; each must end
    // the test without any request.
    ServidorFalso otroHttps;
    ServidorFalso otroHttp(ServidorFalso::Protocolo::Http);
    for (ServidorFalso* otro : {&otroHttps, &otroHttp})
        otro->Manejar("POST", "/sync_cd/sync.server.php", Respuesta::Texto("OK"));
    // An HTTP entry point that answers each upload with a 301 to the same path on the main HTTPS
    // server. It covers the change from http to https on another port.
    ServidorFalso entradaHttp(ServidorFalso::Protocolo::Http);
    entradaHttp.Manejar("POST", "/sync_cd/sync.server.php", [&](const PeticionRegistrada& p) {
        return Respuesta::Redireccion(servidor.Origen().toLatin1() + p.objetivo, 301);
    });
    const QString aOtroHost = QStringLiteral("https://localhost:%1").arg(otroHttps.Puerto());
    const QString aOtroPuerto = QStringLiteral("https://127.0.0.1:%1").arg(otroHttps.Puerto());
    const QString aHttp = QStringLiteral("http://127.0.0.1:%1").arg(otroHttp.Puerto());
    const struct {
        const char* caso;
        QString entrada;  // vacía: el servidor de la subida redirige a `destino`
        QString destino;
        ServidorFalso* otro;
    } rechazos[] = {
        {"a otro host", {}, aOtroHost, &otroHttps},
        {"a otro puerto del mismo host", {}, aOtroPuerto, &otroHttps},
        {"de https a http", {}, aHttp, &otroHttp},
        {"de http a https en otro puerto", entradaHttp.Origen(), servidor.Origen(), nullptr},
    };
    // Each case resets the rows and makes the main server answer with a 307 to its destination.
    // Only the last case switches UrlBase to the HTTP entry point.
    for (const auto& caso : rechazos) {
        SCOPED_TRACE(caso.caso);
        PedidosDePrueba();
        sucesos.Limpiar();
        const size_t enviosAntes = Envios().size();
        servidor.Subida(QStringLiteral("cd_pedidos"),
                        Respuesta::Redireccion(caso.destino.toLatin1() + objetivo, 307));
        if (!caso.entrada.isEmpty()) motor.UrlBase = caso.entrada;

        EXPECT_FALSE(Subir(QStringLiteral("cd_pedidos")));
        // UrlBase goes back to the main server right after the upload, so later cases and the
        // same-origin part use it again.
        motor.UrlBase = servidor.Origen();
        // With a decoy, the decoy must have received nothing. Without one, the destination is the
        // main server itself, so its POST count must not grow.
        if (caso.otro)
            EXPECT_TRUE(caso.otro->Peticiones().empty());
        else
            EXPECT_EQ(Envios().size(), enviosAntes);
        EXPECT_EQ(Pedidos(), (QStringList{QStringLiteral("1|N|S"), QStringLiteral("2|S|S"),
                                          QStringLiteral("3|N|N")}));
        // The dialog names the refused destination exactly as given, and the rows stay unsent.
        EXPECT_EQ(sucesos.Cajas(),
                  QStringList{QStringLiteral("No se pudo subir el archivo al servidor por la "
                                             "siguiente causa:\nEl servidor pidió enviar los "
                                             "datos a otra dirección (") +
                              caso.destino + QStringLiteral("). Por seguridad no se enviaron.")});
        // Errores.log holds the destination in lower case followed by the upload path.
        EXPECT_TRUE(Errores().contains(caso.destino.toLower() + QString::fromLatin1(objetivo)))
            << Errores().toStdString();
    }

    // En el mismo origen, a otra ruta: el envío llega allí con sus partes y se acepta.
    const QByteArray nuevo = "/sync_cd/v2/sync.server.php";
    // Same origin on a new path: the main server accepts POSTs there, and the upload route answers
    // with a 307 pointing to it.
    servidor.servidor.Manejar("POST", nuevo, Respuesta::Texto("OK"));
    servidor.Subida(QStringLiteral("cd_pedidos"),
                    Respuesta::Redireccion(servidor.Origen().toLatin1() + nuevo, 307));
    PedidosDePrueba();
    sucesos.Limpiar();

    EXPECT_TRUE(Subir(QStringLiteral("cd_pedidos")));
    const auto peticiones = servidor.Peticiones();
    ASSERT_FALSE(peticiones.empty());
    // The repeated request reaches the new path with all three parts and the two changed rows.
    EXPECT_EQ(peticiones.back().objetivo, nuevo);
    ASSERT_EQ(peticiones.back().partes.size(), 3u);
    EXPECT_EQ(Descomprimir(peticiones.back().partes[0].contenido).count("|\r\n"), 2);
    // The reply from the new path counts as accepted, so row 2 is purged and row 1 is cleaned.
    EXPECT_EQ(Pedidos(), (QStringList{QStringLiteral("1|N|N"), QStringLiteral("3|N|N")}));
    EXPECT_TRUE(sucesos.Cajas().isEmpty());
}

TEST_F(Subida, SinFilasCambiadasNoHayPeticionPeroSePurga) {
    // Row 1 is deleted but clean and row 2 is clean, so nothing is sent. The upload still returns
    // true and row 1 is purged.
    Sql(QStringLiteral(
        "insert into cd_pedidos (pedido, borrado, dirty) values (1, 'S', 'N'), (2, 'N', 'N')"));
    EXPECT_TRUE(Subir(QStringLiteral("cd_pedidos")));
    EXPECT_TRUE(Envios().empty());
    EXPECT_EQ(Filas(QStringLiteral("select pedido from cd_pedidos")),
              QStringList{QStringLiteral("2")});
    // The data file and its gzip in Temp both read back empty.
    EXPECT_EQ(Leer(QStringLiteral("Temp/cd_pedidosup")), "");
    EXPECT_EQ(Descomprimir(Leer(QStringLiteral("Temp/cd_pedidosup.gz"))), "");
}

TEST_F(Subida, ElSelloSeEnlazaComoValor) {
    // FechaInicio carries an apostrophe and a SQL fragment. Only row a, the one with dirty 'S',
    // receives it in fec_ult_act, and it is stored as written. Its dirty stays 'S', so generating
    // alone cleans nothing.
    Sql(QStringLiteral(
        "CREATE TABLE sellos (nombre VARCHAR(9), fec_ult_act VARCHAR(40), dirty VARCHAR(1))"));
    Sql(QStringLiteral("insert into sellos values ('a', NULL, 'S'), ('b', 'viejo', 'N')"));
    motor.FechaInicio = QStringLiteral("1', dirty='N");
    EXPECT_TRUE(motor.GenerarArchivo(QStringLiteral("sellos"),
                                     motor.CarpetaTemporal() + QStringLiteral("sellosup"),
                                     QStringLiteral("nombre,fec_ult_act")));
    EXPECT_EQ(Filas(QStringLiteral("select nombre, fec_ult_act, dirty from sellos")),
              (QStringList{QStringLiteral("a|1', dirty='N|S"), QStringLiteral("b|viejo|N")}));
    // In the file the stamp's comma and apostrophes become blanks, as in any text, and row b is
    // left out.
    EXPECT_EQ(Leer(QStringLiteral("Temp/sellosup")), "\"a\",\"1   dirty= N\"|\r\n");
}

TEST_F(Subida, UnValorIlegibleFallaAlGenerarYNoEnvia) {
    // A date column holding text that is not a date makes generation fail, so nothing is sent.
    Sql(QStringLiteral(
        "insert into cd_pedidos (pedido, fecha, borrado, dirty) values (1, 'mañana', 'N', 'S')"));
    EXPECT_FALSE(Subir(QStringLiteral("cd_pedidos")));
    EXPECT_TRUE(Envios().empty());
    const QString causa = QStringLiteral("\"mañana\" no es una fecha y hora válida");
    EXPECT_EQ(sucesos.Cajas(),
              QStringList{QStringLiteral(
                              "No se pudo generar el archivo a subir por la siguiente causa:\n") +
                          causa});
    // On a generation error the dialog comes before the log line, without the +E suffix of a
    // rejected reply.
    EXPECT_EQ(sucesos.Orden(causa),
              (QStringList{QStringLiteral("caja"), QStringLiteral("registro")}));
    EXPECT_TRUE(Errores().contains(causa));
    // The row keeps dirty 'S' while its fec_ult_act already holds the FechaInicio stamp.
    EXPECT_EQ(Filas(QStringLiteral("select dirty, fec_ult_act from cd_pedidos")),
              QStringList{QStringLiteral("S|2024-03-05 10:20:30")});
}

TEST_F(Subida, LasBusquedasSubenEnterasYSeBorranSoloSiSeAceptan) {
    // Preparar switches the run to Silenciosa, where cd_consultas is uploaded from the contents of
    // search.db.
    motor.Preparar(TipoSincro::Silenciosa);
    const QByteArray busquedas =
        "\"juan\",\"2024-03-05 10:00:00\",\"B\xFAsqueda General\",\"tubo 1/2\"|\r\n";
    Escribir(QStringLiteral("search.db"), busquedas);
    servidor.Subida(QStringLiteral("cd_consultas"), Respuesta::Texto("ERROR"));
    // A refused reply leaves search.db byte for byte as written.
    EXPECT_FALSE(Subir(QStringLiteral("cd_consultas")));
    EXPECT_EQ(Leer(QStringLiteral("search.db")), busquedas);

    servidor.Subida(QStringLiteral("cd_consultas"), Respuesta::Texto("OK"));
    // An accepted reply deletes search.db.
    EXPECT_TRUE(Subir(QStringLiteral("cd_consultas")));
    EXPECT_FALSE(QFileInfo::exists(carpeta.Ruta(QStringLiteral("search.db"))));
    const auto envios = Envios();
    ASSERT_EQ(envios.size(), 2u);
    // The second POST carries the bytes of search.db as the data file, the four search fields, and
    // consulta as the key.
    EXPECT_EQ(envios[1].partes[0].nombreArchivo, "cd_consultasup.gz");
    EXPECT_EQ(Descomprimir(envios[1].partes[0].contenido), busquedas);
    EXPECT_EQ(envios[1].partes[1].contenido, "usuario_cd,fecha,tipo_busqueda,descripcion");
    EXPECT_EQ(envios[1].partes[2].contenido, "consulta");
    EXPECT_TRUE(sucesos.Cajas().isEmpty());  // tipo 1: nunca un cuadro
    // Las copias que se suben llevan el usuario, como search.db: solo su dueño las lee.
    for (const char* copia : {"Temp/cd_consultasup", "Temp/cd_consultasup.gz"}) {
        SCOPED_TRACE(copia);
        const QFileInfo datos(carpeta.Ruta(QLatin1String(copia)));
        ASSERT_TRUE(datos.exists());
        // The User bits are masked out; what remains must be exactly owner read and write.
        EXPECT_EQ(datos.permissions() & ~(QFile::ReadUser | QFile::WriteUser),
                  QFile::ReadOwner | QFile::WriteOwner);
    }

    // Sin búsquedas (en una corrida nueva) no se envía nada y cuenta como subida.
    for (const QString& archivo : ArchivosTemporales()) QFile::remove(archivo);
    // With the Temp copies removed and no search.db, the upload still returns true and no POST is
    // added.
    EXPECT_TRUE(Subir(QStringLiteral("cd_consultas")));
    EXPECT_EQ(Envios().size(), 2u);
}

// Lo que el vendedor guarda desde otra conexión mientras el servidor todavía no
// contestó la subida no se marca enviado: va con la próxima.
TEST_F(Subida, LoGuardadoMientrasSeSubeSigueSinEnviar) {
    // Rows 1 and 3 are changed, 2 is changed and deleted, and 4 is clean and belongs to user B.
    Sql(QStringLiteral(
        "delete from cd_pedidos;"
        "insert into cd_pedidos (pedido, usuario_cd, comentarios, borrado, dirty) values "
        "(1, 'A', 'sube', 'N', 'S'), (2, 'A', 'borrado', 'S', 'S'), (3, 'A', 'sube', 'N', 'S'),"
        "(4, 'B', 'limpio', 'N', 'N');"));
    bool guardado = false;  // solo durante la primera subida
    // std::exchange returns the old value, so only the first upload runs the body.
    servidor.AlSubir([&] {
        if (std::exchange(guardado, true)) return;
        try {
            BaseDatos otra;
            // A second BaseDatos on the same file acts as the other connection. It changes row 3,
            // deletes row 4 and adds row 5, all with dirty 'S'.
            otra.Abrir(modulo.zcBase.Archivo());
            otra.Ejecutar(QStringLiteral(
                "update cd_pedidos set comentarios='cambiado', dirty='S' where pedido=3;"
                "update cd_pedidos set borrado='S', dirty='S' where pedido=4;"
                "insert into cd_pedidos (pedido, usuario_cd, comentarios, borrado, dirty) "
                "values (5, 'A', 'nuevo', 'N', 'S');"));
        } catch (const ErrorAplicacion& error) {
            ADD_FAILURE() << error.Mensaje().toStdString();
        }
    });

    ASSERT_TRUE(Subir(QStringLiteral("cd_pedidos")));
    const auto envios = Envios();
    ASSERT_EQ(envios.size(), 1u);
    const QByteArray subido = Descomprimir(envios[0].partes.at(0).contenido);
    // Three rows were sent, 1, 2 and 3, with row 3 as it was before the change.
    EXPECT_EQ(subido.count("|\r\n"), 3);
    EXPECT_TRUE(subido.contains("\"sube\"") && !subido.contains("cambiado"));
    // Only row 1 is cleaned and only row 2 is purged. Rows touched during the upload stay dirty,
    // including row 4, whose deletion is still pending.
    EXPECT_EQ(Filas(QStringLiteral(
                  "select pedido, comentarios, borrado, dirty from cd_pedidos order by pedido")),
              (QStringList{QStringLiteral("1|sube|N|N"), QStringLiteral("3|cambiado|N|S"),
                           QStringLiteral("4|limpio|S|S"), QStringLiteral("5|nuevo|N|S")}));

    // La próxima sincronización lleva justo lo que quedó pendiente.
    ASSERT_TRUE(Subir(QStringLiteral("cd_pedidos")));
    // The second upload sends rows 3, 4 and 5; afterwards row 4 is purged and the rest are clean.
    ASSERT_EQ(Envios().size(), 2u);
    const QByteArray pendiente = Descomprimir(Envios()[1].partes.at(0).contenido);
    EXPECT_EQ(pendiente.count("|\r\n"), 3);
    EXPECT_TRUE(pendiente.contains("cambiado") && pendiente.contains("limpio") &&
                pendiente.contains("nuevo"));
    EXPECT_EQ(Filas(QStringLiteral("select pedido, dirty from cd_pedidos order by pedido")),
              (QStringList{QStringLiteral("1|N"), QStringLiteral("3|N"), QStringLiteral("5|N")}));
}

TEST_F(Subida, LasBusquedasGuardadasMientrasSeSubenQuedan) {
    motor.Preparar(TipoSincro::Silenciosa);
    const QByteArray subida = "\"juan\",\"2024-03-05 10:00:00\",\"B\xFAsqueda General\",\"a\"|\r\n";
    Escribir(QStringLiteral("search.db"), subida);
    bool guardada = false;  // solo durante la primera subida
    servidor.AlSubir([&] {
        // Only the first callback records a search, while the upload of the earlier content is
        // still waiting.
        if (!std::exchange(guardada, true)) RegistrarBusqueda(1, QStringLiteral("codo 3/4"));
    });
    ASSERT_TRUE(Subir(QStringLiteral("cd_consultas")));
    ASSERT_EQ(Envios().size(), 1u);
    // The upload carries only the content that existed before it started.
    EXPECT_EQ(Descomprimir(Envios()[0].partes.at(0).contenido), subida);
    const QByteArray quedan = Leer(QStringLiteral("search.db"));
    // The uploaded search is gone from search.db, but the one saved during the upload remains, and
    // it is the only record left.
    EXPECT_FALSE(quedan.contains("juan"));
    EXPECT_TRUE(quedan.contains("\"codo 3/4\"|")) << quedan.toStdString();
    EXPECT_EQ(quedan.count('|'), 1);
}

TEST(NivelCompresion, CambiaPasados102400Bytes) {
    // Up to 102400 bytes the level is 9; from 102401 on it is 6.
    EXPECT_EQ(MotorSincro::NivelCompresion(102400), 9);
    EXPECT_EQ(MotorSincro::NivelCompresion(102401), 6);
}

}  // namespace
