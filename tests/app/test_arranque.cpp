/*
 * Drives Arrancar with VentanasGrabadas, a fake VentanasArranque that records each window step
 * into llamadas and the start notice into avisos, and returns prepared results. Each test runs
 * inside a CarpetaPrograma whose server may be a ServidorFalso. The tests check which steps each
 * command line reaches, the two sync.server.php requests and the date they bring, and connecting
 * datos.db after the launcher step. They also cover the program lock file at
 * kArchivoProgramaAbierto taken through QLockFile, the start notice shown around the first server
 * queries, and removal of abandoned temporary files.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QWidget>

#include "app/arranque.h"
#include "core/ModuloBase.h"
#include "core/generalIni.h"
#include "logica/actualizacion/programaAbierto.h"
#include "support/carpetaPrograma.h"
#include "support/grabadorMensajes.h"
#include "support/servidorFalso.h"

namespace {

// Anota qué ventanas pidió el arranque y responde lo indicado.
class VentanasGrabadas : public VentanasArranque {
  public:
    void MostrarInstalacion() override { llamadas << QStringLiteral("instalacion"); }
    // The hook runs after the step is recorded, so it sees its own entry in avisos.
    void MostrarInicio() override {
        avisos << QStringLiteral("mostrar");
        if (alMostrarInicio) alMostrarInicio();
    }
    void OcultarInicio() override { avisos << QStringLiteral("ocultar"); }
    // Its result decides the exit code of the silent "run" start: zero when true, non-zero when
    // false.
    bool SincronizarSilencioso(TdmBase&) override {
        llamadas << QStringLiteral("sincronizar");
        return sincronizacionBien;
    }
    // alLanzar runs at the moment the launcher step happens, letting tests inspect the lock, the
    // module and the database right then, or plant files that the later steps will meet.
    bool EjecutarLanzador() override {
        llamadas << QStringLiteral("lanzador");
        if (alLanzar) alLanzar();
        return lanzadorBien;
    }
    bool Ingresar(TdmBase&) override {
        llamadas << QStringLiteral("login");
        return loginBien;
    }
    void CrearVentanaPrincipal(TdmBase&) override { llamadas << QStringLiteral("principal"); }
    int BucleMensajes() override {
        llamadas << QStringLiteral("bucle");
        return 0;
    }

    // Window steps in call order; the notice goes to avisos instead, so the path check ignores it.
    QStringList llamadas;
    QStringList avisos;  // del aviso de inicio
    bool lanzadorBien = true;
    bool loginBien = true;
    bool sincronizacionBien = true;
    std::function<void()> alLanzar;
    std::function<void()> alMostrarInicio;
};

struct Camino {
    const char* nombre;
    QStringList parametros;
    bool hayConfig;
    // Two entries, user then password, saved before starting; an empty list means nothing is
    // saved.
    QStringList recordado;  // usuario y clave en General.ini
    bool lanzadorBien;
    bool loginBien;
    QStringList llamadas;
    // Whether the start must send the two sync.server.php requests and set FechaServidor; when
    // false, no request and no change in the folder are expected.
    bool pideFechaEIndicador;
};

// Lets gtest print the parameter by its name instead of its raw bytes.
void PrintTo(const Camino& caso, std::ostream* salida) { *salida << caso.nombre; }

class Caminos : public ::testing::TestWithParam<Camino> {};

TEST_P(Caminos, SigueElCaminoDeLaLineaDeOrdenes) {
    const Camino& camino = GetParam();
    ServidorFalso servidor;
    // One reply serves both sync requests; the date after the bar is what FechaServidor must end
    // up holding.
    servidor.Manejar("GET", "/sync_cd/sync.server.php", Respuesta::Texto("OK|2024-03-05"));
    CarpetaPrograma carpeta;
    carpeta.FijarServidor(servidor.Origen());
    GrabadorInstalado mensajes;
    // Opening for writing creates an empty config.xml; only whether the file exists matters to the
    // paths below.
    if (camino.hayConfig) {
        QFile config(carpeta.Ruta(QStringLiteral("config.xml")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    }
    if (!camino.recordado.isEmpty()) {
        // The config folder is created first so GuardarLogin has a place for General.ini.
        carpeta.CrearCarpetaConfig();
        GuardarLogin(camino.recordado.at(0), camino.recordado.at(1));
    }
    // Snapshot of the folder, compared at the end for the paths that must leave it untouched.
    const QStringList antes =
        QDir(carpeta.Carpeta()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    VentanasGrabadas ventanas;
    ventanas.lanzadorBien = camino.lanzadorBien;
    ventanas.loginBien = camino.loginBien;
    // Every path here returns zero, including a failed launcher and a cancelled login.
    EXPECT_EQ(Arrancar(camino.parametros, ventanas), 0);

    EXPECT_EQ(ventanas.llamadas, camino.llamadas);
    EXPECT_EQ(QApplication::applicationName(), QStringLiteral("Tarvinex E-Commerce"));
    std::vector<QByteArray> objetivos;
    for (const auto& p : servidor.Peticiones()) objetivos.push_back(p.objetivo);
    if (camino.pideFechaEIndicador) {
        // Both requests carry version=1, with mode=1 going out first and mode=8 second.
        EXPECT_EQ(objetivos,
                  (std::vector<QByteArray>{"/sync_cd/sync.server.php?version=1&mode=1",
                                           "/sync_cd/sync.server.php?version=1&mode=8"}));
        ASSERT_NE(ModuloDelPrograma(), nullptr);
        EXPECT_EQ(ModuloDelPrograma()->FechaServidor, QDate(2024, 3, 5));
    } else {
        EXPECT_TRUE(objetivos.empty());
        EXPECT_EQ(QDir(carpeta.Carpeta()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  antes);
    }
    EXPECT_TRUE(mensajes->Mensajes().isEmpty());
}

// The full interactive sequence: launcher, login, main window, message loop.
const QStringList kNormal{QStringLiteral("lanzador"), QStringLiteral("login"),
                          QStringLiteral("principal"), QStringLiteral("bucle")};

// Only the start without parameters and without config.xml opens the installation window. Exactly
// "run", in lower case and alone, runs the silent sync whatever the config or saved login; "RUN",
// "run x" and "install" take the normal path. "debug" skips the launcher. A saved user with a
// password skips login, but a blank password does not. A failed launcher or a cancelled login
// stops at that step.
INSTANTIATE_TEST_SUITE_P(
    Casos, Caminos,
    ::testing::Values(
        Camino{"instalacion", {}, false, {}, true, true, {QStringLiteral("instalacion")}, false},
        Camino{"runSinConfig",
               {QStringLiteral("run")},
               false,
               {},
               true,
               true,
               {QStringLiteral("sincronizar")},
               true},
        Camino{"runConConfig",
               {QStringLiteral("run")},
               true,
               {QStringLiteral("u"), QStringLiteral("c")},
               true,
               true,
               {QStringLiteral("sincronizar")},
               true},
        Camino{"normal", {}, true, {}, true, true, kNormal, true},
        Camino{"runMayusculas", {QStringLiteral("RUN")}, true, {}, true, true, kNormal, true},
        Camino{"dosParametros",
               {QStringLiteral("run"), QStringLiteral("x")},
               false,
               {},
               true,
               true,
               kNormal,
               true},
        Camino{"install", {QStringLiteral("install")}, false, {}, true, true, kNormal, true},
        Camino{"debug",
               {QStringLiteral("debug")},
               true,
               {},
               true,
               true,
               {QStringLiteral("login"), QStringLiteral("principal"), QStringLiteral("bucle")},
               true},
        Camino{"loginRecordado",
               {},
               true,
               {QStringLiteral("u"), QStringLiteral("c")},
               true,
               true,
               {QStringLiteral("lanzador"), QStringLiteral("principal"), QStringLiteral("bucle")},
               true},
        Camino{"soloUsuarioRecordado",
               {},
               true,
               {QStringLiteral("u"), QStringLiteral("")},
               true,
               true,
               kNormal,
               true},
        Camino{"lanzadorFalla", {}, true, {}, false, true, {QStringLiteral("lanzador")}, true},
        Camino{"loginCancelado",
               {},
               true,
               {},
               true,
               false,
               {QStringLiteral("lanzador"), QStringLiteral("login")},
               true}),
    [](const auto& ejemplo) { return std::string(ejemplo.param.nombre); });

// The database is connected only after the launcher step: during that step the module exists with
// zcBase still closed, and the datos.db the hook creates is the file zcBase ends up using.
TEST(Arranque, ConectaLaBaseQueTrajoElLanzador) {
    CarpetaPrograma carpeta;
    carpeta.FijarServidor(QStringLiteral("https://127.0.0.1:1"));
    // The QFile temporary is destroyed at the end of the statement, which closes the freshly
    // created empty file.
    QFile(carpeta.Ruta(QStringLiteral("config.xml"))).open(QIODevice::WriteOnly);
    VentanasGrabadas ventanas;
    ventanas.alLanzar = [&] {
        ASSERT_NE(ModuloDelPrograma(), nullptr);
        EXPECT_FALSE(ModuloDelPrograma()->zcBase.Abierta());
        carpeta.CrearBaseDatos();
    };
    Arrancar({}, ventanas);
    ASSERT_NE(ModuloDelPrograma(), nullptr);
    EXPECT_EQ(ModuloDelPrograma()->zcBase.Archivo(), carpeta.Ruta(QStringLiteral("datos.db")));
}

TEST(Arranque, UnErrorFueraDeLosPasosSeMuestraYTermina) {
    CarpetaPrograma carpeta;
    carpeta.FijarServidor(QStringLiteral("https://127.0.0.1:1"));
    QFile(carpeta.Ruta(QStringLiteral("config.xml"))).open(QIODevice::WriteOnly);
    GrabadorInstalado mensajes;
    VentanasGrabadas ventanas;
    // Un datos.db que no es una base: la segunda conexión falla.
    ventanas.alLanzar = [&] {
        QFile basura(carpeta.Ruta(QStringLiteral("datos.db")));
        basura.open(QIODevice::WriteOnly);
        basura.write(QByteArray(4096, 'x'));
    };
    // The failure happens outside the window steps, so Arrancar reports it itself: it returns 1,
    // shows one error message and runs no step past the launcher.
    EXPECT_EQ(Arrancar({}, ventanas), 1);
    EXPECT_EQ(ventanas.llamadas, QStringList{QStringLiteral("lanzador")});
    ASSERT_EQ(mensajes->Mensajes().size(), 1);
    EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::Error);
}

// Otro arranque de la misma carpeta tiene el candado del programa.
class ProgramaYaAbierto : public ::testing::Test {
  protected:
    void SetUp() override {
        servidor.Manejar("GET", "/sync_cd/sync.server.php", Respuesta::Texto("OK|2024-03-05"));
        carpeta.FijarServidor(servidor.Origen());
        QFile(carpeta.Ruta(QStringLiteral("config.xml"))).open(QIODevice::WriteOnly);
        // The lock is held before any start, so every Arrancar below finds it taken; ASSERT stops
        // the test if it could not be taken.
        ASSERT_TRUE(otro.tryLock(0));
    }
    // Hidden entries are included so the lock file and dot-named temporaries count; sorting by
    // name makes two listings comparable.
    QStringList Entradas() const {
        return QDir(carpeta.Carpeta())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    ServidorFalso servidor;
    CarpetaPrograma carpeta;
    GrabadorInstalado mensajes;
    // Members are built in declaration order, so carpeta already exists when otro asks it for the
    // lock path.
    QLockFile otro{carpeta.Ruta(kArchivoProgramaAbierto)};
};

TEST_F(ProgramaYaAbierto, UnArranqueInteractivoAvisaYTerminaSinTocarNada) {
    // "run x" is here because two parameters make an interactive start, unlike "run" alone.
    for (const QStringList& parametros :
         {QStringList{}, QStringList{QStringLiteral("debug")},
          QStringList{QStringLiteral("install")},
          QStringList{QStringLiteral("run"), QStringLiteral("x")}}) {
        SCOPED_TRACE(parametros.join(u' ').toStdString());
        mensajes->Limpiar();
        const QStringList antes = Entradas();
        VentanasGrabadas ventanas;
        EXPECT_EQ(Arrancar(parametros, ventanas), 0);
        EXPECT_TRUE(ventanas.llamadas.isEmpty());
        ASSERT_EQ(mensajes->Mensajes().size(), 1);
        EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::Informacion);
        EXPECT_EQ(mensajes->Mensajes()[0].titulo, QStringLiteral("Información"));
        EXPECT_EQ(mensajes->Mensajes()[0].texto, QStringLiteral("El programa ya está abierto."));
        // A rejected start makes no server request and leaves the folder's entries, hidden ones
        // included, as they were.
        EXPECT_TRUE(servidor.Peticiones().empty());
        EXPECT_EQ(Entradas(), antes);
    }
}

// The silent "run" start is not turned away by the lock: it syncs and shows no message.
TEST_F(ProgramaYaAbierto, LaCorridaSilenciosaNoSeRechaza) {
    VentanasGrabadas ventanas;
    EXPECT_EQ(Arrancar({QStringLiteral("run")}, ventanas), 0);
    EXPECT_EQ(ventanas.llamadas, QStringList{QStringLiteral("sincronizar")});
    EXPECT_TRUE(mensajes->Mensajes().isEmpty());
}

// Desde antes de la primera consulta al servidor se ve que el programa arranca; el
// aviso se va antes de la primera ventana. Los caminos sin ventanas no lo muestran.
TEST(Arranque, ElAvisoDeInicioSeVeMientrasSeConsultaAlServidor) {
    // Normal and debug starts show and then hide the notice; "run" and the installation path show
    // nothing.
    const struct {
        QStringList parametros;
        bool hayConfig;
        QStringList avisos;
    } casos[] = {
        {{}, true, {QStringLiteral("mostrar"), QStringLiteral("ocultar")}},
        {{QStringLiteral("debug")}, true, {QStringLiteral("mostrar"), QStringLiteral("ocultar")}},
        {{QStringLiteral("run")}, true, {}},
        {{}, false, {}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.parametros.join(u' ').toStdString() +
                     (caso.hayConfig ? "" : " sin config"));
        ServidorFalso servidor;
        servidor.Manejar("GET", "/sync_cd/sync.server.php", Respuesta::Texto("OK|2024-03-05"));
        CarpetaPrograma carpeta;
        carpeta.FijarServidor(servidor.Origen());
        GrabadorInstalado mensajes;
        if (caso.hayConfig)
            QFile(carpeta.Ruta(QStringLiteral("config.xml"))).open(QIODevice::WriteOnly);
        VentanasGrabadas ventanas;
        // 99 marks that the hook never ran, so a missed call cannot pass for zero requests.
        size_t peticionesAlMostrar = 99;
        QStringList avisosAntesDeVentanas;
        ventanas.alMostrarInicio = [&] { peticionesAlMostrar = servidor.Peticiones().size(); };
        ventanas.alLanzar = [&] { avisosAntesDeVentanas = ventanas.avisos; };
        EXPECT_EQ(Arrancar(caso.parametros, ventanas), 0);
        EXPECT_EQ(ventanas.avisos, caso.avisos);
        if (caso.avisos.isEmpty()) continue;
        // Zero requests at show time puts the notice before the first server query; both sync
        // requests happen afterwards.
        EXPECT_EQ(peticionesAlMostrar, 0u);
        EXPECT_EQ(servidor.Peticiones().size(), 2u);
        // Only the parameterless case reaches the launcher, since debug skips it; there the notice
        // must already be hidden when the first window step runs.
        if (caso.parametros.isEmpty()) {
            EXPECT_EQ(avisosAntesDeVentanas, caso.avisos);
        }
    }
}

// La ventana real del aviso: visible con su nombre mientras dura, y luego ya no.
TEST(Arranque, LaVentanaDeInicioSeMuestraYSeVa) {
    // Uses the real VentanasDelPrograma and finds the notice among the visible top-level widgets
    // by its object name fmInicio.
    CarpetaPrograma carpeta;
    VentanasDelPrograma ventanas;
    auto visibles = [] {
        QStringList nombres;
        for (const QWidget* ventana : QApplication::topLevelWidgets())
            if (ventana->isVisible()) nombres << ventana->objectName();
        return nombres;
    };
    ventanas.MostrarInicio();
    EXPECT_TRUE(visibles().contains(QStringLiteral("fmInicio")));
    ventanas.OcultarInicio();
    EXPECT_FALSE(visibles().contains(QStringLiteral("fmInicio")));
}

// "run" devuelve un código distinto de cero cuando su sincronización no terminó bien.
TEST(Arranque, RunDevuelveErrorSiLaSincronizacionNoTermino) {
    for (const bool bien : {true, false}) {
        SCOPED_TRACE(bien);
        CarpetaPrograma carpeta;
        carpeta.FijarServidor(QStringLiteral("https://127.0.0.1:1"));
        GrabadorInstalado mensajes;
        VentanasGrabadas ventanas;
        ventanas.sincronizacionBien = bien;
        // Without config.xml, "run" still goes straight to the silent sync; the exit code follows
        // sincronizacionBien alone.
        EXPECT_EQ(Arrancar({QStringLiteral("run")}, ventanas) == 0, bien);
        EXPECT_EQ(ventanas.llamadas, QStringList{QStringLiteral("sincronizar")});
        EXPECT_TRUE(mensajes->Mensajes().isEmpty());
    }
}

// Un candado que no es de un proceso vivo de este equipo.
class CandadoDelPrograma : public ::testing::Test {
  protected:
    void SetUp() override {
        servidor.Manejar("GET", "/sync_cd/sync.server.php", Respuesta::Texto("OK|2024-03-05"));
        carpeta.FijarServidor(servidor.Origen());
        QFile(carpeta.Ruta(QStringLiteral("config.xml"))).open(QIODevice::WriteOnly);
    }
    // Plants a lock file with the given bytes, aged sixty seconds. Flushing before setFileTime
    // keeps the buffered bytes from being written afterwards and moving the modification time
    // forward again.
    void EscribirCandado(const QByteArray& contenido) {
        QFile archivo(carpeta.Ruta(kArchivoProgramaAbierto));
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
        ASSERT_EQ(archivo.write(contenido), contenido.size());
        // Lo que dejó una caída: de hace un rato.
        ASSERT_TRUE(archivo.flush());
        ASSERT_TRUE(archivo.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                        QFileDevice::FileModificationTime));
    }
    // "(ausente)" separates a missing lock file from an empty one.
    QByteArray LeerCandado() const {
        QFile archivo(carpeta.Ruta(kArchivoProgramaAbierto));
        return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray("(ausente)");
    }
    // Arranca y anota si, al llegar al lanzador, el candado era de este proceso.
    int Arrancar(VentanasGrabadas& ventanas) {
        // A failing tryLock means the lock is held; getLockInfo then reads the owner's process id,
        // and the lock counts as taken only when that id is this test process, where Arrancar
        // runs.
        ventanas.alLanzar = [&] {
            QLockFile otro(carpeta.Ruta(kArchivoProgramaAbierto));
            otro.setStaleLockTime(0);
            qint64 dueno = 0;
            QString equipo, aplicacion;
            tomadoAlLanzar = !otro.tryLock(0) && otro.getLockInfo(&dueno, &equipo, &aplicacion) &&
                             dueno == QCoreApplication::applicationPid();
        };
        // The qualified name reaches the free function hidden by this member of the same name.
        return ::Arrancar({}, ventanas);
    }

    ServidorFalso servidor;
    CarpetaPrograma carpeta;
    GrabadorInstalado mensajes;
    bool tomadoAlLanzar = false;
};

// Each content is an empty, junk or one-byte lock a minute old: the start takes it without a
// message, holds it during the launcher step and removes the file at the end.
TEST_F(CandadoDelPrograma, UnCandadoVacioOIlegibleSeTomaSinPreguntar) {
    for (const QByteArray& contenido :
         {QByteArray(), QByteArray("\n\nbasura\n"), QByteArray("x")}) {
        SCOPED_TRACE(contenido.toStdString());
        EscribirCandado(contenido);
        tomadoAlLanzar = false;
        VentanasGrabadas ventanas;
        EXPECT_EQ(Arrancar(ventanas), 0);
        EXPECT_EQ(ventanas.llamadas, kNormal);
        EXPECT_TRUE(tomadoAlLanzar);
        EXPECT_TRUE(mensajes->Mensajes().isEmpty());
        EXPECT_EQ(LeerCandado(), "(ausente)");  // se suelta al terminar
    }
}

TEST_F(CandadoDelPrograma, ElCandadoDeOtroEquipoLoNombraYPregunta) {
    // The lock holds the process id, the application name and the host name, one per line; the
    // question quotes the host.
    const QByteArray ajeno = "4242\nTarvinex E-Commerce\notro-equipo-7\n";
    const QString pregunta = QStringLiteral(
        "El programa ya está abierto en el equipo otro-equipo-7.\n¿Desea abrirlo de todas "
        "formas?");
    {
        SCOPED_TRACE("No");
        // Without a prepared answer the question is not accepted: nothing runs, nothing is
        // requested, and the other host's lock stays as written.
        EscribirCandado(ajeno);
        VentanasGrabadas ventanas;
        EXPECT_EQ(Arrancar(ventanas), 0);
        EXPECT_TRUE(ventanas.llamadas.isEmpty());
        EXPECT_TRUE(servidor.Peticiones().empty());
        ASSERT_EQ(mensajes->Mensajes().size(), 1);
        EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::Pregunta);
        EXPECT_EQ(mensajes->Mensajes()[0].texto, pregunta);
        EXPECT_EQ(LeerCandado(), ajeno);
    }
    {
        SCOPED_TRACE("Sí");
        mensajes->Limpiar();
        // Answering yes takes over the lock, runs the normal path and releases the file at the
        // end; the question is still asked once.
        mensajes->Responder(RespuestaMensaje::Si);
        VentanasGrabadas ventanas;
        EXPECT_EQ(Arrancar(ventanas), 0);
        EXPECT_EQ(ventanas.llamadas, kNormal);
        EXPECT_TRUE(tomadoAlLanzar);
        ASSERT_EQ(mensajes->Mensajes().size(), 1);
        EXPECT_EQ(mensajes->Mensajes()[0].texto, pregunta);
        EXPECT_EQ(LeerCandado(), "(ausente)");
    }
}

TEST(Arranque, ElArranqueInteractivoTieneElCandadoMientrasCorreYLoSueltaAlTerminar) {
    ServidorFalso servidor;
    servidor.Manejar("GET", "/sync_cd/sync.server.php", Respuesta::Texto("OK|2024-03-05"));
    CarpetaPrograma carpeta;
    carpeta.FijarServidor(servidor.Origen());
    GrabadorInstalado mensajes;
    QFile(carpeta.Ruta(QStringLiteral("config.xml"))).open(QIODevice::WriteOnly);
    QLockFile otro(carpeta.Ruta(kArchivoProgramaAbierto));
    bool tomadoAlLanzar = false;
    VentanasGrabadas ventanas;
    // A failing tryLock inside the launcher step shows that Arrancar holds the lock then; a
    // succeeding one afterwards shows it was released.
    ventanas.alLanzar = [&] { tomadoAlLanzar = !otro.tryLock(0); };
    EXPECT_EQ(Arrancar({}, ventanas), 0);
    EXPECT_EQ(ventanas.llamadas, kNormal);
    EXPECT_TRUE(tomadoAlLanzar);
    EXPECT_TRUE(otro.tryLock(0));
    otro.unlock();
    EXPECT_TRUE(mensajes->Mensajes().isEmpty());
}

// Un arranque borra los temporales que dejaron escrituras interrumpidas en la
// carpeta del programa, "Config/" y "Temp/"; lo demás queda: los archivos del
// usuario que se les parecen, donde sea que estén, y lo que hay detrás de una
// carpeta enlazada.
TEST(Arranque, BorraLosTemporalesAbandonadosDeLaCarpetaDelPrograma) {
    CarpetaPrograma carpeta;
    carpeta.FijarServidor(QStringLiteral("https://127.0.0.1:1"));
    carpeta.CrearCarpetaConfig();
    carpeta.CrearCarpeta(QStringLiteral("Temp"));
    carpeta.CrearCarpeta(QStringLiteral("docs"));
    QFile(carpeta.Ruta(QStringLiteral("config.xml"))).open(QIODevice::WriteOnly);
    QTemporaryDir enlazada;
    ASSERT_TRUE(enlazada.isValid());
    ASSERT_TRUE(QFile::link(enlazada.path(), carpeta.Ruta(QStringLiteral("enlazada"))));
    // Removed names have the form ".<name>.tarvinex-temporal.<six characters>" directly in the
    // program folder, Config or Temp. Kept are names missing the marker, a dot file in docs, and a
    // marked file inside the symlinked folder, which the cleanup must not follow.
    const QStringList abandonados = {QStringLiteral(".Errores.log.tarvinex-temporal.Ab12Cd"),
                                     QStringLiteral("Config/.General.ini.tarvinex-temporal.x9Y8z7"),
                                     QStringLiteral("Temp/.productos.gz.tarvinex-temporal.Q1w2E3")};
    const QStringList ajenos = {QStringLiteral(".config.xml.bak"),
                                QStringLiteral("notas.txt"),
                                QStringLiteral(".notas.backup"),
                                QStringLiteral(".zshrc.backup"),
                                QStringLiteral(".Errores.log.Ab12Cd"),
                                QStringLiteral("docs/.pedido.abc123"),
                                QStringLiteral("enlazada/tesis.odt"),
                                QStringLiteral("enlazada/.tesis.odt.tarvinex-temporal.Ab12Cd")};
    for (const QString& nombre : abandonados + ajenos)
        ASSERT_TRUE(QFile(carpeta.Ruta(nombre)).open(QIODevice::WriteOnly)) << nombre.toStdString();
    VentanasGrabadas ventanas;
    EXPECT_EQ(Arrancar({QStringLiteral("debug")}, ventanas), 0);
    for (const QString& nombre : abandonados)
        EXPECT_FALSE(QFile::exists(carpeta.Ruta(nombre))) << nombre.toStdString();
    for (const QString& nombre : ajenos)
        EXPECT_TRUE(QFile::exists(carpeta.Ruta(nombre))) << nombre.toStdString();
}

}  // namespace
