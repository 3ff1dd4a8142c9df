/*
 * These tests check that composing a mail on the desktop runs xdg-email through PATH with subject,
 * body and attachment as arguments, and that an exit code other than 0 becomes one error message
 * and one log entry. The fixture points PATH only at a temporary folder, so no xdg-email installed
 * on the machine can run. That folder holds a shell script that records its arguments and exits
 * with a chosen code. The process runs without blocking, so each case finds it as a child named
 * "xdg-email" of the application object and waits for it to finish. The second test leaves the
 * folder empty, so the launch fails at once with an ErrorAplicacion.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "core/cp1252.h"
#include "core/errores.h"
#include "core/plataforma.h"
#include "pruebasNucleo.h"
#include "support/grabadorMensajes.h"

namespace {

// El escritorio real con un xdg-email de prueba en una carpeta que reemplaza al PATH: el
// guion anota sus argumentos y termina con el código que se le pide.
class CorreoDelEscritorio : public ConCarpetaPrograma {
  protected:
    void SetUp() override {
        ASSERT_TRUE(programas.isValid());
        // The old PATH is saved before it is replaced, so TearDown can put it back for later tests
        // in the same process.
        path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(programas.path()));
        InstalarEscritorio(nullptr);
    }
    void TearDown() override { qputenv("PATH", path); }

    // Each call truncates and rewrites the script, so every case runs with its own exit code.
    void XdgEmailQueTermina(int codigo) {
        const QString guion = programas.filePath(QStringLiteral("xdg-email"));
        QFile archivo(guion);
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Only %1 and %2 are Qt placeholders: %1 is the path of the "argumentos" file and %2 is
        // the exit code. The shell's '%s' has no digit, so arg() leaves it alone. printf writes
        // one argument per line, which is the layout the comparison in the loop expects.
        archivo.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\nexit %2\n")
                          .arg(programas.filePath(QStringLiteral("argumentos")))
                          .arg(codigo)
                          .toUtf8());
        archivo.close();
        // The owner execute bit is needed for the shell to run the script when it is found through
        // PATH.
        archivo.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Espera a que xdg-email termine: su final se informa entonces.
    static void EsperarXdgEmail() {
        // The test relies on ComponerCorreo leaving a QProcess with this object name as a child of
        // the application object.
        auto* proceso =
            QCoreApplication::instance()->findChild<QProcess*>(QStringLiteral("xdg-email"));
        ASSERT_NE(proceso, nullptr);
        ASSERT_TRUE(proceso->waitForFinished(-1));
        // Deferred deletions are delivered here so that a process object released with deleteLater
        // does not remain for the next case's findChild.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QTemporaryDir programas;
    QByteArray path;
    GrabadorInstalado mensajes;
};

TEST_F(CorreoDelEscritorio, SoloUnFalloDeXdgEmailSeMuestraYSeRegistra) {
    const struct {
        int codigo;
        QString frase;  // vacía: nada que decir
    } casos[] = {
        {0, QString()},  // el editor se abrió, aunque el usuario descarte el correo
        {2, QStringLiteral("El programa de correo no encontró el archivo a adjuntar.")},
        // el adjunto queda en la carpeta temporal: se dice dónde, para mandarlo a mano
        {kCorreoSinPrograma,
         QStringLiteral("No se encontró un programa de correo. Configure uno en el escritorio e "
                        "intente nuevamente. El archivo quedó en /tmp/hoja.xls")},
        {4, QStringLiteral("El programa de correo no pudo preparar el correo.")},
        {5, QStringLiteral("El programa de correo no puede leer el archivo a adjuntar.")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.codigo);
        // The phrase comes from FraseSalidaCorreo. Only the kCorreoSinPrograma phrase names the
        // attachment path.
        EXPECT_EQ(FraseSalidaCorreo(caso.codigo, QStringLiteral("/tmp/hoja.xls")), caso.frase);
        // The log and the recorded messages are cleared in each case, so the counts that follow
        // belong to this exit code alone.
        QFile::remove(Ruta(QStringLiteral("Errores.log")));
        mensajes->Limpiar();
        XdgEmailQueTermina(caso.codigo);
        EscritorioActual().ComponerCorreo(QStringLiteral("Asunto"), QStringLiteral("Cuerpo"),
                                          QStringLiteral("/tmp/hoja.xls"));
        EsperarXdgEmail();
        QFile argumentos(programas.filePath(QStringLiteral("argumentos")));
        ASSERT_TRUE(argumentos.open(QIODevice::ReadOnly));
        EXPECT_EQ(argumentos.readAll(),
                  "--utf8\n--subject\nAsunto\n--body\nCuerpo\n--attach\n/tmp/hoja.xls\n");
        // The log is decoded as CP1252 so that accented phrases can be compared as text.
        const QString registro = DesdeCp1252(Leer(QStringLiteral("Errores.log")));
        if (caso.frase.isEmpty()) {
            EXPECT_TRUE(mensajes->Mensajes().isEmpty());
            EXPECT_TRUE(registro.isEmpty()) << registro.toStdString();
            continue;
        }
        ASSERT_EQ(mensajes->Mensajes().size(), 1);
        EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::Error);
        EXPECT_EQ(mensajes->Mensajes()[0].texto, caso.frase);
        // Each log entry is the shown phrase followed by the xdg-email exit code in parentheses.
        EXPECT_TRUE(registro.contains(
            caso.frase + QStringLiteral(" (xdg-email terminó con el código %1)").arg(caso.codigo)))
            << registro.toStdString();
    }
}

TEST_F(CorreoDelEscritorio, SinXdgEmailLanzaLaFraseDeFaltaDePrograma) {
    try {
        // With no script in PATH, the failure surfaces as a thrown error from the call itself, not
        // later from a finished process.
        EscritorioActual().ComponerCorreo(QStringLiteral("Asunto"), QString(), QString());
        ADD_FAILURE() << "sin xdg-email tenía que fallar";
    } catch (const ErrorAplicacion& error) {
        // Sin adjunto no hay archivo que nombrar.
        EXPECT_EQ(error.Mensaje(),
                  QStringLiteral("No se encontró un programa de correo. Configure uno en el "
                                 "escritorio e intente nuevamente."));
        EXPECT_TRUE(error.Detalle().startsWith(QStringLiteral("xdg-email: ")))
            << error.Detalle().toStdString();
    }
    try {
        // With an attachment, the same phrase gains a final sentence giving the file's location.
        EscritorioActual().ComponerCorreo(QStringLiteral("Asunto"), QString(),
                                          QStringLiteral("/tmp/tarvinex-ana/COMPRA-386762.rtf"));
        ADD_FAILURE() << "sin xdg-email tenía que fallar";
    } catch (const ErrorAplicacion& error) {
        EXPECT_TRUE(error.Mensaje().endsWith(
            QStringLiteral("nuevamente. El archivo quedó en /tmp/tarvinex-ana/COMPRA-386762.rtf")))
            << error.Mensaje().toStdString();
    }
    // A launch that failed shows no message and leaves no named process child behind.
    EXPECT_TRUE(mensajes->Mensajes().isEmpty());
    EXPECT_EQ(QCoreApplication::instance()->findChild<QProcess*>(QStringLiteral("xdg-email")),
              nullptr);
}

}  // namespace
