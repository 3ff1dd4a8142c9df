#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/archivosPrograma.h"
#include "pruebasNucleo.h"

namespace {

class ArchivosPropios : public ConCarpetaPrograma {
  protected:
    void SetUp() override {
        ASSERT_TRUE(otra.isValid());
        ASSERT_TRUE(QDir().mkpath(Ruta(QStringLiteral("Config"))));
        for (const char* nombre : {"datos.db", "Config/General.ini", "search.db", "config.xml"})
            Escribir(QString::fromLatin1(nombre), "del programa");
        Enlazar(Ruta(QStringLiteral("datos.db")), Otra(QStringLiteral("enlace.xls")));
        Enlazar(Ruta(QStringLiteral("Config")), Otra(QStringLiteral("carpeta")));
        Enlazar(Ruta(QStringLiteral("info.db")), Otra(QStringLiteral("colgante.xls")));
        ASSERT_EQ(::link(QFile::encodeName(Ruta(QStringLiteral("search.db"))).constData(),
                         QFile::encodeName(Otra(QStringLiteral("duro.xls"))).constData()),
                  0);
        ASSERT_TRUE(QDir().mkpath(Otra(QStringLiteral("Config"))));
        ASSERT_TRUE(QFile(Otra(QStringLiteral("datos.db"))).open(QIODevice::WriteOnly));
    }
    QString Otra(const QString& nombre) const { return otra.path() + QLatin1Char('/') + nombre; }
    static void Enlazar(const QString& destino, const QString& enlace) {
        ASSERT_TRUE(QFile::link(destino, enlace)) << enlace.toStdString();
    }

    QTemporaryDir otra;
};

// Se decide por el archivo al que lleva la ruta, no por cómo está escrita.
TEST_F(ArchivosPropios, LasRutasQueLlevanAUnArchivoDelProgramaSeRechazan) {
    const struct {
        QString ruta;
        const char* propio;  // vacío: se puede guardar
    } casos[] = {
        {Ruta(QStringLiteral("datos.db")), "datos.db"},
        {Ruta(QStringLiteral("Config/General.ini")), "Config/General.ini"},
        {Ruta(QStringLiteral("search.db")), "search.db"},
        {Ruta(QStringLiteral("config.xml")), "config.xml"},
        {Ruta(QStringLiteral("Config/../datos.db")), "datos.db"},
        {Ruta(QStringLiteral("Config//General.ini")), "Config/General.ini"},
        {Otra(QStringLiteral("enlace.xls")), "datos.db"},
        {Otra(QStringLiteral("carpeta/General.ini")), "Config/General.ini"},
        {Otra(QStringLiteral("duro.xls")), "search.db"},
        // Todavía no existen, pero se crearían en el lugar de la base o del ejecutable.
        {Ruta(QStringLiteral("info.db")), "info.db"},
        {Otra(QStringLiteral("colgante.xls")), "info.db"},
        {Ruta(QStringLiteral("Tarvinex_CD")), "Tarvinex_CD"},
        // Vecinos: otro archivo con un nombre parecido, o el mismo nombre en otra carpeta.
        {Otra(QStringLiteral("datos.db")), ""},
        {Otra(QStringLiteral("Config/General.ini")), ""},
        {Otra(QStringLiteral("search.db")), ""},
        {Ruta(QStringLiteral("datos.db.xls")), ""},
        {Ruta(QStringLiteral("DATOS.DB")), ""},
        {Ruta(QStringLiteral("General.ini")), ""},
        {Ruta(QStringLiteral("Config/search.db")), ""},
        {Ruta(QStringLiteral("Temp/datos.db")), ""},
        {QString(), ""},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.ruta.toStdString());
        const QString propio = *caso.propio ? Ruta(QString::fromLatin1(caso.propio)) : QString();
        EXPECT_EQ(ArchivoDelPrograma(caso.ruta), propio);
        EXPECT_EQ(RechazoArchivoDelPrograma(caso.ruta).isEmpty(), propio.isEmpty());
    }
}

// Antes del primer arranque "Config" todavía no existe, y guardar "General.ini" ahí
// crearía la carpeta y el archivo del programa con lo guardado. Se rechaza también
// cuando la ruta llega a la carpeta del programa por un enlace.
TEST_F(ArchivosPropios, SinLaCarpetaConfigTambienSeRechazaSuGeneralIni) {
    ASSERT_TRUE(QDir(Ruta(QStringLiteral("Config"))).removeRecursively());
    Enlazar(DirectorioAplicacion(), Otra(QStringLiteral("programa")));
    const QString propio = Ruta(QStringLiteral("Config/General.ini"));
    for (const QString& ruta : {propio, Ruta(QStringLiteral("Temp/../Config/General.ini")),
                                Otra(QStringLiteral("programa/Config/General.ini"))}) {
        SCOPED_TRACE(ruta.toStdString());
        EXPECT_EQ(ArchivoDelPrograma(ruta), propio);
    }
    EXPECT_EQ(ArchivoDelPrograma(Otra(QStringLiteral("programa/Config/Otro.ini"))), QString());
}

// Un ".." después de un enlace lo resuelve el sistema desde donde el enlace lleva, no
// quitando el nombre del enlace: "sub/../Config" con "sub" enlazada a la carpeta Temp
// del programa es la carpeta Config del programa, y guardar ahí (la exportación crea la
// carpeta que falta) escribiría su General.ini. Se rechaza también antes de que Config
// exista. Al lado, los vecinos que no llevan ahí: un enlace en bucle, un enlace colgante.
TEST_F(ArchivosPropios, UnPuntoPuntoTrasUnEnlaceSeSigueComoLoSigueElSistema) {
    ASSERT_TRUE(QDir(Ruta(QStringLiteral("Config"))).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(Ruta(QStringLiteral("Temp"))));
    Enlazar(Ruta(QStringLiteral("Temp")), Otra(QStringLiteral("sub")));
    Enlazar(Otra(QStringLiteral("bucle")), Otra(QStringLiteral("bucle")));
    Enlazar(Otra(QStringLiteral("no-existe")), Otra(QStringLiteral("roto")));
    const struct {
        QString ruta;
        const char* propio;  // vacío: se puede guardar
    } casos[] = {
        {Otra(QStringLiteral("sub/../Config/General.ini")), "Config/General.ini"},
        {Otra(QStringLiteral("sub/../datos.db")), "datos.db"},
        {Otra(QStringLiteral("sub/../info.db")), "info.db"},
        {Otra(QStringLiteral("bucle/General.ini")), ""},
        {Otra(QStringLiteral("roto/General.ini")), ""},
        {Otra(QStringLiteral("sub/Config/General.ini")), ""},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.ruta.toStdString());
        const QString propio = *caso.propio ? Ruta(QString::fromLatin1(caso.propio)) : QString();
        EXPECT_EQ(ArchivoDelPrograma(caso.ruta), propio);
    }
    // Como lo haría la exportación: crear la carpeta que falta crea la del programa.
    ASSERT_TRUE(QDir().mkpath(Otra(QStringLiteral("sub/../Config"))));
    EXPECT_TRUE(QFileInfo(Ruta(QStringLiteral("Config"))).isDir());
}

TEST_F(ArchivosPropios, ElEjecutableEnCursoTambien) {
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    EXPECT_EQ(ArchivoDelPrograma(QCoreApplication::applicationFilePath()),
              QCoreApplication::applicationFilePath());
    EXPECT_EQ(ArchivoDelPrograma(QCoreApplication::applicationFilePath() + QStringLiteral(".xls")),
              QString());
}

TEST_F(ArchivosPropios, ElMensajeNombraElArchivoElegidoYElDelPrograma) {
    EXPECT_EQ(RechazoArchivoDelPrograma(Otra(QStringLiteral("enlace.xls"))),
              QStringLiteral("No se puede guardar en %1: es el archivo \"datos.db\" del programa. "
                             "Elija otro nombre o carpeta.")
                  .arg(Otra(QStringLiteral("enlace.xls"))));
}

}  // namespace
