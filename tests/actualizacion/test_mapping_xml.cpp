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

// Los valores de cada "archivo" de la lista, como los lee el lanzador.
std::vector<DatosArchivoXML> Listados(const QByteArray& documento) {
    std::vector<DatosArchivoXML> archivos;
    for (const IXMLArchivoType& archivo :
         CargarXMLDatos(documento, QStringLiteral("config.xml")).lanzador().archivos().Todos())
        archivos.push_back(archivo.Valores());
    return archivos;
}

struct CasoLista {
    const char* nombre;
    QByteArray documento;
    std::vector<DatosArchivoXML> esperados;
};

// El documento del servidor escribe cada valor en su propio renglón; un valor vacío
// queda en blanco, sin saltos.
QString Renglon(const QString& valor) {
    return QStringLiteral("\n") + valor + QStringLiteral("\n");
}

TEST_F(MappingXml, LaListaSeLeeCampoPorCampo) {
    const QString md5 = QStringLiteral("0123456789abcdef0123456789ABCDEF");
    const std::vector<CasoLista> casos{
        {"documentoDelServidor",
         DocumentoConfig(QStringLiteral("T"), QStringLiteral("Tarvinex_CD"),
                         {{QStringLiteral("https://h/a b.txt"), QStringLiteral("sub\\"),
                           QStringLiteral("10"), md5},
                          {QStringLiteral("https://h/\xF1.db"), QStringLiteral(""),
                           QStringLiteral("2"), QStringLiteral("")}}),
         {{Renglon(QStringLiteral("https://h/a b.txt")), Renglon(QStringLiteral("sub\\")),
           Renglon(QStringLiteral("10")), Renglon(md5)},
          {Renglon(QStringLiteral("https://h/\xF1.db")), {}, Renglon(QStringLiteral("2")), {}}}},
        {"documentoDelServidorEnAscii",
         DocumentoConfig(QStringLiteral("T"), QStringLiteral("Tarvinex_CD"),
                         {{QStringLiteral("https://h/a b.txt"), QStringLiteral("sub\\"),
                           QStringLiteral("10"), md5},
                          {QStringLiteral("https://h/b.db"), QStringLiteral(""), QStringLiteral(""),
                           QStringLiteral("")}}),
         {{Renglon(QStringLiteral("https://h/a b.txt")), Renglon(QStringLiteral("sub\\")),
           Renglon(QStringLiteral("10")), Renglon(md5)},
          {Renglon(QStringLiteral("https://h/b.db")), {}, {}, {}}}},
        {"faltanRepitenYSobranCampos",
         "<datos><lanzador><archivos>"
         "<archivo><nombre>u1</nombre><otro>x</otro><nombre>u2</nombre></archivo>"
         "<archivo><path/><tamanio> 5 </tamanio><valor_MD5><!-- nota -->m</valor_MD5></archivo>"
         "</archivos></lanzador></datos>",
         {{QStringLiteral("u1"), {}, {}, {}},
          {{}, {}, QStringLiteral(" 5 "), QStringLiteral("m")}}},
        {"soloElPrimerLanzadorYSusPrimerosArchivos",
         "<datos><subidor><archivos><archivo><nombre>no</nombre></archivo></archivos></subidor>"
         "<lanzador><archivos><archivo><nombre>si</nombre></archivo><otro/></archivos>"
         "<archivos><archivo><nombre>no</nombre></archivo></archivos></lanzador>"
         "<lanzador><archivos><archivo><nombre>no</nombre></archivo></archivos></lanzador>"
         "</datos>",
         {{QStringLiteral("si"), {}, {}, {}}}},
        {"entidadesYCdataYSoloEspacios",
         "<datos><lanzador><archivos><archivo><nombre>https://h/a?x=1&amp;y=&#50;</nombre>"
         "<path><![CDATA[ a<b ]]></path><tamanio>\n  \n</tamanio></archivo>"
         "</archivos></lanzador></datos>",
         {{QStringLiteral("https://h/a?x=1&y=2"), QStringLiteral(" a<b "), {}, {}}}},
        {"saltosSueltos",
         "<datos>\r<lanzador>\n<archivos><archivo><nombre>\rhttps://h/a\rb\r\n\nc</nombre>"
         "<path>\r\n</path></archivo></archivos></lanzador></datos>\r\n",
         {{QStringLiteral("\nhttps://h/a\nb\n\nc"), {}, {}, {}}}},
        {"corchetes",
         "<datos><lanzador><archivos><archivo><nombre>https://h/a[1].txt</nombre>"
         "</archivo></archivos></lanzador></datos>",
         {{QStringLiteral("https://h/a[1].txt"), {}, {}, {}}}},
        {"sinLista", "<datos version=\"2\"><lanzador/></datos>", {}},
    };
    for (const CasoLista& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const std::vector<DatosArchivoXML> leidos = Listados(caso.documento);
        ASSERT_EQ(leidos.size(), caso.esperados.size());
        for (size_t i = 0; i < leidos.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(leidos[i].nombre, caso.esperados[i].nombre);
            EXPECT_EQ(leidos[i].path, caso.esperados[i].path);
            EXPECT_EQ(leidos[i].tamanio, caso.esperados[i].tamanio);
            EXPECT_EQ(leidos[i].valor_MD5, caso.esperados[i].valor_MD5);
        }
    }
}

TEST_F(MappingXml, LaListaFallaConXmlMalFormadoAunDespuesDeLaListaOtraRaizOUnValorQueNoEsTexto) {
    for (const QByteArray& documento :
         {QByteArray(), QByteArray("<otro/>"),
          QByteArray("<datos><lanzador><archivos><archivo><nombre>u</nombre></archivo>"
                     "</archivos></lanzador><subidor></datos>"),
          QByteArray("<datos><lanzador><archivos><archivo><nombre><b/></nombre></archivo>"
                     "</archivos></lanzador></datos>"),
          QByteArray("<datos><lanzador><archivos><archivo><nombre>a]]>b</nombre></archivo>"
                     "</archivos></lanzador></datos>")}) {
        SCOPED_TRACE(documento.toStdString());
        EXPECT_THROW(Listados(documento), ErrorAplicacion);
    }
}

}  // namespace
