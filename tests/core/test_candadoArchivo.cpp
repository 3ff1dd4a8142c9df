#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QLockFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include "core/candadoArchivo.h"

namespace {

class Candado : public ::testing::Test {
  protected:
    QString Archivo() const { return carpeta.filePath(QStringLiteral("x.lock")); }
    void Escribir(const QByteArray& contenido) {
        QFile archivo(Archivo());
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
        ASSERT_EQ(archivo.write(contenido), contenido.size());
        // Lo que dejó una caída: de hace un rato.
        ASSERT_TRUE(archivo.flush());
        ASSERT_TRUE(archivo.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                        QFileDevice::FileModificationTime));
    }
    QByteArray Leer() const {
        QFile archivo(Archivo());
        return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray("(ausente)");
    }
    // El proceso que figura en el archivo.
    qint64 Dueno() const {
        QLockFile lector(Archivo());
        qint64 proceso = 0;
        QString equipo, aplicacion;
        return lector.getLockInfo(&proceso, &equipo, &aplicacion) ? proceso : 0;
    }

    QTemporaryDir carpeta;
};

// Lo que dejó una caída antes de escribir el candado, o algo que no es un candado.
TEST_F(Candado, UnArchivoVacioOIlegibleSeToma) {
    for (const QByteArray& contenido :
         {QByteArray(), QByteArray("\n"), QByteArray("no-es-un-numero\napp\nequipo\n")}) {
        SCOPED_TRACE(contenido.toStdString());
        Escribir(contenido);
        CandadoArchivo candado(Archivo());
        EXPECT_EQ(candado.Tomar(), CandadoArchivo::Estado::Tomado);
        EXPECT_EQ(Dueno(), QCoreApplication::applicationPid());
        candado.Soltar();
        EXPECT_EQ(Leer(), "(ausente)");
    }
}

// Un archivo vacío recién hecho puede ser el de otro que está por bloquearlo y
// escribirlo: no se quita hasta que pasan unos segundos.
TEST_F(Candado, UnArchivoVacioRecienHechoNoSeToma) {
    {
        QFile recien(Archivo());
        ASSERT_TRUE(recien.open(QIODevice::WriteOnly));
    }
    CandadoArchivo candado(Archivo());
    EXPECT_EQ(candado.Tomar(), CandadoArchivo::Estado::Ocupado);
    EXPECT_EQ(Leer(), QByteArray());
    Escribir(QByteArray());  // el mismo archivo, ya viejo
    EXPECT_EQ(candado.Tomar(), CandadoArchivo::Estado::Tomado);
}

TEST_F(Candado, ElDeOtroEquipoSeNombraYSoloSeTomaAlPedirlo) {
    const QByteArray ajeno = "4242\nTarvinex\notro-equipo\n";
    ASSERT_NE(QSysInfo::machineHostName(), QStringLiteral("otro-equipo"));
    Escribir(ajeno);
    CandadoArchivo candado(Archivo());
    EXPECT_EQ(candado.Tomar(), CandadoArchivo::Estado::OcupadoEnOtroEquipo);
    EXPECT_EQ(candado.Equipo(), QStringLiteral("otro-equipo"));
    EXPECT_EQ(Leer(), ajeno);
    EXPECT_TRUE(candado.TomarDeOtroEquipo());
    EXPECT_EQ(Dueno(), QCoreApplication::applicationPid());
}

// Un dueño vivo en este equipo nunca lo pierde: ni con su candado escrito, ni en el
// instante en que lo creó y todavía no lo escribió (su bloqueo del sistema ya está).
TEST_F(Candado, ElDeUnProcesoVivoDeEsteEquipoNuncaSeToma) {
    {
        QLockFile vivo(Archivo());
        ASSERT_TRUE(vivo.tryLock(0));
        const QByteArray escrito = Leer();
        CandadoArchivo candado(Archivo());
        EXPECT_EQ(candado.Tomar(), CandadoArchivo::Estado::Ocupado);
        EXPECT_EQ(Leer(), escrito);
    }
    Escribir(QByteArray());
    const int descriptor = ::open(QFile::encodeName(Archivo()).constData(), O_RDWR);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(::flock(descriptor, LOCK_EX | LOCK_NB), 0);
    CandadoArchivo candado(Archivo());
    EXPECT_EQ(candado.Tomar(), CandadoArchivo::Estado::Ocupado);
    EXPECT_EQ(Leer(), QByteArray());
    ::close(descriptor);
    EXPECT_EQ(candado.Tomar(), CandadoArchivo::Estado::Tomado);
}

TEST_F(Candado, UnaCarpetaDondeNoSePuedeCrearLoDice) {
    CandadoArchivo candado(carpeta.filePath(QStringLiteral("no-existe/x.lock")));
    EXPECT_EQ(candado.Tomar(), CandadoArchivo::Estado::SinArchivo);
}

}  // namespace
