/*
 * Tests for ComprimirGzip, ExtraerGzip, EsComprimido and NombreGuardadoGzip on real files in a
 * temporary directory. A fixture writes and reads those files and also reads and writes gzip
 * through zlib's gzFile interface, so zlib checks the output of the code under test and the code
 * under test checks zlib's output. The cases cover round trips, members written back to back,
 * bytes left after the last member (counted by the return value of ExtraerGzip), zlib-wrapped
 * input, damaged input, permissions, write failures under a size limit and the stored name in the
 * header. Most failure cases check that the destination still holds "anterior" and that the
 * directory shows no leftover file.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "core/errores.h"
#include "core/gzip.h"
#include "support/limiteArchivo.h"

namespace {

// Bytes de todo el rango, con tramos que se repiten y tramos que no.
QByteArray Binario(qsizetype largo) {
    // The content is fixed, so repeated calls with the same length return equal arrays, and the
    // tests rely on that to rebuild the expected content.
    QByteArray bytes(largo, '\0');
    uint32_t estado = 12345;
    for (qsizetype i = 0; i < largo; ++i) {
        // Linear congruential step; it runs for every index, including the patterned blocks.
        estado = estado * 1103515245u + 12345u;
        // Blocks of 4096 bytes alternate between a short repeating pattern and pseudo-random
        // bytes: i = 100 is in block 0 and gets 100 % 97 = 3, while i = 5000 is in block 1 and
        // gets the top byte of the state.
        bytes[i] = (i / 4096) % 2 ? static_cast<char>(estado >> 24) : static_cast<char>(i % 97);
    }
    return bytes;
}

// Each test gets a fresh QTemporaryDir, and every path the tests use goes through Ruta into that
// directory.
class GzipTest : public ::testing::Test {
  protected:
    QString Ruta(const char* nombre) const { return carpeta.filePath(QString::fromLatin1(nombre)); }

    void Escribir(const char* nombre, const QByteArray& bytes) const {
        QFile archivo(Ruta(nombre));
        // An ASSERT here returns only from this helper, though it still marks the test as failed.
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
        // For an empty array the write returns 0 and matches size 0, so an empty file is created.
        ASSERT_EQ(archivo.write(bytes), bytes.size());
    }

    QByteArray Leer(const char* nombre) const {
        QFile archivo(Ruta(nombre));
        // EXPECT instead of ASSERT because the function returns a value; on failure readAll yields
        // an empty array.
        EXPECT_TRUE(archivo.open(QIODevice::ReadOnly)) << nombre;
        return archivo.readAll();
    }

    QStringList Archivos() const {
        // Hidden files are included so a leftover temporary with a leading dot would still show
        // up; the expected lists below are in name order.
        return QDir(carpeta.path()).entryList(QDir::Files | QDir::Hidden);
    }

    // Lee un gzip con la interfaz gzFile de zlib, ajena al código probado.
    QByteArray LeerConZlib(const char* nombre) const {
        gzFile gz = gzopen(Ruta(nombre).toLocal8Bit().constData(), "rb");
        EXPECT_NE(gz, nullptr);
        QByteArray bytes;
        char bloque[8192];
        int leidos = 0;
        while ((leidos = gzread(gz, bloque, sizeof bloque)) > 0) bytes.append(bloque, leidos);
        // gzread ends with 0 at a clean end and with a negative value on a stream error, so this
        // catches corrupt output.
        EXPECT_EQ(leidos, 0);
        gzclose(gz);
        return bytes;
    }

    void EscribirConZlib(const char* nombre, const QByteArray& bytes) const {
        gzFile gz = gzopen(Ruta(nombre).toLocal8Bit().constData(), "wb");
        ASSERT_NE(gz, nullptr);
        if (!bytes.isEmpty()) {
            ASSERT_EQ(gzwrite(gz, bytes.constData(), bytes.size()), bytes.size());
        }
        // gzclose writes the trailer, so Z_OK confirms a complete member, including for empty
        // input.
        ASSERT_EQ(gzclose(gz), Z_OK);
    }

    QTemporaryDir carpeta;
};

TEST_F(GzipTest, IdaYVueltaConservaCadaByte) {
    // The empty input checks that a member with no data still round-trips.
    for (const QByteArray& contenido : {QByteArray(), Binario(300000)}) {
        SCOPED_TRACE(contenido.size());
        Escribir("datos", contenido);
        ComprimirGzip(Ruta("datos"), Ruta("datos.gz"));
        // The gzip magic bytes followed by the deflate method.
        EXPECT_TRUE(Leer("datos.gz").startsWith("\x1F\x8B\x08"));
        EXPECT_EQ(LeerConZlib("datos.gz"), contenido);

        ExtraerGzip(Ruta("datos.gz"), Ruta("extraido"));
        EXPECT_EQ(Leer("extraido"), contenido);

        // Reverses the direction, and the destination from the previous step already exists, so
        // extraction must replace it.
        EscribirConZlib("ajeno.gz", contenido);
        ExtraerGzip(Ruta("ajeno.gz"), Ruta("extraido"));
        EXPECT_EQ(Leer("extraido"), contenido);
    }
}

// El comprimido de un archivo que solo su dueño lee queda solo para su dueño; el de uno
// que otros leen queda como cualquier archivo nuevo.
TEST_F(GzipTest, ElComprimidoDeUnArchivoPrivadoEsPrivado) {
    Escribir("nuevo", "x");
    // The mode any newly created file gets in this environment, which is the expected mode for a
    // readable source.
    const QFileDevice::Permissions deUnoNuevo = QFile::permissions(Ruta("nuevo"));
    const QFileDevice::Permissions soloElDuenio = QFile::ReadOwner | QFile::WriteOwner;
    const struct {
        const char* nombre;
        QFileDevice::Permissions origen;
        QFileDevice::Permissions comprimido;
    } casos[] = {
        {"privado", soloElDuenio, soloElDuenio},
        {"comun", soloElDuenio | QFile::ReadGroup | QFile::ReadOther, deUnoNuevo},
    };
    // Qt's User flags describe access for the user running the test, not the file mode alone, so
    // they are dropped before comparing.
    const auto sinUsuario = [](QFileDevice::Permissions permisos) {
        return permisos & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Escribir(caso.nombre, "usuario,busqueda");
        ASSERT_TRUE(QFile::setPermissions(Ruta(caso.nombre), caso.origen));
        const QString destino = Ruta(caso.nombre) + QStringLiteral(".gz");
        ComprimirGzip(Ruta(caso.nombre), destino);
        EXPECT_EQ(sinUsuario(QFile::permissions(destino)), sinUsuario(caso.comprimido));
    }
}

TEST_F(GzipTest, MiembrosSeguidosSeExtraenUnoTrasOtro) {
    Escribir("a", "primero|");
    Escribir("b", Binario(70000));
    ComprimirGzip(Ruta("a"), Ruta("a.gz"));
    ComprimirGzip(Ruta("b"), Ruta("b.gz"));
    // Two complete members concatenated; extraction must output both contents in order.
    Escribir("ab.gz", Leer("a.gz") + Leer("b.gz"));

    ExtraerGzip(Ruta("ab.gz"), Ruta("ab"));
    EXPECT_EQ(Leer("ab"), "primero|" + Binario(70000));
}

TEST_F(GzipTest, UnGzipDanadoNoTocaElDestino) {
    Escribir("datos", Binario(100000));
    ComprimirGzip(Ruta("datos"), Ruta("bueno.gz"));
    const QByteArray bueno = Leer("bueno.gz");
    // The gzip trailer is a 4-byte CRC-32 followed by a 4-byte length, so 8 from the end hits the
    // first CRC byte and 4 from the end hits the first length byte.
    const auto alterado = [&](qsizetype desdeElFinal, char mascara) {
        QByteArray bytes = bueno;
        bytes[bytes.size() - desdeElFinal] ^= mascara;
        return bytes;
    };
    const struct {
        const char* caso;
        QByteArray bytes;
    } casos[] = {
        {"truncado a la mitad", bueno.left(bueno.size() / 2)},
        {"sin el último byte", bueno.chopped(1)},
        {"CRC alterado", alterado(8, '\xFF')},
        {"largo alterado", alterado(4, '\x01')},
        {"vacío", QByteArray()},
        {"no es gzip", "esto no es un gzip"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        Escribir("danado.gz", caso.bytes);
        Escribir("destino", "anterior");
        EXPECT_THROW(ExtraerGzip(Ruta("danado.gz"), Ruta("destino")), ErrorAplicacion);
        EXPECT_EQ(Leer("destino"), "anterior");
        // The directory must hold exactly the files written by the test, with no temporary left by
        // the failed extraction.
        EXPECT_EQ(Archivos(), (QStringList{QStringLiteral("bueno.gz"), QStringLiteral("danado.gz"),
                                           QStringLiteral("datos"), QStringLiteral("destino")}));
    }
}

// Como `gzip -d`: tras el último miembro completo (CRC y largo comprobados) los
// bytes que no empiezan otro miembro se dejan de lado y se cuentan; un miembro
// cortado o con el CRC alterado sigue siendo un error aunque lo siga algo.
TEST_F(GzipTest, LosBytesQueSiguenAlUltimoMiembroSeDejanDeLado) {
    Escribir("datos", Binario(100000));
    ComprimirGzip(Ruta("datos"), Ruta("bueno.gz"));
    Escribir("otro", "segundo|");
    ComprimirGzip(Ruta("otro"), Ruta("otro.gz"));
    const QByteArray bueno = Leer("bueno.gz");
    QByteArray crcAlterado = bueno;
    crcAlterado[crcAlterado.size() - 8] ^= '\xFF';
    const struct {
        const char* caso;
        QByteArray bytes;
        // Number of ignored trailing bytes ExtraerGzip must return, for example 14 for "<!-- fin
        // -->\r\n" (12 characters plus CR LF).
        qint64 sobrantes;  // -1: se rechaza
        QByteArray extraido;
    } casos[] = {
        {"salto de línea", bueno + "\n", 1, Binario(100000)},
        {"CR LF", bueno + "\r\n", 2, Binario(100000)},
        {"texto", bueno + "<!-- fin -->\r\n", 14, Binario(100000)},
        {"ceros", bueno + QByteArray(5, '\0'), 5, Binario(100000)},
        {"un byte de firma", bueno + "\x1F", 1, Binario(100000)},
        {"dos miembros y salto", bueno + Leer("otro.gz") + "\n", 1, Binario(100000) + "segundo|"},
        {"cortado y salto", bueno.left(bueno.size() / 2) + "\n", -1, {}},
        {"sin el último byte y salto", bueno.chopped(1) + "\n", -1, {}},
        {"CRC alterado y salto", crcAlterado + "\r\n", -1, {}},
        {"otra firma con basura", bueno + "\x1F\x8B basura", -1, {}},
        {"otra firma sola", bueno + "\x1F\x8B", -1, {}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        Escribir("con_cola.gz", caso.bytes);
        Escribir("destino", "anterior");
        // A lone 0x1F counts as leftover, but 1F 8B starts a new member, which must then be
        // complete.
        if (caso.sobrantes < 0) {
            EXPECT_THROW(ExtraerGzip(Ruta("con_cola.gz"), Ruta("destino")), ErrorAplicacion);
            EXPECT_EQ(Leer("destino"), "anterior");
        } else {
            // After a complete member, trailing junk still yields the full content.
            EXPECT_EQ(ExtraerGzip(Ruta("con_cola.gz"), Ruta("destino")), caso.sobrantes);
            EXPECT_EQ(Leer("destino"), caso.extraido);
        }
    }
    // A file with nothing after its last member reports zero leftover bytes.
    EXPECT_EQ(ExtraerGzip(Ruta("bueno.gz"), Ruta("destino")), 0);
    EXPECT_EQ(Archivos(), (QStringList{QStringLiteral("bueno.gz"), QStringLiteral("con_cola.gz"),
                                       QStringLiteral("datos"), QStringLiteral("destino"),
                                       QStringLiteral("otro"), QStringLiteral("otro.gz")}));
}

// Datos con envoltura zlib (lo que escribe gzcompress de PHP) se extraen como un
// gzip: su suma de control se comprueba, uno cortado se rechaza, y lo que sigue al
// fin del flujo se deja de lado y se cuenta, aunque parezca otro miembro.
TEST_F(GzipTest, UnZlibSeExtraeComoUnGzip) {
    const QByteArray contenido = Binario(100000);
    // compressBound gives an upper bound; compress2 then writes the real size back into largo, and
    // the array is shrunk to it.
    uLongf largo = compressBound(uLong(contenido.size()));
    QByteArray zlib(qsizetype(largo), '\0');
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(zlib.data()), &largo,
                        reinterpret_cast<const Bytef*>(contenido.constData()),
                        uLong(contenido.size()), 9),
              Z_OK);
    zlib.resize(qsizetype(largo));
    Escribir("otro", "segundo|");
    ComprimirGzip(Ruta("otro"), Ruta("otro.gz"));
    QByteArray sumaAlterada = zlib;
    // A zlib stream ends with a 4-byte Adler-32 checksum, so this flips one bit of it.
    sumaAlterada[sumaAlterada.size() - 1] ^= '\x01';
    const struct {
        const char* caso;
        QByteArray bytes;
        // Unlike gzip input, a gzip member after a zlib stream is not extracted; all its bytes are
        // counted as leftover.
        qint64 sobrantes;  // -1: se rechaza
    } casos[] = {
        {"entero", zlib, 0},
        {"con salto final", zlib + "\r\n", 2},
        {"seguido de un gzip", zlib + Leer("otro.gz"), Leer("otro.gz").size()},
        {"cortado", zlib.left(zlib.size() / 2), -1},
        {"sin la suma", zlib.chopped(4), -1},
        {"suma alterada", sumaAlterada, -1},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        Escribir("datos.z", caso.bytes);
        Escribir("destino", "anterior");
        if (caso.sobrantes < 0) {
            EXPECT_THROW(ExtraerGzip(Ruta("datos.z"), Ruta("destino")), ErrorAplicacion);
            EXPECT_EQ(Leer("destino"), "anterior");
        } else {
            EXPECT_EQ(ExtraerGzip(Ruta("datos.z"), Ruta("destino")), caso.sobrantes);
            EXPECT_EQ(Leer("destino"), contenido);
        }
    }
}

// Expected results: gzip needs all three bytes with method 8; zlib accepts a first byte 0x78 whose
// two header bytes, read big-endian, are a multiple of 31 (0x789C = 30876 = 31 × 996). 0x7820 is a
// multiple but sets the preset-dictionary bit, 0x5885 is a multiple with another first byte, and
// both are expected false. A BOM in front shows that only the first bytes are checked.
TEST(EsComprimido, SoloLasCabecerasDeGzipYDeZlib) {
    const struct {
        QByteArray datos;
        bool comprimido;
    } casos[] = {
        {"\x1F\x8B\x08", true},
        {"\x1F\x8B\x09", false},
        {"\x1F\x8B", false},
        {"x\x01", true},
        {"x^", true},
        {"x\x9C", true},
        {"x\xDA", true},
        {"x\x20", false},
        {"x", false},
        {"\x78\x9B", false},
        {"\x58\x85", false},
        {"", false},
        {"\xEF\xBB\xBF\x1F\x8B\x08", false},
    };
    // Prints the bytes as hex, since several cases are not printable.
    for (const auto& caso : casos)
        EXPECT_EQ(EsComprimido(caso.datos), caso.comprimido) << caso.datos.toHex().constData();
}

// Un fallo real de escritura (ningún archivo puede crecer más de 1000 bytes, como
// un disco lleno) deja el destino anterior y ningún temporal, chico o grande.
TEST_F(GzipTest, UnFalloDeEscrituraDejaElDestinoAnterior) {
    Escribir("chico", QByteArray(5000, 'a'));
    Escribir("grande", Binario(300000));
    ComprimirGzip(Ruta("chico"), Ruta("chico.gz"));
    ComprimirGzip(Ruta("grande"), Ruta("grande.gz"));
    const struct {
        const char* caso;
        std::function<void()> hacer;
    } casos[] = {
        {"extraer chico", [&] { ExtraerGzip(Ruta("chico.gz"), Ruta("destino")); }},
        {"extraer grande", [&] { ExtraerGzip(Ruta("grande.gz"), Ruta("destino")); }},
        {"comprimir", [&] { ComprimirGzip(Ruta("grande"), Ruta("destino")); }},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        Escribir("destino", "anterior");
        {
            // The limit is held only inside this block, so the Leer and Escribir calls after it
            // run without it.
            LimiteTamanioArchivo limite(1000);
            // Each case needs more than 1000 bytes of output: 5000 or 300000 extracted bytes, or
            // the compressed form of random-heavy data.
            EXPECT_THROW(caso.hacer(), ErrorAplicacion);
        }
        EXPECT_EQ(Leer("destino"), "anterior");
        EXPECT_EQ(Archivos(), (QStringList{QStringLiteral("chico"), QStringLiteral("chico.gz"),
                                           QStringLiteral("destino"), QStringLiteral("grande"),
                                           QStringLiteral("grande.gz")}));
    }
}

TEST_F(GzipTest, UnOrigenQueNoExisteFallaSinCrearElDestino) {
    EXPECT_THROW(ComprimirGzip(Ruta("falta"), Ruta("falta.gz")), ErrorAplicacion);
    EXPECT_THROW(ExtraerGzip(Ruta("falta.gz"), Ruta("falta")), ErrorAplicacion);
    // Neither failing call may create its destination.
    EXPECT_TRUE(Archivos().isEmpty());
}

TEST_F(GzipTest, NombreGuardadoSoloSeLeeDeLaCabecera) {
    // gzip con la cabecera armada a mano: banderas, campo extra y nombre.
    const auto conCabecera = [&](char banderas, const QByteArray& resto) {
        // A 10-byte header: magic, method, flags, then six zero bytes for time, extra flags and
        // OS.
        QByteArray bytes("\x1F\x8B\x08", 3);
        bytes += banderas;
        bytes += QByteArray(6, '\0');
        return bytes + resto;
    };
    // Flag 0x08 marks a name ending in NUL, and 0x0C also adds an extra field whose 2-byte
    // little-endian length ("\x03\0" = 3) skips "abc". The name is returned as stored, "../"
    // included, even with no closing NUL. Non-gzip and empty files give a null QString; only a
    // missing file throws.
    const struct {
        const char* caso;
        QByteArray bytes;
        QString nombre;
    } casos[] = {
        {"sin nombre", conCabecera(0, {}), QString()},
        {"con nombre", conCabecera(0x08, QByteArray("../datos.db\0resto", 17)),
         QStringLiteral("../datos.db")},
        {"extra y nombre", conCabecera(0x0C, QByteArray("\x03\0abcproductos\0", 15)),
         QStringLiteral("productos")},
        {"nombre sin fin", conCabecera(0x08, "clientes"), QStringLiteral("clientes")},
        {"no es gzip", "texto cualquiera de respuesta", QString()},
        {"vacío", QByteArray(), QString()},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        Escribir("x.gz", caso.bytes);
        EXPECT_EQ(NombreGuardadoGzip(Ruta("x.gz")), caso.nombre);
    }
    EXPECT_THROW(NombreGuardadoGzip(Ruta("falta.gz")), ErrorAplicacion);
}

TEST_F(GzipTest, ElNivelCambiaLaCompresionNoElContenido) {
    Escribir("datos", Binario(200000));
    ComprimirGzip(Ruta("datos"), Ruta("rapido.gz"), 1);
    ComprimirGzip(Ruta("datos"), Ruta("maximo.gz"), 9);
    // On this data, level 9 must give a smaller file than level 1 while both still decode to the
    // same bytes.
    EXPECT_LT(Leer("maximo.gz").size(), Leer("rapido.gz").size());
    EXPECT_EQ(LeerConZlib("rapido.gz"), Binario(200000));
    EXPECT_EQ(LeerConZlib("maximo.gz"), Binario(200000));
}

}  // namespace
