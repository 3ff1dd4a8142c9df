#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QtTest/QTest>

#include "componentes/plataforma/estiloVentanas.h"
#include "componentes/plataforma/ventanasMdi.h"

namespace {

QImage Imagen(const QIcon& icono) {
    return icono.pixmap(QSize(32, 32), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
}

class AreaComoWindows : public ::testing::Test {
  protected:
    void SetUp() override {
        area.resize(900, 600);
        ComportamientoWindows(&area);
        area.show();
    }

    // Una hija nueva en su rectángulo normal, mostrada y activa.
    QMdiSubWindow* Abrir(const QRect& normal) {
        QMdiSubWindow* hija = area.addSubWindow(new QWidget);
        hija->setGeometry(normal);
        hija->show();
        area.setActiveSubWindow(hija);
        return hija;
    }

    static QList<bool> Maximizadas(const QList<QMdiSubWindow*>& hijas) {
        QList<bool> estados;
        for (const QMdiSubWindow* hija : hijas) estados << hija->isMaximized();
        return estados;
    }

    QMdiArea area;
};

// Con la activa maximizada, la que se abre o se activa se maximiza y las demás siguen
// maximizadas detrás; cada una vuelve a su rectángulo normal al restaurar.
TEST_F(AreaComoWindows, LaActivaMaximizadaArrastraALasQueSeMuestranOSeActivan) {
    QMdiSubWindow* precios = Abrir(QRect(0, 0, 400, 300));
    QMdiSubWindow* suelta = Abrir(QRect(30, 40, 300, 200));
    area.setActiveSubWindow(precios);
    precios->showMaximized();
    EXPECT_FALSE(suelta->isMaximized());  // maximizar una no toca a las de detrás

    QMdiSubWindow* facturas = Abrir(QRect(10, 20, 350, 250));
    EXPECT_EQ(area.activeSubWindow(), facturas);
    EXPECT_EQ(Maximizadas({precios, suelta, facturas}), QList<bool>({true, false, true}));
    EXPECT_EQ(facturas->geometry(), area.viewport()->rect());

    area.setActiveSubWindow(suelta);
    EXPECT_EQ(Maximizadas({precios, suelta, facturas}), QList<bool>({true, true, true}));
    area.setActiveSubWindow(precios);
    EXPECT_EQ(Maximizadas({precios, suelta, facturas}), QList<bool>({true, true, true}));

    // Restaurar una restaura todas, cada una en su rectángulo normal.
    precios->showNormal();
    EXPECT_EQ(Maximizadas({precios, suelta, facturas}), QList<bool>({false, false, false}));
    EXPECT_EQ(area.activeSubWindow(), precios);
    EXPECT_EQ(area.subWindowList(QMdiArea::StackingOrder).last(), precios);
    EXPECT_EQ(precios->geometry(), QRect(0, 0, 400, 300));
    EXPECT_EQ(suelta->geometry(), QRect(30, 40, 300, 200));
    EXPECT_EQ(facturas->geometry(), QRect(10, 20, 350, 250));

    // Sin maximizadas, activar otra no maximiza nada.
    area.setActiveSubWindow(facturas);
    EXPECT_EQ(Maximizadas({precios, suelta, facturas}), QList<bool>({false, false, false}));
}

// Cerrar la activa maximizada deja la siguiente maximizada al frente; minimizar una no
// cuenta como restaurar.
TEST_F(AreaComoWindows, CerrarOMinimizarLaMaximizadaNoRestauraLasDemas) {
    QMdiSubWindow* primera = Abrir(QRect(0, 0, 400, 300));
    primera->showMaximized();
    QPointer<QMdiSubWindow> segunda = Abrir(QRect(10, 10, 300, 200));
    QMdiSubWindow* tercera = Abrir(QRect(20, 20, 300, 200));
    ASSERT_TRUE(tercera->isMaximized());
    tercera->showMinimized();
    EXPECT_TRUE(primera->isMaximized());
    EXPECT_TRUE(segunda->isMaximized());

    area.setActiveSubWindow(segunda);
    segunda->setAttribute(Qt::WA_DeleteOnClose);
    segunda->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(segunda.isNull());
    ASSERT_NE(area.activeSubWindow(), nullptr);
    EXPECT_TRUE(area.activeSubWindow()->isMaximized());
    EXPECT_TRUE(primera->isMaximized());
}

// La ubicación guardada se aplica sin contar como un restaurar del usuario, y una hija que
// se ubica normal mientras la activa está maximizada queda maximizada con su rectángulo.
TEST_F(AreaComoWindows, UbicarConservaElRectanguloNormal) {
    QMdiSubWindow* precios = Abrir(QRect(0, 0, 400, 300));
    precios->showMaximized();
    QMdiSubWindow* facturas = area.addSubWindow(new QWidget);
    facturas->show();
    UbicarSubventana(facturas, QRect(15, 25, 320, 210), false);
    EXPECT_TRUE(precios->isMaximized());
    EXPECT_TRUE(facturas->isMaximized());
    facturas->showNormal();
    EXPECT_EQ(facturas->geometry(), QRect(15, 25, 320, 210));
    EXPECT_FALSE(precios->isMaximized());

    UbicarSubventana(precios, QRect(5, 5, 200, 100), true);
    EXPECT_TRUE(precios->isMaximized());
    EXPECT_FALSE(facturas->isMaximized());
    UbicarSubventana(precios, QRect(5, 5, 200, 100), false);
    EXPECT_FALSE(precios->isMaximized());
    EXPECT_EQ(precios->geometry(), QRect(5, 5, 200, 100));
}

// Las teclas de las ventanas MDI: Ctrl+Tab y Ctrl+Mayús+Tab recorren las hijas en el orden
// en que se abrieron, dando la vuelta; Ctrl+F4 cierra la activa. Se pulsan sobre el control
// con el foco dentro de la hija activa, como lo hace el usuario.
TEST_F(AreaComoWindows, TeclasParaRecorrerYCerrarLasHijas) {
    QList<QMdiSubWindow*> hijas;
    for (int i = 0; i < 3; ++i) {
        auto* edicion = new QLineEdit;
        edicion->setObjectName(QStringLiteral("edicion%1").arg(i));
        hijas << area.addSubWindow(edicion);
        hijas.last()->setAttribute(Qt::WA_DeleteOnClose);
        hijas.last()->show();
    }
    area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    const auto pulsar = [&](Qt::Key tecla, Qt::KeyboardModifiers modificadores) {
        area.activeSubWindow()->widget()->setFocus();
        QWidget* foco = QApplication::focusWidget();
        ASSERT_NE(foco, nullptr);
        QTest::keyClick(foco, tecla, modificadores);
    };
    area.setActiveSubWindow(hijas[0]);
    const struct {
        const char* caso;
        Qt::Key tecla;
        Qt::KeyboardModifiers modificadores;
        int activa;
    } pasos[] = {
        {"siguiente", Qt::Key_Tab, Qt::ControlModifier, 1},
        {"otra siguiente", Qt::Key_Tab, Qt::ControlModifier, 2},
        {"da la vuelta", Qt::Key_Tab, Qt::ControlModifier, 0},
        {"anterior da la vuelta", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 2},
        {"anterior", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 1},
    };
    for (const auto& paso : pasos) {
        SCOPED_TRACE(paso.caso);
        pulsar(paso.tecla, paso.modificadores);
        EXPECT_EQ(area.activeSubWindow(), hijas[paso.activa]);
    }
    QPointer<QMdiSubWindow> activa = area.activeSubWindow();
    pulsar(Qt::Key_F4, Qt::ControlModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(activa.isNull());
    EXPECT_EQ(area.subWindowList(), QList<QMdiSubWindow*>({hijas[0], hijas[2]}));

    // Ctrl+F4 es del área; el "Cerrar" del menú de sistema conserva los otros atajos de
    // cerrar del escritorio.
    for (QAction* accion : hijas[0]->systemMenu()->actions())
        EXPECT_FALSE(accion->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_F4)));
    QList<QKeySequence> otras = QKeySequence::keyBindings(QKeySequence::Close);
    otras.removeAll(QKeySequence(Qt::CTRL | Qt::Key_F4));
    for (const QKeySequence& otra : otras) {
        if (area.subWindowList().isEmpty()) break;
        SCOPED_TRACE(otra.toString().toStdString());
        activa = area.activeSubWindow();
        pulsar(Qt::Key(otra[0].key()), otra[0].keyboardModifiers());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(activa.isNull());
    }
}

// El título de la ventana principal nombra la hija del frente si está maximizada, y
// ninguna al cerrarlas todas; Qt solo, apilaba los nombres de las ya cerradas.
TEST(TituloConHijas, NombraSoloLaMaximizadaDelFrente) {
    QMainWindow principal;
    principal.setWindowTitle(QStringLiteral("Programa"));
    // Con menú, Qt pasa los botones de la hija maximizada a la barra y su nombre al título.
    principal.menuBar()->addMenu(QStringLiteral("Sistema"));
    auto* area = new QMdiArea;
    ComportamientoWindows(area);
    principal.setCentralWidget(area);
    principal.resize(800, 600);
    principal.show();
    const auto abrir = [&](const char* titulo) {
        auto* contenido = new QWidget;
        contenido->setWindowTitle(QString::fromLatin1(titulo));
        QMdiSubWindow* hija = area->addSubWindow(contenido);
        hija->setAttribute(Qt::WA_DeleteOnClose);
        hija->showMaximized();
        area->setActiveSubWindow(hija);
        return QPointer<QMdiSubWindow>(hija);
    };
    const auto cerrar = [](QPointer<QMdiSubWindow> hija) {
        hija->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    };
    auto facturas = abrir("Facturas");
    EXPECT_EQ(principal.windowTitle(), QStringLiteral("Programa - [Facturas]"));
    auto precios = abrir("Lista de Precios");
    EXPECT_EQ(principal.windowTitle(), QStringLiteral("Programa - [Lista de Precios]"));
    cerrar(precios);
    EXPECT_EQ(principal.windowTitle(), QStringLiteral("Programa - [Facturas]"));
    cerrar(facturas);
    EXPECT_EQ(principal.windowTitle(), QStringLiteral("Programa"));

    // Abiertas otra vez, cerradas de atrás hacia adelante, y una sin maximizar.
    facturas = abrir("Facturas");
    precios = abrir("Lista de Precios");
    cerrar(facturas);
    EXPECT_EQ(principal.windowTitle(), QStringLiteral("Programa - [Lista de Precios]"));
    cerrar(precios);
    EXPECT_EQ(principal.windowTitle(), QStringLiteral("Programa"));
    // Todas cerradas de una vez, como al enviar los pedidos, y una nueva después.
    abrir("Facturas");
    abrir("Lista de Precios");
    CerrarSubventanas(area);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(principal.windowTitle(), QStringLiteral("Programa"));
    cerrar(abrir("Lista de Precios"));
    EXPECT_EQ(principal.windowTitle(), QStringLiteral("Programa"));
    auto normal = abrir("Cuenta Corriente");
    normal->showNormal();
    EXPECT_EQ(principal.windowTitle(), QStringLiteral("Programa"));
    normal->showMaximized();
    EXPECT_EQ(principal.windowTitle(), QStringLiteral("Programa - [Cuenta Corriente]"));
}

// Cada hija lleva el icono del programa en su menú de sistema, también las que ya estaban
// en el área antes de instalar el comportamiento.
TEST(IconoDelPrograma, EnLaAplicacionYEnCadaHija) {
    const QImage programa = Imagen(IconoDelPrograma());
    ASSERT_FALSE(programa.isNull());
    EXPECT_EQ(programa, Imagen(QIcon(QStringLiteral(TARVINEX_DIBUJOS_DIR "/icono.ico"))));

    QMdiArea area;
    QMdiSubWindow* previa = area.addSubWindow(new QWidget);
    ComportamientoWindows(&area);
    ComportamientoWindows(&area);  // una sola vez por área
    area.show();
    QMdiSubWindow* nueva = area.addSubWindow(new QWidget);
    nueva->show();
    for (QMdiSubWindow* hija : {previa, nueva}) EXPECT_EQ(Imagen(hija->windowIcon()), programa);
    EXPECT_EQ(area.findChildren<QObject*>(QStringLiteral("comportamientoWindows")).size(), 1);

    const QIcon anterior = QApplication::windowIcon();
    FijarIconoDelPrograma();
    QWidget suelta;
    EXPECT_EQ(Imagen(suelta.windowIcon()), programa);
    QApplication::setWindowIcon(anterior);
}

TEST(MarcoFijoConCierre, SoloTituloYCerrar) {
    QWidget dialogo;
    MarcoFijoConCierre(&dialogo);
    const Qt::WindowFlags banderas = dialogo.windowFlags();
    EXPECT_EQ(banderas & Qt::WindowType_Mask, Qt::Dialog);
    for (Qt::WindowType pedida :
         {Qt::CustomizeWindowHint, Qt::WindowTitleHint, Qt::WindowSystemMenuHint,
          Qt::WindowCloseButtonHint, Qt::MSWindowsFixedSizeDialogHint})
        EXPECT_TRUE(banderas.testFlag(pedida)) << pedida;
    for (Qt::WindowType ausente : {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                                   Qt::WindowContextHelpButtonHint})
        EXPECT_FALSE(banderas.testFlag(ausente)) << ausente;
}

}  // namespace
