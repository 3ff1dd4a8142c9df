#include <sys/stat.h>

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QThread>

#include "logica/actualizacion/programaAbierto.h"
#include "support/pruebasLanzador.h"

namespace {

using Reemplazo = ConLanzador;

const QByteArray kNuevo = "programa nuevo";
const QByteArray kViejo = "programa viejo";

ino_t Nodo(const QString& ruta) {
    struct stat datos {};
    return stat(QFile::encodeName(ruta).constData(), &datos) == 0 ? datos.st_ino : 0;
}

class ReemplazoListado : public Reemplazo {
  protected:
    void SetUp() override {
        Escribir(QStringLiteral("Tarvinex_CD"), kViejo);
        // El nombre de la URL difiere de "Ejecutable" en mayúsculas.
        Servir("/bin/tarvinex_cd", kNuevo);
        ServirConfig(ConfigXml(QStringLiteral("Tienda"), QStringLiteral("Tarvinex_CD"),
                               {Listado(Url(QStringLiteral("/bin/tarvinex_cd")), kNuevo)}));
    }
    QString Temporal() const { return carpeta.Ruta(QStringLiteral("tarvinex_cd_temp")); }
};

TEST_F(ReemplazoListado, ElNuevoSeBajaConNombreTemporalSeIniciaYTomaElNombreEnElArranqueSiguiente) {
    PantallaGrabada pantalla;
    EXPECT_EQ(Correr(pantalla), FinLanzador::Reinicio);
    EXPECT_EQ(LeerPrograma(QStringLiteral("tarvinex_cd_temp")), kNuevo);
    EXPECT_TRUE(QFileInfo(Temporal()).isExecutable());
    EXPECT_EQ(LeerPrograma(QStringLiteral("Tarvinex_CD")), kViejo);
    ASSERT_EQ(sistema->iniciados.size(), 1u);
    EXPECT_EQ(sistema->iniciados[0], std::make_pair(Temporal(), QStringList()));
    ASSERT_EQ(mensajes->Mensajes().size(), 1);
    EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::Informacion);
    EXPECT_EQ(mensajes->Mensajes()[0].texto,
              QStringLiteral("Se ha bajado una nueva versión.\nLa Aplicación se va a reiniciar."));
    // El acceso del escritorio se escribe antes del reinicio.
    EXPECT_EQ(QDir(sistema->CarpetaEscritorio()).entryList(QDir::Files),
              QStringList{QStringLiteral("Tarvinex E-Commerce.desktop")});

    // Arranque siguiente, corriendo como el temporal.
    sistema->enCurso = Temporal();
    sistema->iniciados.clear();
    mensajes->Limpiar();
    const ino_t nodoTemporal = Nodo(Temporal());
    EXPECT_EQ(Correr(), FinLanzador::Exito);
    EXPECT_EQ(LeerPrograma(QStringLiteral("Tarvinex_CD")), kNuevo);
    // El temporal mismo tomó el nombre: no hubo copia ni un momento sin ejecutable.
    EXPECT_EQ(Nodo(carpeta.Ruta(QStringLiteral("Tarvinex_CD"))), nodoTemporal);
    EXPECT_FALSE(QFileInfo::exists(Temporal()));
    EXPECT_EQ(Descargas(), std::vector<QByteArray>{"/bin/tarvinex_cd"});
    EXPECT_TRUE(sistema->iniciados.empty());
    EXPECT_TRUE(mensajes->Mensajes().isEmpty());
}

mode_t Modo(const QString& ruta) {
    struct stat datos {};
    return stat(QFile::encodeName(ruta).constData(), &datos) == 0 ? datos.st_mode & 07777 : 0;
}

// El ejecutable nuevo toma los permisos del viejo, también los que la máscara del
// proceso no daría a un archivo nuevo, y los conserva al tomar su nombre.
TEST_F(ReemplazoListado, ElNuevoConservaLosPermisosDelViejo) {
    const QString viejo = carpeta.Ruta(QStringLiteral("Tarvinex_CD"));
    for (const mode_t modo : {mode_t{0750}, mode_t{0700}, mode_t{0775}}) {
        SCOPED_TRACE(modo);
        Escribir(QStringLiteral("Tarvinex_CD"), kViejo);
        ASSERT_EQ(chmod(QFile::encodeName(viejo).constData(), modo), 0);
        sistema->enCurso = viejo;
        EXPECT_EQ(Correr(), FinLanzador::Reinicio);
        EXPECT_EQ(Modo(Temporal()), modo);

        sistema->enCurso = Temporal();
        EXPECT_EQ(Correr(), FinLanzador::Exito);
        EXPECT_EQ(LeerPrograma(QStringLiteral("Tarvinex_CD")), kNuevo);
        EXPECT_EQ(Modo(viejo), modo);
    }
}

TEST_F(ReemplazoListado, UnInicioFallidoSeMuestraYSeRegistra) {
    sistema->iniciarBien = false;
    EXPECT_EQ(Correr(), FinLanzador::Reinicio);
    ASSERT_EQ(mensajes->Mensajes().size(), 2);
    const QString texto = QStringLiteral("No se pudo iniciar el programa ") + Temporal();
    EXPECT_EQ(mensajes->Mensajes()[1].tipo, TipoMensaje::Error);
    EXPECT_EQ(mensajes->Mensajes()[1].texto, texto);
    ASSERT_FALSE(Errores().isEmpty());
    EXPECT_TRUE(Errores()[0].endsWith(QStringLiteral(" - ") + texto));
}

// Un error del servidor o unos bytes que no dan el MD5 listado: el ejecutable no se
// reemplaza ni se reinicia.
TEST_F(ReemplazoListado, UnaDescargaFallidaDelEjecutableNoReinicia) {
    for (const Respuesta& respuesta :
         {Respuesta::Texto("", 500), Respuesta::Texto("programa roto"), Respuesta::Texto("")}) {
        SCOPED_TRACE(respuesta.estado);
        SCOPED_TRACE(respuesta.cuerpo.toStdString());
        servidor.Manejar("GET", "/bin/tarvinex_cd", respuesta);
        PantallaGrabada pantalla;
        EXPECT_EQ(Correr(pantalla), FinLanzador::Exito);
        EXPECT_EQ(pantalla.preguntas, 1);
        EXPECT_TRUE(sistema->iniciados.empty());
        EXPECT_FALSE(QFileInfo::exists(Temporal()));
        EXPECT_EQ(LeerPrograma(QStringLiteral("Tarvinex_CD")), kViejo);
        EXPECT_TRUE(mensajes->Mensajes().isEmpty());
    }
}

// El proceso que se reinicia suelta el candado del programa antes de iniciar el
// ejecutable nuevo, que lo toma al arrancar.
TEST_F(ReemplazoListado, ElReinicioSueltaElCandadoDelProgramaAntesDeIniciarElNuevo) {
    ASSERT_EQ(TomarProgramaAbierto(), ProgramaAbierto::Tomado);
    QLockFile otro(carpeta.Ruta(kArchivoProgramaAbierto));
    ASSERT_FALSE(otro.tryLock(0));
    bool libreAlIniciar = false;
    sistema->alIniciar = [&] {
        libreAlIniciar = otro.tryLock(0);
        otro.unlock();
    };
    EXPECT_EQ(Correr(), FinLanzador::Reinicio);
    ASSERT_EQ(sistema->iniciados.size(), 1u);
    EXPECT_TRUE(libreAlIniciar);
    SoltarProgramaAbierto();
}

// Un renombre que falla deja el ejecutable viejo en su lugar: el temporal lo
// reemplaza de una vez o no lo toca.
TEST_F(Reemplazo, UnRenombreFallidoSeMuestraYElLanzadorTermina) {
    Escribir(QStringLiteral("config.xml"),
             ConfigXml(QStringLiteral("T"), QStringLiteral("Tarvinex_CD")));
    Escribir(QStringLiteral("Tarvinex_CD"), kViejo);
    sistema->enCurso =
        carpeta.Ruta(QStringLiteral("tarvinex_cd_temp"));  // no está: no se puede renombrar
    PantallaGrabada pantalla;
    Actualizador actualizador(pantalla);
    EXPECT_FALSE(actualizador.Crear());
    ASSERT_EQ(mensajes->Mensajes().size(), 1);
    EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::Error);
    EXPECT_EQ(mensajes->Mensajes()[0].texto,
              QStringLiteral("Se registraron problemas al intentar renombrar el archivo %1. Por "
                             "favor reinicie la aplicación")
                  .arg(sistema->enCurso));
    EXPECT_EQ(LeerPrograma(QStringLiteral("Tarvinex_CD")), kViejo);
}

// El ejecutable construido, en dos arranques: el primero baja la versión nueva con
// el nombre temporal; el segundo, que corre como el temporal, toma el nombre del viejo.
class ReemplazoReal : public ::testing::Test {
  protected:
    void SetUp() override {
        QFile construido(QStringLiteral(TARVINEX_EJECUTABLE));
        ASSERT_TRUE(construido.open(QIODevice::ReadOnly));
        nuevo = construido.readAll();
        // Bytes de más al final: otro MD5, y el programa corre igual.
        Escribir(carpeta.Ruta(QStringLiteral("Tarvinex_CD")), nuevo + "version vieja");
        DarPermisoEjecucion(carpeta.Ruta(QStringLiteral("Tarvinex_CD")));
        servidor.Manejar("GET", "/sync_cd/sync.server.php", Respuesta::Texto("OK|2024-03-05"));
        servidor.Manejar(
            "GET", "/sync_cd/lanzador.php",
            Respuesta::Texto(ConfigXml(
                QStringLiteral("Tienda"), QStringLiteral("Tarvinex_CD"),
                {Listado(servidor.Origen() + QStringLiteral("/bin/Tarvinex_CD"), nuevo)})));
        servidor.Manejar("GET", "/bin/Tarvinex_CD", Respuesta::Texto(nuevo));
    }
    void TearDown() override { Terminar(); }

    static void Escribir(const QString& ruta, const QByteArray& contenido) {
        QFile archivo(ruta);
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
        ASSERT_EQ(archivo.write(contenido), contenido.size());
    }
    static QByteArray Leer(const QString& ruta) {
        QFile archivo(ruta);
        return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
    }

    void Iniciar(const QString& programa, const QStringList& parametros) {
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("TARVINEX_SERVIDOR"), servidor.Origen());
        entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        entorno.insert(QStringLiteral("HOME"), casa.path());
        entorno.insert(QStringLiteral("XDG_CONFIG_HOME"), casa.path() + QStringLiteral("/.config"));
        entorno.insert(QStringLiteral("TMPDIR"), casa.path());
        proceso.setProcessEnvironment(entorno);
        proceso.start(programa, parametros);
        ASSERT_TRUE(proceso.waitForStarted(10000));
    }
    void Terminar() {
        if (proceso.state() == QProcess::NotRunning) return;
        proceso.kill();
        proceso.waitForFinished(10000);
    }
    // Espera el acceso del escritorio, que la corrida escribe al terminar sus descargas.
    void EsperarAcceso(const QString& nombre) {
        const QString archivo = casa.path() + QStringLiteral("/Desktop/") + nombre;
        QDeadlineTimer plazo(60000);
        while (!QFileInfo::exists(archivo) && !plazo.hasExpired() &&
               proceso.state() == QProcess::Running)
            QThread::msleep(20);
        ASSERT_TRUE(QFileInfo::exists(archivo)) << proceso.readAllStandardError().toStdString();
    }
    int PedidosDelEjecutable() const {
        int cantidad = 0;
        for (const auto& p : servidor.Peticiones()) cantidad += p.ruta == "/bin/Tarvinex_CD";
        return cantidad;
    }

    ServidorFalso servidor;
    CarpetaPrograma carpeta;
    QTemporaryDir casa;
    QProcess proceso;
    QByteArray nuevo;
};

TEST_F(ReemplazoReal, ElNuevoReemplazaAlViejoEnElArranqueSiguiente) {
    Iniciar(carpeta.Ruta(QStringLiteral("Tarvinex_CD")), {QStringLiteral("install")});
    EsperarAcceso(QStringLiteral("Tarvinex E-Commerce.desktop"));
    // El arranque espera en el aviso de la versión nueva, antes de iniciarla.
    EXPECT_EQ(proceso.state(), QProcess::Running);
    const QString temporal = carpeta.Ruta(QStringLiteral("tarvinex_cd_temp"));
    EXPECT_EQ(Leer(temporal), nuevo);
    EXPECT_TRUE(QFileInfo(temporal).isExecutable());
    Terminar();

    // Lo que el aviso inicia al aceptarse: el temporal, sin parámetros.
    Iniciar(temporal, {});
    EsperarAcceso(QStringLiteral("Tienda.desktop"));
    EXPECT_EQ(proceso.state(), QProcess::Running);  // sigue en el diálogo de acceso
    EXPECT_FALSE(QFileInfo::exists(temporal));
    EXPECT_EQ(Leer(carpeta.Ruta(QStringLiteral("Tarvinex_CD"))), nuevo);
    EXPECT_TRUE(QFileInfo(carpeta.Ruta(QStringLiteral("Tarvinex_CD"))).isExecutable());
    EXPECT_EQ(PedidosDelEjecutable(), 1);
    EXPECT_TRUE(
        Leer(casa.path() + QStringLiteral("/Desktop/Tienda.desktop"))
            .contains("\nExec=\"" + carpeta.Ruta(QStringLiteral("Tarvinex_CD")).toUtf8() + "\"\n"));
}

}  // namespace
