#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "core/errores.h"
#include "demo/configXml.h"
#include "logica/actualizacion/mapping_xml.h"

namespace {

class MappingXml : public ::testing::Test {
  protected:
    QString Archivo(const QByteArray& contenido) {
        const QString ruta = carpeta_.filePath(QStringLiteral("config.xml.temp"));
        QFile archivo(ruta);
        EXPECT_TRUE(archivo.open(QIODevice::WriteOnly));
        archivo.write(contenido);
        return ruta;
    }

  private:
    QTemporaryDir carpeta_;
};

TEST_F(MappingXml, LeeElLanzadorYLosArchivosEnSuOrden) {
    const QList<ArchivoListado> listados{
        {QStringLiteral("https://h/a/uno.txt"), QStringLiteral(""), QStringLiteral("10"),
         QStringLiteral("0123456789abcdef0123456789ABCDEF")},
        {QStringLiteral("https://h/b/dos.db"), QStringLiteral("sub\\"), QStringLiteral("2048"),
         QStringLiteral("")},
        {QStringLiteral("https://h/c/tres.jpg"), QStringLiteral("iconos"), QStringLiteral("7"),
         QStringLiteral("X")},
    };
    const IXMLDatosType datos = CargarXMLDatos(Archivo(DocumentoConfig(
        QStringLiteral("Tarvinex Compañía"), QStringLiteral("Tarvinex_CD"), listados)));
    const IXMLLanzadorType lanzador = datos.lanzador();
    // Cada valor en su línea: el texto leído trae los saltos que lo rodean.
    EXPECT_EQ(lanzador.nomAplicacion(), QStringLiteral("\nTarvinex Compañía\n"));
    EXPECT_EQ(lanzador.Ejecutable().trimmed(), QStringLiteral("Tarvinex_CD"));
    EXPECT_EQ(lanzador.nomBaseDatos().trimmed(), QStringLiteral("datos.db"));
    ASSERT_EQ(lanzador.archivos().Count(), 3);
    for (int i = 0; i < 3; ++i) {
        const IXMLArchivoType archivo = lanzador.archivos().Get_archivo(i);
        EXPECT_EQ(archivo.nombre().trimmed(), listados[i].nombre);
        EXPECT_EQ(archivo.path().trimmed(), listados[i].path);
        EXPECT_EQ(archivo.tamanio().trimmed(), listados[i].tamanio);
        EXPECT_EQ(archivo.valor_MD5().trimmed(), listados[i].md5);
    }
    EXPECT_THROW(lanzador.archivos().Get_archivo(3), ErrorAplicacion);
}

TEST_F(MappingXml, LoQueFaltaSeLeeVacio) {
    const IXMLDatosType datos = CargarXMLDatos(
        Archivo("<datos version=\"2\"><lanzador><archivos><archivo><nombre>u</nombre></archivo>"
                "</archivos></lanzador></datos>"));
    const IXMLArchivoType archivo = datos.lanzador().archivos().Get_archivo(0);
    EXPECT_EQ(archivo.nombre(), QStringLiteral("u"));
    EXPECT_EQ(archivo.valor_MD5(), QString());
    EXPECT_EQ(datos.lanzador().nomAplicacion(), QString());
    EXPECT_EQ(datos.subidor().header(), QString());
    EXPECT_EQ(CargarXMLDatos(Archivo("<datos/>")).lanzador().archivos().Count(), 0);
}

TEST_F(MappingXml, FallaSinArchivoConXmlMalFormadoOtraRaizOUnValorQueNoEsTexto) {
    EXPECT_THROW(CargarXMLDatos(QStringLiteral("/no/existe/config.xml")), ErrorAplicacion);
    EXPECT_THROW(CargarXMLDatos(Archivo("<datos><lanzador></datos>")), ErrorAplicacion);
    EXPECT_THROW(CargarXMLDatos(Archivo("<otro/>")), ErrorAplicacion);
    const IXMLDatosType datos = CargarXMLDatos(
        Archivo("<datos><lanzador><nomAplicacion><b/></nomAplicacion></lanzador></datos>"));
    EXPECT_THROW(datos.lanzador().nomAplicacion(), ErrorAplicacion);
}

TEST_F(MappingXml, LeeUtf8SinDeclaracion) {
    const IXMLDatosType datos =
        CargarXMLDatos(Archivo("<datos><lanzador><nomAplicacion>Compa\xC3\xB1\xC3\xAD"
                               "a</nomAplicacion></lanzador></datos>"));
    EXPECT_EQ(datos.lanzador().nomAplicacion(), QStringLiteral("Compañía"));
}

TEST_F(MappingXml, EscribeAgregaEInsertaEnLaCopiaCargada) {
    const IXMLDatosType datos = CargarXMLDatos(
        Archivo("<datos><lanzador><archivos><archivo><nombre>b</nombre></archivo></archivos>"
                "</lanzador></datos>"));
    IXMLArchivosType archivos = datos.lanzador().archivos();
    archivos.Add().Set_nombre(QStringLiteral("c"));
    archivos.Insert(0).Set_nombre(QStringLiteral("a"));
    IXMLLanzadorType lanzador = datos.lanzador();
    lanzador.Set_nomAplicacion(QStringLiteral("T"));
    ASSERT_EQ(archivos.Count(), 3);
    EXPECT_EQ(archivos.Get_archivo(0).nombre(), QStringLiteral("a"));
    EXPECT_EQ(archivos.Get_archivo(1).nombre(), QStringLiteral("b"));
    EXPECT_EQ(archivos.Get_archivo(2).nombre(), QStringLiteral("c"));
    EXPECT_EQ(datos.lanzador().nomAplicacion(), QStringLiteral("T"));
}

// La lectura de una pasada da lo mismo que el enlace, campo por campo.
std::vector<DatosArchivoXML> Recorridos(const QByteArray& documento) {
    std::vector<DatosArchivoXML> archivos;
    RecorrerArchivosXML(documento, QStringLiteral("config.xml"),
                        [&](DatosArchivoXML&& archivo) { archivos.push_back(archivo); });
    return archivos;
}

struct CasoRecorrido {
    const char* nombre;
    QByteArray documento;
    int cantidad;
};

TEST_F(MappingXml, RecorrerLeeLaListaComoElEnlace) {
    const std::vector<CasoRecorrido> casos{
        {"documentoDelServidor",
         DocumentoConfig(
             QStringLiteral("T"), QStringLiteral("Tarvinex_CD"),
             {{QStringLiteral("https://h/a b.txt"), QStringLiteral("sub\\"), QStringLiteral("10"),
               QStringLiteral("0123456789abcdef0123456789ABCDEF")},
              {QStringLiteral("https://h/\xF1.db"), QStringLiteral(""), QStringLiteral("2"),
               QStringLiteral("")}}),
         2},
        {"documentoDelServidorEnAscii",
         DocumentoConfig(
             QStringLiteral("T"), QStringLiteral("Tarvinex_CD"),
             {{QStringLiteral("https://h/a b.txt"), QStringLiteral("sub\\"), QStringLiteral("10"),
               QStringLiteral("0123456789abcdef0123456789ABCDEF")},
              {QStringLiteral("https://h/b.db"), QStringLiteral(""), QStringLiteral(""),
               QStringLiteral("")}}),
         2},
        {"faltanRepitenYSobranCampos",
         "<datos><lanzador><archivos>"
         "<archivo><nombre>u1</nombre><otro>x</otro><nombre>u2</nombre></archivo>"
         "<archivo><path/><tamanio> 5 </tamanio><valor_MD5><!-- nota -->m</valor_MD5></archivo>"
         "</archivos></lanzador></datos>",
         2},
        {"soloElPrimerLanzadorYSusPrimerosArchivos",
         "<datos><subidor><archivos><archivo><nombre>no</nombre></archivo></archivos></subidor>"
         "<lanzador><archivos><archivo><nombre>si</nombre></archivo><otro/></archivos>"
         "<archivos><archivo><nombre>no</nombre></archivo></archivos></lanzador>"
         "<lanzador><archivos><archivo><nombre>no</nombre></archivo></archivos></lanzador>"
         "</datos>",
         1},
        {"entidadesYCdata",
         "<datos><lanzador><archivos><archivo><nombre>https://h/a?x=1&amp;y=&#50;</nombre>"
         "<path><![CDATA[ a<b ]]></path><tamanio>\n  \n</tamanio></archivo>"
         "</archivos></lanzador></datos>",
         1},
        {"saltosSueltos",
         "<datos>\r<lanzador>\n<archivos><archivo><nombre>\rhttps://h/a\rb\r\n\nc</nombre>"
         "<path>\r\n</path></archivo></archivos></lanzador></datos>\r\n",
         1},
        {"corchetes",
         "<datos><lanzador><archivos><archivo><nombre>https://h/a[1].txt</nombre>"
         "</archivo></archivos></lanzador></datos>",
         1},
        {"sinLista", "<datos version=\"2\"><lanzador/></datos>", 0},
    };
    for (const CasoRecorrido& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const std::vector<DatosArchivoXML> recorridos = Recorridos(caso.documento);
        const IXMLArchivosType archivos =
            CargarXMLDatos(Archivo(caso.documento)).lanzador().archivos();
        ASSERT_EQ(static_cast<int>(recorridos.size()), caso.cantidad);
        ASSERT_EQ(archivos.Count(), caso.cantidad);
        for (int i = 0; i < caso.cantidad; ++i) {
            const IXMLArchivoType archivo = archivos.Get_archivo(i);
            const DatosArchivoXML& recorrido = recorridos[static_cast<size_t>(i)];
            EXPECT_EQ(recorrido.nombre, archivo.nombre());
            EXPECT_EQ(recorrido.path, archivo.path());
            EXPECT_EQ(recorrido.tamanio, archivo.tamanio());
            EXPECT_EQ(recorrido.valor_MD5, archivo.valor_MD5());
        }
    }
    EXPECT_EQ(Recorridos(casos[2].documento)[0].nombre, QStringLiteral("u1"));
    EXPECT_EQ(Recorridos(casos[4].documento)[0].nombre, QStringLiteral("https://h/a?x=1&y=2"));
}

TEST_F(MappingXml, RecorrerFallaConXmlMalFormadoAunDespuesDeLaListaOtraRaizOUnValorQueNoEsTexto) {
    for (const QByteArray& documento :
         {QByteArray(), QByteArray("<otro/>"),
          QByteArray("<datos><lanzador><archivos><archivo><nombre>u</nombre></archivo>"
                     "</archivos></lanzador><subidor></datos>"),
          QByteArray("<datos><lanzador><archivos><archivo><nombre><b/></nombre></archivo>"
                     "</archivos></lanzador></datos>"),
          QByteArray("<datos><lanzador><archivos><archivo><nombre>a]]>b</nombre></archivo>"
                     "</archivos></lanzador></datos>")}) {
        SCOPED_TRACE(documento.toStdString());
        EXPECT_THROW(Recorridos(documento), ErrorAplicacion);
    }
}

}  // namespace
