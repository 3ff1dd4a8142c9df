/*
 * Checks where uncaught exceptions are reported and how single-instance MDI children are shown.
 * Each ExcepcionesSinAtrapar test raises two errors: one escapes an event handler during
 * sendEvent, and one is thrown inside Protegido. The test then inspects the recorded messages and
 * Errores.log. With no top-level main window alive, both errors become error messages; while one
 * exists, they go only to the log. The VentanaUnica tests check that a window is reused by object
 * name until it is closed, and that the list helpers name their windows after the class without
 * its first letter.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "componentes/plataforma/aplicacion.h"
#include "componentes/plataforma/ventanaPrincipal.h"
#include "componentes/plataforma/ventanaUnica.h"
#include "core/ModuloBase.h"
#include "core/errores.h"
#include "pruebasVentanas.h"
#include "support/carpetaPrograma.h"
#include "support/grabadorMensajes.h"
#include "support/principalGrabadora.h"
#include "ventanas/listas/ABMCGrilla.h"
#include "ventanas/listas/GRAcopios.h"
#include "ventanas/listas/GRCompras.h"

namespace {

// Un manejador de eventos que deja escapar una excepción.
class ManejadorQueFalla : public QObject {
  public:
    // Only QEvent::User throws, so the ordinary events the object receives still reach
    // QObject::event.
    bool event(QEvent* evento) override {
        if (evento->type() == QEvent::User)
            throw ErrorAplicacion(QStringLiteral("Falla del manejador"));
        return QObject::event(evento);
    }
};

class ExcepcionesSinAtrapar : public ::testing::Test {
  protected:
    // La misma excepción por los dos caminos: el reparto del evento y un manejador protegido.
    void Lanzar() {
        ManejadorQueFalla manejador;
        QEvent evento(QEvent::User);
        // sendEvent delivers synchronously, so the handler's exception escapes during this call,
        // while the application is dispatching.
        QCoreApplication::sendEvent(&manejador, &evento);
        Protegido([] { throw ErrorAplicacion(QStringLiteral("Falla protegida")); });
    }

    // carpeta is the program folder where Errores.log would appear; mensajes collects the messages
    // that would have been shown, read through mensajes->.
    CarpetaPrograma carpeta;
    GrabadorInstalado mensajes;
};

TEST_F(ExcepcionesSinAtrapar, AntesDeLaVentanaPrincipalUnMensaje) {
    // The assertions below only make sense if the running application object is an Aplicacion.
    ASSERT_NE(qobject_cast<Aplicacion*>(qApp), nullptr);
    Lanzar();
    // Exactly two messages, in order: index 0 from the event handler and index 1 from Protegido,
    // with the application name as title.
    ASSERT_EQ(mensajes->Mensajes().size(), 2);
    EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::Error);
    EXPECT_EQ(mensajes->Mensajes()[0].titulo, QApplication::applicationName());
    EXPECT_EQ(mensajes->Mensajes()[0].texto, QStringLiteral("Falla del manejador"));
    EXPECT_EQ(mensajes->Mensajes()[1].texto, QStringLiteral("Falla protegida"));
    // Before any main window exists, nothing is written to the log.
    EXPECT_TRUE(RegistroErrores(carpeta).isEmpty());
}

TEST_F(ExcepcionesSinAtrapar, ConLaVentanaPrincipalSoloElRegistro) {
    // While this window lives, the same two errors produce no message, and both texts must appear
    // in Errores.log.
    PrincipalDePrimerNivel principal;
    Lanzar();
    EXPECT_TRUE(mensajes->Mensajes().isEmpty());
    const QString registro = RegistroErrores(carpeta);
    EXPECT_TRUE(registro.contains(QStringLiteral("Falla del manejador")));
    EXPECT_TRUE(registro.contains(QStringLiteral("Falla protegida")));
}

TEST_F(ExcepcionesSinAtrapar, DestruidaLaVentanaPrincipalOtraVezUnMensaje) {
    { PrincipalDePrimerNivel principal; }
    Lanzar();
    ASSERT_EQ(mensajes->Mensajes().size(), 2);
    EXPECT_EQ(mensajes->Mensajes()[0].texto, QStringLiteral("Falla del manejador"));
    EXPECT_TRUE(RegistroErrores(carpeta).isEmpty());
}

TEST(VentanaUnica, UnaPorNombreHastaQueSeCierra) {
    QMdiArea area;
    area.show();
    int creadas = 0;
    // Counts factory calls so the test can tell a reused widget from a newly created one.
    auto crear = [&] {
        ++creadas;
        return new QWidget;
    };
    QWidget* primera = MostrarVentanaUnica(&area, QStringLiteral("Una"), crear);
    EXPECT_EQ(primera->objectName(), QStringLiteral("Una"));
    // A second request for "Una" returns the same widget and must not call crear.
    EXPECT_EQ(MostrarVentanaUnica(&area, QStringLiteral("Una"), crear), primera);
    QWidget* otra = MostrarVentanaUnica(&area, QStringLiteral("Otra"), crear);
    EXPECT_EQ(area.activeSubWindow()->widget(), otra);
    // Asking for an existing name also activates it: "Otra" was active, and afterwards "Una" is.
    EXPECT_EQ(MostrarVentanaUnica(&area, QStringLiteral("Una"), crear), primera);
    EXPECT_EQ(area.activeSubWindow()->widget(), primera);
    // Three requests for "Una" and one for "Otra" built only 2 widgets.
    EXPECT_EQ(creadas, 2);

    // Cerrada, la próxima vez se crea otra.
    area.activeSubWindow()->close();
    // Closing the active "Una" removes its subwindow, leaving "Otra". The next request calls crear
    // again (3), giving 2 subwindows.
    EXPECT_EQ(area.subWindowList().size(), 1);
    MostrarVentanaUnica(&area, QStringLiteral("Una"), crear);
    EXPECT_EQ(creadas, 3);
    EXPECT_EQ(area.subWindowList().size(), 2);
}

TEST(VentanaUnica, NombreDeLaClaseSinSuPrimeraLetra) {
    CarpetaPrograma carpeta;  // las listas escriben en su "Config/"
    TdmBase modulo;
    // MostrarFormGrilla and the TfmGRCompras variant receive the main window; the TfmGRAcopios
    // variant is called without it.
    PrincipalDePrimerNivel principal;
    QMdiArea area;
    // Expected names drop the first letter of the class: TFormGrilla gives "FormGrilla" and
    // TfmGRCompras gives "fmGRCompras".
    EXPECT_EQ(MostrarFormGrilla(&area, modulo, principal)->objectName(),
              QStringLiteral("FormGrilla"));
    EXPECT_EQ(MostrarFormGrilla2<TfmGRCompras>(&area, modulo, principal)->objectName(),
              QStringLiteral("fmGRCompras"));
    EXPECT_EQ(MostrarFormGrilla2<TfmGRAcopios>(&area, modulo)->objectName(),
              QStringLiteral("fmGRAcopios"));
    // A second MostrarFormGrilla returns the existing window, so the area still holds 3
    // subwindows.
    EXPECT_NE(MostrarFormGrilla(&area, modulo, principal), nullptr);
    EXPECT_EQ(area.subWindowList().size(), 3);
}

}  // namespace
