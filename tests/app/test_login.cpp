/*
 * Tests the TfmLogin dialog against a fake server and a temporary program folder. SetUp points the
 * folder at the server's origin and creates its Config folder. Each test then builds a dialog over
 * the shared TdmBase, prepares and shows it, and drives the widgets it finds by object name.
 * Results are checked in four places: the requests the server recorded, the messages held by the
 * installed recorder, Errores.log, and Config/General.ini.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "core/ModuloBase.h"
#include "core/generalIni.h"
#include "support/carpetaPrograma.h"
#include "support/grabadorMensajes.h"
#include "support/servidorFalso.h"
#include "ventanas/principal/Login.h"

namespace {

// Members are built in declaration order, so the server already has its origin when SetUp hands it
// to the folder. The dialogs in each test take modulo by reference, and the tests later check its
// CodigoLogueado.
class DialogoLogin : public ::testing::Test {
  protected:
    void SetUp() override {
        // This must run before any dialog is built: the lb_url test expects the dialog's label to
        // show exactly this origin, and get_login.php requests only reach the handlers below if it
        // is set.
        carpeta.FijarServidor(servidor.Origen());
        // General.ini can only be written into an existing Config folder. The unsavable-access
        // test depends on this, and swaps the folder for a plain file.
        carpeta.CrearCarpetaConfig();
    }

    // Every call to the login endpoint then gets this fixed body. A later Manejar for the same
    // path takes its place, as the cancel test does with a slow handler.
    void ResponderLogin(const QByteArray& cuerpo) {
        servidor.Manejar("GET", "/sync_cd/get_login.php", Respuesta::Texto(cuerpo));
    }
    template <typename T>
    T* Buscar(TfmLogin& dialogo, const char* nombre) {
        // The lookup is by object name. The check does not stop the test: a missing child is
        // reported and a null pointer is returned.
        T* encontrado = dialogo.findChild<T*>(QLatin1String(nombre));
        EXPECT_NE(encontrado, nullptr) << nombre;
        return encontrado;
    }
    QByteArray Registro() {
        QFile archivo(carpeta.Ruta(QStringLiteral("Errores.log")));
        // A missing log reads as empty, so comparing before and after still works when nothing was
        // ever written.
        return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
    }
    QByteArray Ini() {
        // Empty here means nothing was saved, because SetUp creates only the folder and not the
        // file.
        QFile archivo(carpeta.Ruta(QStringLiteral("Config/General.ini")));
        return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
    }

    ServidorFalso servidor;
    CarpetaPrograma carpeta;
    // Tests read what the dialog showed through mensajes->Mensajes(); each test expects either
    // none or exactly one entry.
    GrabadorInstalado mensajes;
    TdmBase modulo;
};

TEST_F(DialogoLogin, AceptarSoloConUsuarioYClave) {
    TfmLogin dialogo(modulo);
    dialogo.PrepararIngreso();
    dialogo.show();
    auto* usuario = Buscar<QLineEdit>(dialogo, "edUsuario");
    auto* clave = Buscar<QLineEdit>(dialogo, "edClave");
    auto* aceptar = Buscar<QAction>(dialogo, "acAceptar");
    EXPECT_EQ(dialogo.windowTitle(), QApplication::applicationName());
    EXPECT_EQ(clave->echoMode(), QLineEdit::Password);
    // Accept stays disabled until both the user and the password fields hold text.
    EXPECT_FALSE(aceptar->isEnabled());
    QTest::keyClicks(usuario, QStringLiteral("juan"));
    EXPECT_FALSE(aceptar->isEnabled());
    QTest::keyClicks(clave, QStringLiteral(" "));  // un blanco cuenta como texto
    EXPECT_TRUE(aceptar->isEnabled());
    // BitBtn1 follows the enabled state of acAceptar, so it is disabled again once the password is
    // cleared.
    EXPECT_TRUE(Buscar<QPushButton>(dialogo, "BitBtn1")->isEnabled());
    clave->clear();
    EXPECT_FALSE(Buscar<QPushButton>(dialogo, "BitBtn1")->isEnabled());
    // Enter con el botón deshabilitado no hace nada.
    QTest::keyClick(usuario, Qt::Key_Return);
    EXPECT_TRUE(servidor.Peticiones().empty());
    EXPECT_TRUE(dialogo.isVisible());
}

TEST_F(DialogoLogin, RechazoDejaElDialogoAbiertoYNoGuardaNada) {
    // The body ERROR counts as a rejection.
    ResponderLogin("ERROR");
    TfmLogin dialogo(modulo);
    dialogo.PrepararIngreso();
    dialogo.show();
    QTest::keyClicks(Buscar<QLineEdit>(dialogo, "edUsuario"), QStringLiteral("juan"));
    QTest::keyClicks(Buscar<QLineEdit>(dialogo, "edClave"), QStringLiteral("mala"));
    Buscar<QCheckBox>(dialogo, "cbEsVendedor")->setChecked(true);
    Buscar<QPushButton>(dialogo, "BitBtn1")->click();

    ASSERT_EQ(mensajes->Mensajes().size(), 1);
    EXPECT_EQ(mensajes->Mensajes()[0].texto,
              QString::fromUtf8("Usuario o Contraseña incorrectos."));
    EXPECT_TRUE(dialogo.isVisible());
    EXPECT_EQ(dialogo.result(), QDialog::Rejected);
    // After a rejection, focus returns to the password field, and the typed password and vendor
    // checkbox are kept for another try.
    EXPECT_EQ(dialogo.focusWidget(), Buscar<QLineEdit>(dialogo, "edClave"));
    EXPECT_EQ(Buscar<QLineEdit>(dialogo, "edClave")->text(), QStringLiteral("mala"));
    EXPECT_TRUE(Buscar<QCheckBox>(dialogo, "cbEsVendedor")->isChecked());
    EXPECT_TRUE(Ini().isEmpty());
    // Because cbEsVendedor is checked, the query carries tipo_login=2.
    EXPECT_TRUE(servidor.Peticiones()[0].objetivo.contains("&tipo_login=2&"));
}

TEST_F(DialogoLogin, AceptadoGuardaElAccesoYSeCierra) {
    // A body starting with OK and its pipe-separated fields counts as an accepted login.
    ResponderLogin("OK|V1|Vendedor|20-1|0|0|0|0");
    TfmLogin dialogo(modulo);
    dialogo.PrepararIngreso();
    dialogo.show();
    QTest::keyClicks(Buscar<QLineEdit>(dialogo, "edUsuario"), QStringLiteral("ana"));
    QTest::keyClicks(Buscar<QLineEdit>(dialogo, "edClave"), QStringLiteral("x1"));
    Buscar<QCheckBox>(dialogo, "cbEsVendedor")->setChecked(true);
    // Return in the password field submits the same way as the button.
    QTest::keyClick(Buscar<QLineEdit>(dialogo, "edClave"), Qt::Key_Return);

    EXPECT_EQ(dialogo.result(), QDialog::Accepted);
    EXPECT_FALSE(dialogo.isVisible());
    QString usuario, clave;
    LeerLogin(usuario, clave);
    EXPECT_EQ(usuario, QStringLiteral("ana"));
    EXPECT_EQ(clave, QStringLiteral("x1"));
    EXPECT_TRUE(EsVendedor());
    // The saved values are stored in encoded form with CRLF line ends, so the test matches the raw
    // file rather than the typed text. LeerLogin above reads the plain values back.
    EXPECT_TRUE(Ini().contains("usuario_logueado=YW5h\r\nclave_logueado=eDE$\r\n"));
    EXPECT_TRUE(Ini().contains("tipo_logueado=Mg$$\r\n"));

    // El próximo diálogo abre con lo recordado.
    TfmLogin otro(modulo);
    // A second dialog fills in the user and the vendor flag from General.ini.
    otro.PrepararIngreso();
    EXPECT_EQ(Buscar<QLineEdit>(otro, "edUsuario")->text(), QStringLiteral("ana"));
    EXPECT_TRUE(Buscar<QCheckBox>(otro, "cbEsVendedor")->isChecked());
}

TEST_F(DialogoLogin, UnAccesoQueNoSePuedeGuardarDejaElDialogoAbierto) {
    ResponderLogin("OK|V1|Vendedor|20-1|0|0|0|0");
    // Replacing the Config folder with a plain file of the same name makes saving fail even though
    // the server accepts.
    QDir(carpeta.Ruta(QStringLiteral("Config"))).removeRecursively();
    QFile config(carpeta.Ruta(QStringLiteral("Config")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.close();
    TfmLogin dialogo(modulo);
    dialogo.PrepararIngreso();
    dialogo.show();
    QTest::keyClicks(Buscar<QLineEdit>(dialogo, "edUsuario"), QStringLiteral("ana"));
    QTest::keyClicks(Buscar<QLineEdit>(dialogo, "edClave"), QStringLiteral("x1"));
    Buscar<QPushButton>(dialogo, "BitBtn1")->click();

    ASSERT_EQ(mensajes->Mensajes().size(), 1);
    EXPECT_TRUE(mensajes->Mensajes()[0].texto.startsWith(
        QStringLiteral("El servidor aceptó el acceso, pero no se pudo guardar:\n")))
        << mensajes->Mensajes()[0].texto.toStdString();
    EXPECT_TRUE(dialogo.isVisible());
    // The server accepted, but the dialog still does not end as Accepted, and the module keeps no
    // code.
    EXPECT_NE(dialogo.result(), QDialog::Accepted);
    EXPECT_TRUE(modulo.CodigoLogueado.isEmpty());
    QFile registro(carpeta.Ruta(QStringLiteral("Errores.log")));
    ASSERT_TRUE(registro.open(QIODevice::ReadOnly));
    EXPECT_TRUE(registro.readAll().contains("No se pudo guardar el acceso: "));
}

// Con la respuesta en camino, Esc o "Cancelar" abandonan la petición: la respuesta
// que llega tarde (aceptación o rechazo) no guarda nada, no muestra nada y no entra.
TEST_F(DialogoLogin, CancelarMientrasValidaAbandonaLaPeticion) {
    const struct {
        const char* caso;
        bool conEsc;
        QByteArray respuesta;
    } casos[] = {
        {"Esc y llega la aceptación", true, "OK|V1|Vendedor|20-1|0|0|0|0"},
        {"Cancelar y llega el rechazo", false, "ERROR"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        // Compartidos con el hilo del servidor, que puede seguir después de esta vuelta.
        const auto recibida = std::make_shared<std::atomic<bool>>(false);
        const auto cancelada = std::make_shared<std::atomic<bool>>(false);
        // The handler runs on the server's thread. It waits at most 1000 × 10 ms = 10 s for the
        // cancel flag, so a dialog that never cancels still gets its reply.
        servidor.Manejar(
            "GET", "/sync_cd/get_login.php",
            [recibida, cancelada, respuesta = caso.respuesta](const PeticionRegistrada&) {
                *recibida = true;
                // Contesta recién cuando el diálogo ya canceló (o, si nunca
                // cancela, al rato).
                for (int i = 0; i < 1000 && !*cancelada; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                return Respuesta::Texto(respuesta);
            });
        TfmLogin dialogo(modulo);
        dialogo.PrepararIngreso();
        dialogo.show();
        QTest::keyClicks(Buscar<QLineEdit>(dialogo, "edUsuario"), QStringLiteral("ana"));
        QTest::keyClicks(Buscar<QLineEdit>(dialogo, "edClave"), QStringLiteral("x1"));
        // The test expects cancelada to be set by the time click() returns, so this 5 ms poll has
        // to fire while the click is still waiting for the reply. It cancels only after the server
        // has seen the request and only once.
        QTimer vigia;
        vigia.setInterval(5);
        QObject::connect(&vigia, &QTimer::timeout, &dialogo, [&] {
            if (!*recibida || *cancelada) return;
            if (caso.conEsc)
                QTest::keyClick(&dialogo, Qt::Key_Escape);
            else
                Buscar<QAction>(dialogo, "acCancelar")->trigger();
            *cancelada = true;
        });
        vigia.start();
        // Snapshot taken before the click; the late reply must not add anything to Errores.log.
        const QByteArray registroAntes = Registro();
        Buscar<QPushButton>(dialogo, "BitBtn1")->click();
        vigia.stop();

        EXPECT_TRUE(*cancelada);
        EXPECT_FALSE(dialogo.isVisible());
        EXPECT_EQ(dialogo.result(), QDialog::Rejected);
        EXPECT_TRUE(mensajes->Mensajes().isEmpty());
        EXPECT_TRUE(Ini().isEmpty()) << Ini().toStdString();
        EXPECT_TRUE(modulo.CodigoLogueado.isEmpty());
        EXPECT_EQ(Registro(), registroAntes);
        // Lo que llega después tampoco: los eventos pendientes no traen nada.
        QCoreApplication::processEvents();
        EXPECT_TRUE(mensajes->Mensajes().isEmpty());
    }
}

TEST_F(DialogoLogin, CancelarTerminaIngresarConFalso) {
    // The empty password is saved too, so the dialog should open with the user filled and the
    // password field blank.
    GuardarLogin(QStringLiteral("solo usuario"), QStringLiteral(""));
    TfmLogin dialogo(modulo);
    // Ingresar runs the dialog itself. The zero-delay timer therefore fires inside that run, after
    // the fields are filled, and closes it.
    QTimer::singleShot(0, &dialogo, [&] {
        EXPECT_EQ(Buscar<QLineEdit>(dialogo, "edUsuario")->text(), QStringLiteral("solo usuario"));
        EXPECT_TRUE(Buscar<QLineEdit>(dialogo, "edClave")->text().isEmpty());
        QTest::keyClick(&dialogo, Qt::Key_Escape);
    });
    EXPECT_FALSE(dialogo.Ingresar());
    QTimer::singleShot(0, &dialogo, [&] { Buscar<QAction>(dialogo, "acCancelar")->trigger(); });
    EXPECT_FALSE(dialogo.Ingresar());
    // Neither Esc nor acCancelar submits, so the server never sees a request.
    EXPECT_TRUE(servidor.Peticiones().empty());
}

TEST_F(DialogoLogin, SinSplashSeRegistraYElRestoSeArma) {
    // The temporary folder has no splash.jpg. Building the dialog logs that name, and the dialog
    // still sets up its other labels.
    TfmLogin dialogo(modulo);
    QFile registro(carpeta.Ruta(QStringLiteral("Errores.log")));
    ASSERT_TRUE(registro.open(QIODevice::ReadOnly));
    EXPECT_TRUE(registro.readAll().contains("splash.jpg"));
    auto* url = dialogo.findChild<QLabel*>(QStringLiteral("lb_url"));
    ASSERT_NE(url, nullptr);
    EXPECT_EQ(url->text(), servidor.Origen());
    EXPECT_EQ(dialogo.findChild<QLabel*>(QStringLiteral("lb_mail"))->text().contains(u'@'), true);
}

}  // namespace
