/*
 * Tests the letterhead image handling of TfmConfig: choosing a JPEG, removing it, and applying or
 * discarding the choice on close. The DialogoMembrete fixture writes test JPEGs into a program
 * folder, answers file dialogs through fake dialogs and records messages. Abrir prepares and shows
 * the dialog. Cerrar triggers a closing action and then calls TerminarEleccion, the step these
 * tests expect to write or leave Config/membrete.jpg. The cases cover creating, replacing and
 * removing the saved file, refusing content that is not JPEG, and failures while copying or
 * reading the source.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QImage>
#include <QLabel>

#include "support/carpetaPrograma.h"
#include "support/dialogosFalsos.h"
#include "support/grabadorMensajes.h"
#include "ventanas/principal/vistaConfig.h"

namespace {

class DialogoMembrete : public ::testing::Test {
  protected:
    // Builds a solid 60x10 image in the given color and saves it as JPEG. EXPECT is used because
    // ASSERT cannot return from a function with a value.
    QString Jpeg(const QString& nombre, Qt::GlobalColor color) {
        const QString ruta = carpeta.Ruta(nombre);
        QImage imagen(60, 10, QImage::Format_RGB32);
        imagen.fill(color);
        EXPECT_TRUE(imagen.save(ruta, "JPG"));
        return ruta;
    }
    static QByteArray Leer(const QString& ruta) {
        QFile archivo(ruta);
        // A missing file reads as empty bytes, so a comparison fails instead of stopping the test.
        return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
    }
    QString Membrete() const { return carpeta.Ruta(QStringLiteral("Config/membrete.jpg")); }
    QAction* Accion(const char* nombre) {
        return dialogo.findChild<QAction*>(QLatin1String(nombre));
    }
    void Abrir() {
        dialogo.PrepararEleccion();
        dialogo.show();
    }
    // Mirrors Abrir: the action runs first, then TerminarEleccion, which is where the saved file
    // may change.
    void Cerrar(const char* accion) {
        Accion(accion)->trigger();
        dialogo.TerminarEleccion();
    }

    CarpetaPrograma carpeta;
    DialogosFalsosInstalados dialogos;
    GrabadorInstalado mensajes;
    TfmConfig dialogo;
};

TEST_F(DialogoMembrete, SinMembreteElegirYAceptarLoCreaAunSinCarpetaConfig) {
    // logo.jpg sits in the program folder and Config does not exist yet, so accepting must create
    // it.
    const QString elegido = Jpeg(QStringLiteral("logo.jpg"), Qt::red);
    Abrir();
    EXPECT_FALSE(dialogo.HayMembrete);
    EXPECT_FALSE(Accion("acQuitarMembrete")->isEnabled());
    dialogos->Responder(elegido);
    Accion("acSeleccionar")->trigger();
    // The fake records each request as kind, title and filter joined by "|".
    EXPECT_EQ(dialogos->Textos(),
              QStringList{QStringLiteral("abrir|Elegir imagen|Archivos JPG (*.jpg)")});
    EXPECT_TRUE(dialogo.HayMembrete);
    EXPECT_TRUE(Accion("acQuitarMembrete")->isEnabled());
    // The preview label already shows the chosen image before anything is saved.
    EXPECT_FALSE(dialogo.findChild<QLabel*>(QStringLiteral("imMembrete"))->pixmap().isNull());
    Cerrar("acAceptar");
    EXPECT_EQ(Leer(Membrete()), Leer(elegido));
    EXPECT_TRUE(mensajes->Mensajes().isEmpty());
}

// Nada cambia hasta "Aceptar", que guarda lo que el diálogo muestra; "Cancelar"
// deja el membrete guardado tal como estaba.
struct CasoEleccion {
    const char* nombre;
    QByteArrayList pasos;  // "elegir" (un JPEG nuevo) o "quitar", en orden
    const char* cierre;    // acAceptar o acCancelar
    const char* queda;     // "guardado", "nuevo" o "ninguno"
};

TEST_F(DialogoMembrete, AceptarGuardaLoQueSeMuestraYCancelarNoTocaNada) {
    const CasoEleccion casos[] = {
        {"elegir sobre el guardado y aceptar", {"elegir"}, "acAceptar", "nuevo"},
        {"elegir sobre el guardado y cancelar", {"elegir"}, "acCancelar", "guardado"},
        {"quitar y aceptar", {"quitar"}, "acAceptar", "ninguno"},
        {"quitar y cancelar", {"quitar"}, "acCancelar", "guardado"},
        {"quitar, elegir y aceptar", {"quitar", "elegir"}, "acAceptar", "nuevo"},
        {"quitar, elegir y cancelar", {"quitar", "elegir"}, "acCancelar", "guardado"},
        {"elegir, quitar y aceptar", {"elegir", "quitar"}, "acAceptar", "ninguno"},
        {"aceptar sin tocar nada", {}, "acAceptar", "guardado"},
    };
    // Config is created once. Each scenario rewrites a blue membrete.jpg as the saved state and
    // rereads its bytes.
    carpeta.CrearCarpetaConfig();
    const QString nuevo = Jpeg(QStringLiteral("nuevo.jpg"), Qt::yellow);
    for (const CasoEleccion& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const QByteArray guardado = Leer(Jpeg(QStringLiteral("Config/membrete.jpg"), Qt::blue));
        Abrir();
        EXPECT_TRUE(Accion("acQuitarMembrete")->isEnabled());
        for (const QByteArray& paso : caso.pasos) {
            if (paso == "elegir") {
                dialogos->Responder(nuevo);
                Accion("acSeleccionar")->trigger();
                EXPECT_TRUE(dialogo.HayMembrete);
            } else {
                Accion("acQuitarMembrete")->trigger();
                EXPECT_FALSE(dialogo.HayMembrete);
                EXPECT_FALSE(Accion("acQuitarMembrete")->isEnabled());
            }
            // Checked after every step, so any step that touched the file fails at once.
            EXPECT_EQ(Leer(Membrete()), guardado) << "cambió antes de cerrar";
        }
        Cerrar(caso.cierre);
        const QString queda = QLatin1String(caso.queda);
        // "ninguno" expects no file, "nuevo" the yellow bytes, and "guardado" the blue bytes
        // written at the start of the scenario.
        if (queda == QStringLiteral("ninguno"))
            EXPECT_FALSE(QFile::exists(Membrete()));
        else
            EXPECT_EQ(Leer(Membrete()), queda == QStringLiteral("nuevo") ? Leer(nuevo) : guardado);
    }
    EXPECT_TRUE(mensajes->Mensajes().isEmpty());
}

TEST_F(DialogoMembrete, SinMembreteElegirYCancelarNoLoCrea) {
    Abrir();
    dialogos->Responder(Jpeg(QStringLiteral("logo.jpg"), Qt::red));
    Accion("acSeleccionar")->trigger();
    Cerrar("acCancelar");
    // Cancelling with no saved letterhead and no Config folder must leave no file behind.
    EXPECT_FALSE(QFile::exists(Membrete()));
    EXPECT_TRUE(mensajes->Mensajes().isEmpty());
}

TEST_F(DialogoMembrete, UnArchivoQueNoEsJpegSeRechaza) {
    // falso.jpg has a .jpg name but PNG content, and texto.jpg is plain text; both must be refused
    // by content, not by extension.
    QImage png(8, 8, QImage::Format_RGB32);
    png.fill(Qt::white);
    ASSERT_TRUE(png.save(carpeta.Ruta(QStringLiteral("falso.jpg")), "PNG"));
    QFile texto(carpeta.Ruta(QStringLiteral("texto.jpg")));
    ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
    texto.write("no soy una imagen");
    texto.close();
    Abrir();
    for (const char* nombre : {"falso.jpg", "texto.jpg"}) {
        dialogos->Responder(carpeta.Ruta(QString::fromLatin1(nombre)));
        Accion("acSeleccionar")->trigger();
    }
    // Each refusal gives one message. ArchivoElegido stays empty, so accepting has nothing to
    // save.
    ASSERT_EQ(mensajes->Mensajes().size(), 2);
    EXPECT_EQ(mensajes->Mensajes()[0].titulo, QStringLiteral("Error"));
    EXPECT_TRUE(dialogo.ArchivoElegido.isEmpty());
    EXPECT_FALSE(dialogo.HayMembrete);
    Cerrar("acAceptar");
    EXPECT_FALSE(QFile::exists(Membrete()));
}

TEST_F(DialogoMembrete, UnaCopiaQueFallaAvisa) {
    const QString elegido = Jpeg(QStringLiteral("logo.jpg"), Qt::red);
    Abrir();
    dialogos->Responder(elegido);
    Accion("acSeleccionar")->trigger();
    QFile::remove(elegido);  // el origen desapareció antes de aceptar
    // The copy is made only on accept, so the missing source shows up there as one error and no
    // file.
    Cerrar("acAceptar");
    ASSERT_EQ(mensajes->Mensajes().size(), 1);
    EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::Error);
    EXPECT_FALSE(QFile::exists(Membrete()));
}

// El origen se abre pero su lectura falla a mitad de camino (aquí la memoria del
// propio proceso, que responde EIO también a root): no se guarda un membrete
// cortado, se avisa el motivo.
TEST_F(DialogoMembrete, UnaLecturaQueFallaNoGuardaNada) {
    if (!QFile::exists(QStringLiteral("/proc/self/mem"))) GTEST_SKIP() << "sin /proc";
    const QString elegido = Jpeg(QStringLiteral("logo.jpg"), Qt::red);
    Abrir();
    dialogos->Responder(elegido);
    Accion("acSeleccionar")->trigger();
    ASSERT_EQ(dialogo.ArchivoElegido, elegido);
    ASSERT_TRUE(QFile::remove(elegido));
    // The chosen path now links to the process memory. The dialog kept the path, so accepting
    // opens it and the read fails.
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), elegido));
    Cerrar("acAceptar");
    ASSERT_EQ(mensajes->Mensajes().size(), 1);
    EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::Error);
    // The error must name the chosen path; on failure the full text is printed.
    EXPECT_TRUE(mensajes->Mensajes()[0].texto.contains(elegido))
        << mensajes->Mensajes()[0].texto.toStdString();
    EXPECT_FALSE(QFile::exists(Membrete()));
}

}  // namespace
