/*
 * Checks how RecorrerArchivosXML turns a launcher configuration document into DatosArchivoXML
 * records, each holding the raw text of nombre, path, tamanio and valor_MD5. Listados gathers the
 * records the walker hands to its callback, in order. One table-driven test compares them field by
 * field against expected values, covering server-style documents, missing, repeated or unknown
 * fields, entities, CDATA and line endings. A second test lists documents that must make the walk
 * throw ErrorAplicacion.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/errores.h"
#include "demo/configXml.h"
#include "logica/actualizacion/mapping_xml.h"

namespace {

// Los valores de cada "archivo" de la lista, como los lee el lanzador.
std::vector<DatosArchivoXML> Listados(const QByteArray& documento) {
    std::vector<DatosArchivoXML> archivos;
    RecorrerArchivosXML(documento, QStringLiteral("config.xml"),
                        [&](DatosArchivoXML&& archivo) { archivos.push_back(archivo); });
    return archivos;
}

// One table row: the document to walk and the records expected from it, in the order the callback
// should receive them; the name labels failures through SCOPED_TRACE.
struct CasoLista {
    const char* nombre;
    QByteArray documento;
    std::vector<DatosArchivoXML> esperados;
};

// El documento del servidor escribe cada valor en su propio renglón; un valor vacío
// queda en blanco, sin saltos.
QString Renglon(const QString& valor) {
    // For example "10" becomes "\n10\n", matching what the walker keeps from a server document;
    // empty fields are written as {} in the table instead, since those come back empty.
    return QStringLiteral("\n") + valor + QStringLiteral("\n");
}

TEST(ListaArchivosXml, LaListaSeLeeCampoPorCampo) {
    const QString md5 = QStringLiteral("0123456789abcdef0123456789ABCDEF");
    // The hand-written rows pin these rules: the first nombre wins over a repeat; unknown elements
    // and comments are skipped; inner spaces like " 5 " survive; whitespace-only values come back
    // empty; entities are decoded and CDATA is kept verbatim; lone \r and \r\n become \n; bytes
    // without an encoding declaration read as UTF-8; and only the first archivos list of the first
    // lanzador counts.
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
        {"utf8SinDeclaracion",
         "<datos><lanzador><archivos><archivo><nombre>Compa\xC3\xB1\xC3\xAD"
         "a.txt</nombre></archivo></archivos></lanzador></datos>",
         {{QStringLiteral("Compañía.txt"), {}, {}, {}}}},
        {"sinLista", "<datos version=\"2\"><lanzador/></datos>", {}},
    };
    for (const CasoLista& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const std::vector<DatosArchivoXML> leidos = Listados(caso.documento);
        // Sizes are asserted, not just expected, so the loop never indexes past the shorter
        // vector.
        ASSERT_EQ(leidos.size(), caso.esperados.size());
        for (size_t i = 0; i < leidos.size(); ++i) {
            // Marks which record failed, on top of the case name.
            SCOPED_TRACE(i);
            EXPECT_EQ(leidos[i].nombre, caso.esperados[i].nombre);
            EXPECT_EQ(leidos[i].path, caso.esperados[i].path);
            EXPECT_EQ(leidos[i].tamanio, caso.esperados[i].tamanio);
            EXPECT_EQ(leidos[i].valor_MD5, caso.esperados[i].valor_MD5);
        }
    }
}

TEST(ListaArchivosXml,
     LaListaFallaConXmlMalFormadoAunDespuesDeLaListaOtraRaizOUnValorQueNoEsTexto) {
    // Each of these must throw: an empty document, a root other than datos, a tag left open after
    // the list was already read, an element inside a value, and a ]]> sequence inside text.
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
