#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "core/funciones.h"
#include "core/generalIni.h"
#include "demo/configXml.h"
#include "logica/actualizacion/programaAbierto.h"
#include "support/carpetaPrograma.h"
#include "support/servidorFalso.h"

namespace {

// El ejecutable construido, copiado a una carpeta de programa temporal y
// apuntado al servidor falso.
class Ejecutable : public ::testing::Test {
  protected:
    void SetUp() override {
        servidor.Manejar("GET", "/sync_cd/sync.server.php", Respuesta::Texto("OK|2024-03-05"));
        servidor.Manejar("GET", "/sync_cd/lanzador.php",
                         Respuesta::Texto(ConfigXml(QStringLiteral("Tienda"))));
        programa = carpeta.PrepararEjecutable(QStringLiteral(TARVINEX_EJECUTABLE));
    }
    void TearDown() override {
        if (proceso.state() != QProcess::NotRunning) {
            proceso.kill();
            proceso.waitForFinished(10000);
        }
    }

    void Iniciar(const QStringList& parametros) { Iniciar(parametros, servidor.Origen()); }
    void Iniciar(const QStringList& parametros, const QString& origen) {
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("TARVINEX_SERVIDOR"), origen);
        entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // El lanzador escribe su acceso en el escritorio del usuario: aquí uno propio.
        entorno.insert(QStringLiteral("HOME"), casa.path());
        entorno.insert(QStringLiteral("XDG_CONFIG_HOME"), casa.path() + QStringLiteral("/.config"));
        entorno.insert(QStringLiteral("TMPDIR"), casa.path());
        proceso.setProcessEnvironment(entorno);
        proceso.setWorkingDirectory(carpeta.Carpeta());
        proceso.start(programa, parametros);
        ASSERT_TRUE(proceso.waitForStarted(10000));
    }

    std::vector<QByteArray> Objetivos() const {
        std::vector<QByteArray> objetivos;
        for (const auto& p : servidor.Peticiones()) objetivos.push_back(p.objetivo);
        return objetivos;
    }

    // Espera hasta que el servidor vio n peticiones (o vence el plazo).
    void EsperarPeticiones(size_t n) {
        QDeadlineTimer plazo(30000);
        while (servidor.Peticiones().size() < n && !plazo.hasExpired()) QThread::msleep(20);
        ASSERT_GE(servidor.Peticiones().size(), n);
    }

    void EsperarArchivo(const QString& archivo) {
        QDeadlineTimer plazo(30000);
        while (!QFileInfo::exists(archivo) && !plazo.hasExpired()) QThread::msleep(20);
        ASSERT_TRUE(QFileInfo::exists(archivo));
    }

    void CrearConfig() {
        QFile(carpeta.Ruta(QStringLiteral("config.xml"))).open(QIODevice::WriteOnly);
    }

    // El proceso sigue vivo: espera a un usuario en una ventana.
    void SigueEsperando() {
        EXPECT_FALSE(proceso.waitForFinished(1500)) << proceso.readAllStandardError().toStdString();
    }

    const std::vector<QByteArray> fechaEIndicador{"/sync_cd/sync.server.php?version=1&mode=1",
                                                  "/sync_cd/sync.server.php?version=1&mode=8"};
    ServidorFalso servidor;
    CarpetaPrograma carpeta;
    QTemporaryDir casa;
    QString programa;
    QProcess proceso;
};

TEST_F(Ejecutable, SinConfigNiParametrosSoloLaInstalacion) {
    const QStringList antes =
        QDir(carpeta.Carpeta()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    Iniciar({});
    SigueEsperando();
    EXPECT_TRUE(Objetivos().empty());
    EXPECT_EQ(QDir(carpeta.Carpeta()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), antes);
}

TEST_F(Ejecutable, RunPideFechaEIndicadorYTerminaSolo) {
    Iniciar({QStringLiteral("run")});
    ASSERT_TRUE(proceso.waitForFinished(60000));
    EXPECT_EQ(proceso.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(proceso.exitCode(), 0);
    // Sin cliente actual la corrida silenciosa solo hace su pedido de inicio.
    auto esperados = fechaEIndicador;
    esperados.push_back("/sync_cd/sync.server.php?version=1&mode=1");
    EXPECT_EQ(Objetivos(), esperados);
    EXPECT_TRUE(QFileInfo(carpeta.Ruta(QStringLiteral("Temp"))).isDir());
    EXPECT_TRUE(QDir(carpeta.Ruta(QStringLiteral("Temp"))).isEmpty());
    EXPECT_FALSE(QFile::exists(carpeta.Ruta(QStringLiteral("Config/General.ini"))));
}

TEST_F(Ejecutable, OtrosParametrosArrancanNormalmente) {
    for (const QStringList& parametros :
         {QStringList{QStringLiteral("RUN")},
          QStringList{QStringLiteral("run"), QStringLiteral("otro")}}) {
        SCOPED_TRACE(parametros.join(u' ').toStdString());
        CrearConfig();
        const QString acceso = casa.path() + QStringLiteral("/Desktop/Tarvinex E-Commerce.desktop");
        QFile::remove(acceso);
        Iniciar(parametros);
        EsperarPeticiones(3);
        EXPECT_EQ(Objetivos().at(2), "/sync_cd/lanzador.php?mode=6");
        EsperarArchivo(acceso);  // el lanzador terminó su corrida
        SigueEsperando();        // el diálogo de acceso espera al usuario
        proceso.kill();
        proceso.waitForFinished(10000);
    }
}

// Una corrida "run" que no terminó su sincronización lo dice con el código de salida.
TEST_F(Ejecutable, RunQueNoSincronizaTerminaConError) {
    const struct {
        const char* nombre;
        QString origen;  // vacío: el servidor falso, que rechaza el inicio
    } casos[] = {
        {"servidor inalcanzable", QStringLiteral("https://127.0.0.1:1")},
        {"inicio rechazado", QString()},
    };
    servidor.Manejar("GET", "/sync_cd/sync.server.php", Respuesta::Texto("ERROR|cerrado"));
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Iniciar({QStringLiteral("run")}, caso.origen.isEmpty() ? servidor.Origen() : caso.origen);
        ASSERT_TRUE(proceso.waitForFinished(60000));
        EXPECT_EQ(proceso.exitStatus(), QProcess::NormalExit);
        EXPECT_NE(proceso.exitCode(), 0);
        const QStringList errores = LeerLineas(carpeta.Ruta(QStringLiteral("Errores.log")));
        ASSERT_FALSE(errores.isEmpty());
        EXPECT_TRUE(errores[0].contains(QStringLiteral("No se puede comenzar la sincronización")))
            << errores[0].toStdString();
        QFile::remove(carpeta.Ruta(QStringLiteral("Errores.log")));
    }
}

// El lanzador que falla deja su motivo en el registro y espera en su cuadro de error:
// el arranque no termina sin decir por qué.
TEST_F(Ejecutable, UnLanzadorFallidoRegistraElMotivoYLoMuestra) {
    servidor.Manejar("GET", "/sync_cd/lanzador.php",
                     Respuesta::Texto("error|<p>Cuenta suspendida</p>"));
    Iniciar({QStringLiteral("install")});
    EsperarArchivo(carpeta.Ruta(QStringLiteral("Errores.log")));
    SigueEsperando();  // el cuadro espera al usuario
    const QStringList errores = LeerLineas(carpeta.Ruta(QStringLiteral("Errores.log")));
    ASSERT_FALSE(errores.isEmpty());
    EXPECT_TRUE(errores[0].endsWith(QStringLiteral(" - Cuenta suspendida")))
        << errores[0].toStdString();
}

TEST_F(Ejecutable, DebugNoPasaPorElLanzador) {
    CrearConfig();
    Iniciar({QStringLiteral("debug")});
    EsperarPeticiones(2);
    SigueEsperando();
    EXPECT_EQ(Objetivos(), fechaEIndicador);
}

TEST_F(Ejecutable, AccesoRecordadoNoPideLoginNiMuestraElDialogo) {
    CrearConfig();
    carpeta.CrearCarpetaConfig();
    GuardarLogin(QStringLiteral("juan"), QStringLiteral("clave"));
    Iniciar({QStringLiteral("debug")});
    EsperarPeticiones(2);
    SigueEsperando();
    for (const auto& objetivo : Objetivos()) EXPECT_FALSE(objetivo.contains("get_login.php"));
}

// El programa abierto guarda el candado de su carpeta aunque el lanzador cambie el
// nombre de la aplicación; un proceso que muere sin soltarlo no lo deja tomado.
TEST_F(Ejecutable, ElProgramaAbiertoGuardaElCandadoHastaQueSuProcesoMuere) {
    CrearConfig();
    Iniciar({});
    EsperarArchivo(casa.path() + QStringLiteral("/Desktop/Tarvinex E-Commerce.desktop"));
    SigueEsperando();  // en el diálogo de acceso
    QLockFile otro(carpeta.Ruta(kArchivoProgramaAbierto));
    otro.setStaleLockTime(0);
    EXPECT_FALSE(otro.tryLock(0));
    EXPECT_EQ(otro.error(), QLockFile::LockFailedError);

    proceso.kill();
    ASSERT_TRUE(proceso.waitForFinished(10000));
    EXPECT_TRUE(QFileInfo::exists(carpeta.Ruta(kArchivoProgramaAbierto)));
    EXPECT_TRUE(otro.tryLock(0));
}

}  // namespace
