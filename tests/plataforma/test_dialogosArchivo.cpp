#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "componentes/plataforma/dialogosArchivo.h"

namespace {
const QString kExportar = QStringLiteral(
    "Archivos de Microsoft Excel(*.xls)|*.xls|Archivos de texto(*.txt)|*.txt|Archivos "
    "HTML(*.htm; *.html)|*.htm|Archivos XML(*.xml)|*.xml|Archivos CSV(*.csv)|*.csv");
const QString kVistaPrevia = QStringLiteral(
    "Archivos RTF (*.rtf)|*.rtf|Archivos HTML con CSS (*.htm;*.html)|*.htm;*.html|Archivos "
    "HTML (*.htm;*.html)|*.htm;*.html");
const QString kSinExtension = QStringLiteral("Todos(*.*)|*.*|Cualquiera|*|Texto|*.txt");

struct CasoNombre {
    QString filtro;
    int entrada;
    QString escrito;
    QString extension;  // la de omisión
    QString esperado;
};

class NombreParaGuardarPorFiltro : public ::testing::TestWithParam<CasoNombre> {};

TEST_P(NombreParaGuardarPorFiltro, AgregaLaExtensionQueCorresponde) {
    const CasoNombre& caso = GetParam();
    EXPECT_EQ(NombreParaGuardar(caso.escrito, caso.filtro, caso.entrada, caso.extension),
              caso.esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, NombreParaGuardarPorFiltro,
    ::testing::Values(
        // La extensión de la entrada elegida, no la de omisión.
        CasoNombre{kExportar, 5, QStringLiteral("Cuenta Corriente"), QStringLiteral("xls"),
                   QStringLiteral("Cuenta Corriente.csv")},
        CasoNombre{kExportar, 1, QStringLiteral("/tmp/Cuenta Corriente"), QStringLiteral("xls"),
                   QStringLiteral("/tmp/Cuenta Corriente.xls")},
        CasoNombre{kExportar, 2, QStringLiteral("datos"), QStringLiteral("xls"),
                   QStringLiteral("datos.txt")},
        CasoNombre{kExportar, 3, QStringLiteral("datos"), QStringLiteral("xls"),
                   QStringLiteral("datos.htm")},
        // Con varios patrones, el primero; la extensión de omisión no se usa.
        CasoNombre{kVistaPrevia, 2, QStringLiteral("COMPRA-1"), QStringLiteral("RTF"),
                   QStringLiteral("COMPRA-1.htm")},
        CasoNombre{kVistaPrevia, 3, QStringLiteral("COMPRA-1"), QStringLiteral("RTF"),
                   QStringLiteral("COMPRA-1.htm")},
        CasoNombre{kVistaPrevia, 1, QStringLiteral("COMPRA-1"), QStringLiteral("RTF"),
                   QStringLiteral("COMPRA-1.rtf")},
        // Un nombre con extensión queda como está, aunque no sea la de la entrada.
        CasoNombre{kExportar, 5, QStringLiteral("Cuenta.txt"), QStringLiteral("xls"),
                   QStringLiteral("Cuenta.txt")},
        CasoNombre{kVistaPrevia, 2, QStringLiteral("/tmp/carpeta.d/COMPRA.RTF"),
                   QStringLiteral("RTF"), QStringLiteral("/tmp/carpeta.d/COMPRA.RTF")},
        // El punto de una carpeta no es la extensión del archivo.
        CasoNombre{kExportar, 4, QStringLiteral("/tmp/carpeta.d/lista"), QStringLiteral("xls"),
                   QStringLiteral("/tmp/carpeta.d/lista.xml")},
        // Una entrada sin extensión propia (o que no existe) toma la de omisión.
        CasoNombre{kSinExtension, 1, QStringLiteral("registro"), QStringLiteral("log"),
                   QStringLiteral("registro.log")},
        CasoNombre{kSinExtension, 2, QStringLiteral("registro"), QStringLiteral("log"),
                   QStringLiteral("registro.log")},
        CasoNombre{kSinExtension, 3, QStringLiteral("registro"), QStringLiteral("log"),
                   QStringLiteral("registro.txt")},
        CasoNombre{kSinExtension, 4, QStringLiteral("registro"), QStringLiteral("log"),
                   QStringLiteral("registro.log")},
        CasoNombre{kSinExtension, 0, QStringLiteral("registro"), QStringLiteral("log"),
                   QStringLiteral("registro.log")},
        CasoNombre{kSinExtension, 1, QStringLiteral("registro"), QStringLiteral(""),
                   QStringLiteral("registro")},
        // Cancelado: nada que completar.
        CasoNombre{kExportar, 5, QStringLiteral(""), QStringLiteral("xls"), QStringLiteral("")}));

// El diálogo de Qt, contestado desde el bucle de eventos como lo haría el usuario.
class DialogoReal : public ::testing::Test {
  protected:
    DialogoReal() : anteriores_(InstalarDialogosArchivo(nullptr)) {
        homeAnterior_ = qgetenv("HOME");
        qputenv("HOME", casa.path().toLocal8Bit());
    }
    ~DialogoReal() override {
        qputenv("HOME", homeAnterior_);
        InstalarDialogosArchivo(anteriores_);
    }

    // Guarda eligiendo la entrada del filtro (desde 1) y escribiendo `nombre`; anota
    // la carpeta en la que abrió el diálogo.
    std::optional<EleccionArchivo> Guardar(int entrada, const QString& nombre) {
        QTimer::singleShot(0, [&] {
            auto* dialogo = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialogo) return;
            carpetaAbierta = dialogo->directory().absolutePath();
            dialogo->selectNameFilter(dialogo->nameFilters().value(entrada - 1));
            dialogo->selectFile(nombre);
            static_cast<QDialog*>(dialogo)->accept();  // como el botón "Guardar"
        });
        return PedirArchivoGuardar(nullptr, QStringLiteral("Facturas"), kExportar,
                                   QStringLiteral("xls"));
    }

    QTemporaryDir casa;
    QString carpetaAbierta;

  private:
    std::shared_ptr<DialogosArchivo> anteriores_;
    QByteArray homeAnterior_;
};

// Abre en la carpeta del usuario, agrega la extensión de la entrada elegida y la
// siguiente vez abre en la carpeta elegida.
TEST_F(DialogoReal, AgregaLaExtensionDeLaEntradaYRecuerdaLaCarpeta) {
    const auto primera = Guardar(5, QStringLiteral("Cuenta Corriente"));
    ASSERT_TRUE(primera);
    EXPECT_EQ(carpetaAbierta, QDir(casa.path()).absolutePath());
    EXPECT_EQ(primera->archivo, QDir(casa.path()).filePath(QStringLiteral("Cuenta Corriente.csv")));
    EXPECT_EQ(primera->filtro, 5);

    QTemporaryDir otra;
    const QString elegido = QDir(otra.path()).filePath(QStringLiteral("lista"));
    const auto segunda = Guardar(3, elegido);
    ASSERT_TRUE(segunda);
    EXPECT_EQ(segunda->archivo, elegido + QStringLiteral(".htm"));
    EXPECT_EQ(segunda->filtro, 3);

    const auto tercera = Guardar(1, QStringLiteral("Facturas"));
    ASSERT_TRUE(tercera);
    EXPECT_EQ(carpetaAbierta, QDir(otra.path()).absolutePath());
    EXPECT_EQ(tercera->archivo, QDir(otra.path()).filePath(QStringLiteral("Facturas.xls")));
}
}  // namespace
