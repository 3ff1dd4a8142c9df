#include <gtest/gtest.h>

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "componentes/grilla/grilla.h"
#include "core/generalIni.h"
#include "pruebasVentanas.h"
#include "support/grabadorMensajes.h"
#include "support/pruebasSincro.h"
#include "ventanas/principal/vistaMain.h"

namespace {

// Una factura guardada, cabecera y dos líneas, que espera enviarse.
class DocumentoEnviado : public PruebaSincro {
  protected:
    void SetUp() override {
        CopiarDibujos(carpeta);
        GuardarTipoLogin(true);
        GuardarFechaLista(QDate(2024, 3, 5));
        modulo.CodigoCliente = QStringLiteral("C01");
        Sql(QStringLiteral(
            "insert into cd_pedidos (pedido, tipo_pedido, usuario_cd, codigo_pedido, fecha, "
            "borrado, dirty) values (111111, 2, 'C01', 'COMPRA-111111', '2024-03-01 09:00:00', "
            "'N', 'S');"
            "insert into cd_detalle_pedidos (detalle_pedido, pedido, usuario_cd, codigo, "
            "cantidad, borrado, dirty) values (1, 111111, 'C01', 'A1', 2, 'N', 'S'), "
            "(2, 111111, 'C01', 'A2', 3, 'N', 'S');"));
    }

    // Envía los pedidos contra el servidor falso; true si la corrida terminó bien.
    bool Enviar() {
        // Preparar chooses the order upload before Correr runs it. As the cases expect, the result
        // is false when the lines are rejected and true when everything is accepted.
        motor.Preparar(TipoSincro::EnvioPedidos);
        return motor.Correr();
    }

    QStringList Marcas() {
        // Yields one string per row, for example "cabecera N", "linea 1 S", "linea 2 S" after a
        // send whose lines were refused.
        return Filas(QStringLiteral(
            "select 'cabecera ' || dirty from cd_pedidos union all "
            "select 'linea ' || detalle_pedido || ' ' || dirty from cd_detalle_pedidos"));
    }

    std::unique_ptr<TfmMain> Principal() {
        auto ventana = std::make_unique<TfmMain>(modulo);
        // The list choice and the client selection both answer false, and a sync request only
        // bumps the counter. This lets the test assert that none was requested.
        ventana->dialogos.ElegirLista = [] { return false; };
        ventana->dialogos.Seleccionar = [] { return false; };
        ventana->dialogos.Sincronizar = [this](TipoSincro) { ++sincronizaciones; };
        ventana->show();
        return ventana;
    }

    static QAction* Accion(QWidget& ventana, const char* nombre) {
        auto* accion = ventana.findChild<QAction*>(QLatin1String(nombre));
        EXPECT_NE(accion, nullptr) << nombre;
        return accion;
    }

    int sincronizaciones = 0;
};

// El servidor acepta las cabeceras y rechaza las líneas: la cabecera queda enviada y
// sus líneas no, y el documento sigue pendiente para la lista, sus comandos y las
// preguntas al cerrar. Con todo aceptado, el documento está enviado.
TEST_F(DocumentoEnviado, PendienteMientrasAlgunaLineaEspera) {
    const struct {
        const char* caso;
        Respuesta lineas;
        bool pendiente;
    } casos[] = {
        {"líneas rechazadas", Respuesta::Texto("ERROR|Fatal error: detalle"), true},
        {"todo aceptado", Respuesta::Texto("OK"), false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        // Every flag is reset to dirty before each case, because the previous case's accepted send
        // cleared them.
        Sql(
            QStringLiteral("update cd_pedidos set dirty='S'; update cd_detalle_pedidos set "
                           "dirty='S'"));
        // Only uploads to cd_detalle_pedidos get this case's answer. The header ends as "cabecera
        // N" in both cases.
        servidor.Subida(QStringLiteral("cd_detalle_pedidos"), caso.lineas);
        EXPECT_EQ(Enviar(), !caso.pendiente);
        const QString linea = caso.pendiente ? QStringLiteral("S") : QStringLiteral("N");
        EXPECT_EQ(Marcas(),
                  (QStringList{QStringLiteral("cabecera N"), QStringLiteral("linea 1 ") + linea,
                               QStringLiteral("linea 2 ") + linea}));

        GrabadorInstalado mensajes;
        auto ventana = Principal();
        Accion(*ventana, "acCompras")->trigger();
        QMdiSubWindow* marco = ventana->AreaMdi()->activeSubWindow();
        ASSERT_NE(marco, nullptr);
        ASSERT_EQ(marco->widget()->objectName(), QStringLiteral("fmGRCompras"));
        Grilla& grilla = *marco->widget()->findChild<Grilla*>(QStringLiteral("grilla"));
        ASSERT_EQ(grilla.model()->rowCount(), 1);
        // A row style is present exactly while the document is pending.
        EXPECT_EQ(grilla.EstiloDeFila(grilla.Proxy()->FilaModelo(0), false).has_value(),
                  caso.pendiente);
        EXPECT_EQ(Accion(*marco->widget(), "acModificar")->isEnabled(), caso.pendiente);
        EXPECT_EQ(Accion(*marco->widget(), "acBorrar")->isEnabled(), caso.pendiente);

        if (caso.pendiente) {
            // Answering No to the send question on logout must keep the main window open and send
            // nothing.
            mensajes->Responder(RespuestaMensaje::No);
            Accion(*ventana, "acDesloguear")->trigger();
            ASSERT_EQ(mensajes->Mensajes().size(), 1);
            EXPECT_EQ(mensajes->Mensajes()[0].tipo, TipoMensaje::Pregunta);
            EXPECT_TRUE(
                mensajes->Mensajes()[0].texto.endsWith(QStringLiteral("¿Desea enviarlos ahora?")));
            EXPECT_TRUE(ventana->isVisible());
            mensajes->Limpiar();
        }
        mensajes->Responder(RespuestaMensaje::No);
        Accion(*ventana, "acSalir")->trigger();
        // On exit, the question appears only for a pending document. Either way the window closes
        // and no synchronization is requested.
        EXPECT_EQ(mensajes->Mensajes().size(), caso.pendiente ? 1 : 0);
        if (caso.pendiente) {
            EXPECT_TRUE(
                mensajes->Mensajes()[0].texto.endsWith(QStringLiteral("¿Desea enviarlos ahora?")));
        }
        EXPECT_FALSE(ventana->isVisible());
        EXPECT_EQ(sincronizaciones, 0);
        ventana.reset();
        // Closing the main window may leave the database closed, so it is reopened for the next
        // case's Sql calls.
        if (!modulo.zcBase.Abierta()) modulo.zcBase.Abrir(carpeta.Ruta(QStringLiteral("datos.db")));
    }
}

}  // namespace
