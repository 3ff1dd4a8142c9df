#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>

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
    void MostrarInstalacion() override { llamadas << "instalacion"; }
    void SincronizarSilencioso() override { llamadas << "sincronizar"; }
    bool EjecutarLanzador() override {
        llamadas << "lanzador";
        if (alLanzar) alLanzar();
        return lanzadorBien;
    }
    bool Ingresar() override {
        llamadas << "login";
        return loginBien;
    }
    void CrearVentanaPrincipal() override { llamadas << "principal"; }
    int BucleMensajes() override {
        llamadas << "bucle";
        return 0;
    }

    QStringList llamadas;
    bool lanzadorBien = true;
    bool loginBien = true;
    std::function<void()> alLanzar;
};

struct Camino {
    const char* nombre;
    QStringList parametros;
    bool hayConfig;
    QStringList recordado;  // usuario y clave en General.ini
    bool lanzadorBien;
    bool loginBien;
    QStringList llamadas;
    bool pideFechaEIndicador;
};

void PrintTo(const Camino& caso, std::ostream* salida) { *salida << caso.nombre; }

class Caminos : public ::testing::TestWithParam<Camino> {};

TEST_P(Caminos, SigueElCaminoDeLaLineaDeOrdenes) {
    const Camino& camino = GetParam();
    ServidorFalso servidor;
    servidor.Manejar("GET", "/sync_cd/sync.server.php", Respuesta::Texto("OK|2024-03-05"));
    CarpetaPrograma carpeta;
    carpeta.FijarServidor(servidor.Origen());
    GrabadorInstalado mensajes;
    if (camino.hayConfig) {
        QFile config(carpeta.Ruta("config.xml"));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    }
    if (!camino.recordado.isEmpty()) {
        carpeta.CrearCarpetaConfig();
        GuardarLogin(camino.recordado.at(0), camino.recordado.at(1));
    }
    const QStringList antes =
        QDir(carpeta.Carpeta()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    VentanasGrabadas ventanas;
    ventanas.lanzadorBien = camino.lanzadorBien;
    ventanas.loginBien = camino.loginBien;
    EXPECT_EQ(Arrancar(camino.parametros, ventanas), 0);

    EXPECT_EQ(ventanas.llamadas, camino.llamadas);
    EXPECT_EQ(QApplication::applicationName(), "Tarvinex E-Commerce");
    std::vector<QByteArray> objetivos;
    for (const auto& p : servidor.Peticiones()) objetivos.push_back(p.objetivo);
    if (camino.pideFechaEIndicador) {
        EXPECT_EQ(objetivos,
                  (std::vector<QByteArray>{"/sync_cd/sync.server.php?version=1&mode=1",
                                           "/sync_cd/sync.server.php?version=1&mode=8"}));
        EXPECT_EQ(dmBase->FechaServidor, QDate(2024, 3, 5));
    } else {
        EXPECT_TRUE(objetivos.empty());
        EXPECT_EQ(QDir(carpeta.Carpeta()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  antes);
    }
    EXPECT_TRUE(mensajes->Mensajes().isEmpty());
}

const QStringList kNormal{"lanzador", "login", "principal", "bucle"};

INSTANTIATE_TEST_SUITE_P(
    Casos, Caminos,
    ::testing::Values(
        Camino{"instalacion", {}, false, {}, true, true, {"instalacion"}, false},
        Camino{"runSinConfig", {"run"}, false, {}, true, true, {"sincronizar"}, true},
        Camino{"runConConfig", {"run"}, true, {"u", "c"}, true, true, {"sincronizar"}, true},
        Camino{"normal", {}, true, {}, true, true, kNormal, true},
        Camino{"runMayusculas", {"RUN"}, true, {}, true, true, kNormal, true},
        Camino{"dosParametros", {"run", "x"}, false, {}, true, true, kNormal, true},
        Camino{"install", {"install"}, false, {}, true, true, kNormal, true},
        Camino{"debug", {"debug"}, true, {}, true, true, {"login", "principal", "bucle"}, true},
        Camino{"loginRecordado",
               {},
               true,
               {"u", "c"},
               true,
               true,
               {"lanzador", "principal", "bucle"},
               true},
        Camino{"soloUsuarioRecordado", {}, true, {"u", ""}, true, true, kNormal, true},
        Camino{"lanzadorFalla", {}, true, {}, false, true, {"lanzador"}, true},
        Camino{"loginCancelado", {}, true, {}, true, false, {"lanzador", "login"}, true}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST(Arranque, ConectaLaBaseQueTrajoElLanzador) {
    CarpetaPrograma carpeta;
    carpeta.FijarServidor("https://127.0.0.1:1");
    QFile(carpeta.Ruta("config.xml")).open(QIODevice::WriteOnly);
    VentanasGrabadas ventanas;
    ventanas.alLanzar = [&] {
        EXPECT_FALSE(dmBase->zcBase.Abierta());
        carpeta.CrearBaseDatos();
    };
    Arrancar({}, ventanas);
    ASSERT_NE(dmBase, nullptr);
    EXPECT_EQ(dmBase->zcBase.Archivo(), carpeta.Ruta("datos.db"));
}

TEST(Arranque, UnErrorFueraDeLosPasosSeMuestraYTermina) {
    CarpetaPrograma carpeta;
    carpeta.FijarServidor("https://127.0.0.1:1");
    QFile(carpeta.Ruta("config.xml")).open(QIODevice::WriteOnly);
    GrabadorInstalado mensajes;
    VentanasGrabadas ventanas;
    // Un datos.db que no es una base: la segunda conexión falla.
    ventanas.alLanzar = [&] {
        QFile basura(carpeta.Ruta("datos.db"));
        basura.open(QIODevice::WriteOnly);
        basura.write(QByteArray(4096, 'x'));
    };
    EXPECT_EQ(Arrancar({}, ventanas), 1);
    EXPECT_EQ(ventanas.llamadas, QStringList{"lanzador"});
    ASSERT_EQ(mensajes->Mensajes().size(), 1);
    EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::Error);
}

// Otro arranque de la misma carpeta tiene el candado del programa.
class ProgramaYaAbierto : public ::testing::Test {
  protected:
    void SetUp() override {
        servidor.Manejar("GET", "/sync_cd/sync.server.php", Respuesta::Texto("OK|2024-03-05"));
        carpeta.FijarServidor(servidor.Origen());
        QFile(carpeta.Ruta("config.xml")).open(QIODevice::WriteOnly);
        ASSERT_TRUE(otro.tryLock(0));
    }
    QStringList Entradas() const {
        return QDir(carpeta.Carpeta())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    ServidorFalso servidor;
    CarpetaPrograma carpeta;
    GrabadorInstalado mensajes;
    QLockFile otro{carpeta.Ruta(kArchivoProgramaAbierto)};
};

TEST_F(ProgramaYaAbierto, UnArranqueInteractivoAvisaYTerminaSinTocarNada) {
    for (const QStringList& parametros :
         {QStringList{}, QStringList{"debug"}, QStringList{"install"}, QStringList{"run", "x"}}) {
        SCOPED_TRACE(parametros.join(' ').toStdString());
        mensajes->Limpiar();
        const QStringList antes = Entradas();
        VentanasGrabadas ventanas;
        EXPECT_EQ(Arrancar(parametros, ventanas), 0);
        EXPECT_TRUE(ventanas.llamadas.isEmpty());
        ASSERT_EQ(mensajes->Mensajes().size(), 1);
        EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::Informacion);
        EXPECT_EQ(mensajes->Mensajes()[0].titulo, QStringLiteral("Información"));
        EXPECT_EQ(mensajes->Mensajes()[0].texto, QStringLiteral("El programa ya está abierto."));
        EXPECT_TRUE(servidor.Peticiones().empty());
        EXPECT_EQ(Entradas(), antes);
    }
}

TEST_F(ProgramaYaAbierto, LaCorridaSilenciosaNoSeRechaza) {
    VentanasGrabadas ventanas;
    EXPECT_EQ(Arrancar({"run"}, ventanas), 0);
    EXPECT_EQ(ventanas.llamadas, QStringList{"sincronizar"});
    EXPECT_TRUE(mensajes->Mensajes().isEmpty());
}

TEST(Arranque, ElArranqueInteractivoTieneElCandadoMientrasCorreYLoSueltaAlTerminar) {
    ServidorFalso servidor;
    servidor.Manejar("GET", "/sync_cd/sync.server.php", Respuesta::Texto("OK|2024-03-05"));
    CarpetaPrograma carpeta;
    carpeta.FijarServidor(servidor.Origen());
    GrabadorInstalado mensajes;
    QFile(carpeta.Ruta("config.xml")).open(QIODevice::WriteOnly);
    QLockFile otro(carpeta.Ruta(kArchivoProgramaAbierto));
    bool tomadoAlLanzar = false;
    VentanasGrabadas ventanas;
    ventanas.alLanzar = [&] { tomadoAlLanzar = !otro.tryLock(0); };
    EXPECT_EQ(Arrancar({}, ventanas), 0);
    EXPECT_EQ(ventanas.llamadas, kNormal);
    EXPECT_TRUE(tomadoAlLanzar);
    EXPECT_TRUE(otro.tryLock(0));
    otro.unlock();
    EXPECT_TRUE(mensajes->Mensajes().isEmpty());
}

}  // namespace
