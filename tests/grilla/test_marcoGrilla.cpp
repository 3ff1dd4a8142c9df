/*
 * Tests the grid frame window (TfmPrueba, built on MarcoGrilla) with gtest: its actions and
 * toolbar, the rules that enable them, the status text, how it saves and restores its MDI
 * placement in INI files, export in five formats, mailing the sheet, printed reports and choosing
 * visible columns. The fixture gives each test a new frame over a program folder, a message
 * recorder and a fake desktop, and deletes it afterwards with pending deferred deletions flushed.
 * Tests drive the frame by triggering its named QActions. They then check the files written under
 * the program folder, the recorded message boxes, and the files opened and mails sent through the
 * fake desktop. Report tests print to PDF, or to a recording printer whose engine keeps each drawn
 * text and border colour.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPaintEngine>
#include <QPointer>
#include <QPrintEngine>
#include <QPrinter>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>

#include "componentes/grilla/exportacionesGrilla.h"
#include "componentes/grilla/funcionesGrilla.h"
#include "componentes/grilla/grilla.h"
#include "componentes/grilla/vistaCamposGrilla.h"
#include "componentes/plataforma/dialogosArchivo.h"
#include "componentes/plataforma/ventanaUnica.h"
#include "core/carpetaTemporal.h"
#include "core/causasFallo.h"
#include "core/cp1252.h"
#include "core/generalIni.h"
#include "core/reloj.h"
#include "lectorZip.h"
#include "support/carpetaPrograma.h"
#include "support/discoLleno.h"
#include "support/grabadorMensajes.h"
#include "support/hijo.h"
#include "support/pruebasGrilla.h"
#include "support/relojInstalado.h"

namespace {

// Runs pending deleteLater() deletions at once. No event loop runs during these tests, so without
// this call a closed window or dialog would still exist and the QPointer isNull() checks would
// fail.
void BorrarPendientes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Base fixture. The status texts and INI names checked below show that the default frame is titled
// "Facturas" and that its model starts with four rows. The program folder, message recorder and
// desktop fakes stay installed for the whole test.
class MarcoDeGrilla : public ::testing::Test {
  protected:
    void SetUp() override { ventana = new TfmPrueba; }
    // Deleting through data() does nothing when a test has already deleted or closed the window,
    // because the QPointer is then null. The flush afterwards destroys anything that was scheduled
    // with deleteLater during the test.
    void TearDown() override {
        delete ventana.data();
        BorrarPendientes();
    }
    // Maps toolbar actions to their texts and writes "|" for separators, so one list comparison
    // checks both the order of the actions and where the separators fall.
    QStringList Textos(const QList<QAction*>& acciones) const {
        QStringList textos;
        for (const QAction* accion : acciones)
            textos << (accion->isSeparator() ? QStringLiteral("|") : accion->text());
        return textos;
    }

    CarpetaPrograma carpeta;
    GrabadorInstalado mensajes;
    EscritorioInstalado escritorio;
    // A QPointer, so tests can delete the window, or let acCerrar destroy it, and then check that
    // it is null instead of holding a dangling pointer.
    QPointer<TfmPrueba> ventana;
};

TEST_F(MarcoDeGrilla, AccionesYBarraDelMarco) {
    struct Esperada {
        const char* nombre;
        const char* texto;
        const char* ayuda;
    };
    // The six frame actions are checked by object name, with their texts (the "&" marks the
    // mnemonic letter) and their tooltips.
    for (const Esperada& e : {Esperada{"acVistaPrelim", "&Preliminar", "Vista Preliminar"},
                              Esperada{"acImprimir", "&Imprimir", "Imprimir"},
                              Esperada{"acExport", "&Guardar", "Guardar"},
                              Esperada{"acExportarEmail", "E-mai&l", "Email"},
                              Esperada{"acCamposVisibles", "Camp&os", "Campos"},
                              Esperada{"acCerrar", "Ce&rrar", "Cerrar"}}) {
        auto* accion = ventana->findChild<QAction*>(QLatin1String(e.nombre));
        ASSERT_NE(accion, nullptr) << e.nombre;
        EXPECT_EQ(accion->text(), QString::fromUtf8(e.texto));
        EXPECT_EQ(accion->toolTip(), QString::fromUtf8(e.ayuda));
    }
    EXPECT_EQ(Hijo<QAction>(ventana, "acImprimir")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    // Toolbar order: the five document actions, then one separator, then Close.
    EXPECT_EQ(
        Textos(Hijo<QToolBar>(ventana, "cbGrilla")->actions()),
        QStringList({QStringLiteral("&Preliminar"), QStringLiteral("&Imprimir"),
                     QStringLiteral("&Guardar"), QStringLiteral("E-mai&l"),
                     QStringLiteral("Camp&os"), QStringLiteral("|"), QStringLiteral("Ce&rrar")}));
    EXPECT_EQ(ventana->findChild<QStatusBar*>(QStringLiteral("sbGrilla")),
              Hijo<QStatusBar>(ventana, "sbGrilla"));
    EXPECT_EQ(Hijo<Grilla>(ventana, "grilla")->objectName(), QStringLiteral("grilla"));
    // The grid created by the frame uses "articulo" as its key field.
    EXPECT_EQ(Hijo<Grilla>(ventana, "grilla")->CampoClave(), QStringLiteral("articulo"));
    // Just building the frame leaves a Config folder in the program folder.
    EXPECT_TRUE(QFileInfo(carpeta.Ruta(QStringLiteral("Config"))).isDir());

    // A second frame, titled "Lista de Precios", with the email action hidden and its own text in
    // status panel 0. It shows that OpcionesMarco reaches the actions and the status bar.
    OpcionesMarco lista;
    lista.emailVisible = false;
    lista.textoPanel0 = QStringLiteral("Hacer Doble Click Sobre Código Para Ver Imágenes");
    TfmPrueba precios(QStringLiteral("Lista de Precios"), lista);
    EXPECT_FALSE(Hijo<QAction>(&precios, "acExportarEmail")->isVisible());
    EXPECT_EQ(precios.TextoPanel(0), lista.textoPanel0);
}

TEST_F(MarcoDeGrilla, ReglasDeHabilitacion) {
    // Preview, print, save and email share one rule: they are enabled only while the grid has rows
    // to show. Fields and Close do not follow this rule.
    QList<QAction*> reglaR{Hijo<QAction>(ventana, "acVistaPrelim"),
                           Hijo<QAction>(ventana, "acImprimir"), Hijo<QAction>(ventana, "acExport"),
                           Hijo<QAction>(ventana, "acExportarEmail")};
    const auto habilitadas = [&reglaR] {
        QList<bool> estados;
        for (QAction* accion : reglaR) estados << accion->isEnabled();
        return estados;
    };
    const QList<bool> todas{true, true, true, true};
    const QList<bool> ninguna{false, false, false, false};
    EXPECT_EQ(habilitadas(), todas);
    EXPECT_TRUE(Hijo<QAction>(ventana, "acCamposVisibles")->isEnabled());
    EXPECT_TRUE(Hijo<QAction>(ventana, "acCerrar")->isEnabled());

    // Vaciar leaves the model open but empty. Zero rows disables all four actions, and adding one
    // row enables them again.
    ventana->modelo->Vaciar();  // abierto y sin filas
    EXPECT_EQ(habilitadas(), ninguna);
    ventana->modelo->AgregarFila({QStringLiteral("Z9")});
    EXPECT_EQ(habilitadas(), todas);
    // Closing the model does not recompute the rule, so the actions keep the state they had before
    // Cerrar.
    ventana->modelo->Cerrar();  // cerrado: queda como estaba
    EXPECT_EQ(habilitadas(), todas);

    // Sin filas en el conjunto filtrado, también deshabilitadas.
    ventana->modelo->FijarFilas({{QStringLiteral("A1")}});
    // The model has one row, but the record filter rejects it. Once filtering is on, the filtered
    // set is empty and the four actions turn off.
    Hijo<Grilla>(ventana, "grilla")->Proxy()->FijarFiltroRegistros([](int) { return false; });
    Hijo<Grilla>(ventana, "grilla")->Proxy()->FijarFiltrando(true);
    EXPECT_EQ(habilitadas(), ninguna);

    // A frame built from default options, sharing the same model. With a single column the Fields
    // action is disabled. Adding a second, hidden column enables it with no second
    // ActualizarAcciones call, so the update follows from AgregarColumna.
    MarcoGrilla unaColumna{OpcionesMarco{}};
    Hijo<Grilla>(&unaColumna, "grilla")->FijarModelo(ventana->modelo);
    Hijo<Grilla>(&unaColumna, "grilla")->AgregarColumna(QStringLiteral("articulo"), 50);
    unaColumna.ActualizarAcciones();
    EXPECT_FALSE(Hijo<QAction>(&unaColumna, "acCamposVisibles")->isEnabled());
    Hijo<Grilla>(&unaColumna, "grilla")->AgregarColumna(QStringLiteral("oferta"), 50, false);
    EXPECT_TRUE(Hijo<QAction>(&unaColumna, "acCamposVisibles")->isEnabled());
}

// Status panel 1 shows "title, current of total", with the current row counted from 1. For
// example, focusing row index 2 of four rows gives "Facturas, 3 de 4". When a filter is active, "
// filtrado." is appended.
TEST_F(MarcoDeGrilla, TextoDeEstado) {
    Hijo<Grilla>(ventana, "grilla")->EnfocarFila(2);
    EXPECT_EQ(ventana->TextoPanel(1), QStringLiteral("Facturas, 3 de 4"));
    // The column-4 filter for "N" leaves two rows, so the text becomes "1 de 2 filtrado.".
    Hijo<Grilla>(ventana, "grilla")->FijarFiltroColumna(4, {QStringLiteral("N")});
    EXPECT_EQ(ventana->TextoPanel(1), QStringLiteral("Facturas, 1 de 2 filtrado."));
    // An empty value list clears the column filter. The record filter then drops row 0, which
    // leaves three of the four rows: "1 de 3 filtrado.".
    Hijo<Grilla>(ventana, "grilla")->FijarFiltroColumna(4, {});
    Hijo<Grilla>(ventana, "grilla")->Proxy()->FijarFiltroRegistros([](int fila) {
        return fila != 0;
    });
    Hijo<Grilla>(ventana, "grilla")->Proxy()->FijarFiltrando(true);
    EXPECT_EQ(ventana->TextoPanel(1), QStringLiteral("Facturas, 1 de 3 filtrado."));
}

TEST_F(MarcoDeGrilla, UbicacionDeLaVentanaEnSuArchivo) {
    // The fixture's window is deleted so that every window in this test lives inside an MDI area,
    // whose subwindow geometry is what gets saved.
    delete ventana.data();
    QMdiArea area;
    area.resize(900, 700);
    area.show();
    // Creates a frame inside the area, stores it in the caller's QPointer and returns its
    // subwindow.
    auto abrir = [&area](QPointer<TfmPrueba>& nueva) {
        nueva = new TfmPrueba;
        QMdiSubWindow* subventana = area.addSubWindow(nueva);
        subventana->show();
        return subventana;
    };
    QMdiSubWindow* subventana = abrir(ventana);
    // Subwindow rectangle (10,20) with size 760x400. Both the saved NormPos and the restored
    // geometry below are derived from it.
    subventana->setGeometry(10, 20, 760, 400);
    // The grid's layout section is named after the form class plus the grid's object name.
    EXPECT_EQ(SeccionGrilla(*Hijo<Grilla>(ventana, "grilla")), QStringLiteral("fmPrueba_grilla"));
    // Close writes the placement files. The flush then destroys the window, and the test asserts
    // that before reading the files.
    Hijo<QAction>(ventana, "acCerrar")->trigger();
    BorrarPendientes();
    ASSERT_TRUE(ventana.isNull());

    // The placement file is named after the window title plus "Form.ini", with section
    // "TfmPrueba". The "?" default makes a missing key show up as a failed comparison instead of
    // an empty string.
    const QString archivo = carpeta.Ruta(QStringLiteral("Config/FacturasForm.ini"));
    const auto clave = [&archivo](const char* nombre) {
        return LeerIni(archivo, QStringLiteral("TfmPrueba"), QLatin1String(nombre),
                       QStringLiteral("?"));
    };
    EXPECT_EQ(clave("FormVersion"), QStringLiteral("0"));
    EXPECT_EQ(clave("ShowCmd"), QStringLiteral("1"));
    EXPECT_EQ(clave("Flags"), QStringLiteral("0"));
    EXPECT_GT(clave("PixelsPerInch").toInt(), 0);
    EXPECT_EQ(clave("MinMaxPos"), QStringLiteral("-1,-1,-1,-1"));
    // NormPos is stored as left,top,right,bottom with exclusive edges: 10+760=770 and 20+400=420.
    EXPECT_EQ(clave("NormPos"), QStringLiteral("10,20,770,420"));
    // The column layout goes to a separate file named after the title plus "Grillas.ini".
    EXPECT_TRUE(QFile::exists(carpeta.Ruta(QStringLiteral("Config/FacturasGrillas.ini"))));

    // Reopening reads the file back, so the new subwindow gets the same rectangle.
    subventana = abrir(ventana);
    EXPECT_EQ(subventana->geometry(), QRect(10, 20, 760, 400));
    // When the window is closed maximized, ShowCmd changes from 1 to 3 but NormPos keeps the
    // normal rectangle. That lets the window restore to its real size later.
    subventana->showMaximized();
    Hijo<QAction>(ventana, "acCerrar")->trigger();
    BorrarPendientes();
    EXPECT_EQ(clave("ShowCmd"), QStringLiteral("3"));
    EXPECT_EQ(clave("NormPos"), QStringLiteral("10,20,770,420"));

    // The third opening starts maximized from the file, and showNormal returns it to the saved
    // rectangle.
    subventana = abrir(ventana);
    EXPECT_TRUE(subventana->isMaximized());
    subventana->showNormal();
    EXPECT_EQ(subventana->geometry(), QRect(10, 20, 760, 400));
    subventana->close();
    BorrarPendientes();
}

// El diseño que no se puede guardar al cerrar va al registro de errores, sin cuadro, y la
// ventana se cierra igual.
TEST_F(MarcoDeGrilla, UnDisenoQueNoSePuedeGuardarNoImpideCerrar) {
    delete ventana.data();
    QMdiArea area;
    area.show();
    ventana = new TfmPrueba;
    area.addSubWindow(ventana)->show();
    // Carpetas donde van los archivos del diseño: ni la ubicación ni las columnas se
    // pueden escribir.
    for (const char* archivo : {"Config/FacturasForm.ini", "Config/FacturasGrillas.ini"})
        ASSERT_TRUE(QDir().mkpath(carpeta.Ruta(QLatin1String(archivo))));
    // Folders were created at both INI paths above, so neither file can be written. Close still
    // destroys the window and shows no message box. The error log, read as cp1252, names the
    // window with "al cerrar" and both files.
    Hijo<QAction>(ventana, "acCerrar")->trigger();
    BorrarPendientes();
    EXPECT_TRUE(ventana.isNull());
    EXPECT_TRUE(mensajes->Mensajes().isEmpty());
    const QString registro = DesdeCp1252(LeerArchivo(carpeta.Ruta(QStringLiteral("Errores.log"))));
    EXPECT_TRUE(registro.contains(QStringLiteral("Facturas, al cerrar: ")))
        << registro.toStdString();
    EXPECT_TRUE(registro.contains(QStringLiteral("FacturasForm.ini"))) << registro.toStdString();
    EXPECT_TRUE(registro.contains(QStringLiteral("FacturasGrillas.ini"))) << registro.toStdString();
}

// Dos ventanas del marco en un área que se porta como Windows: con la primera maximizada
// la segunda se abre maximizada aunque su archivo diga normal, las dos guardan lo que el
// usuario dejó (maximizada, con su rectángulo normal) y restaurar una restaura las dos.
TEST_F(MarcoDeGrilla, VentanasMaximizadasEnElAreaGuardanSuUbicacion) {
    delete ventana.data();
    QMdiArea area;
    area.resize(900, 700);
    area.show();
    QPointer<TfmPrueba> precios, facturas;
    // Opens a frame through MostrarVentanaUnica, keyed by title, and returns the subwindow that is
    // the parent of the widget it gives back. The factory assigns the caller's QPointer.
    auto abrir = [&area](QPointer<TfmPrueba>& nueva, const char* titulo) {
        return qobject_cast<QMdiSubWindow*>(
            MostrarVentanaUnica(&area, QLatin1String(titulo), [&nueva, titulo] {
                return nueva = new TfmPrueba(QLatin1String(titulo));
            })->parentWidget());
    };
    // Reads a key from the "<title>Form.ini" file of the given window.
    const auto clave = [this](const char* titulo, const char* nombre) {
        return LeerIni(carpeta.Ruta(QStringLiteral("Config/%1Form.ini").arg(QLatin1String(titulo))),
                       QStringLiteral("TfmPrueba"), QLatin1String(nombre), QStringLiteral("?"));
    };
    // Closes a frame through its action, flushes deletions and asserts that the frame is gone
    // before its file is read.
    const auto cerrar = [](QPointer<TfmPrueba>& cual) {
        Hijo<QAction>(cual, "acCerrar")->trigger();
        BorrarPendientes();
        ASSERT_TRUE(cual.isNull());
    };
    // Pre-writes a normal placement for Facturas at (10,20) with size 760x400, so the test can
    // show that the area's maximized state overrides the file when the window opens.
    carpeta.CrearCarpetaConfig();
    const QString archivoFacturas = carpeta.Ruta(QStringLiteral("Config/FacturasForm.ini"));
    EscribirIni(archivoFacturas, QStringLiteral("TfmPrueba"), QStringLiteral("ShowCmd"),
                QStringLiteral("1"));
    EscribirIni(archivoFacturas, QStringLiteral("TfmPrueba"), QStringLiteral("NormPos"),
                QStringLiteral("10,20,770,420"));

    // Lista has no file. It is placed at (30,40) with size 600x350 and then maximized.
    QMdiSubWindow* marcoPrecios = abrir(precios, "Lista");
    marcoPrecios->setGeometry(30, 40, 600, 350);
    marcoPrecios->showMaximized();
    // Facturas opens maximized even though its file says ShowCmd 1, because another subwindow in
    // the area is already maximized.
    QMdiSubWindow* marcoFacturas = abrir(facturas, "Facturas");
    EXPECT_TRUE(marcoFacturas->isMaximized());
    EXPECT_TRUE(marcoPrecios->isMaximized());
    // Asking again for the "Lista" title brings the existing subwindow forward; it is the active
    // one afterwards. Facturas stays maximized.
    abrir(precios, "Lista");
    EXPECT_EQ(area.activeSubWindow(), marcoPrecios);
    EXPECT_TRUE(marcoFacturas->isMaximized());
    // Closing Facturas while maximized writes ShowCmd 3, but keeps the file's normal rectangle
    // instead of the maximized one.
    cerrar(facturas);
    EXPECT_EQ(clave("Facturas", "ShowCmd"), QStringLiteral("3"));
    EXPECT_EQ(clave("Facturas", "NormPos"), QStringLiteral("10,20,770,420"));
    EXPECT_TRUE(marcoPrecios->isMaximized());

    // Sin archivo también se abre maximizada; su rectángulo normal es el de su creación,
    // no el del área.
    QPointer<TfmPrueba> acopios;
    // Acopios has no file. It still opens maximized because Lista is maximized.
    QMdiSubWindow* marcoAcopios = abrir(acopios, "Acopios");
    EXPECT_TRUE(marcoAcopios->isMaximized());
    cerrar(acopios);
    EXPECT_EQ(clave("Acopios", "ShowCmd"), QStringLiteral("3"));
    // The viewport rectangle is written in the same left,top,right+1,bottom+1 form. The saved
    // NormPos must differ from it, which shows that the normal rectangle is not taken from the
    // maximized area.
    const QRect hueco = area.viewport()->rect();
    EXPECT_NE(clave("Acopios", "NormPos"), QStringLiteral("%1,%2,%3,%4")
                                               .arg(hueco.left())
                                               .arg(hueco.top())
                                               .arg(hueco.right() + 1)
                                               .arg(hueco.bottom() + 1));

    // Otra vez: maximizada por su archivo; restaurarla restaura también la otra.
    marcoFacturas = abrir(facturas, "Facturas");
    // Facturas now starts maximized because its file says ShowCmd 3. Restoring it also restores
    // Lista, and each window returns to its own rectangle.
    ASSERT_TRUE(marcoFacturas->isMaximized());
    marcoFacturas->showNormal();
    EXPECT_EQ(marcoFacturas->geometry(), QRect(10, 20, 760, 400));
    EXPECT_FALSE(marcoPrecios->isMaximized());
    EXPECT_EQ(marcoPrecios->geometry(), QRect(30, 40, 600, 350));
    cerrar(facturas);
    cerrar(precios);
    // Both windows were closed in normal state, so ShowCmd is 1. For Lista, NormPos is 30+600=630
    // and 40+350=390.
    EXPECT_EQ(clave("Facturas", "ShowCmd"), QStringLiteral("1"));
    EXPECT_EQ(clave("Lista", "ShowCmd"), QStringLiteral("1"));
    EXPECT_EQ(clave("Lista", "NormPos"), QStringLiteral("30,40,630,390"));
}

// --- Exportación ---

struct CasoExportar {
    // The 1-based entry of the export filter that the fake dialog reports as chosen.
    int filtro;
    // The first bytes the written file must start with for this entry.
    QByteArray comienzo;
    QString extension;  // la que recibe un nombre escrito sin extensión
};

// Parameterized over the five filter entries. The fake file dialogs stay installed for the whole
// test.
class ExportarPorFiltro : public MarcoDeGrilla, public ::testing::WithParamInterface<CasoExportar> {
  protected:
    DialogosFalsosInstalados dialogo;
};

// La entrada del filtro decide el formato, aunque el nombre diga otra cosa.
TEST_P(ExportarPorFiltro, EscribeElFormatoDeLaEntradaElegida) {
    // The name ends in ".txt", but the chosen entry decides the content. With entry 1, for
    // example, salida.txt receives a ZIP that starts with "PK".
    const QString archivo = carpeta.Ruta(QStringLiteral("salida.txt"));
    // The fake dialog answers every request with this path and entry. The recorder answers Yes to
    // the open question, so the file is then opened.
    dialogo->ResponderSiempre(archivo, GetParam().filtro);
    mensajes->Responder(RespuestaMensaje::Si);
    Hijo<QAction>(ventana, "acExport")->trigger();
    EXPECT_EQ(dialogo->Ultimo().inicial, QStringLiteral("Facturas"));
    EXPECT_EQ(dialogo->Ultimo().filtro, MarcoGrilla::kFiltroExportar);
    // The filter alternates description and pattern separated by "|". Five entries give ten parts.
    // The dialog's default extension is "xlsx".
    EXPECT_EQ(dialogo->Ultimo().filtro.split(QLatin1Char('|')),
              (QStringList{QStringLiteral("Archivos de Microsoft Excel(*.xlsx)"),
                           QStringLiteral("*.xlsx"), QStringLiteral("Archivos de texto(*.txt)"),
                           QStringLiteral("*.txt"), QStringLiteral("Archivos HTML(*.htm; *.html)"),
                           QStringLiteral("*.htm"), QStringLiteral("Archivos XML(*.xml)"),
                           QStringLiteral("*.xml"), QStringLiteral("Archivos CSV(*.csv)"),
                           QStringLiteral("*.csv")}));
    EXPECT_EQ(dialogo->Ultimo().extension, QStringLiteral("xlsx"));
    EXPECT_TRUE(LeerArchivo(archivo).startsWith(GetParam().comienzo))
        << LeerArchivo(archivo).left(40).toStdString();
    ASSERT_EQ(mensajes->Mensajes().size(), 1);
    EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::Confirmacion);
    EXPECT_EQ(mensajes->Mensajes()[0].texto, QStringLiteral("¿Desea abrir el archivo generado?"));
    // Answering Yes opens exactly the exported file through the fake desktop.
    EXPECT_EQ(escritorio->abiertos, QStringList({archivo}));
}

// Un nombre sin extensión recibe la de la entrada elegida, no la de omisión ("xlsx").
TEST_P(ExportarPorFiltro, UnNombreSinExtensionRecibeLaDeLaEntrada) {
    // The name has no extension, so it gains the one for the chosen entry. With entry 3, for
    // example, it becomes "Cuenta Corriente.htm". The directory listing then shows that no other
    // file with that stem was created.
    dialogo->ResponderSiempre(carpeta.Ruta(QStringLiteral("Cuenta Corriente")), GetParam().filtro);
    Hijo<QAction>(ventana, "acExport")->trigger();
    const QString esperado =
        carpeta.Ruta(QStringLiteral("Cuenta Corriente.")) + GetParam().extension;
    EXPECT_TRUE(LeerArchivo(esperado).startsWith(GetParam().comienzo));
    EXPECT_EQ(QDir(carpeta.Ruta(QStringLiteral("")))
                  .entryList({QStringLiteral("Cuenta Corriente*")}, QDir::Files),
              QStringList{QFileInfo(esperado).fileName()});
}

// Five cases, one for each filter entry. The name generator produces test names such as
// "Entrada3".
INSTANTIATE_TEST_SUITE_P(
    Entradas, ExportarPorFiltro,
    ::testing::Values(CasoExportar{1, "PK", QStringLiteral("xlsx")},
                      CasoExportar{2, "CODIGO\tDESCRIPCION\tPRECIO", QStringLiteral("txt")},
                      CasoExportar{3, "<html>", QStringLiteral("htm")},
                      CasoExportar{4, "<?xml", QStringLiteral("xml")},
                      CasoExportar{5, "\"CODIGO\";\"DESCRIPCION\";", QStringLiteral("csv")}),
    [](const auto& ejemplo) { return "Entrada" + std::to_string(ejemplo.param.filtro); });

// Un libro sin su fecha de creación, que cambia de un segundo a otro: las demás entradas
// del ZIP, descomprimidas.
QMap<QString, QByteArray> EntradasSinFecha(const QString& archivo) {
    // LeerZip gives the decompressed entries by name. core.xml is dropped because it holds the
    // creation time, so two workbooks written a second apart can still compare equal.
    QMap<QString, QByteArray> entradas = LeerZip(archivo);
    entradas.remove(QStringLiteral("docProps/core.xml"));
    return entradas;
}

// Lo que el marco escribe fuera del hilo de la ventana (y mientras ese hilo sigue
// atendiendo) es lo que escriben los exportadores en el hilo de la ventana, byte por
// byte; con textos de varias líneas, tabuladores y acentos, las filas en el orden de la
// grilla, la columna oculta fuera, y en el CSV solo las dos filas seleccionadas.
TEST_F(MarcoDeGrilla, LaExportacionFueraDelHiloEsLaMismaQueEnElHilo) {
    // The extra row E5 holds an accented letter, a tab, a CRLF, markup characters and quotes.
    // These exercise escaping and line handling in every format.
    ventana->modelo->AgregarFila(
        {QStringLiteral("E5"), QStringLiteral("A\u00f1o\tuno\r\ndos <&> \"x\""), 7.5, 3});
    ventana->show();
    Grilla* grilla = Hijo<Grilla>(ventana, "grilla");
    // Sorting on column 0 puts E5 first, so export must follow grid order rather than model order.
    grilla->Ordenar({{0, true}});  // E5 primero
    // Selects rows 0 and 2; the second call, with true, adds to the selection. The CSV export
    // writes only these rows.
    grilla->SeleccionarFila(0);
    grilla->SeleccionarFila(2, true);
    using EnElHilo = void (*)(Grilla&, const QString&);
    // Each case pairs a format value, a file extension and a function that writes the same format
    // in the calling thread, to serve as the reference.
    const struct {
        FormatoExportacion formato;
        const char* extension;
        EnElHilo enElHilo;
    } casos[] = {
        {FormatoExportacion::Excel, "xls",
         [](Grilla& g, const QString& a) { ExportarExcel(g, a); }},
        {FormatoExportacion::Texto, "txt",
         [](Grilla& g, const QString& a) { ExportarTexto(g, a); }},
        {FormatoExportacion::Html, "htm", [](Grilla& g, const QString& a) { ExportarHtml(g, a); }},
        {FormatoExportacion::Xml, "xml", [](Grilla& g, const QString& a) { ExportarXml(g, a); }},
        {FormatoExportacion::Csv, "csv", [](Grilla& g, const QString& a) { ExportarGrilla(g, a); }},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.extension);
        const QString enElHilo =
            carpeta.Ruta(QStringLiteral("hilo.") + QLatin1String(caso.extension));
        const QString fuera =
            carpeta.Ruta(QStringLiteral("fuera.") + QLatin1String(caso.extension));
        // The in-thread reference is written first. The two rows are then selected again, so the
        // off-thread Exportar sees the same selection.
        caso.enElHilo(*grilla, enElHilo);
        grilla->SeleccionarFila(0);
        grilla->SeleccionarFila(2, true);
        ventana->Exportar(fuera, caso.formato);
        const QByteArray esperado = LeerArchivo(enElHilo);
        ASSERT_FALSE(esperado.isEmpty());
        // Workbooks are compared by ZIP entries without their creation time. Every other format
        // must match byte for byte.
        if (caso.formato == FormatoExportacion::Excel)
            EXPECT_EQ(EntradasSinFecha(fuera), EntradasSinFecha(enElHilo));
        else
            EXPECT_EQ(LeerArchivo(fuera), esperado);
    }
    // El CSV tiene solo las dos filas seleccionadas (E5 y C3); los demás, todas.
    const QByteArray csv = LeerArchivo(carpeta.Ruta(QStringLiteral("fuera.csv")));
    EXPECT_TRUE(csv.contains("\"E5\"") && csv.contains("\"C3\""));
    EXPECT_FALSE(csv.contains("\"D4\""));
    const QByteArray texto = LeerArchivo(carpeta.Ruta(QStringLiteral("fuera.txt")));
    // One CRLF for the header plus one for each grid row. The CRLF inside E5's cell becomes a
    // blank, so it does not add a line.
    EXPECT_EQ(texto.count("\r\n"),
              grilla->CantidadFilas() + 1);  // el salto en la celda es un blanco
    // The tab and the CRLF each became a single blank, and the accented letter was written as one
    // byte.
    EXPECT_TRUE(texto.contains("A\xF1o uno dos"));
}

// La entrada del filtro elegida es el formato en el orden del filtro; una entrada que
// no es ninguna (el diálogo no reconoce la elegida) exporta a Excel.
TEST(FormatoDeEntrada, EnElOrdenDelFiltro) {
    // Entries 1 to 5 map to the formats in filter order. Any value outside that range (0, 6, -1)
    // falls back to Excel.
    const std::pair<int, FormatoExportacion> casos[] = {
        {1, FormatoExportacion::Excel}, {2, FormatoExportacion::Texto},
        {3, FormatoExportacion::Html},  {4, FormatoExportacion::Xml},
        {5, FormatoExportacion::Csv},   {0, FormatoExportacion::Excel},
        {6, FormatoExportacion::Excel}, {-1, FormatoExportacion::Excel},
    };
    for (const auto& [entrada, formato] : casos)
        EXPECT_EQ(FormatoDeEntrada(entrada), formato) << entrada;
}

// El nombre sin extensión recibe la del formato que se exporta, cualquiera sea la
// entrada del filtro, también una que no es ninguna: el archivo "datos" de una entrada
// fuera de rango se escribe como Excel y se llama "datos.xlsx". Un nombre con
// extensión queda como se escribió.
TEST(FormatoDeEntrada, LaExtensionAgregadaEsLaDelFormatoExportado) {
    // The loop runs from -1 to count+1, which with five formats is -1 to 6. It covers each valid
    // entry plus one out-of-range value at each end.
    const auto formatos = FormatosExportacion();
    for (int entrada = -1; entrada <= static_cast<int>(formatos.size()) + 1; ++entrada) {
        SCOPED_TRACE(entrada);
        const DatosFormatoExportacion& datos = DatosDeFormato(FormatoDeEntrada(entrada));
        // "/tmp/datos" gains the extension of the format actually exported. For example, entry 6
        // falls back to Excel, so the name gets Excel's extension. A name that already has an
        // extension, such as ".dat", is kept as written.
        EXPECT_EQ(NombreParaGuardar(QStringLiteral("/tmp/datos"), FiltroExportacion(), entrada,
                                    formatos.front().extension),
                  QStringLiteral("/tmp/datos.") + datos.extension);
        EXPECT_EQ(NombreParaGuardar(QStringLiteral("/tmp/datos.dat"), FiltroExportacion(), entrada,
                                    formatos.front().extension),
                  QStringLiteral("/tmp/datos.dat"));
        // Each format's description contains its pattern, and the pattern is "*." plus the
        // extension. This is the same shape as the filter parts checked earlier.
        EXPECT_TRUE(datos.descripcion.contains(datos.patron));
        EXPECT_EQ(datos.patron, QStringLiteral("*.") + datos.extension);
    }
}

TEST_F(MarcoDeGrilla, ExportarSinAbrirYCancelar) {
    DialogosFalsosInstalados dialogo;
    // No answer is set yet, so the fake dialog cancels: nothing is written and no message is
    // recorded.
    Hijo<QAction>(ventana, "acExport")->trigger();  // cancelado
    EXPECT_TRUE(mensajes->Mensajes().isEmpty());
    const QString archivo = carpeta.Ruta(QStringLiteral("datos.csv"));
    dialogo->ResponderSiempre(archivo, 5);
    // CSV is now written. The only recorded message is the open question, and because the recorder
    // is not set to Yes, nothing is opened.
    Hijo<QAction>(ventana, "acExport")->trigger();  // "No" a la pregunta
    EXPECT_TRUE(QFile::exists(archivo));
    EXPECT_EQ(mensajes->Mensajes().size(), 1);
    EXPECT_TRUE(escritorio->abiertos.isEmpty());
}

TEST_F(MarcoDeGrilla, ExportacionFallidaMuestraElErrorYLoRegistra) {
    // A plain file named "bloqueo" makes "bloqueo/datos.xls" impossible to create, because its
    // parent is not a folder.
    QFile bloqueo(carpeta.Ruta(QStringLiteral("bloqueo")));
    ASSERT_TRUE(bloqueo.open(QIODevice::WriteOnly));
    bloqueo.close();
    DialogosFalsosInstalados dialogo;
    // Covers both the workbook and CSV writers. Each shows one Error box that names the blocked
    // path, opens nothing and writes the failure to Errores.log.
    for (const int filtro : {1, 5}) {
        mensajes->Limpiar();
        dialogo->ResponderSiempre(carpeta.Ruta(QStringLiteral("bloqueo/datos.xls")), filtro);
        Hijo<QAction>(ventana, "acExport")->trigger();
        ASSERT_EQ(mensajes->Mensajes().size(), 1);
        EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::Error);
        EXPECT_TRUE(
            mensajes->Mensajes()[0].texto.contains(carpeta.Ruta(QStringLiteral("bloqueo"))));
    }
    EXPECT_TRUE(escritorio->abiertos.isEmpty());
    EXPECT_TRUE(LeerArchivo(carpeta.Ruta(QStringLiteral("Errores.log"))).contains("bloqueo"));
}

// Guardar sobre la base, General.ini o search.db se rechaza con un error que nombra
// el archivo, y el archivo queda como estaba; un archivo del usuario con el mismo
// nombre en otra carpeta, o con otro nombre parecido en la del programa, se escribe.
TEST_F(MarcoDeGrilla, ExportarSobreUnArchivoDelProgramaSeRechaza) {
    // The Config folder must exist so that General.ini can be created inside it.
    carpeta.CrearCarpetaConfig();
    QTemporaryDir otra;
    ASSERT_TRUE(otra.isValid());
    const QString propios[] = {carpeta.Ruta(QStringLiteral("datos.db")),
                               carpeta.Ruta(QStringLiteral("Config/General.ini")),
                               carpeta.Ruta(QStringLiteral("search.db"))};
    // Known content is written into the database, General.ini and search.db, so the test can prove
    // that a rejected save leaves them untouched.
    for (const QString& propio : propios) {
        QFile archivo(propio);
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
        archivo.write("del programa");
    }
    DialogosFalsosInstalados dialogo;
    for (const QString& propio : propios) {
        SCOPED_TRACE(propio.toStdString());
        mensajes->Limpiar();
        dialogo->ResponderSiempre(propio, 2);
        Hijo<QAction>(ventana, "acExport")->trigger();
        ASSERT_EQ(mensajes->Mensajes().size(), 1);
        EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::Error);
        // The exact rejection text: the full path, then the bare file name in quotes. The file
        // keeps its content.
        EXPECT_EQ(mensajes->Mensajes()[0].texto,
                  QStringLiteral("No se puede guardar en %1: es el archivo \"%2\" del programa. "
                                 "Elija otro nombre o carpeta.")
                      .arg(propio, QFileInfo(propio).fileName()));
        EXPECT_EQ(LeerArchivo(propio), "del programa");
    }
    EXPECT_TRUE(escritorio->abiertos.isEmpty());

    // The same names in another folder, and a similar name ("datos.db.xls") in the program folder,
    // are written normally. The recorder answers No to the open question.
    const QString vecinos[] = {otra.filePath(QStringLiteral("datos.db")),
                               otra.filePath(QStringLiteral("General.ini")),
                               carpeta.Ruta(QStringLiteral("datos.db.xls"))};
    for (const QString& vecino : vecinos) {
        SCOPED_TRACE(vecino.toStdString());
        mensajes->Limpiar();
        mensajes->Responder(RespuestaMensaje::No);
        dialogo->ResponderSiempre(vecino, 2);
        Hijo<QAction>(ventana, "acExport")->trigger();
        ASSERT_EQ(mensajes->Mensajes().size(), 1);
        EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::Confirmacion);
        EXPECT_TRUE(LeerArchivo(vecino).startsWith("CODIGO\tDESCRIPCION\tPRECIO"));
    }
    // After the neighbours are written, the program's own files still hold their original content.
    for (const QString& propio : propios) EXPECT_EQ(LeerArchivo(propio), "del programa");
}

// Con el disco lleno cada formato informa el fallo con el nombre del archivo, y el
// archivo que ya estaba queda entero y sin temporales al lado.
TEST_F(MarcoDeGrilla, ExportarConElDiscoLlenoDejaElArchivoAnterior) {
    // Needs a small, full filesystem. When it cannot be mounted, the test is skipped with the
    // reason reported.
    DiscoLleno disco;
    if (!disco.Montado()) {
        GTEST_SKIP() << disco.Motivo().toStdString();
    }
    const QString archivo = disco.Ruta(QStringLiteral("datos.xls"));
    QFile anterior(archivo);
    ASSERT_TRUE(anterior.open(QIODevice::WriteOnly));
    anterior.write("anterior");
    anterior.close();
    // The listing snapshot is taken after Llenar, so any filler it adds is part of the baseline.
    // Any later difference must come from the export.
    ASSERT_TRUE(disco.Llenar());
    const QStringList entradas =
        QDir(QFileInfo(archivo).path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    DialogosFalsosInstalados dialogo;
    for (const int filtro : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(filtro);
        mensajes->Limpiar();
        dialogo->ResponderSiempre(archivo, filtro);
        Hijo<QAction>(ventana, "acExport")->trigger();
        ASSERT_EQ(mensajes->Mensajes().size(), 1);
        EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::Error);
        EXPECT_TRUE(mensajes->Mensajes()[0].texto.contains(archivo))
            << mensajes->Mensajes()[0].texto.toStdString();
        // Besides the path, the box text includes the phrase for the disk-full cause.
        EXPECT_TRUE(mensajes->Mensajes()[0].texto.contains(FraseDeCausa(CausaFallo::DiscoLleno)))
            << mensajes->Mensajes()[0].texto.toStdString();
        EXPECT_EQ(LeerArchivo(archivo), "anterior");
        // The directory listing equals the snapshot, so no temporary file from a failed write was
        // left behind.
        EXPECT_EQ(QDir(QFileInfo(archivo).path())
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  entradas);
    }
    EXPECT_TRUE(escritorio->abiertos.isEmpty());
}

// --- Correo ---

class CorreoDeLaGrilla : public MarcoDeGrilla {
  protected:
    // TMPDIR is redirected to a private folder before the window is created, and the previous
    // value is kept for TearDown. The base SetUp is not called, so this "Cuenta Corriente" frame
    // is the only window.
    void SetUp() override {
        anterior = qgetenv("TMPDIR");
        qputenv("TMPDIR", temporal.path().toLocal8Bit());
        ventana = new TfmPrueba(QStringLiteral("Cuenta Corriente"));
    }
    void TearDown() override {
        // The environment is restored first, then the base TearDown deletes the window and flushes
        // deletions.
        qputenv("TMPDIR", anterior);
        MarcoDeGrilla::TearDown();
    }
    QTemporaryDir temporal;
    QByteArray anterior;
};

TEST_F(CorreoDeLaGrilla, AdjuntaLaHojaConElTituloComoAsuntoYCuerpo) {
    Hijo<QAction>(ventana, "acExportarEmail")->trigger();
    ASSERT_EQ(escritorio->correos.size(), 1);
    const auto& correo = escritorio->correos[0];
    EXPECT_EQ(correo.asunto, QStringLiteral("Cuenta Corriente"));
    EXPECT_EQ(correo.cuerpo, QStringLiteral("Cuenta Corriente"));
    // The attachment is a workbook named after the window title, placed in the system temporary
    // folder. The title also serves as subject and body.
    EXPECT_EQ(correo.adjunto, CarpetaTemporalSistema() + QStringLiteral("Cuenta Corriente.xlsx"));
    // The path is compared against the canonical TMPDIR plus a fixed prefix, so a symlinked
    // temporary path does not break the comparison.
    EXPECT_TRUE(correo.adjunto.startsWith(QDir(temporal.path()).canonicalPath() +
                                          QStringLiteral("/tarvinex-")));
    EXPECT_TRUE(LeerArchivo(correo.adjunto).startsWith("PK"));
    // Masks the group and other bits of QFileDevice::Permissions. The folder holding the
    // attachment must be accessible only to its owner.
    EXPECT_EQ(QFileInfo(QFileInfo(correo.adjunto).path()).permissions() & 0x0077, 0);
    // A second send writes over the same attachment and shows no message.
    Hijo<QAction>(ventana, "acExportarEmail")->trigger();  // el archivo anterior se reemplaza
    EXPECT_EQ(escritorio->correos.size(), 2);
    EXPECT_TRUE(mensajes->Mensajes().isEmpty());
}

// La hoja que no se puede escribir y el escritorio sin programa de correo: cada uno
// dice por qué en un cuadro de error y deja la misma frase, con su detalle, en el registro.
TEST_F(CorreoDeLaGrilla, UnFalloSeMuestraYSeRegistra) {
    // A regular file used as TMPDIR, so the attachment's folder cannot be created under it. The
    // log then carries the system text for ENOTDIR.
    const QString archivo = temporal.filePath(QStringLiteral("no-es-carpeta"));
    QFile bloqueo(archivo);
    ASSERT_TRUE(bloqueo.open(QIODevice::WriteOnly));
    bloqueo.close();
    // For each case: the TMPDIR value, whether the fake desktop has a mail program, how many mail
    // attempts are expected, the text expected in the box and the detail expected in the log.
    const struct {
        const char* caso;
        QByteArray carpetaTemporal;
        bool hayCorreo;
        qsizetype correos;
        QString enElCuadro;
        QString enElDetalle;
    } casos[] = {
        {"carpeta que no se puede escribir", archivo.toLocal8Bit(), true, 0, archivo,
         QString::fromLocal8Bit(std::strerror(ENOTDIR))},
        {"sin programa de correo", temporal.path().toLocal8Bit(), false, 1,
         FraseSalidaCorreo(kCorreoSinPrograma), QStringLiteral("xdg-email")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        // The log, recorder and mail list are cleared each round, so every check sees only the
        // current case.
        QFile::remove(carpeta.Ruta(QStringLiteral("Errores.log")));
        mensajes->Limpiar();
        escritorio->correos.clear();
        escritorio->hayCorreo = caso.hayCorreo;
        qputenv("TMPDIR", caso.carpetaTemporal);
        Hijo<QAction>(ventana, "acExportarEmail")->trigger();
        EXPECT_EQ(escritorio->correos.size(), caso.correos);
        ASSERT_EQ(mensajes->Mensajes().size(), 1);
        const Mensaje& cuadro = mensajes->Mensajes()[0];
        EXPECT_EQ(cuadro.tipo, TipoMensaje::Error);
        EXPECT_TRUE(cuadro.texto.contains(caso.enElCuadro)) << cuadro.texto.toStdString();
        const QString registro =
            DesdeCp1252(LeerArchivo(carpeta.Ruta(QStringLiteral("Errores.log"))));
        // The last line of the box text must appear in the log, together with the case's detail.
        EXPECT_TRUE(registro.contains(cuadro.texto.section(QLatin1Char('\n'), -1)))
            << registro.toStdString();
        EXPECT_TRUE(registro.contains(caso.enElDetalle)) << registro.toStdString();
    }
}

// --- Informe ---

TEST_F(MarcoDeGrilla, InformeConTituloDeLaVentanaOPrecios) {
    // The presenter fake records each preview and print call together with the report title, which
    // is the window title, " - ", then the application name.
    PresentadorInstalado presentador;
    const QString aplicacion = QApplication::applicationName();
    Hijo<QAction>(ventana, "acVistaPrelim")->trigger();
    Hijo<QAction>(ventana, "acImprimir")->trigger();
    EXPECT_EQ(presentador->llamadas,
              QStringList({QStringLiteral("Previsualizar Facturas - ") + aplicacion,
                           QStringLiteral("Imprimir Facturas - ") + aplicacion}));
    OpcionesMarco precios;
    // With tituloInformeConCaption off, the report title is just the application name.
    precios.tituloInformeConCaption = false;
    TfmPrueba lista(QStringLiteral("Lista de Precios"), precios);
    EXPECT_EQ(lista.Informe()->Titulo(), aplicacion);
}

TEST_F(MarcoDeGrilla, InformePaginadoEnPdfConSuPie) {
    // A fixed clock makes the footer's time predictable.
    RelojInstalado reloj([] { return QDateTime(QDate(2024, 5, 6), QTime(14, 30)); });
    QList<QList<QVariant>> filas;
    // 200 rows with codes ART000 to ART199, zero-padded to three digits, so text order matches
    // numeric order.
    for (int i = 0; i < 200; ++i)
        filas.append({QStringLiteral("ART%1").arg(i, 3, 10, QLatin1Char('0')),
                      QStringLiteral("Artículo %1").arg(i), i * 1.5, i});
    ventana->modelo->FijarFilas(filas);
    const QString pdf = carpeta.Ruta(QStringLiteral("informe.pdf"));
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setOutputFormat(QPrinter::PdfFormat);
    impresora.setOutputFileName(pdf);
    const InformeGrilla* informe = ventana->Informe();
    ASSERT_NE(informe, nullptr);
    // Preparar turns the page to landscape before pagination.
    informe->Preparar(impresora);
    EXPECT_EQ(impresora.pageLayout().orientation(), QPageLayout::Landscape);
    const QList<PaginaInforme> paginas = informe->Paginar(impresora);
    ASSERT_GT(paginas.size(), 1);
    int siguiente = 0;
    // Pages are contiguous: each starts where the previous one ended and has at least one row. The
    // centre footer reads "Página i de n", and the left footer carries the clock's time.
    for (int i = 0; i < paginas.size(); ++i) {
        EXPECT_EQ(paginas[i].primeraFila, siguiente);
        EXPECT_GT(paginas[i].cantidadFilas, 0);
        siguiente += paginas[i].cantidadFilas;
        EXPECT_EQ(paginas[i].pieCentro,
                  QStringLiteral("Página %1 de %2").arg(i + 1).arg(paginas.size()));
        EXPECT_TRUE(paginas[i].pieIzquierda.contains(QStringLiteral("14:30")));
    }
    EXPECT_EQ(siguiente, 200);
    informe->Imprimir(&impresora);
    const QByteArray contenido = LeerArchivo(pdf);
    ASSERT_TRUE(contenido.startsWith("%PDF"));
    // The page count in the PDF's /Pages object must equal the number of pages Paginar computed.
    const auto conteo = QRegularExpression(QStringLiteral("/Type\\s*/Pages[^>]*/Count\\s+(\\d+)"))
                            .match(QString::fromLatin1(contenido));
    ASSERT_TRUE(conteo.hasMatch());
    EXPECT_EQ(conteo.captured(1).toInt(), paginas.size());
}

// Una fila del informe es tan alta como su celda de más líneas: las cubre todas, sin
// crecer una línea de más. Una columna oculta no cuenta.
TEST_F(MarcoDeGrilla, InformeConFilasAltasComoSusLineas) {
    struct Caso {
        QString descripcion;
        QString oculta;
        int lineas;
    };
    // A lone "\r" counts as a break, just like "\r\n". A trailing "\n\n" gives three lines. The
    // hidden column's four lines do not count.
    const Caso casos[] = {
        {QStringLiteral("Una línea"), QString(), 1},
        {QStringLiteral("Dos\nlíneas"), QString(), 2},
        {QStringLiteral("Tres\r\nlíneas\rmezcladas"), QString(), 3},
        {QStringLiteral("Termina en dos saltos\n\n"), QString(), 3},
        {QStringLiteral("Visible"), QStringLiteral("Oculta\nde\ncuatro\nlíneas"), 1},
    };
    QList<QList<QVariant>> filas;
    // Rows are coded ART0 to ART4, and a fifth value fills the hidden column.
    for (int i = 0; i < std::ssize(casos); ++i)
        filas.append(
            {QStringLiteral("ART%1").arg(i), casos[i].descripcion, 1.0, 1, casos[i].oculta});
    ventana->modelo->FijarFilas(filas);
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setOutputFormat(QPrinter::PdfFormat);
    const InformeGrilla* informe = ventana->Informe();
    ASSERT_NE(informe, nullptr);
    informe->Preparar(impresora);
    const QFontMetricsF metricas(InformeGrilla::FuenteFilas(), &impresora);
    // Height of n lines of "Xg" (one letter above the baseline and one below) in the report font
    // on this printer. Each row must be at least n lines tall and less than n+1.
    const auto altoTexto = [&metricas](int lineas) {
        const QString texto = QStringList(lineas, QStringLiteral("Xg")).join(QLatin1Char('\n'));
        return metricas.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft, texto).height();
    };
    Grilla* grilla = Hijo<Grilla>(ventana, "grilla");
    ASSERT_EQ(grilla->CantidadFilas(), std::ssize(casos));
    for (int f = 0; f < grilla->CantidadFilas(); ++f) {
        // Grid order may differ from insertion order, so the case index is recovered from the
        // digits after "ART".
        const int i = grilla->TextoCelda(f, 0).mid(3).toInt();
        SCOPED_TRACE(casos[i].descripcion.toStdString());
        const double alto = informe->AltoFila(impresora, f);
        EXPECT_GE(alto, altoTexto(casos[i].lineas));
        EXPECT_LT(alto, altoTexto(casos[i].lineas + 1));
    }
}

// Impresora que no imprime: anota cada texto con el color de la pluma que lo dibuja y el
// color de cada rectángulo con borde. Página A4 a 1200 puntos por pulgada.
class ImpresoraGrabadora : public QPrinter {
  public:
    struct Texto {
        QString texto;
        QColor color;
    };
    // The same engine serves as both paint engine and print engine, so drawing and page-setup
    // queries all reach motor_.
    ImpresoraGrabadora() { setEngines(&motor_, &motor_); }
    const QList<Texto>& Textos() const { return motor_.textos; }
    const QList<QColor>& Bordes() const { return motor_.bordes; }

  private:
    class Motor : public QPaintEngine, public QPrintEngine {
      public:
        Motor() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        // The pen is stored only when it changes, so drawTextItem and drawRects record the colour
        // of the pen that is current at the moment they draw.
        void updateState(const QPaintEngineState& estado) override {
            if (estado.state() & QPaintEngine::DirtyPen) pluma_ = estado.pen();
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override {
            textos.append({item.text(), pluma_.color()});
        }
        // Rectangles drawn with NoPen have no border and are skipped. Every other rectangle adds
        // one colour entry.
        void drawRects(const QRectF*, int cantidad) override {
            if (pluma_.style() == Qt::NoPen) return;
            for (int i = 0; i < cantidad; ++i) bordes << pluma_.color();
        }
        Type type() const override { return QPaintEngine::User; }

        // Keeps the page layout. An orientation change alters only the orientation of the stored
        // layout.
        void setProperty(PrintEnginePropertyKey clave, const QVariant& valor) override {
            if (clave == PPK_Orientation)
                hoja_.setOrientation(valor.value<QPageLayout::Orientation>());
            else if (clave == PPK_QPageLayout)
                hoja_ = valor.value<QPageLayout>();
        }
        // Answers only for the layout, the fixed resolution and the orientation. Any other key
        // returns an invalid QVariant.
        QVariant property(PrintEnginePropertyKey clave) const override {
            if (clave == PPK_QPageLayout) return QVariant::fromValue(hoja_);
            if (clave == PPK_Resolution) return kPpp;
            if (clave == PPK_Orientation) return hoja_.orientation();
            return {};
        }
        bool newPage() override { return true; }
        bool abort() override { return false; }
        QPrinter::PrinterState printerState() const override { return QPrinter::Active; }
        // Metrics come from the A4 layout with 10 mm margins at 1200 dpi. In portrait, the paint
        // width is 190 mm, about 7.48 inches, or roughly 8976 pixels; the millimetre metrics
        // convert back the other way.
        int metric(QPaintDevice::PaintDeviceMetric medida) const override {
            const QRect area = hoja_.paintRectPixels(kPpp);
            switch (medida) {
                case QPaintDevice::PdmWidth:
                    return area.width();
                case QPaintDevice::PdmHeight:
                    return area.height();
                case QPaintDevice::PdmWidthMM:
                    return qRound(area.width() * 25.4 / kPpp);
                case QPaintDevice::PdmHeightMM:
                    return qRound(area.height() * 25.4 / kPpp);
                case QPaintDevice::PdmDpiX:
                case QPaintDevice::PdmDpiY:
                case QPaintDevice::PdmPhysicalDpiX:
                case QPaintDevice::PdmPhysicalDpiY:
                    return kPpp;
                case QPaintDevice::PdmDevicePixelRatioScaled:
                    return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
                case QPaintDevice::PdmNumColors:
                    return INT_MAX;
                case QPaintDevice::PdmDepth:
                    return 32;
                default:
                    return 1;
            }
        }

        QList<Texto> textos;
        QList<QColor> bordes;

      private:
        static constexpr int kPpp = 1200;
        QPen pluma_;
        // The default layout: A4 portrait with 10 mm margins on every side.
        QPageLayout hoja_{QPageSize(QPageSize::A4), QPageLayout::Portrait,
                          QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter};
    };
    Motor motor_;
};

// El texto del informe es negro (títulos, celdas y pie); los bordes, grises. Un
// tabulador sale como un blanco y no recorta la celda; una columna de fechas angosta
// se ensancha hasta llevar su fecha con la hora, aunque las columnas no quepan a lo ancho.
TEST_F(MarcoDeGrilla, InformeEnNegroConBordesGrisesYCeldasEnteras) {
    Grilla* grilla = Hijo<Grilla>(ventana, "grilla");
    // Column 1 is made wider than the page, which forces every column to shrink. The new date
    // column is only 30 wide.
    grilla->FijarAnchoColumna(1, 900);  // más que la hoja: todas se achican
    grilla->AgregarColumna(QStringLiteral("fecha"), 30);
    const QDateTime momento(QDate(2026, 12, 5), QTime(17, 45, 30));
    ventana->modelo->FijarFilas(
        {{QStringLiteral("A1"), QStringLiteral("LLAVE\tCOMBINADA"), 1.0, 1, QString(), momento}});
    const int columnaFecha = grilla->Proxy()->IndiceColumna(QStringLiteral("fecha"));
    ASSERT_GE(columnaFecha, 0);
    // The cell shows the time, which the report must not cut off.
    const QString fecha = grilla->TextoCelda(0, columnaFecha);
    ASSERT_TRUE(fecha.contains(QStringLiteral("17:45"))) << fecha.toStdString();
    ImpresoraGrabadora impresora;
    const InformeGrilla* informe = ventana->Informe();
    ASSERT_NE(informe, nullptr);
    informe->Preparar(impresora);
    informe->Imprimir(&impresora);

    QString todo;
    // Every drawn text must be black and must contain no ellipsis (U+2026), so no cell was elided.
    // The texts are joined with "|" for the searches that follow.
    for (const auto& texto : impresora.Textos()) {
        SCOPED_TRACE(texto.texto.toStdString());
        EXPECT_EQ(texto.color, QColor(Qt::black));
        EXPECT_FALSE(texto.texto.contains(QChar(0x2026)));
        todo += texto.texto + QLatin1Char('|');
    }
    EXPECT_TRUE(todo.contains(informe->Titulo())) << todo.toStdString();
    EXPECT_TRUE(todo.contains(QStringLiteral("Página 1 de 1"))) << todo.toStdString();
    EXPECT_TRUE(todo.contains(QStringLiteral("COMBINADA"))) << todo.toStdString();
    // The last space-separated part of the date text, the time, must be printed. That shows the
    // date column was widened to fit it.
    EXPECT_TRUE(todo.contains(fecha.section(QLatin1Char(' '), -1))) << todo.toStdString();
    ASSERT_FALSE(impresora.Bordes().isEmpty());
    // At least one bordered rectangle must be drawn, and every one of them must be gray.
    for (const QColor& borde : impresora.Bordes()) EXPECT_EQ(borde, QColor(Qt::gray));
}

// Las páginas se llenan con los altos de las filas: las de tres líneas ocupan el alto
// de una página de filas de una línea, sin pasarlo.
TEST_F(MarcoDeGrilla, InformePaginadoPorElAltoDeLasFilas) {
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setOutputFormat(QPrinter::PdfFormat);
    const InformeGrilla* informe = ventana->Informe();
    ASSERT_NE(informe, nullptr);
    informe->Preparar(impresora);
    // Replaces the model with 200 rows that all share the given description.
    const auto llenar = [this](const QString& descripcion) {
        QList<QList<QVariant>> filas;
        for (int i = 0; i < 200; ++i)
            filas.append({QStringLiteral("ART%1").arg(i, 3, 10, QLatin1Char('0')), descripcion});
        ventana->modelo->FijarFilas(filas);
    };
    llenar(QStringLiteral("Una línea"));
    const QList<PaginaInforme> simples = informe->Paginar(impresora);
    ASSERT_GT(simples.size(), 2);
    const double altoSimple = informe->AltoFila(impresora, 0);
    // The body height is estimated from the second page, a full page without the title. It holds
    // less than one more simple row beyond this.
    const double cuerpo = simples[1].cantidadFilas * altoSimple;  // cabe menos de una fila más

    llenar(QStringLiteral("Primera\nsegunda\ntercera"));
    const double altoTriple = informe->AltoFila(impresora, 0);
    // A three-line row must be taller than two one-line rows, or the bounds below would not
    // separate the cases.
    ASSERT_GT(altoTriple, 2 * altoSimple);
    const QList<PaginaInforme> paginas = informe->Paginar(impresora);
    int siguiente = 0;
    for (int i = 0; i < paginas.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(paginas[i].primeraFila, siguiente);
        siguiente += paginas[i].cantidadFilas;
        double ocupado = 0;
        for (int f = paginas[i].primeraFila; f < siguiente; ++f)
            ocupado += informe->AltoFila(impresora, f);
        // The first page also holds the title and the last page may be partly empty, so only the
        // middle pages are checked.
        if (i == 0 || i + 1 == paginas.size()) continue;  // la primera lleva el título
        // A page's rows never exceed the body by a full simple row, and adding one more three-line
        // row would overflow the body.
        EXPECT_LT(ocupado, cuerpo + altoSimple);
        EXPECT_GT(ocupado + altoTriple, cuerpo);
    }
    EXPECT_EQ(siguiente, 200);
}

// --- Columnas ---

TEST_F(MarcoDeGrilla, SeleccionDeColumnasAplicaCadaMarcaAlInstante) {
    ventana->show();
    Grilla* grilla = Hijo<Grilla>(ventana, "grilla");
    // Moves logical column 3 (stock) to the first visual position, so the dialog must list columns
    // in visual order.
    grilla->MoverColumna(3, 0);  // stock primero
    QPointer<TfmCamposGrilla> dialogo;
    QStringList filas;
    QList<bool> marcas;
    bool ocultaAlInstante = false;
    // singleShot(0) fires inside the modal loop that the Fields action starts. It reads the list,
    // unchecks DESCRIPCION, checks that the column hides at once, checks OFERTA and closes the
    // dialog.
    QTimer::singleShot(0, [&] {
        dialogo = qobject_cast<TfmCamposGrilla*>(QApplication::activeModalWidget());
        if (!dialogo) return;
        // In the list, column 0 holds the header name and column 1 holds the visibility check box.
        QTreeWidget* lista = dialogo->TLCustomize;
        for (int i = 0; i < lista->topLevelItemCount(); ++i) {
            filas << lista->topLevelItem(i)->text(0);
            marcas << (lista->topLevelItem(i)->checkState(1) == Qt::Checked);
        }
        lista->topLevelItem(2)->setCheckState(1, Qt::Unchecked);  // DESCRIPCION
        ocultaAlInstante = !grilla->ColumnaVisible(1);
        lista->topLevelItem(4)->setCheckState(1, Qt::Checked);  // OFERTA
        dialogo->close();  // el botón de cierre conserva los cambios
    });
    Hijo<QAction>(ventana, "acCamposVisibles")->trigger();
    ASSERT_FALSE(filas.isEmpty()) << "no se abrió el diálogo";
    EXPECT_EQ(filas, QStringList({QStringLiteral("STOCK"), QStringLiteral("CODIGO"),
                                  QStringLiteral("DESCRIPCION"), QStringLiteral("PRECIO"),
                                  QStringLiteral("OFERTA")}));
    // OFERTA starts hidden; the other four columns start visible.
    EXPECT_EQ(marcas, QList<bool>({true, true, true, true, false}));
    EXPECT_TRUE(ocultaAlInstante);
    // Visible logical columns in visual order: stock (3), code (0), price (2) and the newly shown
    // OFERTA (4). Description (1) is gone.
    EXPECT_EQ(grilla->ColumnasVisibles(), QList<int>({3, 0, 2, 4}));
    BorrarPendientes();
    EXPECT_TRUE(dialogo.isNull());
}

TEST_F(MarcoDeGrilla, DialogoDeColumnasPermiteOcultarTodas) {
    // Created with new because closing the dialog deletes it through deleteLater. The QPointer
    // shows when that deletion has happened.
    auto* dialogo = new TfmCamposGrilla;
    QPointer<TfmCamposGrilla> vigilado(dialogo);
    QString titulo;
    QTimer::singleShot(0, [dialogo, &titulo] {
        titulo = dialogo->windowTitle();
        for (int i = 0; i < dialogo->TLCustomize->topLevelItemCount(); ++i)
            dialogo->TLCustomize->topLevelItem(i)->setCheckState(1, Qt::Unchecked);
        dialogo->acAceptar->trigger();
    });
    // EditarColumnas blocks until the timer triggers acAceptar with every box unchecked.
    dialogo->EditarColumnas(Hijo<Grilla>(ventana, "grilla"));  // se libera al cerrarse
    EXPECT_TRUE(Hijo<Grilla>(ventana, "grilla")->ColumnasVisibles().isEmpty());
    EXPECT_EQ(titulo, QStringLiteral("Selección de columnas"));
    BorrarPendientes();
    EXPECT_TRUE(vigilado.isNull());
}

TEST_F(MarcoDeGrilla, BarraSinDibujosSegunLaConfiguracion) {
    carpeta.CrearCarpetaConfig();
    // ConfigurarBarra reads the toolbar setting: by default text sits under the icon. After
    // AlternarImagenesBarra flips the setting, the toolbar shows text only.
    ventana->ConfigurarBarra();
    EXPECT_EQ(Hijo<QToolBar>(ventana, "cbGrilla")->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    AlternarImagenesBarra();
    ventana->ConfigurarBarra();
    EXPECT_EQ(Hijo<QToolBar>(ventana, "cbGrilla")->toolButtonStyle(), Qt::ToolButtonTextOnly);
}

}  // namespace
