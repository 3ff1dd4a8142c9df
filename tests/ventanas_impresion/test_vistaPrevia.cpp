/*
 * Drives the preview window against a letterhead copied into Config: page navigation, printing a
 * range to a PDF printer double, zoom from the combo, saving in the format chosen by the filter
 * index, failing writers, the no-default-printer fallback and the modal display in ImprimirPedido.
 * Controls are found by object name with findChild and clicked directly, so renaming a control in
 * the form breaks these tests. ArmarTresPaginas searches for a line count that paginates to
 * exactly three pages, so the navigation and range tests hold no fixed length.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <QToolButton>

#include "core/cp1252.h"
#include "dobles.h"
#include "logica/impreso/armadoPedido.h"
#include "support/carpetaPrograma.h"
#include "support/grabadorMensajes.h"
#include "ventanas/impresion/PreviewFrm.h"
#include "ventanas/impresion/documentoQt.h"
#include "ventanas/impresion/salidaPedido.h"

namespace {

// Lays the document out on a fresh PDF printer from its own ImpresorasPdf, separate from the
// fixture's installed one, and returns the page count Preparar reports.
int Paginas(const PedidoArmado& documento) {
    ImpresorasPdf impresoras;
    auto impresora = impresoras.Crear();
    PaginasDocumento paginas(documento.documento, &documento.membrete);
    return paginas.Preparar(*impresora);
}

class VistaPrevia : public ::testing::Test {
  protected:
    VistaPrevia() {
        // Every test gets the letterhead in Config before any window is built.
        carpeta.CrearCarpetaConfig();
        QFile::copy(QStringLiteral(TARVINEX_MEMBRETE_DEMO),
                    carpeta.Ruta(QStringLiteral("Config/membrete.jpg")));
    }

    // El primer largo de detalle que ocupa tres páginas.
    void ArmarTresPaginas() {
        // Tries 40, 45, up to 395 lines and keeps the first document giving three pages in
        // documento; if none does, FAIL only leaves this helper, and the caller goes on with the
        // last document.
        for (int lineas = 40; lineas < 400; lineas += 5) {
            const DocumentoPedido muestra = Muestra(TipoPedido::Presupuesto, lineas);
            documento = ArmarDocumentoPedido(muestra.cabecera, muestra.lineas);
            if (Paginas(documento) == 3) return;
        }
        FAIL() << "ningún largo da tres páginas";
    }

    QString Etiqueta(TfrmPreview& vista) {
        // findChild returns null for an unknown name, so a misspelled name dereferences null
        // instead of failing an expectation.
        return vista.findChild<QLabel*>(QStringLiteral("Label1"))->text();
    }
    void Pulsar(TfrmPreview& vista, const char* boton) {
        vista.findChild<QToolButton*>(QString::fromLatin1(boton))->click();
    }

    CarpetaPrograma carpeta;
    GrabadorInstalado mensajes;
    DoblesInstalados dobles;
    PedidoArmado documento;
};

TEST_F(VistaPrevia, NavegaEntreLasTresPaginasSinPasarseDeLosLimites) {
    ArmarTresPaginas();
    TfrmPreview vista;
    // The label reads "current de total" from the first page on.
    ASSERT_TRUE(vista.Preparar(QStringLiteral("doc"), documento.documento, &documento.membrete));
    EXPECT_EQ(vista.windowTitle(), QStringLiteral("Vista Preliminar"));
    EXPECT_EQ(Etiqueta(vista), QStringLiteral("1 de 3"));
    EXPECT_EQ(vista.findChild<QPrintPreviewWidget*>(QStringLiteral("rvpp"))->pageCount(), 3);
    // The buttons act as first, previous, next and last; the clicks check that previous stops at
    // page 1 and next at page 3.
    Pulsar(vista, "Button2");  // "Anterior" en la primera
    EXPECT_EQ(Etiqueta(vista), QStringLiteral("1 de 3"));
    Pulsar(vista, "Button4");
    EXPECT_EQ(Etiqueta(vista), QStringLiteral("3 de 3"));
    Pulsar(vista, "Button3");  // "Siguiente" en la última
    EXPECT_EQ(Etiqueta(vista), QStringLiteral("3 de 3"));
    Pulsar(vista, "Button2");
    EXPECT_EQ(Etiqueta(vista), QStringLiteral("2 de 3"));
    // The preview widget's current page agrees with the label after stepping back from 3 to 2.
    EXPECT_EQ(vista.findChild<QPrintPreviewWidget*>(QStringLiteral("rvpp"))->currentPage(), 2);
    Pulsar(vista, "Button1");
    EXPECT_EQ(Etiqueta(vista), QStringLiteral("1 de 3"));
    EXPECT_TRUE(mensajes->Mensajes().isEmpty());
}

TEST_F(VistaPrevia, ImprimeUnRangoComoListaYTodoComoRii) {
    ArmarTresPaginas();
    TfrmPreview vista;
    ASSERT_TRUE(vista.Preparar(QStringLiteral("doc"), documento.documento, &documento.membrete));
    // A range of 2 to 2 prints only the middle page, under the job name checked below.
    dobles.impresoras().desde = 2;
    dobles.impresoras().hasta = 2;
    vista.acimprimirExecute();
    QByteArray pdf = LeerArchivo(dobles.impresoras().ArchivoPdf());
    EXPECT_EQ(PaginasPdf(pdf), 1);
    // Qt escribe el nombre del trabajo como título del PDF, en UTF-16.
    EXPECT_TRUE(pdf.contains(QByteArray("\0L\0i\0s\0t\0a", 10)));

    // desde 0 means no range: all three pages print under the other job name.
    dobles.impresoras().desde = 0;
    vista.acimprimirExecute();
    pdf = LeerArchivo(dobles.impresoras().ArchivoPdf());
    EXPECT_EQ(PaginasPdf(pdf), 3);
    EXPECT_TRUE(pdf.contains(QByteArray("\0R\0I\0I", 6)));

    // Deleting the PDF first shows that a declined print dialog writes nothing.
    QFile::remove(dobles.impresoras().ArchivoPdf());
    dobles.impresoras().aceptar = false;
    vista.acimprimirExecute();
    EXPECT_FALSE(QFile::exists(dobles.impresoras().ArchivoPdf()));
}

TEST_F(VistaPrevia, ElZoomSigueAlCombo) {
    const DocumentoPedido muestra = Muestra(TipoPedido::Factura, 3);
    documento = ArmarDocumentoPedido(muestra.cabecera, muestra.lineas);
    TfrmPreview vista;
    // A null letterhead is accepted: the preview works without one.
    ASSERT_TRUE(vista.Preparar(QStringLiteral("doc"), documento.documento, nullptr));
    auto* cmb = vista.findChild<QComboBox*>(QStringLiteral("cmb"));
    auto* rvpp = vista.findChild<QPrintPreviewWidget*>(QStringLiteral("rvpp"));
    EXPECT_EQ(rvpp->zoomMode(), QPrintPreviewWidget::FitInView);
    cmb->setCurrentText(QStringLiteral("75%"));
    // cmbExit reads the combo text: "75%" gives a custom zoom of 0.75 and the text stays as typed.
    vista.cmbExit();
    EXPECT_EQ(rvpp->zoomMode(), QPrintPreviewWidget::CustomZoom);
    EXPECT_DOUBLE_EQ(rvpp->zoomFactor(), 0.75);
    EXPECT_EQ(cmb->currentText(), QStringLiteral("75%"));
    cmb->setCurrentText(QStringLiteral("Ancho Pág."));
    // The page-width entry switches to fit-to-width and rewrites the combo with the resulting
    // factor as a rounded percentage, e.g. 0.83 shows "83%".
    vista.cmbExit();
    EXPECT_EQ(rvpp->zoomMode(), QPrintPreviewWidget::FitToWidth);
    EXPECT_EQ(cmb->currentText(), QStringLiteral("%1%").arg(qRound(rvpp->zoomFactor() * 100)));
}

TEST_F(VistaPrevia, SinImpresoraOfreceAbrirReporteRii) {
    const DocumentoPedido muestra = Muestra(TipoPedido::Presupuesto, 2);
    // With no default printer ImprimirPedido asks to open reporte_rii.rtf; the stale file shows
    // that a No answer leaves it untouched.
    dobles.impresoras().predeterminada = false;
    const QString reporte = carpeta.Ruta(QStringLiteral("reporte_rii.rtf"));
    QFile viejo(reporte);
    ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
    viejo.write("viejo");
    viejo.close();

    // Fourth argument false takes the print path instead of the text file; with no reply queued
    // the question is answered No.
    ImprimirPedido(muestra.cabecera, muestra.lineas, false, false);  // "No"
    ASSERT_EQ(mensajes->Mensajes().size(), 1);
    EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::Confirmacion);
    EXPECT_EQ(mensajes->Mensajes()[0].texto,
              QStringLiteral("No hay ninguna impresora predeterminada. ¿Desea abrir el reporte "
                             "desde el procesador de textos?"));
    EXPECT_EQ(LeerArchivo(reporte), "viejo");
    EXPECT_TRUE(dobles.escritorio().abiertos.isEmpty());

    // Yes rewrites the report as RTF with a header group on its second line and opens it.
    mensajes->Responder(RespuestaMensaje::Si);
    ImprimirPedido(muestra.cabecera, muestra.lineas, false, false);
    EXPECT_EQ(dobles.escritorio().abiertos, QStringList{reporte});
    const QByteArray rtf = LeerArchivo(reporte);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.split('\n').value(1).startsWith("{\\header "));
}

TEST_F(VistaPrevia, GuardarEligeElFormatoPorLaEntradaDelFiltro) {
    const DocumentoPedido muestra = Muestra(TipoPedido::Presupuesto, 2);
    documento = ArmarDocumentoPedido(muestra.cabecera, muestra.lineas);
    TfrmPreview vista;
    ASSERT_TRUE(
        vista.Preparar(QStringLiteral("COMPRA-1"), documento.documento, &documento.membrete));

    const QString salida = carpeta.Ruta(QStringLiteral("salida.rtf"));
    // Filter index 3 decides the format, not the .rtf extension, so HTML is written into
    // salida.rtf.
    dobles.dialogos().ResponderSiempre(salida, 3);  // "Archivos HTML"
    mensajes->Responder(RespuestaMensaje::Si);
    vista.acGuardarExecute();
    // The dialog's initial name is the name given to Preparar.
    EXPECT_EQ(dobles.dialogos().Iniciales(), QStringList{QStringLiteral("COMPRA-1")});
    EXPECT_TRUE(LeerArchivo(salida).startsWith("<html>"));
    ASSERT_EQ(mensajes->Mensajes().size(), 1);
    EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::Pregunta);
    EXPECT_EQ(mensajes->Mensajes()[0].texto, QStringLiteral("¿Desea abrir el archivo generado?"));
    EXPECT_EQ(dobles.escritorio().abiertos, QStringList{salida});

    // Un nombre sin extensión recibe la de la entrada elegida.
    const QString sinExtension = carpeta.Ruta(QStringLiteral("sinextension"));
    dobles.dialogos().ResponderSiempre(sinExtension, 1);
    // Two yes replies are queued for the two saves that follow, so both files get opened.
    mensajes->Responder(RespuestaMensaje::Si);
    mensajes->Responder(RespuestaMensaje::Si);
    vista.acGuardarExecute();
    EXPECT_TRUE(
        LeerArchivo(carpeta.Ruta(QStringLiteral("sinextension.rtf"))).startsWith("{\\rtf1"));
    // Index 1 gave RTF and index 2 gives HTML; a name without extension receives .rtf or .htm in
    // lowercase.
    dobles.dialogos().ResponderSiempre(sinExtension, 2);  // "Archivos HTML con CSS"
    vista.acGuardarExecute();
    EXPECT_TRUE(LeerArchivo(carpeta.Ruta(QStringLiteral("sinextension.htm"))).startsWith("<html>"));
    EXPECT_FALSE(QFile::exists(carpeta.Ruta(QStringLiteral("sinextension.RTF"))));
    // mid(1) skips salida.rtf, opened in the first part.
    EXPECT_EQ(dobles.escritorio().abiertos.mid(1),
              QStringList({carpeta.Ruta(QStringLiteral("sinextension.rtf")),
                           carpeta.Ruta(QStringLiteral("sinextension.htm"))}));

    // Clearing the recorder lets the failed save be counted alone: one error and no question.
    mensajes->Limpiar();
    dobles.dialogos().ResponderSiempre(carpeta.Ruta(QStringLiteral("no/existe.rtf")), 2);
    vista.acGuardarExecute();
    ASSERT_EQ(mensajes->Mensajes().size(), 1);
    EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::Error);
}

// Un escritor que falla (RTF o HTML, con un membrete de dibujos o sin él): un cuadro de
// error con la causa, ninguna pregunta después, nada que abrir y el error en el registro.
TEST_F(VistaPrevia, UnEscritorQueFallaNoPreguntaSiAbrir) {
    const DocumentoPedido muestra = Muestra(TipoPedido::Presupuesto, 2);
    documento = ArmarDocumentoPedido(muestra.cabecera, muestra.lineas);
    TfrmPreview vista;
    ASSERT_TRUE(
        vista.Preparar(QStringLiteral("COMPRA-1"), documento.documento, &documento.membrete));
    const QString destino = carpeta.Ruta(QStringLiteral("no/existe.rtf"));
    // Each filter index writes under a missing folder; the log is deleted first so only this
    // pass's entry is found, and only the first line of the shown message is searched in it.
    for (const int filtro : {1, 2, 3}) {
        SCOPED_TRACE(filtro);
        QFile::remove(carpeta.Ruta(QStringLiteral("Errores.log")));
        mensajes->Limpiar();
        dobles.dialogos().ResponderSiempre(destino, filtro);
        // A queued yes would turn any open question into a second message and fail the count.
        mensajes->Responder(RespuestaMensaje::Si);  // por si preguntara
        vista.acGuardarExecute();
        ASSERT_EQ(mensajes->Mensajes().size(), 1);
        EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::Error);
        EXPECT_TRUE(mensajes->Mensajes()[0].texto.contains(carpeta.Ruta(QStringLiteral("no/"))))
            << mensajes->Mensajes()[0].texto.toStdString();
        EXPECT_TRUE(dobles.escritorio().abiertos.isEmpty());
        const QString registro =
            DesdeCp1252(LeerArchivo(carpeta.Ruta(QStringLiteral("Errores.log"))));
        EXPECT_TRUE(
            registro.contains(mensajes->Mensajes()[0].texto.section(QLatin1Char('\n'), 0, 0)))
            << registro.toStdString();
    }
}

// La vista previa se muestra modal y ImprimirPedido vuelve cuando se cierra.
TEST_F(VistaPrevia, ImprimirPedidoMuestraLaVentanaModal) {
    const DocumentoPedido muestra = Muestra(TipoPedido::PresupuestoTerceros, 2);
    QString titulo;
    QString etiqueta;
    // The dialog runs its own event loop, so this zero-delay timer fires once the modal window is
    // up; it records the title and label, checks it is maximized and clicks btCerrar so
    // ImprimirPedido can return.
    QTimer::singleShot(0, [&] {
        QWidget* ventana = QApplication::activeModalWidget();
        ASSERT_NE(ventana, nullptr);
        titulo = ventana->windowTitle();
        etiqueta = ventana->findChild<QLabel*>(QStringLiteral("Label1"))->text();
        EXPECT_TRUE(ventana->isMaximized());
        ventana->findChild<QToolButton*>(QStringLiteral("btCerrar"))->click();
    });
    ImprimirPedido(muestra.cabecera, muestra.lineas, false, false);
    // These values are checked after the window has closed and the call has returned.
    EXPECT_EQ(titulo, QStringLiteral("Vista Preliminar"));
    EXPECT_EQ(etiqueta, QStringLiteral("1 de 1"));
    EXPECT_TRUE(mensajes->Mensajes().isEmpty());
}

}  // namespace
