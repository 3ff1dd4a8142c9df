#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "support/grabadorMensajes.h"
#include "support/plazosTemporales.h"
#include "support/pruebasSincro.h"

namespace {

const QByteArray kAjeno = "4242\nTarvinex E-Commerce\notro-equipo-7\n";
const QString kEnOtroEquipo = QStringLiteral(
    "Hay otra sincronización en curso en el equipo otro-equipo-7. Intente nuevamente en unos "
    "minutos.");

class InicioDeCorrida : public PruebaSincro {
  protected:
    bool Correr(TipoSincro tipo) {
        motor.Preparar(tipo);
        return motor.Correr();
    }
    QByteArray Bloqueo() const {
        QFile archivo(MotorSincro::ArchivoBloqueo());
        return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray("(ausente)");
    }
    void EscribirBloqueo(const QByteArray& contenido) {
        QFile archivo(MotorSincro::ArchivoBloqueo());
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
        ASSERT_EQ(archivo.write(contenido), contenido.size());
        // Lo que dejó una caída: de hace un rato.
        ASSERT_TRUE(archivo.flush());
        ASSERT_TRUE(archivo.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                        QFileDevice::FileModificationTime));
    }
};

// El pedido de inicio son unos pocos bytes: un servidor callado no retiene la corrida
// más que el plazo de las consultas cortas, y el usuario sabe por qué terminó.
TEST_F(InicioDeCorrida, UnServidorCalladoEnElInicioCortaConSuMotivo) {
    PlazosTemporales plazos({.conexionSegundos = 30,
                             .velocidadMinimaBytes = 1,
                             .velocidadSegundos = 3600,
                             .consultaDeInicioSegundos = 1});
    servidor.Inicio(Respuesta::SinContestar());
    const QString texto = QStringLiteral(
        "No se puede comenzar la sincronización: El servidor no respondió a tiempo.");
    for (const TipoSincro tipo : {TipoSincro::Descarga, TipoSincro::Silenciosa}) {
        SCOPED_TRACE(static_cast<int>(tipo));
        sucesos.Limpiar();
        QFile::remove(carpeta.Ruta(QStringLiteral("Errores.log")));
        EXPECT_FALSE(Correr(tipo));
        EXPECT_EQ(sucesos.Registro(), QStringList{texto});
        EXPECT_EQ(sucesos.Cajas(),
                  tipo == TipoSincro::Silenciosa ? QStringList{} : QStringList{texto});
        EXPECT_TRUE(Errores().contains(QStringLiteral(" - ") + texto)) << Errores().toStdString();
        EXPECT_TRUE(motor.Libre);
    }
}

// Un bloqueo vacío o ilegible es lo que deja una caída: no detiene a nadie.
TEST_F(InicioDeCorrida, UnBloqueoVacioOIlegibleNoDetiene) {
    motor.EsperaBloqueo = std::chrono::milliseconds(200);
    for (const QByteArray& contenido : {QByteArray(), QByteArray("basura")}) {
        SCOPED_TRACE(contenido.toStdString());
        EscribirBloqueo(contenido);
        sucesos.Limpiar();
        EXPECT_TRUE(Correr(TipoSincro::Descarga));
        EXPECT_EQ(sucesos.Cajas(), QStringList{QStringLiteral("El proceso ha finalizado.")});
        EXPECT_EQ(Bloqueo(), "(ausente)");
    }
}

// El bloqueo de otro equipo: la corrida silenciosa nunca lo toma y lo nombra en el
// registro; la que mira el usuario pregunta y lo toma solo si él lo pide.
TEST_F(InicioDeCorrida, ElBloqueoDeOtroEquipoSeNombraYSoloSeTomaSiElUsuarioLoPide) {
    motor.EsperaBloqueo = std::chrono::milliseconds(200);
    EscribirBloqueo(kAjeno);
    EXPECT_FALSE(Correr(TipoSincro::Silenciosa));
    EXPECT_EQ(sucesos.Registro(), QStringList{kEnOtroEquipo});
    EXPECT_TRUE(sucesos.Cajas().isEmpty());
    EXPECT_TRUE(Errores().contains(QStringLiteral(" - ") + kEnOtroEquipo))
        << Errores().toStdString();
    EXPECT_TRUE(servidor.Objetivos().isEmpty());
    EXPECT_EQ(Bloqueo(), kAjeno);

    const QString pregunta = QStringLiteral(
        "Hay otra sincronización en curso en el equipo otro-equipo-7.\n¿Desea sincronizar de "
        "todas formas?");
    GrabadorInstalado mensajes;
    EXPECT_FALSE(Correr(TipoSincro::Descarga));  // el grabador contesta "No"
    ASSERT_EQ(mensajes->Mensajes().size(), 1);
    EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::Pregunta);
    EXPECT_EQ(mensajes->Mensajes()[0].texto, pregunta);
    EXPECT_TRUE(servidor.Objetivos().isEmpty());
    EXPECT_EQ(Bloqueo(), kAjeno);

    mensajes->Limpiar();
    mensajes->Responder(RespuestaMensaje::Si);
    EXPECT_TRUE(Correr(TipoSincro::Descarga));
    ASSERT_FALSE(mensajes->Mensajes().isEmpty());
    EXPECT_EQ(mensajes->Mensajes()[0].texto, pregunta);
    EXPECT_FALSE(servidor.Objetivos().isEmpty());
    EXPECT_EQ(Bloqueo(), "(ausente)");
}

}  // namespace
