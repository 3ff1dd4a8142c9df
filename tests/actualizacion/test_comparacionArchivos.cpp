#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "core/errores.h"
#include "logica/actualizacion/comparacionArchivos.h"
#include "logica/actualizacion/rutasLocales.h"
#include "support/limiteArchivo.h"

namespace {

QByteArray Md5(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

struct CasoEstado {
    const char* nombre;
    QByteArray md5;  // vacío: solo mirar si está
    EstadoLocal esperado;
};

// Lo que hay en la carpeta decide el estado; una tubería con nombre no deja
// esperando a nadie y una carpeta no es un archivo.
TEST(EstadoDeArchivo, SegunLoQueHayEnLaCarpeta) {
    QTemporaryDir temporal;
    const QByteArray contenido = "contenido\r\n";
    QFile archivo(temporal.filePath(QStringLiteral("archivo.txt")));
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    ASSERT_EQ(archivo.write(contenido), contenido.size());
    archivo.close();
    ASSERT_TRUE(QDir(temporal.path()).mkdir(QStringLiteral("carpeta")));
    ASSERT_EQ(
        mkfifo(QFile::encodeName(temporal.filePath(QStringLiteral("tuberia"))).constData(), 0600),
        0);
    const int carpeta =
        open(QFile::encodeName(temporal.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(carpeta, 0);

    const std::vector<CasoEstado> casos{
        {"archivo.txt", Md5(contenido), EstadoLocal::Igual},
        {"archivo.txt", Md5("otro"), EstadoLocal::Distinto},
        {"archivo.txt", {}, EstadoLocal::Presente},
        {"ARCHIVO.TXT", Md5(contenido), EstadoLocal::Falta},
        {"falta.txt", Md5(contenido), EstadoLocal::Falta},
        {"carpeta", Md5(contenido), EstadoLocal::Otro},
        {"tuberia", Md5(""), EstadoLocal::Otro},
        {"tuberia", {}, EstadoLocal::Otro},
    };
    for (const CasoEstado& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        EXPECT_EQ(EstadoDeArchivo(carpeta, QString::fromLatin1(caso.nombre), caso.md5),
                  caso.esperado);
    }
    // Una carpeta que no se pudo abrir no tiene nada.
    EXPECT_EQ(EstadoDeArchivo(-1, QStringLiteral("archivo.txt"), Md5(contenido)),
              EstadoLocal::Falta);
    close(carpeta);
}

void EscribirArchivo(const QString& ruta, const QByteArray& contenido) {
    QFile archivo(ruta);
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly)) << ruta.toStdString();
    ASSERT_EQ(archivo.write(contenido), contenido.size());
}

QString Hex(const QByteArray& md5) { return QString::fromLatin1(md5.toHex()); }

// El número de descriptor más bajo libre: con ese límite, no se puede abrir nada más.
rlim_t DescriptoresAbiertos() {
    const int libre = dup(0);
    close(libre);
    return static_cast<rlim_t>(libre);
}

// La búsqueda sin mayúsculas tampoco toma por vacía una carpeta que no pudo listar
// por falta de descriptores: falla, y la carpeta se lista cuando los hay.
TEST(NombresDeCarpetas, SinDescriptoresLibresNoSeDaLaCarpetaPorVacia) {
    QTemporaryDir temporal;
    ASSERT_TRUE(temporal.isValid());
    const QString carpeta = temporal.path() + QLatin1Char('/');
    EscribirArchivo(carpeta + QStringLiteral("Esta.TXT"), "hola");
    NombresDeCarpetas nombres;
    {
        LimiteDescriptores limite(DescriptoresAbiertos());
        EXPECT_THROW(nombres.BuscarSinEsperar(carpeta, QStringLiteral("esta.txt")),
                     ErrorAplicacion);
    }
    EXPECT_EQ(nombres.BuscarSinEsperar(carpeta, QStringLiteral("esta.txt")),
              std::optional<QString>(QStringLiteral("Esta.TXT")));
}

// Cada archivo en su propia carpeta, con pocos descriptores para todo el proceso: cada
// uno sale con lo que de verdad tiene la carpeta, y el que falta sigue faltando.
TEST(ComparacionArchivos, MilesDeCarpetasConPocosDescriptoresDanElEstadoVerdadero) {
    constexpr int kCantidad = 6000;
    QTemporaryDir temporal;
    ASSERT_TRUE(temporal.isValid());
    const QString programa = temporal.path() + QLatin1Char('/');
    const auto esperado = [](int i) {
        switch (i % 3) {
            case 0:
                return EstadoLocal::Igual;
            case 1:
                return EstadoLocal::Distinto;
            default:
                return EstadoLocal::Falta;
        }
    };
    for (int i = 0; i < kCantidad; ++i) {
        const QString carpeta = QStringLiteral("c%1").arg(i);
        ASSERT_TRUE(QDir(programa).mkdir(carpeta));
        if (esperado(i) != EstadoLocal::Falta)
            EscribirArchivo(programa + carpeta + QStringLiteral("/a.txt"), QByteArray::number(i));
    }
    std::vector<ArchivoComparado> resultados;
    {
        LimiteDescriptores limite(256);
        ComparacionArchivos comparacion(programa);
        for (int i = 0; i < kCantidad; ++i) {
            const QByteArray listado =
                esperado(i) == EstadoLocal::Distinto ? QByteArray("otro") : QByteArray::number(i);
            comparacion.Agregar({QStringLiteral("http://127.0.0.1/f/a.txt"),
                                 QStringLiteral("c%1").arg(i), QStringLiteral("1"),
                                 Hex(Md5(listado))});
        }
        comparacion.Esperar([] {});
        ASSERT_EQ(comparacion.Cantidad(), kCantidad);
        for (int i = 0; i < kCantidad; ++i) resultados.push_back(comparacion.Resultado(i));
    }
    for (int i = 0; i < kCantidad; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(resultados[static_cast<size_t>(i)].estado, esperado(i));
        EXPECT_EQ(resultados[static_cast<size_t>(i)].ruta,
                  programa + QStringLiteral("c%1/a.txt").arg(i));
        if (HasFailure()) break;
    }
}

// Sin ningún descriptor libre nada se puede mirar: ni el archivo que está ni el que
// falta se dan por faltantes ni por ilegibles; falla con esa causa.
TEST(EstadoDeArchivo, SinDescriptoresLibresNoSeDaPorFaltanteNiIlegible) {
    QTemporaryDir temporal;
    ASSERT_TRUE(temporal.isValid());
    EscribirArchivo(temporal.filePath(QStringLiteral("esta.txt")), "hola");
    const int carpeta =
        open(QFile::encodeName(temporal.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(carpeta, 0);
    for (const char* nombre : {"esta.txt", "falta.txt"}) {
        SCOPED_TRACE(nombre);
        QString mensaje;
        {
            LimiteDescriptores limite(DescriptoresAbiertos());
            try {
                const EstadoLocal estado =
                    EstadoDeArchivo(carpeta, QString::fromLatin1(nombre), Md5("hola"));
                ADD_FAILURE() << "dio el estado " << static_cast<int>(estado);
            } catch (const ErrorAplicacion& error) {
                mensaje = error.Mensaje();
            }
        }
        EXPECT_TRUE(mensaje.contains(QStringLiteral("demasiados archivos abiertos")))
            << mensaje.toStdString();
    }
    // Con descriptores, el mismo par da lo que de verdad hay.
    EXPECT_EQ(EstadoDeArchivo(carpeta, QStringLiteral("esta.txt"), Md5("hola")),
              EstadoLocal::Igual);
    EXPECT_EQ(EstadoDeArchivo(carpeta, QStringLiteral("falta.txt"), Md5("hola")),
              EstadoLocal::Falta);
    close(carpeta);
}

}  // namespace
