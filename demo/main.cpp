// Servidor del proveedor para la demo: sirve el protocolo del programa con datos de
// muestra en https://127.0.0.1 hasta recibir SIGINT o SIGTERM.
#include <pthread.h>

#include <QCommandLineParser>
#include <QDate>
#include <QGuiApplication>
#include <QTextStream>
#include <csignal>
#include <mutex>

#include "core/archivoSeguro.h"
#include "core/errores.h"
#include "demo/servidorDemo.h"

namespace {

// One stdout stream is shared by the banner and the per-request log lines; main serializes every
// write to it through mutexSalida.
QTextStream& Salida() {
    static QTextStream salida(stdout);
    return salida;
}

// The port goes out as decimal text plus a newline. For example, 8443 is written as "8443\n", so a
// reader of the file learns the port the system chose when --puerto is 0.
void EscribirPuerto(const QString& archivo, int puerto) {
    EscribirArchivoSeguro(archivo, QByteArray::number(puerto) + '\n');
}

void Presentar(const ServidorDemo& servidor, EstadoDemo& estado) {
    QTextStream& s = Salida();
    // The discount figure adds two tables together. For example, 5 plain rules and 2 accumulated
    // ones print as "7 reglas de descuento".
    s << "Servidor de la demo en " << servidor.Origen() << '\n'
      << "  " << estado.Contar(QStringLiteral("productos")) << " artículos, "
      << estado.Contar(QStringLiteral("clientes")) << " clientes, "
      << estado.Contar(QStringLiteral("clientes_cc")) << " comprobantes, "
      << estado.Contar(QStringLiteral("descuentos")) +
             estado.Contar(QStringLiteral("descuentos_acumulados"))
      << " reglas de descuento\n";
    for (const UsuarioDemo& u : {UsuarioCliente(), UsuarioVendedor()}) {
        s << "  Usuario \"" << u.usuario << "\", contraseña \"" << u.clave << "\" ("
          << (u.tipoLogin == 1
                  ? QStringLiteral("cliente %1").arg(u.codigo)
                  : QStringLiteral("vendedor %1: marcar \"Ingresar como Vendedor\"").arg(u.codigo))
          << ")\n";
    }
    s << "Ctrl+C termina.\n";
    s.flush();
}

}  // namespace

int main(int argc, char* argv[]) {
    // Las señales de fin las espera este hilo; los del servidor nacen con ellas bloqueadas.
    sigset_t fin;
    sigemptyset(&fin);
    sigaddset(&fin, SIGINT);
    sigaddset(&fin, SIGTERM);
    // The mask is set before QGuiApplication and the server exist, so every thread they start
    // inherits SIGINT and SIGTERM blocked. Only the sigwait at the end of main then receives those
    // signals.
    pthread_sigmask(SIG_BLOCK, &fin, nullptr);
    // With SIGPIPE ignored, writing to a client that has closed its connection fails with an error
    // instead of terminating the whole process.
    std::signal(SIGPIPE, SIG_IGN);
    // A QT_QPA_PLATFORM already set by the caller is kept. Otherwise offscreen is used, so the GUI
    // application can start without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication aplicacion(argc, argv);

    QCommandLineParser opciones;
    opciones.setApplicationDescription(QStringLiteral("Servidor del proveedor para la demo"));
    opciones.addHelpOption();
    const QCommandLineOption puerto(QStringLiteral("puerto"),
                                    QStringLiteral("Puerto en 127.0.0.1 (0: uno libre)."),
                                    QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption archivoPuerto(QStringLiteral("archivo-puerto"),
                                           QStringLiteral("Archivo donde escribir el puerto."),
                                           QStringLiteral("archivo"));
    const QCommandLineOption productos(QStringLiteral("productos"),
                                       QStringLiteral("Cantidad de artículos."),
                                       QStringLiteral("n"), QStringLiteral("3000"));
    const QCommandLineOption dibujos(
        QStringLiteral("dibujos"), QStringLiteral("Carpeta de los dibujos del programa."),
        QStringLiteral("carpeta"), QStringLiteral(TARVINEX_DIBUJOS_DIR));
    const QCommandLineOption ejecutable(
        QStringLiteral("ejecutable"), QStringLiteral("Ejecutable del programa que se sirve."),
        QStringLiteral("archivo"), QStringLiteral(TARVINEX_EJECUTABLE));
    opciones.addOptions({puerto, archivoPuerto, productos, dibujos, ejecutable});
    opciones.process(aplicacion);

    std::mutex mutexSalida;
    OpcionesDemo demo;
    // toInt yields 0 for text that is not a number, so a bad --productos value asks for zero
    // articles.
    demo.datos.productos = opciones.value(productos).toInt();
    demo.datos.hoy = QDate::currentDate();
    demo.carpetaDibujos = opciones.value(dibujos);
    demo.ejecutable = opciones.value(ejecutable);
    demo.puerto = opciones.value(puerto).toInt();
    // The server calls this logger from its own threads, and the banner below writes to the same
    // stream, so each line is written under the lock.
    demo.registro = [&mutexSalida](const QString& linea) {
        std::lock_guard<std::mutex> cierre(mutexSalida);
        Salida() << linea << Qt::endl;
    };
    try {
        ServidorDemo servidor(demo);
        {
            // The server thread is already answering requests by the time the banner is written,
            // so the banner is printed under the same lock the logger uses.
            std::lock_guard<std::mutex> cierre(mutexSalida);
            Presentar(servidor, servidor.Estado());
        }
        if (opciones.isSet(archivoPuerto))
            EscribirPuerto(opciones.value(archivoPuerto), servidor.Puerto());
        int senal = 0;
        // sigwait blocks until SIGINT or SIGTERM arrives. Leaving the try block then destroys
        // servidor, which stops it and joins its thread before main returns 0.
        sigwait(&fin, &senal);
    } catch (const std::exception& e) {
        // Failures from building the server or from writing the port file end up here, are
        // reported on stderr and give exit code 1.
        QTextStream(stderr) << "servidor_demo: " << TextoExcepcion(e) << '\n';
        return 1;
    }
    return 0;
}
