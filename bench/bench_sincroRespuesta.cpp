// La primera sincronización de un cliente contra el servidor de la demo con 100.000
// artículos, con el motor atendiendo la ventana como lo hace el sincronizador: el hueco
// más largo de un reloj de 10 ms del hilo de las ventanas contra la meta de 0,25 s, y
// el paso y la tabla en que ocurrió.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <cstdio>

#include "core/ModuloBase.h"
#include "core/errores.h"
#include "core/generalIni.h"
#include "demo/estadoDemo.h"
#include "demo/servidorDemo.h"
#include "logica/sincro/motorSincro.h"
#include "support/carpetaPrograma.h"

namespace {

constexpr double kMetaHueco = 0.25;

// Anota el paso y la tabla en curso y atiende los eventos como el sincronizador.
class InformeAtento : public InformeSincro {
  public:
    void LimpiarRegistro() override {}
    void Registrar(const QString& texto) override { registro << texto; }
    void MostrarTabla(const QString& tabla) override { tabla_ = tabla; }
    void MostrarPaso(const QString& paso) override { paso_ = paso; }
    void ProgresoTablas(int, int) override {}
    void ProgresoRegistros(int64_t, int64_t) override {}
    void Ocupado(bool) override {}
    void Atender() override { QCoreApplication::processEvents(); }
    QString Donde() const { return paso_ + QStringLiteral(" / ") + tabla_; }
    QStringList registro;

  private:
    QString paso_;
    QString tabla_;
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    std::signal(SIGPIPE, SIG_IGN);
    QApplication aplicacion(argc, argv);
    OpcionesDemo opciones;
    opciones.datos.semilla = 7;
    opciones.datos.productos = argc > 1 ? QByteArray(argv[1]).toInt() : 100'000;
    opciones.datos.clientes = 50;
    opciones.datos.descuentos = 5'000;
    opciones.datos.descuentosAcumulados = 5'000;
    ServidorDemo servidor(opciones);
    CarpetaPrograma carpeta;
    carpeta.FijarServidor(servidor.Origen());
    carpeta.CrearCarpetaConfig();
    TdmBase modulo;
    modulo.zcBase.Abrir(carpeta.CrearBaseDatos());
    const UsuarioDemo usuario = UsuarioCliente();
    if (modulo.ValidarUsuario(usuario.usuario, usuario.clave, usuario.tipoLogin) !=
        ResultadoValidacion::Aceptado)
        return 1;
    GuardarTipoLogin(usuario.tipoLogin == 2);

    InformeAtento informe;
    QElapsedTimer desde;
    qint64 mayor = 0;
    QString donde;
    QTimer reloj;
    reloj.setInterval(10);
    QObject::connect(&reloj, &QTimer::timeout, [&] {
        const qint64 hueco = desde.restart();
        if (hueco > mayor) {
            mayor = hueco;
            donde = informe.Donde();
        }
    });
    QElapsedTimer total;
    total.start();
    desde.start();
    reloj.start();
    MotorSincro motor(informe, modulo);
    motor.Preparar(TipoSincro::EnvioPedidos);
    const bool bien = motor.Correr();
    if (desde.elapsed() > mayor) {
        mayor = desde.elapsed();
        donde = informe.Donde();
    }
    std::printf("Primera sincronizacion de %d articulos: %s, %.2f s\n", opciones.datos.productos,
                bien ? "bien" : "fallo", double(total.elapsed()) / 1e3);
    std::printf("hueco mayor %.3f s (%.2f de la meta de %.2f s), terminado en: %s\n",
                double(mayor) / 1e3, double(mayor) / 1e3 / kMetaHueco, kMetaHueco,
                qPrintable(donde));
    if (!bien) std::printf("%s\n", qPrintable(informe.registro.join(QLatin1Char('\n'))));
    return bien ? 0 : 1;
}
