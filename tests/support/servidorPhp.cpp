/*
 * Starts PHP's built-in web server as a child process on a loopback port and waits until it
 * accepts connections. Iniciar locates php and makes up to kIntentos attempts. In each one,
 * Escuchar asks the system for a free port, starts `php -S` with the script as router, then polls
 * by connecting until that succeeds, php exits or 20 seconds pass. The port is released before php
 * binds it, which is why a failed attempt is retried with a fresh port. The destructor stops the
 * process politely, then by force.
 */
#include "support/servidorPhp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QStandardPaths>

namespace {

constexpr int kIntentos = 5;  // otro proceso puede tomar el puerto elegido antes que php
constexpr int kEsperaInicioMs = 20000;
constexpr int kEsperaConexionMs = 100;

// INADDR_LOOPBACK and the port are converted to network byte order; port 0 makes bind choose one.
sockaddr_in Direccion(int puerto) {
    sockaddr_in direccion{};
    direccion.sin_family = AF_INET;
    direccion.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    direccion.sin_port = htons(uint16_t(puerto));
    return direccion;
}

// Un puerto que el sistema da por libre en 127.0.0.1 (0 si no da ninguno).
int PuertoLibre() {
    // Binds to port 0, reads the assigned port back with getsockname, then closes the socket. The
    // port is therefore only a hint that may be taken before php binds it.
    const int sondeo = socket(AF_INET, SOCK_STREAM, 0);
    if (sondeo < 0) return 0;
    sockaddr_in direccion = Direccion(0);
    socklen_t largo = sizeof direccion;
    int puerto = 0;
    if (bind(sondeo, reinterpret_cast<sockaddr*>(&direccion), sizeof direccion) == 0 &&
        getsockname(sondeo, reinterpret_cast<sockaddr*>(&direccion), &largo) == 0)
        puerto = ntohs(direccion.sin_port);
    close(sondeo);
    return puerto;
}

// A successful connect is the only readiness signal used; every probe opens and closes its own
// socket.
bool Escucha(int puerto) {
    const int prueba = socket(AF_INET, SOCK_STREAM, 0);
    if (prueba < 0) return false;
    const sockaddr_in direccion = Direccion(puerto);
    const bool conectado =
        connect(prueba, reinterpret_cast<const sockaddr*>(&direccion), sizeof direccion) == 0;
    close(prueba);
    return conectado;
}

}  // namespace

// Sends terminate and allows 5 seconds before kill, so a php that ignores the request cannot hang
// the test.
ServidorPhp::~ServidorPhp() {
    if (proceso_.state() == QProcess::NotRunning) return;
    proceso_.terminate();
    if (!proceso_.waitForFinished(5000)) {
        proceso_.kill();
        proceso_.waitForFinished();
    }
}

// Returns an empty string on success, or the reason from the last attempt after all five fail.
QString ServidorPhp::Iniciar(const QString& guion, const QProcessEnvironment& entorno) {
    const QString php = QStandardPaths::findExecutable(QStringLiteral("php"));
    if (php.isEmpty())
        return QStringLiteral(
            "no se encontró php: scripts/install-deps instala php-cli para las pruebas");
    QString motivo;
    for (int intento = 0; intento < kIntentos; ++intento) {
        motivo = Escuchar(php, guion, entorno);
        if (motivo.isEmpty()) return motivo;
    }
    return motivo;
}

QString ServidorPhp::Escuchar(const QString& php, const QString& guion,
                              const QProcessEnvironment& entorno) {
    puerto_ = PuertoLibre();
    if (puerto_ == 0) return QStringLiteral("no hay un puerto libre en 127.0.0.1");
    const QString carpeta = QStringLiteral(TARVINEX_PHP_PRUEBAS);
    proceso_.setProcessEnvironment(entorno);
    // Merging the channels lets the single readAll after a failure report both php's normal and
    // error output in the message.
    proceso_.setProcessChannelMode(QProcess::MergedChannels);
    proceso_.start(php, {QStringLiteral("-S"), QStringLiteral("127.0.0.1:%1").arg(puerto_),
                         QStringLiteral("-t"), carpeta, carpeta + QLatin1Char('/') + guion});
    if (!proceso_.waitForStarted())
        return QStringLiteral("no se pudo iniciar php: %1").arg(proceso_.errorString());
    const QDeadlineTimer plazo(kEsperaInicioMs);
    // waitForFinished(100) acts both as the pause between probes and as the check for php exiting.
    // The loop ends on a connection, on exit or at the 20-second deadline.
    while (proceso_.state() == QProcess::Running && !plazo.hasExpired()) {
        if (Escucha(puerto_)) return QString();
        proceso_.waitForFinished(kEsperaConexionMs);
    }
    const QString salida = QString::fromLocal8Bit(proceso_.readAll());
    // A php still running but not listening is killed so that the next attempt can start proceso_
    // again.
    if (proceso_.state() != QProcess::NotRunning) {
        proceso_.kill();
        proceso_.waitForFinished();
    }
    return QStringLiteral("php -S no quedó escuchando en el puerto %1: %2")
        .arg(puerto_)
        .arg(salida);
}

// Uses the port of the last attempt; it is 0 before Iniciar has run.
QString ServidorPhp::Origen() const { return QStringLiteral("http://127.0.0.1:%1").arg(puerto_); }
