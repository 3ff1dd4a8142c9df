#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <climits>
#include <csignal>
#include <ctime>
#include <functional>

#include "core/archivoSeguro.h"
#include "core/clienteHttp.h"
#include "core/errores.h"
#include "core/funciones.h"
#include "core/generalIni.h"
#include "core/registros.h"
#include "support/carpetaPrograma.h"
#include "support/limiteArchivo.h"
#include "support/servidorFalso.h"

namespace {

QByteArray Leer(const QString& ruta) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) return "<no existe>";
    return archivo.readAll();
}

class ArchivoSeguroPrueba : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(carpeta.isValid());
        destino = carpeta.filePath(QStringLiteral("General.ini"));
    }
    void Anterior(const QByteArray& contenido) {
        QFile archivo(destino);
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
        ASSERT_EQ(archivo.write(contenido), contenido.size());
    }
    QStringList Entradas() const {
        return QDir(carpeta.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir carpeta;
    QString destino;
};

TEST_F(ArchivoSeguroPrueba, ReemplazaElArchivoYConservaSusPermisos) {
    Anterior("viejo");
    ASSERT_TRUE(
        QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    EscribirArchivoSeguro(destino, "nuevo\r\n");
    EXPECT_EQ(Leer(destino), "nuevo\r\n");
    EXPECT_TRUE(QFile::permissions(destino) & QFile::ExeOwner);
    EXPECT_EQ(Entradas(), QStringList{QStringLiteral("General.ini")});
}

// Un fallo real de escritura (el archivo no puede crecer más de 4 bytes, como un
// disco lleno): el archivo anterior queda entero, no queda ningún temporal y el
// error nombra el archivo.
TEST_F(ArchivoSeguroPrueba, UnFalloDeEscrituraDejaElAnteriorYSeInforma) {
    const QByteArray anterior = "Usuario=ana\r\n";
    Anterior(anterior);
    for (const QByteArray& nuevo : {QByteArray("12345"), QByteArray(200000, 'x')}) {
        SCOPED_TRACE(nuevo.size());
        try {
            LimiteTamanioArchivo limite(4);
            EscribirArchivoSeguro(destino, nuevo);
            ADD_FAILURE() << "la escritura tenía que fallar";
        } catch (const ErrorAplicacion& e) {
            EXPECT_TRUE(e.Mensaje().contains(destino)) << e.Mensaje().toStdString();
        }
        EXPECT_EQ(Leer(destino), anterior);
        EXPECT_EQ(Entradas(), QStringList{QStringLiteral("General.ini")});
    }
}

TEST_F(ArchivoSeguroPrueba, SinConfirmarNoTocaNada) {
    Anterior("viejo");
    {
        ArchivoSeguro archivo(destino);
        archivo.Abrir();
        archivo.Escribir(QByteArray("a medias"));
    }
    EXPECT_EQ(Leer(destino), "viejo");
    EXPECT_EQ(Entradas(), QStringList{QStringLiteral("General.ini")});
}

TEST_F(ArchivoSeguroPrueba, UnaCarpetaQueNoExisteEsUnError) {
    EXPECT_THROW(EscribirArchivoSeguro(carpeta.filePath(QStringLiteral("no/hay.txt")), "x"),
                 ErrorAplicacion);
}

// Los escritores del programa ante un fallo real de escritura (un disco lleno): el
// archivo que ya estaba queda byte a byte, sin temporales al lado, y el fallo se
// informa como lo hace cada uno (una excepción, o nada en los registros, que
// nunca lanzan).
TEST(EscritoresDelPrograma, UnDiscoLlenoNoReemplazaElArchivoAnterior) {
    CarpetaPrograma carpeta;
    carpeta.CrearCarpetaConfig();
    ServidorFalso servidor;
    servidor.Manejar("GET", "/lista.gz", Respuesta::Texto(QByteArray(5000, 'z')));
    ClienteHttp cliente;
    const struct {
        const char* nombre;
        QString archivo;
        std::function<void()> anterior;
        std::function<void()> escribir;
        bool lanza;
    } casos[] = {
        {"General.ini", ArchivoGeneralIni(),
         [] { GuardarLogin(QStringLiteral("ana"), QStringLiteral("vieja")); },
         [] { GuardarLogin(QStringLiteral("beatriz.gomez"), QStringLiteral("clave-nueva")); },
         true},
        {"Errores.log", carpeta.Ruta(QStringLiteral("Errores.log")),
         [] { RegistrarError(QStringLiteral("entrada anterior")); },
         [] { RegistrarError(QStringLiteral("entrada nueva")); }, false},
        {"search.db", carpeta.Ruta(QStringLiteral("search.db")),
         [] { RegistrarBusqueda(1, QStringLiteral("tornillo")); },
         [] { RegistrarBusqueda(2, QStringLiteral("tuerca")); }, false},
        {"descarga", carpeta.Ruta(QStringLiteral("lista.gz")),
         [&] { EscribirArchivoSeguro(carpeta.Ruta(QStringLiteral("lista.gz")), "anterior"); },
         [&] {
             cliente.GetArchivo(servidor.Origen() + QStringLiteral("/lista.gz"),
                                carpeta.Ruta(QStringLiteral("lista.gz")));
         },
         true},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        caso.anterior();
        const QByteArray anterior = Leer(caso.archivo);
        ASSERT_FALSE(anterior.isEmpty());
        const QDir carpetaArchivo = QFileInfo(caso.archivo).dir();
        const QStringList entradas = carpetaArchivo.entryList(QDir::Files | QDir::Hidden);
        bool lanzo = false;
        try {
            LimiteTamanioArchivo limite(static_cast<rlim_t>(anterior.size()));
            caso.escribir();
        } catch (const ErrorAplicacion& e) {
            lanzo = true;
            EXPECT_TRUE(e.Mensaje().contains(caso.archivo)) << e.Mensaje().toStdString();
        }
        EXPECT_EQ(lanzo, caso.lanza);
        EXPECT_EQ(Leer(caso.archivo), anterior);
        EXPECT_EQ(carpetaArchivo.entryList(QDir::Files | QDir::Hidden), entradas);
    }
    QString usuario, clave;
    LeerLogin(usuario, clave);
    EXPECT_EQ(QStringList({usuario, clave}),
              QStringList({QStringLiteral("ana"), QStringLiteral("vieja")}));
}

// --- Enlaces simbólicos ---

void Enlazar(const QString& apunta, const QString& enlace) {
    ASSERT_EQ(symlink(QFile::encodeName(apunta).constData(), QFile::encodeName(enlace).constData()),
              0)
        << enlace.toStdString();
}

// El texto del enlace tal como está guardado (vacío si no es un enlace).
QString TextoDelEnlace(const QString& enlace) {
    char texto[4096];
    const ssize_t largo = readlink(QFile::encodeName(enlace).constData(), texto, sizeof texto);
    return largo < 0 ? QString() : QFile::decodeName(QByteArray(texto, largo));
}

// Los archivos ocultos de la carpeta y sus subcarpetas, con su ruta relativa: los
// temporales que hayan quedado.
QStringList Ocultos(const QString& carpeta) {
    QStringList ocultos;
    QDirIterator it(carpeta, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (it.fileName().startsWith(QLatin1Char('.')))
            ocultos << QDir(carpeta).relativeFilePath(it.filePath());
    }
    ocultos.sort();
    return ocultos;
}

// Se escribe `escrito`; `enlaces` son (enlace, lo que nombra) en el orden en que se
// crean; `final` es el archivo que tiene que recibir el contenido.
TEST(EnlacesSimbolicos, SeEscribeATravesDelEnlaceYElEnlaceQueda) {
    struct Enlace {
        const char* enlace;
        const char* apunta;  // con "@" al comienzo, relativo a la carpeta de la prueba
    };
    const struct {
        const char* nombre;
        std::vector<Enlace> enlaces;
        const char* escrito;
        const char* final;
    } casos[] = {
        {"absoluto", {{"General.ini", "@real/General.ini"}}, "General.ini", "real/General.ini"},
        {"relativo", {{"General.ini", "real/General.ini"}}, "General.ini", "real/General.ini"},
        {"relativo desde una subcarpeta",
         {{"Config/General.ini", "../real/General.ini"}},
         "Config/General.ini",
         "real/General.ini"},
        {"cadena de enlaces",
         {{"otra/dos", "../real/General.ini"}, {"uno", "otra/dos"}, {"General.ini", "@uno"}},
         "General.ini",
         "real/General.ini"},
        {"enlace roto con su carpeta",
         {{"General.ini", "real/nuevo.ini"}},
         "General.ini",
         "real/nuevo.ini"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        QTemporaryDir carpeta;
        ASSERT_TRUE(carpeta.isValid());
        const auto ruta = [&](const char* nombre) {
            return carpeta.filePath(QString::fromUtf8(nombre));
        };
        for (const char* sub : {"real", "Config", "otra"})
            ASSERT_TRUE(QDir(carpeta.path()).mkdir(QString::fromUtf8(sub)));
        {
            QFile real(ruta("real/General.ini"));
            ASSERT_TRUE(real.open(QIODevice::WriteOnly));
            real.write("viejo");
        }
        for (const Enlace& e : caso.enlaces)
            Enlazar(e.apunta[0] == '@' ? ruta(e.apunta + 1) : QString::fromUtf8(e.apunta),
                    ruta(e.enlace));

        EscribirArchivoSeguro(ruta(caso.escrito), "nuevo\r\n");

        EXPECT_EQ(Leer(ruta(caso.final)), "nuevo\r\n");
        for (const Enlace& e : caso.enlaces)
            EXPECT_EQ(TextoDelEnlace(ruta(e.enlace)),
                      e.apunta[0] == '@' ? ruta(e.apunta + 1) : QString::fromUtf8(e.apunta))
                << e.enlace;
        EXPECT_EQ(Ocultos(carpeta.path()), QStringList());
    }
}

// En una carpeta que es toda del programa, un enlace en el lugar del destino se
// reemplaza y lo que señala queda intacto; en cualquier otra carpeta, y en la misma
// después, se sigue escribiendo a través del enlace.
TEST(EnlacesSimbolicos, EnUnaCarpetaPropiaElEnlaceSeReemplazaYNoSeSigue) {
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    QDir(carpeta.path()).mkdir(QStringLiteral("propia"));
    QDir(carpeta.path()).mkdir(QStringLiteral("otra"));
    const QString ajeno = carpeta.filePath(QStringLiteral("tesis.odt"));
    EscribirArchivoSeguro(ajeno, "del usuario");
    const QString propio = carpeta.filePath(QStringLiteral("propia/productos.gz"));
    const QString otro = carpeta.filePath(QStringLiteral("otra/productos.gz"));
    Enlazar(ajeno, propio);
    Enlazar(ajeno, otro);
    {
        const EnlacesReemplazadosEn enlaces(carpeta.filePath(QStringLiteral("propia/")));
        EscribirArchivoSeguro(propio, "de la corrida");
        EXPECT_TRUE(TextoDelEnlace(propio).isEmpty());
        EXPECT_EQ(Leer(propio), "de la corrida");
        EXPECT_EQ(Leer(ajeno), "del usuario");

        EscribirArchivoSeguro(otro, "por el enlace");
        EXPECT_EQ(TextoDelEnlace(otro), ajeno);
        EXPECT_EQ(Leer(ajeno), "por el enlace");
    }
    QFile::remove(propio);
    Enlazar(ajeno, propio);
    EscribirArchivoSeguro(propio, "otra vez por el enlace");
    EXPECT_EQ(TextoDelEnlace(propio), ajeno);
    EXPECT_EQ(Leer(ajeno), "otra vez por el enlace");
}

TEST(EnlacesSimbolicos, UnEnlaceQueNoLlevaANingunLugarEscribibleEsUnError) {
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    const QString roto = carpeta.filePath(QStringLiteral("roto.ini"));
    const QString sinCarpeta = carpeta.filePath(QStringLiteral("no/hay.ini"));
    Enlazar(sinCarpeta, roto);
    const QString ida = carpeta.filePath(QStringLiteral("ida"));
    const QString vuelta = carpeta.filePath(QStringLiteral("vuelta"));
    Enlazar(vuelta, ida);
    Enlazar(ida, vuelta);
    // El mensaje nombra el archivo pedido y, si es un enlace roto, adónde lleva.
    const struct {
        QString enlace;
        QString nombrado;
    } casos[] = {
        {roto, roto + QStringLiteral(" (enlace a ") + sinCarpeta + QStringLiteral(").")},
        {ida, ida},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.enlace.toStdString());
        try {
            EscribirArchivoSeguro(caso.enlace, "x");
            ADD_FAILURE() << "la escritura tenía que fallar";
        } catch (const ErrorAplicacion& e) {
            EXPECT_TRUE(e.Mensaje().startsWith(QStringLiteral("No se pudo crear el archivo ") +
                                               caso.nombrado))
                << e.Mensaje().toStdString();
        }
        EXPECT_FALSE(TextoDelEnlace(caso.enlace).isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(carpeta.filePath(QStringLiteral("no"))));
    EXPECT_EQ(Ocultos(carpeta.path()), QStringList());
}

// Los archivos del programa enlazados a otra carpeta se escriben allí; General.ini
// y search.db quedan solo para su dueño.
TEST(EnlacesSimbolicos, LosArchivosDelProgramaSeEscribenATravesDeSusEnlaces) {
    CarpetaPrograma carpeta;
    carpeta.CrearCarpetaConfig();
    const QString afuera = carpeta.CrearCarpeta(QStringLiteral("afuera"));
    const struct {
        const char* nombre;
        QString enlace;
        std::function<void()> escribir;
        QByteArray esperado;  // una parte de lo escrito
        mode_t permisos;      // 0: los de un archivo nuevo
    } casos[] = {
        {"General.ini", ArchivoGeneralIni(),
         [] { GuardarLogin(QStringLiteral("ana"), QStringLiteral("clave")); },
         "usuario_logueado=" + Codificar(QStringLiteral("ana")).toLatin1(), 0600},
        {"Errores.log", carpeta.Ruta(QStringLiteral("Errores.log")),
         [] { RegistrarError(QStringLiteral("una entrada")); }, "una entrada", 0},
        {"search.db", carpeta.Ruta(QStringLiteral("search.db")),
         [] { RegistrarBusqueda(1, QStringLiteral("tornillo")); }, "tornillo", 0600},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const QString final = afuera + QString::fromUtf8(caso.nombre);
        Enlazar(final, caso.enlace);
        caso.escribir();
        EXPECT_EQ(TextoDelEnlace(caso.enlace), final);
        EXPECT_TRUE(Leer(final).contains(caso.esperado)) << Leer(final).toStdString();
        if (caso.permisos != 0) {
            struct stat datos {};
            ASSERT_EQ(stat(QFile::encodeName(final).constData(), &datos), 0);
            EXPECT_EQ(datos.st_mode & 0777, caso.permisos);
        }
    }
    QString usuario, clave;
    LeerLogin(usuario, clave);
    EXPECT_EQ(usuario, QStringLiteral("ana"));
    EXPECT_EQ(Ocultos(carpeta.Carpeta()), QStringList());
}

// --- Temporales de escrituras interrumpidas ---

// Un proceso que muere (SIGKILL, como un corte) después de escribir y antes de
// confirmar: deja su temporal, como lo dejaría un corte de luz o un kill -9.
void MorirEscribiendo(const QString& destino, const QByteArray& datos) {
    const pid_t hijo = fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0) {
        try {
            ArchivoSeguro archivo(destino);
            archivo.Abrir();
            archivo.Escribir(datos);
            raise(SIGKILL);
        } catch (...) {
        }
        _exit(1);
    }
    int estado = 0;
    ASSERT_EQ(waitpid(hijo, &estado, 0), hijo);
    ASSERT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL) << estado;
}

QStringList Ordenadas(QStringList nombres) {
    nombres.sort();
    return nombres;
}

void Crear(const QString& ruta, const QByteArray& contenido = "x") {
    QFile archivo(ruta);
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly)) << ruta.toStdString();
    ASSERT_EQ(archivo.write(contenido), contenido.size());
}

// Nombres de archivos del usuario que se parecen a un temporal y no lo son: los que
// la regla de nombre anterior borraba (".<nombre>.<6 letras o cifras>"), copias de
// respaldo, y la marca de los temporales con otra cola o sin su punto inicial.
const QStringList kParecidos = {
    QStringLiteral(".General.ini.Ab12Cd"),
    QStringLiteral(".notas.backup"),
    QStringLiteral(".zshrc.backup"),
    QStringLiteral(".config.xml.bak"),
    QStringLiteral(".General.ini.tarvinex-temporal.Ab12C"),
    QStringLiteral(".General.ini.tarvinex-temporal.Ab-12C"),
    QStringLiteral(".General.ini.tarvinex-temporal.Ab12Cde"),
    QStringLiteral("General.ini.tarvinex-temporal.Ab12Cd"),
    QStringLiteral(".General.ini.tarvinex-temporal.Ab12Cd.bak"),
};

// La primera escritura del proceso en una carpeta borra allí los temporales
// abandonados, de cualquier destino; el de una escritura en curso en otro proceso y
// los archivos del usuario que se les parecen quedan.
TEST_F(ArchivoSeguroPrueba, LaPrimeraEscrituraEnLaCarpetaBorraLosTemporalesAbandonados) {
    Anterior("viejo");
    int listoParaSeguir[2];  // el escritor avisa que escribe
    int puedeTerminar[2];    // y espera a que se le diga que termine
    ASSERT_EQ(pipe(listoParaSeguir), 0);
    ASSERT_EQ(pipe(puedeTerminar), 0);
    const pid_t escritor = fork();
    ASSERT_GE(escritor, 0);
    if (escritor == 0) {
        // Otro proceso que sigue escribiendo hasta que se le avise.
        try {
            ArchivoSeguro vivo(carpeta.filePath(QStringLiteral("vivo.txt")));
            vivo.Abrir();
            vivo.Escribir(QByteArray("a medias"));
            char listo = 'l';
            if (write(listoParaSeguir[1], &listo, 1) != 1 || read(puedeTerminar[0], &listo, 1) != 1)
                _exit(1);
            vivo.Confirmar();
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    char listo = 0;
    ASSERT_EQ(read(listoParaSeguir[0], &listo, 1), 1);
    const QStringList conElVivo = Entradas();
    ASSERT_EQ(conElVivo.size(), 2);
    const QString temporalVivo = conElVivo.filter(QStringLiteral(".vivo.txt.")).value(0);
    ASSERT_FALSE(temporalVivo.isEmpty()) << conElVivo.join(u' ').toStdString();
    MorirEscribiendo(destino, QByteArray(5000, 'c'));
    Crear(carpeta.filePath(QStringLiteral(".search.db.tarvinex-temporal.Q1w2E3")));
    for (const QString& nombre : kParecidos) Crear(carpeta.filePath(nombre));
    ASSERT_EQ(Entradas().size(), conElVivo.size() + 2 + kParecidos.size());

    EscribirArchivoSeguro(destino, "nuevo");

    EXPECT_EQ(Leer(destino), "nuevo");
    QStringList esperadas = kParecidos + QStringList{QStringLiteral("General.ini"), temporalVivo};
    esperadas.sort();
    EXPECT_EQ(Ordenadas(Entradas()), esperadas);
    // La escritura que seguía en curso termina bien.
    ASSERT_EQ(write(puedeTerminar[1], &listo, 1), 1);
    int estado = 0;
    ASSERT_EQ(waitpid(escritor, &estado, 0), escritor);
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << estado;
    for (const int extremo :
         {listoParaSeguir[0], listoParaSeguir[1], puedeTerminar[0], puedeTerminar[1]})
        close(extremo);
    EXPECT_EQ(Leer(carpeta.filePath(QStringLiteral("vivo.txt"))), "a medias");
    esperadas.removeAll(temporalVivo);
    esperadas.append(QStringLiteral("vivo.txt"));
    esperadas.sort();
    EXPECT_EQ(Ordenadas(Entradas()), esperadas);
}

// Las escrituras que siguen no vuelven a recorrer la carpeta: miles de escrituras
// en una carpeta no la listan miles de veces. El temporal que quedó después se
// borra en el próximo arranque.
TEST_F(ArchivoSeguroPrueba, LasEscriturasSiguientesNoVuelvenARecorrerLaCarpeta) {
    EscribirArchivoSeguro(destino, "uno");
    MorirEscribiendo(destino, "a medias");
    ASSERT_EQ(Entradas().size(), 2);
    EscribirArchivoSeguro(destino, "dos");
    EXPECT_EQ(Entradas().size(), 2);
    BorrarTemporalesAbandonados(carpeta.path());
    EXPECT_EQ(Entradas(), QStringList{QStringLiteral("General.ini")});
    EXPECT_EQ(Leer(destino), "dos");
}

// Exportar "informe.xls" junto a la copia ".informe.xls.backup" del usuario: la
// copia queda, con su contenido.
TEST_F(ArchivoSeguroPrueba, UnaEscrituraNoBorraLaCopiaDelUsuarioJuntoAlDestino) {
    const QString informe = carpeta.filePath(QStringLiteral("informe.xls"));
    const QString copia = carpeta.filePath(QStringLiteral(".informe.xls.backup"));
    Crear(copia, "la copia del usuario");
    EscribirArchivoSeguro(informe, "planilla");
    EXPECT_EQ(Leer(informe), "planilla");
    EXPECT_EQ(Leer(copia), "la copia del usuario");
}

// Un destino con el nombre más largo que se admite: su temporal, con la marca, no
// puede pasar de ese largo.
TEST_F(ArchivoSeguroPrueba, UnNombreDelLargoMaximoSeEscribe) {
    const QString largo = carpeta.filePath(QString(NAME_MAX, QLatin1Char('n')));
    EscribirArchivoSeguro(largo, "contenido");
    EXPECT_EQ(Leer(largo), "contenido");
    EXPECT_EQ(Entradas(), QStringList{QString(NAME_MAX, QLatin1Char('n'))});
}

// El temporal de un nombre largo lleva el principio del nombre sin partir ninguna
// letra, cualquiera sea su largo en bytes (dos, tres o cuatro) y dónde caiga el corte;
// un nombre que entra tal cual no se corta. El archivo queda escrito con su nombre.
TEST_F(ArchivoSeguroPrueba, ElTemporalDeUnNombreLargoNoParteNingunaLetra) {
    const qsizetype lugar = NAME_MAX - 1 - 25;  // sin el punto, la marca y el azar
    const struct {
        QString nombre;
        qsizetype largoEnTemporal;  // bytes del nombre que lleva el temporal
    } casos[] = {
        {QString(lugar, u'n'), lugar},
        {QString(lugar + 1, u'n'), lugar},
        {QStringLiteral("ñ").repeated(127), lugar - 1},                        // 254 bytes
        {QStringLiteral("n") + QStringLiteral("ñ").repeated(127), lugar},      // 255 bytes
        {QStringLiteral("€").repeated(85), lugar - 1},                         // 255 bytes
        {QStringLiteral("nn") + QStringLiteral("€").repeated(84), lugar - 2},  // 254 bytes
        {QStringLiteral("😀").repeated(63), lugar - 1},                         // 252 bytes
        {QStringLiteral("nn") + QStringLiteral("😀").repeated(62), lugar - 3},  // 250 bytes
    };
    for (const auto& caso : casos) {
        const QByteArray nombre = caso.nombre.toUtf8();
        SCOPED_TRACE(nombre.size());
        ASSERT_LE(nombre.size(), NAME_MAX);
        ArchivoSeguro archivo(carpeta.filePath(caso.nombre));
        archivo.Abrir();
        const QByteArray temporal = QFile::encodeName(QFileInfo(archivo.Temporal()).fileName());
        ASSERT_LE(temporal.size(), NAME_MAX);
        EXPECT_EQ(temporal.mid(1, caso.largoEnTemporal), nombre.left(caso.largoEnTemporal));
        EXPECT_EQ(temporal.mid(1 + caso.largoEnTemporal, 19), ".tarvinex-temporal.");
        EXPECT_EQ(QString::fromUtf8(temporal).toUtf8(), temporal);  // UTF-8 entero
        archivo.Escribir("x");
        archivo.Confirmar();
        EXPECT_EQ(Leer(carpeta.filePath(caso.nombre)), "x");
        QFile::remove(carpeta.filePath(caso.nombre));
    }
}

// Un enlace puede nombrar un archivo cuyo nombre no es UTF-8 (bytes sueltos de
// continuación, de otro sistema). El temporal de esa escritura sigue llevando la marca
// de modo que, si el proceso muere a medias, la limpieza lo reconoce y lo borra.
TEST_F(ArchivoSeguroPrueba, ElTemporalAbandonadoDeUnNombreQueNoEsUtf8SeBorra) {
    const QByteArray ajeno(NAME_MAX, '\x80');
    const QByteArray enlace = QFile::encodeName(carpeta.filePath(QStringLiteral("informe.xls")));
    ASSERT_EQ(::symlink(ajeno.constData(), enlace.constData()), 0);
    // Los nombres tal como están en el disco: uno que no es UTF-8 no pasa bien por QDir.
    const auto todas = [&] {
        std::vector<QByteArray> nombres;
        DIR* lista = ::opendir(QFile::encodeName(carpeta.path()).constData());
        if (!lista) return nombres;
        while (const dirent* entrada = ::readdir(lista)) {
            const QByteArray nombre(entrada->d_name);
            if (nombre != "." && nombre != "..") nombres.push_back(nombre);
        }
        ::closedir(lista);
        return nombres;
    };
    MorirEscribiendo(QFile::decodeName(enlace), "a medias");
    ASSERT_EQ(todas().size(), 2u);

    BorrarTemporalesAbandonados(carpeta.path());

    EXPECT_EQ(todas(), std::vector<QByteArray>{"informe.xls"});
}

QStringList SoloOcultos(const QStringList& nombres) {
    QStringList ocultos;
    for (const QString& nombre : nombres)
        if (nombre.startsWith(QLatin1Char('.'))) ocultos.append(nombre);
    return ocultos;
}

// Al arrancar se borran los temporales abandonados de la carpeta pedida, y nada
// más: ni los archivos del usuario que se les parecen, ni lo que hay en sus
// subcarpetas, ni nada a través de un enlace (un enlace con la marca, una carpeta
// enlazada), ni una carpeta con la marca, ni el temporal de una escritura en curso.
TEST(TemporalesAbandonados, SeBorranSoloLosMarcadosDeLaCarpeta) {
    CarpetaPrograma carpeta;
    ArchivoSeguro vivo(carpeta.Ruta(QStringLiteral("search.db")));
    vivo.Abrir();
    MorirEscribiendo(carpeta.Ruta(QStringLiteral("Errores.log")), "a medias");
    Crear(carpeta.Ruta(QStringLiteral(".datos.db.tarvinex-temporal.Q1w2E3")));
    for (const QString& nombre : kParecidos) Crear(carpeta.Ruta(nombre));
    carpeta.CrearCarpeta(QStringLiteral("docs"));
    Crear(carpeta.Ruta(QStringLiteral("docs/.pedido.abc123")), "del usuario");
    QTemporaryDir afuera;
    ASSERT_TRUE(afuera.isValid());
    Crear(afuera.filePath(QStringLiteral(".tesis.odt.tarvinex-temporal.Ab12Cd")), "ajeno");
    Crear(afuera.filePath(QStringLiteral("tesis.odt")), "ajeno");
    Enlazar(afuera.path(), carpeta.Ruta(QStringLiteral("enlazada")));
    Crear(carpeta.Ruta(QStringLiteral("guardado.txt")), "guardado");
    Enlazar(carpeta.Ruta(QStringLiteral("guardado.txt")),
            carpeta.Ruta(QStringLiteral(".guardado.txt.tarvinex-temporal.Zz9Yy8")));
    ASSERT_TRUE(QDir(carpeta.Carpeta()).mkdir(QStringLiteral(".carpeta.tarvinex-temporal.Ab12Cd")));
    QStringList quedan =
        SoloOcultos(kParecidos) + QStringList{
                                      QStringLiteral(".carpeta.tarvinex-temporal.Ab12Cd"),
                                      QStringLiteral(".guardado.txt.tarvinex-temporal.Zz9Yy8"),
                                      QStringLiteral("docs/.pedido.abc123"),
                                      QFileInfo(vivo.Temporal()).fileName(),
                                  };
    quedan.sort();
    ASSERT_EQ(Ocultos(carpeta.Carpeta()).size(), quedan.size() + 2)
        << Ocultos(carpeta.Carpeta()).join(u' ').toStdString();

    BorrarTemporalesAbandonados(carpeta.Carpeta());
    // Tampoco cuando lo que se pide limpiar es el enlace mismo.
    BorrarTemporalesAbandonados(carpeta.Ruta(QStringLiteral("enlazada/")));

    EXPECT_EQ(Ocultos(carpeta.Carpeta()), quedan);
    EXPECT_EQ(Leer(carpeta.Ruta(QStringLiteral("guardado.txt"))), "guardado");
    EXPECT_EQ(
        Ordenadas(QDir(afuera.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)),
        (QStringList{QStringLiteral(".tesis.odt.tarvinex-temporal.Ab12Cd"),
                     QStringLiteral("tesis.odt")}));
    for (const QString& nombre : kParecidos)
        EXPECT_EQ(Leer(carpeta.Ruta(nombre)), "x") << nombre.toStdString();
}

// --- Sin servicio de bloqueos ---

// Mientras vive, flock responde `error` como un sistema de archivos de red sin
// servicio de bloqueos; el resto del tiempo es el flock del sistema.
int& ErrorFlock() {
    static int error = 0;
    return error;
}

class FlockSinServicio {
  public:
    explicit FlockSinServicio(int error) { ErrorFlock() = error; }
    ~FlockSinServicio() { ErrorFlock() = 0; }
    FlockSinServicio(const FlockSinServicio&) = delete;
    FlockSinServicio& operator=(const FlockSinServicio&) = delete;
};

void Envejecer(const QString& ruta, int segundos) {
    const timespec hace{time(nullptr) - segundos, 0};
    const timespec tiempos[2] = {hace, hace};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(ruta).constData(), tiempos, 0), 0);
}

// Sin bloqueos la escritura se hace igual, y un temporal se da por abandonado solo
// cuando hace más de un día que nadie lo toca: el reciente puede ser de una
// escritura en curso y queda.
TEST(SinBloqueos, LaEscrituraSeHaceYSoloSeBorraElTemporalViejo) {
    for (const int error : {ENOLCK, EOPNOTSUPP, ENOSYS}) {
        SCOPED_TRACE(error);
        QTemporaryDir carpeta;
        ASSERT_TRUE(carpeta.isValid());
        const auto ruta = [&](const char* nombre) {
            return carpeta.filePath(QString::fromUtf8(nombre));
        };
        Crear(ruta(".datos.db.tarvinex-temporal.Ab12Cd"), "de ayer");
        Envejecer(ruta(".datos.db.tarvinex-temporal.Ab12Cd"), 25 * 60 * 60);
        Crear(ruta(".datos.db.tarvinex-temporal.Zz9Yy8"), "de hace un rato");
        Envejecer(ruta(".datos.db.tarvinex-temporal.Zz9Yy8"), 23 * 60 * 60);
        Crear(ruta(".notas.backup"), "del usuario");
        Envejecer(ruta(".notas.backup"), 30 * 24 * 60 * 60);
        FlockSinServicio sinServicio(error);

        EscribirArchivoSeguro(ruta("General.ini"), "usuario=ana\r\n");

        EXPECT_EQ(Leer(ruta("General.ini")), "usuario=ana\r\n");
        EXPECT_EQ(Ocultos(carpeta.path()),
                  (QStringList{QStringLiteral(".datos.db.tarvinex-temporal.Zz9Yy8"),
                               QStringLiteral(".notas.backup")}));
    }
}

// Otro error de flock no es falta de servicio: la escritura falla y no deja nada.
TEST(SinBloqueos, OtroErrorDelBloqueoHaceFallarLaEscritura) {
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    const QString destino = carpeta.filePath(QStringLiteral("General.ini"));
    FlockSinServicio fallo(EIO);
    EXPECT_THROW(EscribirArchivoSeguro(destino, "x"), ErrorAplicacion);
    EXPECT_EQ(
        QDir(carpeta.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList());
}

// --- Lecturas que alimentan una escritura ---

TEST(LeerArchivoEntero, DevuelveTodoOLanza) {
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    const QByteArray binario("a\0b\r\n\xFF", 6);
    Crear(carpeta.filePath(QStringLiteral("binario")), binario);
    Crear(carpeta.filePath(QStringLiteral("vacio")), QByteArray());
    EXPECT_EQ(LeerArchivoEntero(carpeta.filePath(QStringLiteral("binario"))), binario);
    EXPECT_EQ(LeerArchivoEntero(carpeta.filePath(QStringLiteral("vacio"))), QByteArray());
    // Fallos que valen también para root: una carpeta, un archivo que no está y uno
    // que se abre pero cuya lectura falla (la memoria del propio proceso en la
    // dirección 0 responde EIO).
    QStringList fallidos = {carpeta.path(), carpeta.filePath(QStringLiteral("no_esta"))};
    if (QFileInfo::exists(QStringLiteral("/proc/self/mem")))
        fallidos << QStringLiteral("/proc/self/mem");
    for (const QString& ruta : fallidos) {
        SCOPED_TRACE(ruta.toStdString());
        try {
            LeerArchivoEntero(ruta);
            ADD_FAILURE() << "la lectura tenía que fallar";
        } catch (const ErrorAplicacion& e) {
            EXPECT_TRUE(
                e.Mensaje().startsWith(QStringLiteral("No se pudo leer el archivo ") + ruta))
                << e.Mensaje().toStdString();
        }
    }
}

// Una lectura que falla a mitad de camino no deja escribir: el archivo que se
// reescribe a partir de ella queda como estaba.
TEST(LeerArchivoEntero, UnIniQueNoSePuedeLeerNoSeReescribe) {
    if (!QFileInfo::exists(QStringLiteral("/proc/self/mem"))) GTEST_SKIP() << "sin /proc";
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    const QString ini = carpeta.filePath(QStringLiteral("a.ini"));
    Enlazar(QStringLiteral("/proc/self/mem"), ini);
    EXPECT_THROW(
        EscribirIni(ini, QStringLiteral("general"), QStringLiteral("k"), QStringLiteral("v")),
        ErrorAplicacion);
    EXPECT_EQ(TextoDelEnlace(ini), QStringLiteral("/proc/self/mem"));
    EXPECT_EQ(Ocultos(carpeta.path()), QStringList());
}

// --- Permisos ---

class MascaraUsual {
  public:
    MascaraUsual() : anterior_(umask(022)) {}
    ~MascaraUsual() { umask(anterior_); }
    MascaraUsual(const MascaraUsual&) = delete;
    MascaraUsual& operator=(const MascaraUsual&) = delete;

  private:
    mode_t anterior_;
};

mode_t Permisos(const QString& ruta) {
    struct stat datos {};
    if (stat(QFile::encodeName(ruta).constData(), &datos) != 0) return 07777;
    return datos.st_mode & 07777;
}

// General.ini y search.db guardan el usuario, la clave y las búsquedas: nacen para
// su dueño solo, y uno que venía legible por otros pasa a serlo solo para él. Los
// demás archivos siguen la máscara o los permisos que tenían.
TEST(PermisosArchivos, GeneralIniYSearchDbSoloParaSuDuenio) {
    MascaraUsual mascara;
    CarpetaPrograma carpeta;
    carpeta.CrearCarpetaConfig();
    GuardarLogin(QStringLiteral("ana"), QStringLiteral("clave"));
    RegistrarBusqueda(1, QStringLiteral("tornillo"));
    RegistrarError(QStringLiteral("una entrada"));
    EXPECT_EQ(Permisos(ArchivoGeneralIni()), 0600u);
    EXPECT_EQ(Permisos(carpeta.Ruta(QStringLiteral("search.db"))), 0600u);
    EXPECT_EQ(Permisos(carpeta.Ruta(QStringLiteral("Errores.log"))), 0644u);

    // Archivos de antes, legibles por todos.
    const QByteArray anterior = "[General]\r\notra=1\r\n";
    for (const QString& ruta : {ArchivoGeneralIni(), carpeta.Ruta(QStringLiteral("search.db"))}) {
        QFile::remove(ruta);
        Crear(ruta, anterior);
        ASSERT_EQ(chmod(QFile::encodeName(ruta).constData(), 0644), 0);
    }
    GuardarLogin(QStringLiteral("beatriz"), QStringLiteral("otra"));
    RegistrarBusqueda(2, QStringLiteral("tuerca"));
    EXPECT_EQ(Permisos(ArchivoGeneralIni()), 0600u);
    EXPECT_EQ(Permisos(carpeta.Ruta(QStringLiteral("search.db"))), 0600u);
    EXPECT_TRUE(Leer(ArchivoGeneralIni()).startsWith(anterior));
    EXPECT_TRUE(Leer(carpeta.Ruta(QStringLiteral("search.db"))).startsWith(anterior));
    // Otro .ini de la carpeta no cambia de permisos.
    const QString otroIni = carpeta.Ruta(QStringLiteral("Config/grilla.ini"));
    Crear(otroIni, anterior);
    ASSERT_EQ(chmod(QFile::encodeName(otroIni).constData(), 0644), 0);
    EscribirIni(otroIni, QStringLiteral("General"), QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_EQ(Permisos(otroIni), 0644u);
    // General.ini es el mismo archivo por cualquier ruta que lleve a él.
    for (const QString& otraRuta : {carpeta.Ruta(QStringLiteral("Config/./General.ini")),
                                    carpeta.Ruta(QStringLiteral("Config/../Config/General.ini")),
                                    carpeta.Ruta(QStringLiteral("enlaceGeneral.ini"))}) {
        SCOPED_TRACE(otraRuta.toStdString());
        QFile::link(ArchivoGeneralIni(), carpeta.Ruta(QStringLiteral("enlaceGeneral.ini")));
        ASSERT_EQ(chmod(QFile::encodeName(ArchivoGeneralIni()).constData(), 0644), 0);
        EscribirIni(otraRuta, QStringLiteral("General"), QStringLiteral("k"), QStringLiteral("v"));
        EXPECT_EQ(Permisos(ArchivoGeneralIni()), 0600u);
    }
}

// General.ini por una carpeta enlazada, o por un enlace antes de que exista, también
// queda para su dueño solo; un ini de nombre parecido (otra caja, otra carpeta) sigue
// con los permisos que tenía.
TEST(PermisosArchivos, GeneralIniSeReconocePorLoQueEsNoPorSuNombre) {
    MascaraUsual mascara;
    CarpetaPrograma carpeta;
    carpeta.CrearCarpetaConfig();
    QTemporaryDir otra;
    ASSERT_TRUE(otra.isValid());
    ASSERT_TRUE(
        QFile::link(carpeta.Ruta(QStringLiteral("Config")), carpeta.Ruta(QStringLiteral("cfg"))));
    ASSERT_TRUE(QFile::link(ArchivoGeneralIni(), carpeta.Ruta(QStringLiteral("antes.ini"))));
    const struct {
        QString ruta;
        bool esGeneral;
    } casos[] = {
        {carpeta.Ruta(QStringLiteral("antes.ini")), true},  // todavía no existe
        {carpeta.Ruta(QStringLiteral("cfg/General.ini")), true},
        {carpeta.Ruta(QStringLiteral("Config/general.ini")), false},
        {carpeta.Ruta(QStringLiteral("Config/General.ini.bak")), false},
        {otra.filePath(QStringLiteral("General.ini")), false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.ruta.toStdString());
        const QString efectivo = caso.esGeneral ? ArchivoGeneralIni() : caso.ruta;
        if (!caso.esGeneral) Crear(efectivo, "[General]\r\n");
        if (QFileInfo::exists(efectivo)) {
            ASSERT_EQ(chmod(QFile::encodeName(efectivo).constData(), 0644), 0);
        }
        EscribirIni(caso.ruta, QStringLiteral("General"), QStringLiteral("k"), QStringLiteral("v"));
        EXPECT_EQ(Permisos(efectivo), caso.esGeneral ? 0600u : 0644u);
        EXPECT_TRUE(Leer(efectivo).contains("k=v"));
    }
}

}  // namespace

// El flock que ve el programa en estas pruebas: el del sistema, salvo mientras vive
// un FlockSinServicio.
extern "C" int flock(int descriptor, int operacion) noexcept {
    if (const int error = ErrorFlock()) {
        errno = error;
        return -1;
    }
    return static_cast<int>(syscall(SYS_flock, descriptor, operacion));
}
