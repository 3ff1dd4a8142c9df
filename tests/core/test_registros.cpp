#include <gtest/gtest.h>

#include <QDir>

#include "core/errores.h"
#include "core/generalIni.h"
#include "core/registros.h"
#include "pruebasNucleo.h"
#include "support/relojInstalado.h"

namespace {
// Reloj que avanza un segundo en cada lectura desde el 5 de marzo de 2024, 14:07:09.
std::function<QDateTime()> RelojQueAvanza() {
    return [segundos = 0]() mutable {
        return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)).addSecs(segundos++);
    };
}
}  // namespace

using RegistroErrores = ConCarpetaPrograma;

TEST_F(RegistroErrores, EntradaNuevaPrimeroConVersionYFecha) {
    RelojInstalado reloj(RelojQueAvanza());
    RegistrarError(QStringLiteral("uno"));
    EXPECT_EQ(Leer(QStringLiteral("Errores.log")),
              QByteArray("Versi\xF3n 3.0.0.0 - 03-05-2024 14:07:09 - uno\r\n"));
    RegistrarError(QStringLiteral("dos"));
    RegistrarError(QString::fromUtf8("falló\nla conexión"));
    EXPECT_EQ(Leer(QStringLiteral("Errores.log")),
              QByteArray("Versi\xF3n 3.0.0.0 - 03-05-2024 14:07:11 - fall\xF3\r\n"
                         "la conexi\xF3n\r\n"
                         "Versi\xF3n 3.0.0.0 - 03-05-2024 14:07:10 - dos\r\n"
                         "Versi\xF3n 3.0.0.0 - 03-05-2024 14:07:09 - uno\r\n"));
    // Nada queda a medio escribir junto al registro.
    EXPECT_EQ(QDir(DirectorioAplicacion()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Errores.log")});
}

TEST_F(RegistroErrores, EmpiezaDeNuevoSoloPasadoElLimite) {
    RelojInstalado reloj([] { return QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)); });
    const QByteArray entrada("Versi\xF3n 3.0.0.0 - 12-31-2024 23:59:58 - nuevo\r\n");
    const struct {
        qsizetype tamanio;
        bool conserva;
    } casos[] = {{100000, true}, {100001, false}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.tamanio);
        const QByteArray previo = QByteArray(caso.tamanio - 2, 'x') + "\r\n";
        Escribir(QStringLiteral("Errores.log"), previo);
        RegistrarError(QStringLiteral("nuevo"));
        EXPECT_EQ(Leer(QStringLiteral("Errores.log")), caso.conserva ? entrada + previo : entrada);
    }
}

TEST_F(RegistroErrores, NuncaLanzaAunqueNoPuedaEscribir) {
    QDir(DirectorioAplicacion()).mkdir(QStringLiteral("Errores.log"));
    EXPECT_NO_THROW(RegistrarError(QStringLiteral("sin lugar")));
    FijarDirectorioAplicacion(Ruta(QStringLiteral("no_existe")));
    EXPECT_NO_THROW(RegistrarError(QStringLiteral("sin carpeta")));
    EXPECT_FALSE(QFile::exists(Ruta(QStringLiteral("Errores.log"))));
}

// El detalle técnico de un error va solo en la entrada que informa ese error, y
// una sola vez; lo que se muestra al usuario no lo lleva.
TEST_F(RegistroErrores, ElDetalleDeUnErrorVaConLaEntradaQueLoInforma) {
    RelojInstalado reloj([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); });
    const ErrorAplicacion error(QStringLiteral("No se pudo conectar con el servidor."),
                                QStringLiteral("Couldn't connect to server"));
    EXPECT_EQ(TextoExcepcion(error), QStringLiteral("No se pudo conectar con el servidor."));
    RegistrarError(QStringLiteral("otra cosa"));
    RegistrarError(QStringLiteral("Al bajar: ") + TextoExcepcion(error));
    RegistrarError(TextoExcepcion(error));
    EXPECT_EQ(Leer(QStringLiteral("Errores.log")),
              QByteArray("Versi\xF3n 3.0.0.0 - 03-05-2024 14:07:09 - No se pudo conectar con el "
                         "servidor.\r\n"
                         "Versi\xF3n 3.0.0.0 - 03-05-2024 14:07:09 - Al bajar: No se pudo conectar "
                         "con el servidor. (Couldn't connect to server)\r\n"
                         "Versi\xF3n 3.0.0.0 - 03-05-2024 14:07:09 - otra cosa\r\n"));
}

TEST(VersionEjecutable, VersionDelProyecto) {
    EXPECT_EQ(VersionEjecutable(), QStringLiteral("3.0.0.0"));
}

TEST(LimpiarTexto, SeparadoresYSaltosPasanABlancos) {
    const struct {
        const char* texto;
        const char* esperado;
    } casos[] = {
        {"a,b", "a b"},
        {"a|b'c", "a b c"},
        {"di\"jo", "di jo"},
        {"uno\r\ndos", "uno dos"},
        {"uno\rdos\ntres", "uno dos tres"},
        {"a\r\n\r\nb", "a  b"},
        {"\n\r", "  "},
        {"ñandú; 6mm", "ñandú; 6mm"},
        {"tubo 1/2\\", "tubo 1/2\\ "},
        {"a\\b\\\\", "a\\b\\\\ "},
        {"a\\\"", "a\\ "},
        {"", ""},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.texto);
        EXPECT_EQ(LimpiarTexto(QString::fromUtf8(caso.texto)), QString::fromUtf8(caso.esperado));
    }
}

using RegistroBusquedas = ConCarpetaPrograma;

TEST_F(RegistroBusquedas, RegistrosEnOrdenConUsuarioEtiquetaYTextoLimpio) {
    RelojInstalado reloj(RelojQueAvanza());
    RegistrarBusqueda(4, QStringLiteral("sin usuario"));
    GuardarLogin(QStringLiteral("ju\"an,|"), QStringLiteral("clave"));
    RegistrarBusqueda(1, QStringLiteral("tornillo, \"6mm\"|x'y\r\nz"));
    RegistrarBusqueda(2, QString::fromUtf8("Ñandú"));
    RegistrarBusqueda(3, QStringLiteral("A100"));
    EXPECT_EQ(Leer(QStringLiteral("search.db")),
              QByteArray("\"\",\"2024-03-05 14:07:09\",\"\",\"sin usuario\"|\r\n"
                         "\"ju\"an,|\",\"2024-03-05 14:07:10\",\"B\xFAsqueda General\","
                         "\"tornillo   6mm  x y z\"|\r\n"
                         "\"ju\"an,|\",\"2024-03-05 14:07:11\",\"B\xFAsqueda de Columna\","
                         "\"\xD1"
                         "and\xFA\"|\r\n"
                         "\"ju\"an,|\",\"2024-03-05 14:07:12\",\"B\xFAsqueda de Registro\","
                         "\"A100\"|\r\n"));
    EXPECT_EQ(QDir(DirectorioAplicacion()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("search.db")});
}

TEST_F(RegistroBusquedas, NuncaLanzaAunqueNoPuedaEscribir) {
    FijarDirectorioAplicacion(Ruta(QStringLiteral("no_existe")));
    EXPECT_NO_THROW(RegistrarBusqueda(1, QStringLiteral("x")));
    EXPECT_FALSE(QFile::exists(Ruta(QStringLiteral("search.db"))));
}
