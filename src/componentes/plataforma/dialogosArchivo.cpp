#include "componentes/plataforma/dialogosArchivo.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include "core/archivosPrograma.h"
#include "core/mensajes.h"

namespace {

// Los diálogos abren en la carpeta elegida por última vez en esta corrida; la primera
// vez, en la carpeta del usuario (no en la carpeta de trabajo, que es la del programa).
QString& UltimaCarpeta() {
    static QString carpeta;
    return carpeta;
}

QString CarpetaInicial() { return UltimaCarpeta().isEmpty() ? QDir::homePath() : UltimaCarpeta(); }

void RecordarCarpeta(const QString& archivo) {
    if (!archivo.isEmpty()) UltimaCarpeta() = QFileInfo(archivo).absolutePath();
}

// "desc|*.a|desc2|*.b;*.c" en filtros de Qt: "desc (*.a)", "desc2 (*.b *.c)". Una
// descripción que ya muestra sus patrones entre paréntesis los pierde: Qt usa los
// del último paréntesis.
QStringList FiltrosQt(const QString& filtro) {
    const QStringList partes = filtro.split(QLatin1Char('|'));
    QStringList filtros;
    for (qsizetype i = 0; i + 1 < partes.size(); i += 2) {
        QString descripcion = partes[i];
        const qsizetype abre = descripcion.lastIndexOf(QLatin1Char('('));
        if (abre > 0 && descripcion.endsWith(QLatin1Char(')')))
            descripcion = descripcion.left(abre).trimmed();
        QString patrones = partes[i + 1];
        patrones.replace(QLatin1Char(';'), QLatin1Char(' '));
        filtros << descripcion + QStringLiteral(" (") + patrones + QLatin1Char(')');
    }
    return filtros;
}

// Diálogo de guardar que, al aceptar, agrega la extensión de la entrada elegida del
// filtro (no siempre la de omisión): así la pregunta de reemplazar un archivo se hace
// por el nombre que se va a escribir.
class DialogoGuardar : public QFileDialog {
  public:
    DialogoGuardar(QWidget* padre, const QString& filtro, const QString& extension)
        : QFileDialog(padre), filtro_(filtro), extension_(extension) {}

    // La entrada elegida del filtro, desde 1.
    int Entrada() const {
        const int indice = static_cast<int>(nameFilters().indexOf(selectedNameFilter()));
        return indice < 0 ? 1 : indice + 1;
    }

    void accept() override {
        setDefaultSuffix(ExtensionDelFiltro(filtro_, Entrada(), extension_));
        QFileDialog::accept();
    }

  private:
    QString filtro_;
    QString extension_;
};

class DialogosQt : public DialogosArchivo {
  public:
    QString AbrirArchivo(QWidget* padre, const QString& titulo, const QString& filtro) override {
        const QString archivo =
            QFileDialog::getOpenFileName(padre, titulo, CarpetaInicial(), filtro);
        RecordarCarpeta(archivo);
        return archivo;
    }
    std::optional<EleccionArchivo> GuardarArchivo(QWidget* padre, const QString& nombreInicial,
                                                  const QString& filtro,
                                                  const QString& extension) override {
        DialogoGuardar dialogo(padre, filtro, extension);
        dialogo.setAcceptMode(QFileDialog::AcceptSave);
        dialogo.setFileMode(QFileDialog::AnyFile);
        const QStringList filtros = FiltrosQt(filtro);
        dialogo.setNameFilters(filtros);
        dialogo.setDirectory(CarpetaInicial());
        dialogo.selectFile(nombreInicial);
        dialogo.setSizeGripEnabled(true);
        if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
            return std::nullopt;
        const QString archivo = dialogo.selectedFiles().first();
        RecordarCarpeta(archivo);
        return EleccionArchivo{archivo, dialogo.Entrada()};
    }
    QString ElegirCarpeta(QWidget* padre, const QString& titulo,
                          const QString& carpetaInicial) override {
        return QFileDialog::getExistingDirectory(padre, titulo, carpetaInicial);
    }
};

std::shared_ptr<DialogosArchivo>& Actuales() {
    static std::shared_ptr<DialogosArchivo> actuales = std::make_shared<DialogosQt>();
    return actuales;
}

}  // namespace

std::shared_ptr<DialogosArchivo> InstalarDialogosArchivo(
    std::shared_ptr<DialogosArchivo> dialogos) {
    auto anteriores = Actuales();
    Actuales() = dialogos ? std::move(dialogos) : std::make_shared<DialogosQt>();
    return anteriores;
}

DialogosArchivo& DialogosArchivoActuales() { return *Actuales(); }

QString ExtensionDelFiltro(const QString& filtro, int entrada, const QString& extension) {
    const QStringList partes = filtro.split(QLatin1Char('|'));
    const qsizetype posicion = 2 * qsizetype(entrada) - 1;  // el patrón de la entrada
    if (entrada < 1 || posicion >= partes.size()) return extension;
    const QString primero = partes[posicion].split(QLatin1Char(';')).first().trimmed();
    if (!primero.startsWith(QStringLiteral("*."))) return extension;
    const QString propia = primero.mid(2);
    if (propia.isEmpty() || propia.contains(QLatin1Char('*')) || propia.contains(QLatin1Char('?')))
        return extension;
    return propia;
}

QString NombreParaGuardar(const QString& archivo, const QString& filtro, int entrada,
                          const QString& extension) {
    if (archivo.isEmpty() || !QFileInfo(archivo).suffix().isEmpty()) return archivo;
    const QString agregada = ExtensionDelFiltro(filtro, entrada, extension);
    return agregada.isEmpty() ? archivo : archivo + QLatin1Char('.') + agregada;
}

std::optional<EleccionArchivo> PedirArchivoGuardar(QWidget* padre, const QString& nombreInicial,
                                                   const QString& filtro,
                                                   const QString& extension) {
    auto eleccion =
        DialogosArchivoActuales().GuardarArchivo(padre, nombreInicial, filtro, extension);
    if (!eleccion) return eleccion;
    eleccion->archivo = NombreParaGuardar(eleccion->archivo, filtro, eleccion->filtro, extension);
    // Reemplazar la base, General.ini o el ejecutable con lo guardado perdería los
    // datos del programa: se rechaza como si el usuario hubiera cancelado.
    const QString rechazo = RechazoArchivoDelPrograma(eleccion->archivo);
    if (rechazo.isEmpty()) return eleccion;
    MensajeError(rechazo);
    return std::nullopt;
}
