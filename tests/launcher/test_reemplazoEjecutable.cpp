/*
 * Tests how the launcher replaces its own executable. When config.xml lists a new build of the
 * configured program, the first run saves it under a temporary name next to the old file, starts
 * it and ends with Reinicio. The next run, executing as that temporary file, puts it under the
 * original name. ReemplazoListado puts the old program on disk and serves a config that lists the
 * new one. Each test then runs Correr against the SistemaDoble, which records start requests
 * instead of launching anything, and checks file contents, messages and Errores.log.
 */
#include <QFileInfo>

#include "pruebasLanzador.h"

namespace {

using Reemplazo = ConLanzador;

// Both contents are compared byte for byte to tell which build sits under each name.
const QByteArray kNuevo = "programa nuevo";
const QByteArray kViejo = "programa viejo";

class ReemplazoListado : public Reemplazo {
  protected:
    void SetUp() override {
        Escribir("Tarvinex_CD", kViejo);
        // El nombre de la URL difiere de "Ejecutable" en mayúsculas.
        Servir("/bin/tarvinex_cd", kNuevo);
        ServirConfig(ConfigXml(QStringLiteral("Tienda"), QStringLiteral("Tarvinex_CD"),
                               {Listado(Url("/bin/tarvinex_cd"), kNuevo)}));
    }
    // The expected temporary path takes its name from the URL's lower-case file name plus "_temp",
    // not from the configured name "Tarvinex_CD".
    QString Temporal() const { return carpeta.Ruta("tarvinex_cd_temp"); }
};

TEST_F(ReemplazoListado, ElNuevoSeBajaConNombreTemporalSeIniciaYTomaElNombreEnElArranqueSiguiente) {
    PantallaGrabada pantalla;
    EXPECT_EQ(Correr(pantalla), FinLanzador::Reinicio);
    EXPECT_EQ(LeerPrograma("tarvinex_cd_temp"), kNuevo);
    EXPECT_TRUE(QFileInfo(Temporal()).isExecutable());
    EXPECT_EQ(LeerPrograma("Tarvinex_CD"), kViejo);
    ASSERT_EQ(sistema->iniciados.size(), 1u);
    EXPECT_EQ(sistema->iniciados[0], std::make_pair(Temporal(), QStringList()));
    ASSERT_EQ(mensajes->Mensajes().size(), 1);
    EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::Informacion);
    EXPECT_EQ(mensajes->Mensajes()[0].texto,
              QStringLiteral("Se ha bajado una nueva versión.\nLa Aplicación se va a reiniciar."));
    // El acceso del escritorio se escribe antes del reinicio.
    EXPECT_EQ(QDir(sistema->CarpetaEscritorio()).entryList(QDir::Files),
              QStringList{"Tarvinex E-Commerce.desktop"});

    // Arranque siguiente, corriendo como el temporal.
    sistema->enCurso = Temporal();
    // Clearing the start record and the messages makes the second run's checks see only what that
    // run did.
    sistema->iniciados.clear();
    mensajes->Limpiar();
    EXPECT_EQ(Correr(), FinLanzador::Exito);
    EXPECT_EQ(LeerPrograma("Tarvinex_CD"), kNuevo);
    EXPECT_FALSE(QFileInfo::exists(Temporal()));
    // The server log covers both runs, so a single entry proves the second run did not fetch the
    // executable again.
    EXPECT_EQ(Descargas(), std::vector<QByteArray>{"/bin/tarvinex_cd"});
    EXPECT_TRUE(sistema->iniciados.empty());
    EXPECT_TRUE(mensajes->Mensajes().isEmpty());
}

TEST_F(ReemplazoListado, UnInicioFallidoSeMuestraYSeRegistra) {
    // A failed start still ends the run in Reinicio. The error follows the "new version" notice as
    // a second message and is also written to Errores.log.
    sistema->iniciarBien = false;
    EXPECT_EQ(Correr(), FinLanzador::Reinicio);
    ASSERT_EQ(mensajes->Mensajes().size(), 2);
    const QString texto = QStringLiteral("No se pudo iniciar el programa ") + Temporal();
    EXPECT_EQ(mensajes->Mensajes()[1].tipo, TipoMensaje::Error);
    EXPECT_EQ(mensajes->Mensajes()[1].texto, texto);
    ASSERT_FALSE(Errores().isEmpty());
    EXPECT_TRUE(Errores()[0].endsWith(" - " + texto));
}

TEST_F(ReemplazoListado, UnaDescargaFallidaDelEjecutableNoReinicia) {
    // A 500 for the executable makes the updater ask once through Preguntar, which answers false
    // here. The run then ends in Exito, starts nothing and leaves no temporary file.
    servidor.Manejar("GET", "/bin/tarvinex_cd", Respuesta::Texto("", 500));
    PantallaGrabada pantalla;
    EXPECT_EQ(Correr(pantalla), FinLanzador::Exito);
    EXPECT_EQ(pantalla.preguntas, 1);
    EXPECT_TRUE(sistema->iniciados.empty());
    EXPECT_FALSE(QFileInfo::exists(Temporal()));
}

TEST_F(Reemplazo, UnRenombreFallidoSeMuestraYElLanzadorTermina) {
    Escribir("config.xml", ConfigXml(QStringLiteral("T"), QStringLiteral("Tarvinex_CD")));
    Escribir("Tarvinex_CD", kViejo);
    sistema->enCurso = carpeta.Ruta("tarvinex_cd_temp");  // no está: no se puede renombrar
    PantallaGrabada pantalla;
    Actualizador actualizador(pantalla);
    // With no temporary file to rename, Crear fails by itself, and the error names the running
    // path.
    EXPECT_FALSE(actualizador.Crear());
    ASSERT_EQ(mensajes->Mensajes().size(), 1);
    EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::Error);
    EXPECT_EQ(mensajes->Mensajes()[0].texto,
              QStringLiteral("Se registraron problemas al intentar renombrar el archivo %1. Por "
                             "favor reinicie la aplicación")
                  .arg(sistema->enCurso));
}

}  // namespace
