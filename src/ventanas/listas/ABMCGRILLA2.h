#pragma once
#include <QList>
#include <QStringList>
#include <optional>

#include "componentes/grilla/grilla.h"
#include "componentes/grilla/marcoGrilla.h"
#include "componentes/grilla/modeloGrilla.h"
#include "componentes/plataforma/ventanaUnica.h"

class BaseDatos;
class TdmBase;
class QMdiSubWindow;

// Un campo de la consulta de una lista: cómo se muestra y, para un texto, cuántos
// caracteres se leen de él (0: sin límite).
struct CampoConsulta {
    CampoGrilla campo;
    int ancho = 0;
};

// La consulta de una lista (`quGrilla`): su SQL, su único parámetro y sus campos, que
// se buscan por nombre entre las columnas del resultado. Abierta, tiene todas las
// filas leídas; cerrada, ninguna.
class ConsultaGrilla : public ModeloMemoria {
    Q_OBJECT
  public:
    explicit ConsultaGrilla(const QList<CampoConsulta>& campos, QObject* padre = nullptr);

    QStringList SQL;
    // El parámetro de texto de la consulta (":usuario_cd", ":codigo").
    void FijarParametro(const QString& valor) { parametro_ = valor; }
    const std::optional<QString>& Parametro() const { return parametro_; }

    // Lee las filas. Un campo que el resultado no trae o un valor que no se lee como
    // el tipo del campo lanza ErrorAplicacion y la consulta queda cerrada.
    void Abrir(BaseDatos& base);

  private:
    QList<int> anchos_;
    std::optional<QString> parametro_;
};

// Base de las ventanas de listas: el marco de grilla con la consulta de la lista, las
// operaciones de la lista ("Agregar", "Copiar", "&Eliminar", "&Modificar", "&Consultar",
// "Ac&tualizar"), la recarga al volver a activarla, el texto de estado, las filas sin
// enviar pintadas aparte y el doble clic. Cada lista da su consulta, sus columnas y
// reemplaza los manejadores que necesita; al final de su constructor llama a Crear.
class TFormGrilla2 : public MarcoGrilla {
    Q_OBJECT
  public:
    TFormGrilla2(const QList<CampoConsulta>& campos, TdmBase& modulo, QWidget* padre = nullptr);

    enum class Operacion { Agregar, Borrar, Modificar, Consultar };
    // La operación de la lista: lee la lista otra vez y vuelve a la misma posición. Sus
    // fallos se callan.
    virtual void EjecutarOperacion(Operacion operacion);
    // Abre la consulta otra vez y selecciona su primera fila.
    virtual void AbrirConsulta();
    void Reabrir();

    virtual void Agregar();
    virtual void Borrar();
    virtual void Modificar();
    virtual void Consultar();
    virtual void acCopiarExecute() {}
    void acActualizarExecute();
    // Cada lista fija el parámetro de su consulta y llama a esta.
    virtual void FormShow();
    void FormActivate();
    void grillaDblClick();
    std::optional<EstiloFila> grillaCustomDrawCell(int filaModelo, bool seleccionada) const;

    // Los manejadores de habilitación reciben la acción que habilitan.
    virtual void acBorrarUpdate(QAction* accion);
    virtual void acModificarUpdate(QAction* accion);
    virtual void acConsultarUpdate(QAction* accion);
    void ActualizarAcciones() override;

    bool Activada() const { return activada_; }

    // Lo que dejó el manejador de habilitación: Qt da por deshabilitada toda acción
    // oculta, pero su atajo la ejecuta mientras su manejador la habilite.
    static bool Habilitada(const QAction* accion);

  protected:
    ConsultaGrilla* quGrilla;
    QAction* acAgregar = nullptr;
    QAction* acCopiar = nullptr;
    QAction* acBorrar = nullptr;
    QAction* acModificar = nullptr;
    QAction* acConsultar = nullptr;
    QAction* acActualizar = nullptr;
    QAction* sepOperaciones = nullptr;  // el separador que sigue a las operaciones

    // Título y nombre de la ventana según su clase, y la creación del marco.
    void Crear(const QMetaObject& clase, const QString& titulo);
    // Oculta la acción y su botón; su atajo sigue ejecutándola mientras esté habilitada.
    void OcultarAccion(QAction* accion);
    // Lo que hacen los manejadores de habilitación con su acción.
    static void Habilitar(QAction* accion, bool habilitada);
    // Oculta las cinco operaciones de la lista y su separador (listas de solo lectura).
    void OcultarOperaciones();
    // El manejador de habilitación de "&Modificar" (las listas de documentos usan el de
    // "&Eliminar").
    void (TFormGrilla2::*acModificarUpdateLigado)(QAction*) = &TFormGrilla2::acModificarUpdate;

    bool HayFilas() const;  // con la consulta abierta
    // El texto del campo en la fila actual; nada sin fila actual.
    std::optional<QString> ValorActual(const QString& campo) const;
    BaseDatos& Base() const;
    TdmBase& Modulo() const { return modulo_; }

    void showEvent(QShowEvent* evento) override;

  private:
    QAction* CrearAccionLista(const char* nombre, const QString& texto, const QString& ayuda,
                              int dibujo, const QKeySequence& atajo = {});
    void CrearAcciones();
    void SubventanaActivada(QMdiSubWindow* subventana);
    void BuscarFila(const QString& valor);

    TdmBase& modulo_;
    bool activada_ = false;
    bool mostrada_ = false;
    bool activa_ = false;
};

// "dd/mm/yyyy" con el separador de fechas del idioma del sistema.
QString FormatoFechaLista();

// Muestra la ventana de lista de la clase, o la crea con `argumentos` si no hay ninguna.
template <class Lista, class... Argumentos>
Lista* MostrarFormGrilla2(QMdiArea* area, Argumentos&... argumentos) {
    return MostrarVentanaUnica<Lista>(area, argumentos...);
}
