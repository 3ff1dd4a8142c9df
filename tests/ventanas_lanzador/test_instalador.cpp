/*
 * Drives the installation-folder window and Instalador against the fixture's served files and fake
 * system. Each window test serves some of kBibliotecasInstalacion, picks a destination with the
 * scripted folder dialog and presses Aceptar. It then checks the requests received in order, the
 * files left in the program folder and in the destination, the copy of the running program, and
 * what was launched. The constructor writes kPrograma to the path it sets as sistema->enCurso, so
 * every copy check compares against those bytes. The failure tests cover a 404 partway through, a
 * failed launch, a missing source, writes cut short by a size limit and a source that cannot be
 * read.
 */
#include <QAction>
#include <QLineEdit>

#include "core/errores.h"
#include "logica/actualizacion/instalador.h"
#include "support/dialogosFalsos.h"
#include "support/limiteArchivo.h"
#include "support/pruebasLanzador.h"
#include "ventanas/lanzador/FormDirectorioInstalacion.h"

namespace {

// Every test starts with a fake running program in afuera and a destination three folders below
// it, which the failed-download test expects to find created but empty afterwards.
class Instalacion : public ConLanzador {
  protected:
    Instalacion() {
        // The window copies whatever file sistema->enCurso names, so placing it in afuera lets a
        // test control its bytes or delete it, as the copy-failure test does.
        sistema->enCurso = afuera.filePath(QStringLiteral("programa en curso"));
        QFile programa(sistema->enCurso);
        // EXPECT rather than ASSERT because this runs in a constructor; a failed open is reported
        // and the test goes on.
        EXPECT_TRUE(programa.open(QIODevice::WriteOnly));
        programa.write(kPrograma);
        destino = afuera.filePath(QStringLiteral("Tarvinex/nueva/carpeta"));
    }
    // Each library gets bytes derived from its own name, so a file saved under the wrong name
    // fails the content comparison.
    static QByteArray Contenido(const QString& biblioteca) {
        return "bytes de " + biblioteca.toUtf8();
    }
    // Serves only the first cantidad names, in list order; with 3 the fourth request finds nothing
    // served, which the 404 test relies on.
    void ServirBibliotecas(qsizetype cantidad) {
        for (const QString& biblioteca : kBibliotecasInstalacion.mid(0, cantidad))
            Servir("/_ssl_app_cd/" + biblioteca.toUtf8(), Contenido(biblioteca));
    }
    // Elige la carpeta con el diálogo y pulsa "Aceptar".
    void Instalar(TfmDirectorioInstalacion& ventana) {
        // The fake dialog answers destino, so the multimedia button fills the read-only folder
        // field before Aceptar is triggered.
        dialogo->ResponderSiempre(destino);
        ventana.btMultimediaClick();
        ventana.findChild<QAction*>(QStringLiteral("acAceptar"))->trigger();
    }
    // Targets in the order the server received them, so comparing with PedidosEsperados checks
    // both the order and that nothing past a failure was requested.
    std::vector<QByteArray> Pedidos() const {
        std::vector<QByteArray> objetivos;
        for (const auto& p : servidor.Peticiones()) objetivos.push_back(p.objetivo);
        return objetivos;
    }
    // The requests expected for the first cantidad libraries, built the same way ServirBibliotecas
    // serves them.
    static std::vector<QByteArray> PedidosEsperados(qsizetype cantidad) {
        std::vector<QByteArray> objetivos;
        for (const QString& biblioteca : kBibliotecasInstalacion.mid(0, cantidad))
            objetivos.push_back("/_ssl_app_cd/" + biblioteca.toUtf8());
        return objetivos;
    }

    const QByteArray kPrograma = "el programa que corre";
    // Until ResponderSiempre is called the fake dialog cancels, as the first click in the first
    // test shows.
    DialogosFalsosInstalados dialogo;
    QString destino;
};

// The folder field starts at the home folder plus /Tarvinex and is read-only. Only an answered
// dialog changes it, the dialog opens at the current value, and Aceptar is enabled only while the
// field has text.
TEST_F(Instalacion, LaCarpetaPorOmisionEstaEnElHogarYElDialogoLaCambia) {
    TfmDirectorioInstalacion ventana;
    auto* edConfig = ventana.findChild<QLineEdit*>(QStringLiteral("edConfig"));
    auto* acAceptar = ventana.findChild<QAction*>(QStringLiteral("acAceptar"));
    EXPECT_EQ(ventana.windowTitle(), QStringLiteral("Directorio Instalación"));
    EXPECT_EQ(edConfig->text(), QDir::homePath() + QStringLiteral("/Tarvinex"));
    EXPECT_TRUE(edConfig->isReadOnly());
    EXPECT_TRUE(acAceptar->isEnabled());
    ventana.btMultimediaClick();  // cancelado
    EXPECT_EQ(edConfig->text(), QDir::homePath() + QStringLiteral("/Tarvinex"));
    dialogo->ResponderSiempre(QStringLiteral("/otra/carpeta"));
    ventana.btMultimediaClick();
    EXPECT_EQ(edConfig->text(), QStringLiteral("/otra/carpeta"));
    // The dialog was opened at the value the field had before this click, not at the new answer.
    EXPECT_EQ(dialogo->Ultimo().inicial, QDir::homePath() + QStringLiteral("/Tarvinex"));
    // Clearing the field disables Aceptar, so an empty destination cannot be accepted.
    edConfig->clear();
    EXPECT_FALSE(acAceptar->isEnabled());
}

TEST_F(Instalacion, BajaLasSeisBibliotecasCopiaElProgramaYLoIniciaConInstall) {
    ServirBibliotecas(6);
    TfmDirectorioInstalacion ventana;
    Instalar(ventana);
    EXPECT_EQ(ventana.result(), QDialog::Accepted);
    EXPECT_EQ(Pedidos(), PedidosEsperados(6));
    // The destination must hold exactly the six libraries plus Tarvinex_CD, hidden files included,
    // so a leftover temporary file fails the comparison. Both lists are sorted by name.
    QStringList esperados = kBibliotecasInstalacion;
    esperados << QStringLiteral("Tarvinex_CD");
    esperados.sort();
    EXPECT_EQ(QDir(destino).entryList(QDir::Files | QDir::Hidden, QDir::Name), esperados);
    for (const QString& biblioteca : kBibliotecasInstalacion) {
        // Each library ends up both in the program folder (LeerPrograma) and in the destination.
        EXPECT_EQ(LeerPrograma(biblioteca), Contenido(biblioteca));
        EXPECT_EQ(Leer(destino + QStringLiteral("/") + biblioteca), Contenido(biblioteca));
    }
    const QString copia = destino + QStringLiteral("/Tarvinex_CD");
    EXPECT_EQ(Leer(copia), kPrograma);
    EXPECT_TRUE(QFileInfo(copia).isExecutable());
    ASSERT_EQ(sistema->iniciados.size(), 1u);
    // Exactly one launch: the copy in the destination, with the single argument install.
    EXPECT_EQ(sistema->iniciados[0], std::make_pair(copia, QStringList{QStringLiteral("install")}));
    EXPECT_TRUE(mensajes->Mensajes().isEmpty());
}

// With three libraries served, the fourth download gets a 404. The fourth library was already in
// the program folder with the contents "anterior".
TEST_F(Instalacion, SeDetieneEnLaPrimeraDescargaFallidaSinTocarElArchivoAnterior) {
    ServirBibliotecas(3);
    Escribir(kBibliotecasInstalacion[3], "anterior");
    TfmDirectorioInstalacion ventana;
    Instalar(ventana);
    EXPECT_NE(ventana.result(), QDialog::Accepted);
    // Four requests, the failed fourth included; the fifth and sixth are never asked for.
    EXPECT_EQ(Pedidos(), PedidosEsperados(4));
    ASSERT_EQ(mensajes->Mensajes().size(), 1);
    EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::Simple);
    EXPECT_EQ(mensajes->Mensajes()[0].texto,
              QStringLiteral("El servidor respondió con un error (404). Vuelva a intentarlo más "
                             "tarde y, si vuelve a fallar, avise a soporte técnico."));
    // The error log keeps the raw HTTP status line, while the user sees only the plain message.
    EXPECT_TRUE(LeerPrograma(QStringLiteral("Errores.log")).contains("HTTP/1.1 404 Not Found"));
    QStringList presentes = kBibliotecasInstalacion.mid(0, 4);
    presentes << QStringLiteral("Errores.log");
    presentes.sort();
    // The program folder holds exactly the four library names plus Errores.log. The fourth is
    // still the old file, and no temporary file from the failed download remains.
    EXPECT_EQ(QDir(carpeta.Carpeta()).entryList(QDir::Files | QDir::Hidden, QDir::Name), presentes);
    EXPECT_EQ(LeerPrograma(kBibliotecasInstalacion[3]), "anterior");
    // The destination was created but nothing was copied into it, not even the program.
    EXPECT_TRUE(QFileInfo(destino).isDir());
    EXPECT_TRUE(QDir(destino).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_TRUE(sistema->iniciados.empty());
    // Aceptar stays enabled after the failure, so the install can be run again.
    EXPECT_TRUE(ventana.findChild<QAction*>(QStringLiteral("acAceptar"))->isEnabled());
}

TEST_F(Instalacion, UnInicioFallidoDeLaCopiaSeMuestraYSeRegistra) {
    ServirBibliotecas(6);
    // Makes the fake launch report failure after the download and copy have succeeded.
    sistema->iniciarBien = false;
    TfmDirectorioInstalacion ventana;
    Instalar(ventana);
    const QString texto = QStringLiteral("No se pudo iniciar el programa ") + destino +
                          QStringLiteral("/Tarvinex_CD");
    ASSERT_EQ(mensajes->Mensajes().size(), 1);
    EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::Error);
    EXPECT_EQ(mensajes->Mensajes()[0].texto, texto);
    ASSERT_FALSE(Errores().isEmpty());
    // Only the end of the logged line is checked; whatever comes before the " - " separator is
    // not.
    EXPECT_TRUE(Errores()[0].endsWith(QStringLiteral(" - ") + texto));
}

TEST_F(Instalacion, UnaCopiaFallidaSeMuestraYNoIniciaNada) {
    ServirBibliotecas(6);
    // With the source of the copy gone, the copy step fails after all downloads succeed.
    QFile::remove(sistema->enCurso);
    TfmDirectorioInstalacion ventana;
    Instalar(ventana);
    EXPECT_NE(ventana.result(), QDialog::Accepted);
    ASSERT_EQ(mensajes->Mensajes().size(), 1);
    EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::Error);
    // The error message names the missing source path.
    EXPECT_TRUE(mensajes->Mensajes()[0].texto.contains(sistema->enCurso));
    EXPECT_TRUE(sistema->iniciados.empty());
    EXPECT_FALSE(QFileInfo::exists(destino + QStringLiteral("/Tarvinex_CD")));
}

// Un fallo real de escritura (ningún archivo puede crecer más que el límite; los
// archivos son tan chicos que un archivo con búfer solo lo notaría al volcarse): la
// descarga y la copia fallan y el archivo anterior de cada una queda entero.
TEST_F(Instalacion, UnFalloDeEscrituraDejaElArchivoAnterior) {
    // 4000 bytes exceed the 2000-byte limit set below, so both the download and the copy fail
    // partway through writing.
    const QByteArray grande(4000, 'b');
    Servir("/_ssl_app_cd/grande.dll", grande);
    Escribir(QStringLiteral("grande.dll"), "anterior");
    // A previous copy target with known contents, which the failed copy must leave untouched.
    const QString copia = afuera.filePath(QStringLiteral("copia.dll"));
    {
        QFile anterior(copia);
        ASSERT_TRUE(anterior.open(QIODevice::WriteOnly));
        anterior.write("copia anterior");
    }
    // The source is written in full before the limit is set, so only the copy's writes are cut.
    QFile origen(afuera.filePath(QStringLiteral("origen.dll")));
    ASSERT_TRUE(origen.open(QIODevice::WriteOnly));
    ASSERT_EQ(origen.write(grande), grande.size());
    origen.close();

    Instalador instalador;
    {
        // The limit holds only inside this block, while the download and the copy run.
        LimiteTamanioArchivo limite(2000);
        try {
            // The write failure must come out as a plain ErrorAplicacion naming the destination
            // path. Catching ErrorDescarga first tells a download error apart from a save error.
            instalador.DescargarArchivo(Url(QStringLiteral("/_ssl_app_cd/grande.dll")),
                                        carpeta.Ruta(QStringLiteral("grande.dll")));
            ADD_FAILURE() << "la descarga tenía que fallar";
        } catch (const Instalador::ErrorDescarga& e) {
            ADD_FAILURE() << "guardar no es la descarga: " << e.Mensaje().toStdString();
        } catch (const ErrorAplicacion& e) {
            EXPECT_TRUE(e.Mensaje().contains(carpeta.Ruta(QStringLiteral("grande.dll"))))
                << e.Mensaje().toStdString();
        }
        // CopiarArchivo is static and raises ErrorAplicacion when its writes are cut.
        EXPECT_THROW(Instalador::CopiarArchivo(origen.fileName(), copia), ErrorAplicacion);
    }
    // Quien muestra el fallo es la ventana.
    EXPECT_TRUE(mensajes->Mensajes().isEmpty());
    EXPECT_EQ(LeerPrograma(QStringLiteral("grande.dll")), "anterior");
    EXPECT_EQ(Leer(copia), "copia anterior");
    // Only grande.dll, with its old contents: the failed download left no partial or temporary
    // file beside it.
    EXPECT_EQ(QDir(carpeta.Carpeta()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("grande.dll")});
    // The *.dll* pattern also matches temporary names built on copia.dll, so exactly two entries
    // means the failed copy left nothing behind.
    EXPECT_EQ(QDir(afuera.path())
                  .entryList({QStringLiteral("*.dll*")}, QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("copia.dll"), QStringLiteral("origen.dll")}));

    // Sin el límite las dos se completan.
    instalador.DescargarArchivo(Url(QStringLiteral("/_ssl_app_cd/grande.dll")),
                                carpeta.Ruta(QStringLiteral("grande.dll")));
    // With the limit gone, both operations replace the old files with all 4000 bytes.
    Instalador::CopiarArchivo(origen.fileName(), copia);
    EXPECT_EQ(LeerPrograma(QStringLiteral("grande.dll")), grande);
    EXPECT_EQ(Leer(copia), grande);
}

}  // namespace

namespace {

// Copias cuyo origen no dice su tamaño: uno de 0 bytes según el sistema que sí tiene
// datos se copia entero, y uno que falla en la primera lectura lanza y deja el destino
// anterior, sin temporales al lado.
TEST_F(Instalacion, LaCopiaLeeHastaElFinalYSeDetieneAnteUnErrorDeLectura) {
    const QString copia = afuera.filePath(QStringLiteral("copia"));
    // Linux reports a size of 0 for /proc/self/cmdline, yet reading it yields data, so a copy that
    // trusted the reported size would come out empty.
    Instalador::CopiarArchivo(QStringLiteral("/proc/self/cmdline"), copia);
    EXPECT_FALSE(Leer(copia).isEmpty());

    {
        QFile anterior(copia);
        ASSERT_TRUE(anterior.open(QIODevice::WriteOnly | QIODevice::Truncate));
        anterior.write("copia anterior");
    }
    // La memoria del proceso no se puede leer desde su comienzo (EIO).
    try {
        // The read error must surface as an ErrorAplicacion with the read-failure text and a
        // non-empty Detalle.
        Instalador::CopiarArchivo(QStringLiteral("/proc/self/mem"), copia);
        ADD_FAILURE() << "la copia tenía que fallar";
    } catch (const ErrorAplicacion& error) {
        EXPECT_TRUE(error.Mensaje().contains(QStringLiteral("no se pudo leer el origen")))
            << error.Mensaje().toStdString();
        EXPECT_FALSE(error.Detalle().isEmpty());
    }
    EXPECT_EQ(Leer(copia), "copia anterior");
    // Only copia itself matches copia*, so the failed copy left no temporary file beside the
    // target.
    EXPECT_EQ(QDir(afuera.path()).entryList({QStringLiteral("copia*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("copia")});
}

}  // namespace
