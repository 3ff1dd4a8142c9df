/*
 * Provides an in-memory grid query and the grid window that lists it. The helpers in the unnamed
 * namespace turn each cell of an SQL row into a QVariant that fits its field type.
 * ConsultaGrilla::Abrir runs its SQL lines with an optional bound parameter and maps each field to
 * a result column by name. It then loads every row into the memory model at once. TFormGrilla2
 * adds list actions to the MarcoGrilla toolbar. Each operation only reloads the query and restores
 * the focused row. The first show opens the query. Later MDI activations reload it and reselect
 * the row whose first field matched before.
 */
#include "ventanas/listas/ABMCGRILLA2.h"

#include <QAction>
#include <QActionGroup>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShortcut>

#include "componentes/plataforma/aplicacion.h"
#include "componentes/plataforma/listasImagenes.h"
#include "core/ModuloBase.h"
#include "core/baseDatos.h"
#include "core/errores.h"
#include "core/registros.h"
#include "core/tablas.h"

namespace {

// Habilitar stores the last enabled state here. Habilitada prefers this stored value and uses
// isEnabled only when no value was ever stored.
const char* const kHabilitada = "habilitada";  // propiedad de las acciones de la lista

// Drops the widths, because the base model takes only the field descriptions.
QList<CampoGrilla> SoloCampos(const QList<CampoConsulta>& campos) {
    QList<CampoGrilla> resultado;
    for (const CampoConsulta& campo : campos) resultado << campo.campo;
    return resultado;
}

// Marked noreturn so the parsing helpers can call it in place of a return value.
[[noreturn]] void ValorInvalido(const QString& texto, const CampoGrilla& campo) {
    throw ErrorAplicacion(
        QStringLiteral("'%1' no es un valor válido para el campo '%2'").arg(texto, campo.nombre));
}

QVariant LeerNumero(const Sentencia& fila, int columna, const CampoGrilla& campo) {
    switch (fila.Tipo(columna)) {
        // Values stored as numbers are returned as double, even for integer fields.
        case Sentencia::TipoValor::Entero:
        case Sentencia::TipoValor::Real:
            return fila.Real(columna);
        default:
            break;
    }
    const QString texto = fila.Texto(columna).trimmed();
    if (texto.isEmpty()) return {};
    bool correcto = false;
    const double numero = texto.toDouble(&correcto);
    if (!correcto) ValorInvalido(texto, campo);
    return numero;
}

QVariant LeerFechaHora(const Sentencia& fila, int columna, const CampoGrilla& campo) {
    const QString texto = fila.Texto(columna).trimmed();
    if (texto.isEmpty()) return {};
    // The general date-time parser is tried first. A text that is only year-month-day in ISO order
    // becomes that day at 00:00. Anything else throws.
    const QDateTime fechaHora = FechaHoraDesdeTexto(texto);
    if (fechaHora.isValid()) return fechaHora;
    const QDate fecha = QDate::fromString(texto, QStringLiteral("yyyy-MM-dd"));
    if (!fecha.isValid()) ValorInvalido(texto, campo);
    return QDateTime(fecha, QTime(0, 0));
}

QVariant LeerValor(const Sentencia& fila, int columna, const CampoGrilla& campo, int ancho) {
    // SQL NULL becomes an invalid QVariant whatever the field type.
    if (fila.EsNulo(columna)) return {};
    switch (campo.tipo) {
        case TipoCampo::Entero:
        case TipoCampo::Real:
            return LeerNumero(fila, columna, campo);
        case TipoCampo::FechaHora:
            return LeerFechaHora(fila, columna, campo);
        case TipoCampo::Texto:
            break;
    }
    const QString texto = fila.Texto(columna);
    // A positive width truncates text, so width 3 turns "abcdef" into "abc". A width of 0 or less
    // keeps the whole text.
    return ancho > 0 ? texto.left(ancho) : texto;
}

// Suspende el pintado de la ventana mientras vive.
class PintadoSuspendido {
  public:
    // Updates come back on in the destructor, so they are restored even when an exception leaves
    // the scope.
    explicit PintadoSuspendido(QWidget* ventana) : ventana_(ventana) {
        ventana_->setUpdatesEnabled(false);
    }
    ~PintadoSuspendido() { ventana_->setUpdatesEnabled(true); }

  private:
    QWidget* ventana_;
};

}  // namespace

QString FormatoFechaLista() { return FormatoFechaGrilla(); }

// --- Consulta ---

ConsultaGrilla::ConsultaGrilla(const QList<CampoConsulta>& campos, QObject* padre)
    : ModeloMemoria(SoloCampos(campos), padre) {
    // This name appears in the "Field not found" error built by Abrir.
    setObjectName(QStringLiteral("quGrilla"));
    // anchos_ is parallel to Campos() by index, and Abrir relies on that order.
    for (const CampoConsulta& campo : campos) anchos_ << campo.ancho;
}

void ConsultaGrilla::Abrir(BaseDatos& base) {
    // Closed first, so a failed open leaves the model as Cerrar left it rather than holding old
    // rows.
    Cerrar();
    // The SQL is kept as a list of lines and joined with line breaks.
    Sentencia consulta(base, SQL.join(QLatin1Char('\n')));
    // When a parameter is set, it is bound to the first placeholder.
    if (parametro_) consulta.Enlazar(1, *parametro_);
    QList<int> columnas;
    for (const CampoGrilla& campo : Campos()) {
        int encontrada = -1;
        // Column names are compared case-insensitively, and the first matching column wins.
        for (int c = 0; c < consulta.Columnas() && encontrada < 0; ++c)
            if (consulta.NombreColumna(c).compare(campo.nombre, Qt::CaseInsensitive) == 0)
                encontrada = c;
        // Every field must have a result column; a missing one aborts the open before any row is
        // read.
        if (encontrada < 0)
            throw ErrorAplicacion(
                QStringLiteral("%1: Field '%2' not found").arg(objectName(), campo.nombre));
        columnas << encontrada;
    }
    // All rows are read first and handed to the model in one FijarFilas call.
    QList<QList<QVariant>> filas;
    while (consulta.Paso()) {
        QList<QVariant> fila;
        for (int i = 0; i < columnas.size(); ++i)
            fila << LeerValor(consulta, columnas[i], Campos()[i], anchos_[i]);
        filas << fila;
    }
    FijarFilas(filas);
}

// --- Ventana ---

TFormGrilla2::TFormGrilla2(const QList<CampoConsulta>& campos, TdmBase& modulo, QWidget* padre)
    : MarcoGrilla(OpcionesMarco{}, padre),
      quGrilla(new ConsultaGrilla(campos, this)),
      modulo_(modulo) {
    CrearAcciones();
    // Hasta abrirse la consulta está cerrada: las acciones quedan como están.
    quGrilla->Cerrar();
    // Creates the actions before anything else, so the action updates run against existing
    // pointers.
    grilla->FijarModelo(quGrilla);
    // The row style callback runs for each painted row; see grillaCustomDrawCell.
    grilla->FijarEstiloFilas(
        [this](int fila, bool seleccionada) { return grillaCustomDrawCell(fila, seleccionada); });
    connect(grilla, &QAbstractItemView::doubleClicked, this,
            Proteger([this] { grillaDblClick(); }));
    // Fixed background color, minimum size and initial size of the window.
    QPalette colores = palette();
    colores.setColor(QPalette::Window, QColor(224, 223, 227));
    setPalette(colores);
    setAutoFillBackground(true);
    setMinimumSize(750, 300);
    resize(750, 395);
}

QAction* TFormGrilla2::CrearAccionLista(const char* nombre, const QString& texto,
                                        const QString& ayuda, int dibujo,
                                        const QKeySequence& atajo) {
    auto* accion = new QAction(texto, alGrilla);
    accion->setObjectName(QLatin1String(nombre));
    // The tooltip falls back to the action text when no help text is given.
    accion->setToolTip(ayuda.isEmpty() ? texto : ayuda);
    accion->setShortcut(atajo);
    // The shortcut fires only while focus is inside this window, so several open grids don't
    // clash.
    accion->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // An image index past the end of ilBarra leaves the action without an icon.
    if (dibujo < ilBarra().size()) accion->setIcon(ilBarra().at(dibujo));
    return accion;
}

void TFormGrilla2::CrearAcciones() {
    acAgregar = CrearAccionLista("acAgregar", QStringLiteral("Agregar"), {}, 14);
    acCopiar = CrearAccionLista("acCopiar", QStringLiteral("Copiar"), {}, 9);
    acBorrar = CrearAccionLista("acBorrar", QStringLiteral("&Eliminar"), QStringLiteral("Eliminar"),
                                4, QKeySequence(Qt::CTRL | Qt::Key_Delete));
    acModificar = CrearAccionLista("acModificar", QStringLiteral("&Modificar"),
                                   QStringLiteral("Modificar"), 9, QKeySequence(Qt::Key_F2));
    acConsultar = CrearAccionLista("acConsultar", QStringLiteral("&Consultar"),
                                   QStringLiteral("Consultar"), 3);
    acActualizar = CrearAccionLista("acActualizar", QStringLiteral("Ac&tualizar"),
                                    QStringLiteral("Actualizar"), 10, QKeySequence(Qt::Key_F5));
    // The five operation buttons go before the print preview action. They are followed by a
    // separator, and Actualizar goes before Cerrar.
    for (QAction* accion : {acAgregar, acCopiar, acBorrar, acModificar, acConsultar})
        AgregarBoton(accion, acVistaPrelim);
    sepOperaciones = AgregarSeparador(acVistaPrelim);
    AgregarBoton(acActualizar, acCerrar);

    connect(acAgregar, &QAction::triggered, this, Proteger([this] { Agregar(); }));
    connect(acCopiar, &QAction::triggered, this, Proteger([this] { acCopiarExecute(); }));
    connect(acBorrar, &QAction::triggered, this, Proteger([this] { Borrar(); }));
    connect(acModificar, &QAction::triggered, this, Proteger([this] { Modificar(); }));
    connect(acConsultar, &QAction::triggered, this, Proteger([this] { Consultar(); }));
    connect(acActualizar, &QAction::triggered, this, Proteger([this] { acActualizarExecute(); }));
}

// The window's object name comes from the class's meta-object. FormCreate runs only after the name
// and title are set.
void TFormGrilla2::Crear(const QMetaObject& clase, const QString& titulo) {
    setObjectName(NombreVentana(clase));
    setWindowTitle(titulo);
    FormCreate();
}

// Qt no atiende el atajo de una acción oculta: un atajo propio de la ventana la
// ejecuta si, con la habilitación al día, está habilitada.
void TFormGrilla2::OcultarAccion(QAction* accion) {
    accion->setVisible(false);
    // Actions without a shortcut are only hidden.
    if (accion->shortcut().isEmpty()) return;
    auto* atajo = new QShortcut(accion->shortcut(), this);
    atajo->setObjectName(QStringLiteral("atajo_") + accion->objectName());
    atajo->setContext(Qt::WidgetWithChildrenShortcut);
    connect(atajo, &QShortcut::activated, this, [this, accion] {
        // The enabled state is refreshed first, so the shortcut respects the current rows.
        ActualizarAcciones();
        if (Habilitada(accion)) accion->trigger();
    });
}

void TFormGrilla2::Habilitar(QAction* accion, bool habilitada) {
    accion->setEnabled(habilitada);
    // The property keeps a copy of the state for Habilitada to read.
    accion->setProperty(kHabilitada, habilitada);
}

bool TFormGrilla2::Habilitada(const QAction* accion) {
    const QVariant habilitada = accion->property(kHabilitada);
    // Example: after Habilitar(a, false), Habilitada(a) returns false even if something later
    // calls setEnabled(true).
    return habilitada.isValid() ? habilitada.toBool() : accion->isEnabled();
}

void TFormGrilla2::OcultarOperaciones() {
    for (QAction* accion : {acAgregar, acCopiar, acBorrar, acModificar, acConsultar})
        OcultarAccion(accion);
    // The hidden operations keep working through their shortcuts, because OcultarAccion gives each
    // one a window shortcut.
    sepOperaciones->setVisible(false);
}

BaseDatos& TFormGrilla2::Base() const { return modulo_.zcBase; }

// Counts rows after the proxy's filter, so a filtered-out list counts as empty.
bool TFormGrilla2::HayFilas() const {
    return quGrilla->Abierto() && grilla->Proxy()->FilasConjunto() > 0;
}

std::optional<QString> TFormGrilla2::ValorActual(const QString& campo) const {
    const int fila = grilla->FilaModeloEnfocada();
    const int indice = quGrilla->IndiceCampo(campo);
    // Returns nullopt when no row has focus or the field is not in the query.
    if (fila < 0 || indice < 0) return std::nullopt;
    return quGrilla->Texto(fila, indice);
}

// --- Consulta y operaciones ---

void TFormGrilla2::AbrirConsulta() {
    // The first row is selected after every open that yields rows.
    quGrilla->Cerrar();
    quGrilla->Abrir(Base());
    ActualizarEstado();
    if (grilla->CantidadFilas() > 0) grilla->SeleccionarFila(0);
}

void TFormGrilla2::Reabrir() {
    quGrilla->Cerrar();
    AbrirConsulta();
}

void TFormGrilla2::acActualizarExecute() { Reabrir(); }

// The kind of operation is ignored. The list is reloaded only when it has rows, and the focused
// view position is selected again. A failure is reported as a message instead of being passed on.
void TFormGrilla2::EjecutarOperacion(Operacion) {
    // The position is read before Reabrir, because reopening resets the selection to the first
    // row.
    const int posicion = grilla->FilaEnfocada();
    try {
        if (HayFilas()) {
            Reabrir();
            grilla->SeleccionarFila(posicion);
            grilla->setFocus();
        }
    } catch (const std::exception& e) {
        InformarError(QStringLiteral("No se pudo actualizar la lista:\r"), e);
    }
}

void TFormGrilla2::Agregar() { EjecutarOperacion(Operacion::Agregar); }
void TFormGrilla2::Borrar() { EjecutarOperacion(Operacion::Borrar); }
void TFormGrilla2::Modificar() { EjecutarOperacion(Operacion::Modificar); }
void TFormGrilla2::Consultar() { EjecutarOperacion(Operacion::Consultar); }

// --- Mostrar y activar ---

void TFormGrilla2::showEvent(QShowEvent* evento) {
    MarcoGrilla::showEvent(evento);
    // Only the first show opens the query and hooks MDI activation.
    if (mostrada_) return;
    mostrada_ = true;
    Protegido([this] { FormShow(); });
    auto* subventana = qobject_cast<QMdiSubWindow*>(parentWidget());
    QMdiArea* area = subventana ? subventana->mdiArea() : nullptr;
    if (!area) return;
    // Connected only when the window sits in a QMdiSubWindow inside an area.
    connect(area, &QMdiArea::subWindowActivated, this, &TFormGrilla2::SubventanaActivada);
    // When the window is already active, the signal has been sent already, so the handler is
    // called directly.
    if (area->activeSubWindow() == subventana) SubventanaActivada(subventana);
}

void TFormGrilla2::FormShow() {
    // Painting stays off while the query loads and the first row is focused, and comes back on
    // when the function returns.
    PintadoSuspendido pintado(this);
    AbrirConsulta();
    if (grilla->CantidadFilas() > 0) {
        grilla->EnfocarFila(0);
        ActualizarEstado();
    }
    grilla->setFocus();
}

void TFormGrilla2::SubventanaActivada(QMdiSubWindow* subventana) {
    const bool activa = subventana && subventana == parentWidget();
    // FormActivate runs only on the change from inactive to active. Activating another subwindow
    // sets activa_ back to false.
    const bool recienActivada = activa && !activa_;
    activa_ = activa;
    if (recienActivada) Protegido([this] { FormActivate(); });
}

void TFormGrilla2::FormActivate() {
    // The first activation follows FormShow, which has just loaded the list, so no reload is done.
    if (!activada_) {
        activada_ = true;
        return;
    }
    // The first field's value in the focused row is remembered across the reload. It is "0" when
    // the list is empty or nothing has focus.
    QString valor = QStringLiteral("0");
    if (HayFilas()) valor = ValorActual(quGrilla->Campos().first().nombre).value_or(valor);
    acActualizar->trigger();
    // After the reload, the row with the remembered value is selected again.
    BuscarFila(valor);
}

// La primera fila de la consulta cuyo primer campo vale `valor` pasa a ser la única
// seleccionada; sin ella queda la primera fila.
void TFormGrilla2::BuscarFila(const QString& valor) {
    // Compares model column 0 as text and stops at the first match. If that row is filtered out of
    // the view, the first-row selection from the reload stays.
    for (int fila = 0; fila < quGrilla->CantidadFilas(); ++fila) {
        if (quGrilla->Texto(fila, 0) != valor) continue;
        const int posicion = grilla->Proxy()->FilaProxy(fila);
        if (posicion >= 0) grilla->SeleccionarFila(posicion);
        return;
    }
}

void TFormGrilla2::grillaDblClick() {
    ActualizarAcciones();
    // Modificar is preferred over Consultar. A hidden or disabled action is never triggered by a
    // double-click.
    if (acModificar->isVisible() && acModificar->isEnabled())
        acModificar->trigger();
    else if (acConsultar->isVisible() && acConsultar->isEnabled())
        acConsultar->trigger();
}

std::optional<EstiloFila> TFormGrilla2::grillaCustomDrawCell(int filaModelo,
                                                             bool seleccionada) const {
    // Rows get a special style only when the grid has a "dirty" column.
    const int columna = grilla->IndiceColumna(QStringLiteral("dirty"));
    if (columna < 0) return std::nullopt;
    // Maps the view column to its model field before reading the value.
    const int campo = grilla->Proxy()->CampoColumna(columna);
    if (quGrilla->Texto(filaModelo, campo) != MarcaSi) return std::nullopt;
    const QColor verde(0, 128, 0);
    // Marked rows get a green background with white text when selected, and white background with
    // green text otherwise.
    if (seleccionada) return EstiloFila{verde, Qt::white, false};
    return EstiloFila{Qt::white, verde, true};
}

// --- Habilitación ---

void TFormGrilla2::acBorrarUpdate(QAction* accion) {
    // While the query is closed the action is left unchanged; once it is open, the action is
    // enabled only if rows exist.
    if (quGrilla->Abierto()) Habilitar(accion, HayFilas());
}

void TFormGrilla2::acModificarUpdate(QAction* accion) {
    if (quGrilla->Abierto()) Habilitar(accion, HayFilas());
}

void TFormGrilla2::acConsultarUpdate(QAction* accion) {
    if (quGrilla->Abierto()) Habilitar(accion, HayFilas());
}

void TFormGrilla2::ActualizarAcciones() {
    // The base class actions are updated first.
    MarcoGrilla::ActualizarAcciones();
    if (!acConsultar) return;  // durante la creación de las acciones
    // Copiar follows the same rule as Modificar. Modificar itself goes through the member pointer
    // acModificarUpdateLigado.
    acModificarUpdate(acCopiar);
    acBorrarUpdate(acBorrar);
    (this->*acModificarUpdateLigado)(acModificar);
    acConsultarUpdate(acConsultar);
}
