// La subida leída por un servidor PHP real: fgetcsv con sus valores de omisión.
#include <QFile>
#include <QTemporaryDir>

#include "core/cp1252.h"
#include "support/pruebasSincro.h"
#include "support/servidorPhp.h"

namespace {

// Starts a real PHP server running leerSubida.php, with TARVINEX_SALIDA_PHP pointing at a file in
// a temporary folder, and aims the engine's UrlBase at it.
class SubidaLeidaPorPhp : public PruebaSincro {
  protected:
    void SetUp() override {
        // The temporary folder must exist before its path goes into the environment of the server.
        ASSERT_TRUE(salida.isValid());
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("TARVINEX_SALIDA_PHP"), Salida());
        const QString motivo = php.Iniciar(QStringLiteral("leerSubida.php"), entorno);
        // A non-empty reason from Iniciar means the server is not running, and the test stops with
        // that reason.
        ASSERT_TRUE(motivo.isEmpty()) << motivo.toStdString();
        motor.Preparar(TipoSincro::EnvioPedidos);
        motor.UrlBase = php.Origen();
        motor.FechaInicio = QStringLiteral("2024-03-05 10:20:30");
    }

    QString Salida() const { return salida.filePath(QStringLiteral("leido")); }

    // Sube la tabla y devuelve lo que leyó PHP: por registro, cada columna por su nombre.
    QList<QMap<QString, QByteArray>> SubirYLeer(const QString& tabla) {
        // The output is removed first, so a file left by an earlier upload cannot pass as this
        // one's.
        QFile::remove(Salida());
        QString campos, claves;
        motor.ObtenerCampos(tabla, campos, claves);
        EXPECT_TRUE(motor.SubirTabla(tabla, campos, claves))
            << sucesos.Cajas().join(u'\n').toStdString();
        QFile leido(Salida());
        EXPECT_TRUE(leido.open(QIODevice::ReadOnly));
        const QStringList nombres = campos.split(u',');
        QList<QMap<QString, QByteArray>> registros;
        // The file holds one record per line with hex-encoded values separated by single blanks,
        // so each byte PHP read can be compared exactly. Values are matched to names by their
        // position in campos.
        for (const QByteArray& linea : leido.readAll().split('\n')) {
            const QList<QByteArray> valores = linea.split(' ');
            // A count mismatch is reported, but the map is still filled up to the shorter of the
            // two lists.
            EXPECT_EQ(valores.size(), nombres.size()) << linea.constData();
            QMap<QString, QByteArray> registro;
            for (qsizetype i = 0; i < std::min(valores.size(), nombres.size()); ++i)
                registro.insert(nombres.at(i), QByteArray::fromHex(valores.at(i)));
            registros.append(registro);
        }
        return registros;
    }

    // salida is declared before php, so it is built first and destroyed after the server.
    QTemporaryDir salida;
    ServidorPhp php;
};

TEST_F(SubidaLeidaPorPhp, CadaTextoQuedaEnSuColumna) {
    // The C++ literals double each backslash, so the stored texts end in one or two backslashes.
    // They also mix commas, quotes, CR LF, an apostrophe and a pipe, and a NULL localidad.
    modulo.zcBase.Ejecutar(DesdeCp1252(
        "insert into cd_pedidos (pedido, usuario_cd, persona_contacto, telefono_contacto, "
        "comentarios, domicilio, localidad, total_carro, borrado, dirty) values "
        "(711111, 'A', 'Juan Perez\\', '(011) 4555-1234', 'Entregar, \"urgente\"' || "
        "char(13, 10) || 'en l''obra | port\xF3n', '\xD1"
        "and\xFA 12 \\\\', 'C:\\dir\\x', 12.5, "
        "'N', 'S'), "
        "(711112, 'A', '\\', 'sigue', 'ma\xF1\x61na', '\\\"', NULL, 1, 'N', 'S')"));
    modulo.zcBase.Ejecutar(
        DesdeCp1252("insert into cd_detalle_pedidos (detalle_pedido, pedido, usuario_cd, codigo, "
                    "descripcion, precio_original, cantidad, borrado, dirty) values "
                    "(1, 711111, 'A', 'C1', 'Ca\xF1o 1/2\\', 10.5, 3, 'N', 'S')"));

    const auto pedidos = SubirYLeer(QStringLiteral("cd_pedidos"));
    ASSERT_EQ(pedidos.size(), 2);
    // Each value is what fgetcsv returned. A text ending in a backslash gets a trailing blank.
    // Commas, quotes, apostrophes and pipes come back as blanks, and CR LF as a single blank. A
    // backslash inside a text stays, and NULL arrives as \N.
    const struct {
        int registro;
        const char* columna;
        QByteArray valor;
    } casos[] = {
        {0, "pedido", "711111"},
        {0, "persona_contacto", "Juan Perez\\ "},
        {0, "telefono_contacto", "(011) 4555-1234"},
        {0, "comentarios", "Entregar   urgente  en l obra   port\xF3n"},
        {0, "domicilio",
         "\xD1"
         "and\xFA 12 \\\\ "},
        {0, "localidad", "C:\\dir\\x"},
        {0, "total_carro", "12.5"},
        {0, "borrado", "N"},
        {1, "pedido", "711112"},
        {1, "persona_contacto", "\\ "},
        {1, "telefono_contacto", "sigue"},
        {1, "comentarios",
         "ma\xF1"
         "ana"},
        {1, "domicilio", "\\ "},
        {1, "localidad", "\\N"},
        {1, "total_carro", "1"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.columna);
        EXPECT_EQ(pedidos[caso.registro].value(QString::fromLatin1(caso.columna)), caso.valor);
    }

    // The detail description also ends in a backslash and gets the blank; its numbers come back as
    // written.
    const auto lineas = SubirYLeer(QStringLiteral("cd_detalle_pedidos"));
    ASSERT_EQ(lineas.size(), 1);
    EXPECT_EQ(lineas[0].value(QStringLiteral("descripcion")), "Ca\xF1o 1/2\\ ");
    EXPECT_EQ(lineas[0].value(QStringLiteral("precio_original")), "10.5");
    EXPECT_EQ(lineas[0].value(QStringLiteral("cantidad")), "3");
    EXPECT_EQ(lineas[0].value(QStringLiteral("codigo")), "C1");
}

}  // namespace
