#include "app/arranque.h"

#include <QApplication>
#include <QFileInfo>
#include <memory>

#include "core/ModuloBase.h"
#include "core/archivoSeguro.h"
#include "core/errores.h"
#include "core/funciones.h"
#include "core/generalIni.h"
#include "core/mensajes.h"
#include "core/plataforma.h"
#include "core/registros.h"
#include "logica/actualizacion/programaAbierto.h"
#include "ventanas/lanzador/FormDirectorioInstalacion.h"
#include "ventanas/lanzador/vistaInicio.h"
#include "ventanas/lanzador/vistaLanzador.h"
#include "ventanas/principal/Login.h"
#include "ventanas/principal/vistaMain.h"
#include "ventanas/sincronizador/vistaSincro.h"

namespace {

const QString kTituloInicial = QStringLiteral("Tarvinex E-Commerce");
const QString kProgramaYaAbierto = QStringLiteral("El programa ya está abierto.");

// Suelta el candado del programa al terminar el arranque, pase lo que pase.
class SoltarAlTerminar {
  public:
    SoltarAlTerminar() = default;
    ~SoltarAlTerminar() { SoltarProgramaAbierto(); }
    SoltarAlTerminar(const SoltarAlTerminar&) = delete;
    SoltarAlTerminar& operator=(const SoltarAlTerminar&) = delete;
};

std::unique_ptr<TdmBase>& ModuloDatos() {
    static std::unique_ptr<TdmBase> modulo;
    return modulo;
}

bool Unico(const QStringList& parametros, const char* valor) {
    return parametros.size() == 1 && parametros.first() == QLatin1String(valor);
}

// Muestra el aviso de inicio mientras vive.
class AvisoDeInicio {
  public:
    explicit AvisoDeInicio(VentanasArranque& ventanas) : ventanas_(ventanas) {
        ventanas_.MostrarInicio();
    }
    ~AvisoDeInicio() { ventanas_.OcultarInicio(); }
    AvisoDeInicio(const AvisoDeInicio&) = delete;
    AvisoDeInicio& operator=(const AvisoDeInicio&) = delete;

  private:
    VentanasArranque& ventanas_;
};

TdmBase& CrearModuloDatos() {
    ModuloDatos() = std::make_unique<TdmBase>();
    ModuloDatos()->DataModuleCreate();
    return *ModuloDatos();
}

// Con la ventana de inicio a la vista: las consultas al servidor pueden tardar.
TdmBase& CrearModuloDatos(VentanasArranque& ventanas) {
    AvisoDeInicio aviso(ventanas);
    return CrearModuloDatos();
}

// El candado del programa para un arranque interactivo. Si otro equipo figura con el
// programa abierto (un equipo renombrado, una carpeta compartida), el usuario decide.
bool TomarCandado() {
    switch (TomarProgramaAbierto()) {
        case ProgramaAbierto::Tomado:
            return true;
        case ProgramaAbierto::AbiertoAqui:
            MostrarMensaje(TipoMensaje::Informacion, kProgramaYaAbierto);
            return false;
        case ProgramaAbierto::AbiertoEnOtroEquipo:
            break;
    }
    const QString abierto = QStringLiteral("El programa ya está abierto en el equipo %1.")
                                .arg(EquipoDelProgramaAbierto());
    if (!MensajePregunta(abierto + QStringLiteral("\r¿Desea abrirlo de todas formas?")))
        return false;
    if (TomarProgramaDeOtroEquipo()) return true;
    MostrarMensaje(TipoMensaje::Informacion, abierto);
    return false;
}

bool LoginRecordado() {
    QString usuario, clave;
    LeerLogin(usuario, clave);
    return !usuario.isEmpty() && !clave.isEmpty();
}

int Recorrer(const QStringList& parametros, VentanasArranque& ventanas) {
    QApplication::setApplicationName(kTituloInicial);
    const bool hayConfig = QFileInfo::exists(DirectorioAplicacion() + QStringLiteral("config.xml"));
    if (!hayConfig && parametros.isEmpty()) {
        ventanas.MostrarInstalacion();
        return 0;
    }
    const bool silencioso = Unico(parametros, "run");
    // La corrida silenciosa se ordena con el programa abierto: no pide el candado.
    SoltarAlTerminar soltar;
    if (!silencioso && !TomarCandado()) return 0;
    // Las carpetas que el programa escribe siempre; en otras, los temporales que
    // quedaron se borran con la primera escritura en ellas.
    for (const QString& carpeta : {QString(), QStringLiteral("Config"), QStringLiteral("Temp")})
        BorrarTemporalesAbandonados(DirectorioAplicacion() + carpeta);
    // Las bibliotecas de TLS vienen con el sistema: no hay nada que descargar.
    if (silencioso) {
        // Quien la programó solo tiene el código de salida para saber cómo terminó.
        return ventanas.SincronizarSilencioso(CrearModuloDatos()) ? 0 : 1;
    }
    TdmBase& modulo = CrearModuloDatos(ventanas);
    const bool lanzadorBien = Unico(parametros, "debug") || ventanas.EjecutarLanzador();
    if (!lanzadorBien) return 0;
    modulo.ConectarBase();
    if (!LoginRecordado() && !ventanas.Ingresar(modulo)) return 0;
    ventanas.CrearVentanaPrincipal(modulo);
    return ventanas.BucleMensajes();
}

}  // namespace

int Arrancar(const QStringList& parametros, VentanasArranque& ventanas) {
    try {
        return Recorrer(parametros, ventanas);
    } catch (const std::exception& e) {
        InformarError(e);
        return 1;
    }
}

TdmBase* ModuloDelPrograma() { return ModuloDatos().get(); }

void PrepararPlataforma(int argc, char* argv[]) {
    CompartirMontonEntreHilos();
    const bool silencioso = argc == 2 && QByteArray(argv[1]) == "run";
    const bool sinEscritorio =
        qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (silencioso && sinEscritorio && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

VentanasDelPrograma::~VentanasDelPrograma() {
    delete inicio_;
    delete principal_;
}

void VentanasDelPrograma::MostrarInstalacion() {
    TfmDirectorioInstalacion instalacion;
    instalacion.Mostrar();
}

void VentanasDelPrograma::MostrarInicio() {
    if (!inicio_) inicio_ = new TfmInicio;
    inicio_->Mostrar();
}

void VentanasDelPrograma::OcultarInicio() {
    delete inicio_;
    inicio_ = nullptr;
}

bool VentanasDelPrograma::SincronizarSilencioso(TdmBase& modulo) {
    TfmSincronizador sincronizador(modulo);
    return sincronizador.Sincronizar(TipoSincro::Silenciosa);
}

bool VentanasDelPrograma::EjecutarLanzador() {
    TfmLanzador lanzador;
    return lanzador.Ejecutar();
}

bool VentanasDelPrograma::Ingresar(TdmBase& modulo) {
    TfmLogin login(modulo);
    return login.Ingresar();
}

void VentanasDelPrograma::CrearVentanaPrincipal(TdmBase& modulo) {
    principal_ = new TfmMain(modulo);
    principal_->show();
}

int VentanasDelPrograma::BucleMensajes() { return QApplication::exec(); }
