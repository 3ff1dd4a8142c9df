#include "componentes/plataforma/ventanasMdi.h"

#include <QAction>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QShortcut>

#include "componentes/plataforma/estiloVentanas.h"

namespace {

const char* const kNombre = "comportamientoWindows";
const QKeySequence kCerrarHija(Qt::CTRL | Qt::Key_F4);
const QString kMarcaHija = QStringLiteral(" - [");

class ComportamientoMdi : public QObject {
    Q_OBJECT
  public:
    explicit ComportamientoMdi(QMdiArea* area) : QObject(area), area_(area) {
        setObjectName(QLatin1String(kNombre));
        // Qt restaura la maximizada que deja de estar activa; aquí quedan todas maximizadas.
        area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
        connect(area, &QMdiArea::subWindowActivated, this, &ComportamientoMdi::Activada);
        area->viewport()->installEventFilter(this);
        for (QMdiSubWindow* hija : area->subWindowList()) Vigilar(hija);
        CrearTeclas();
    }

    static ComportamientoMdi* De(QMdiArea* area) {
        return area->findChild<ComportamientoMdi*>(QLatin1String(kNombre),
                                                   Qt::FindDirectChildrenOnly);
    }

    bool OtraMaximizada(const QMdiSubWindow* hija) const {
        for (QMdiSubWindow* otra : area_->subWindowList()) {
            if (otra != hija && otra->isVisible() && otra->isMaximized()) return true;
        }
        return false;
    }

    void Ubicar(QMdiSubWindow* hija, const QRect& normal, bool maximizada) {
        Vigilar(hija);
        const bool antes = propio_;
        propio_ = true;
        hija->setWindowState(hija->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
        hija->setGeometry(normal);
        if (maximizada || OtraMaximizada(hija))
            hija->setWindowState(hija->windowState() | Qt::WindowMaximized);
        propio_ = antes;
    }

  protected:
    // Las hijas se conocen al pulirse, cuando ya son QMdiSubWindow completas.
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (objeto == ventanaTitulo_ && evento->type() == QEvent::WindowTitleChange)
            RehacerTitulo();
        if (objeto == area_->viewport() && evento->type() == QEvent::ChildPolished) {
            auto* hijo = static_cast<QChildEvent*>(evento)->child();
            if (auto* hija = qobject_cast<QMdiSubWindow*>(hijo)) Vigilar(hija);
        }
        return QObject::eventFilter(objeto, evento);
    }

  private:
    // Las teclas valen mientras la ventana del área está activa, tenga el foco una hija o no.
    // Tomadas como atajos, el área no llega a ver la tecla: su propio Ctrl+Tab (que recorre
    // por la última activación y termina al soltar Ctrl) no interviene. Ctrl+F4 es del área
    // en toda plataforma: el "Cerrar" del menú de sistema de cada hija lo trae solo donde
    // el atajo de cerrar del escritorio lo incluye, y ahí se le quita (dos iguales se
    // anularían); conserva los demás (Ctrl+W).
    void CrearTeclas() {
        const auto tecla = [this](QList<QKeySequence> teclas, auto accion) {
            auto* atajo = new QShortcut(area_);
            atajo->setKeys(teclas);
            atajo->setContext(Qt::WindowShortcut);
            connect(atajo, &QShortcut::activated, this, accion);
        };
        tecla({QKeySequence(Qt::CTRL | Qt::Key_Tab)}, [this] { area_->activateNextSubWindow(); });
        tecla({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)},
              [this] { area_->activatePreviousSubWindow(); });
        tecla({kCerrarHija}, [this] {
            if (QMdiSubWindow* hija = area_->currentSubWindow()) hija->close();
        });
    }

    static void QuitarCerrarDelMenu(QMdiSubWindow* hija) {
        if (!hija->systemMenu()) return;
        for (QAction* accion : hija->systemMenu()->actions()) {
            QList<QKeySequence> teclas = accion->shortcuts();
            if (teclas.removeAll(kCerrarHija) > 0) accion->setShortcuts(teclas);
        }
    }

    // El título de la ventana principal nombra solo la hija del frente, si está
    // maximizada. Qt agrega " - [hija]" al que encuentra al maximizar y lo repone al
    // restaurar o cerrar, y con varias hijas quedan nombres de hijas ya cerradas: el
    // título se rehace cada vez que cambia.
    void VigilarTitulo() {
        QWidget* principal = area_->window();
        if (principal == area_ || principal == ventanaTitulo_) return;
        if (ventanaTitulo_) ventanaTitulo_->removeEventFilter(this);
        ventanaTitulo_ = principal;
        principal->installEventFilter(this);
    }

    void RehacerTitulo() {
        if (!ventanaTitulo_) return;
        const QString actual = ventanaTitulo_->windowTitle();
        const qsizetype marca = actual.indexOf(kMarcaHija);
        QString titulo = marca < 0 ? actual : actual.left(marca);
        const QMdiSubWindow* frente = area_->currentSubWindow();
        if (frente && frente->isVisible() && frente->isMaximized())
            titulo += kMarcaHija + frente->windowTitle() + QLatin1Char(']');
        if (titulo != actual) ventanaTitulo_->setWindowTitle(titulo);
    }

    void Vigilar(QMdiSubWindow* hija) {
        if (hija->property(kNombre).toBool()) return;
        hija->setProperty(kNombre, true);
        hija->setWindowIcon(IconoDelPrograma());
        QuitarCerrarDelMenu(hija);
        VigilarTitulo();
        QPointer<QMdiSubWindow> vigilada(hija);
        connect(hija, &QMdiSubWindow::windowStateChanged, this,
                [this, vigilada](Qt::WindowStates antes, Qt::WindowStates ahora) {
                    if (vigilada) EstadoCambiado(vigilada, antes, ahora);
                    RehacerTitulo();
                });
        connect(hija, &QObject::destroyed, this, &ComportamientoMdi::RehacerTitulo,
                Qt::QueuedConnection);
    }

    void Activada(QMdiSubWindow* hija) {
        RehacerTitulo();
        if (!hija || propio_) return;
        Vigilar(hija);
        if (hija->isMaximized() || !OtraMaximizada(hija)) return;
        propio_ = true;
        hija->showMaximized();
        propio_ = false;
    }

    // El usuario restauró una maximizada: como en Windows, se restauran todas.
    void EstadoCambiado(QMdiSubWindow* hija, Qt::WindowStates antes, Qt::WindowStates ahora) {
        if (propio_ || !hija->isVisible()) return;
        if (!(antes & Qt::WindowMaximized) || (ahora & (Qt::WindowMaximized | Qt::WindowMinimized)))
            return;
        propio_ = true;
        const bool activa = area_->activeSubWindow() == hija;
        for (QMdiSubWindow* otra : area_->subWindowList()) {
            if (otra != hija && otra->isMaximized()) otra->showNormal();
        }
        // Restaurar a las de atrás las trae al frente: la restaurada vuelve adelante.
        if (activa) {
            area_->setActiveSubWindow(hija);
            hija->raise();
        }
        propio_ = false;
    }

    QMdiArea* area_;
    QPointer<QWidget> ventanaTitulo_;
    bool propio_ = false;
};

}  // namespace

void ComportamientoWindows(QMdiArea* area) {
    if (!ComportamientoMdi::De(area)) new ComportamientoMdi(area);
}

void UbicarSubventana(QMdiSubWindow* subventana, const QRect& normal, bool maximizada) {
    QMdiArea* area = subventana->mdiArea();
    if (!area) {
        subventana->setGeometry(normal);
        if (maximizada) subventana->setWindowState(subventana->windowState() | Qt::WindowMaximized);
        return;
    }
    ComportamientoWindows(area);
    ComportamientoMdi::De(area)->Ubicar(subventana, normal, maximizada);
}

namespace {
// Las hijas presentes ahora; una que se libera mientras se recorre queda nula.
QList<QPointer<QMdiSubWindow>> Hijas(QMdiArea* area) {
    QList<QPointer<QMdiSubWindow>> hijas;
    for (QMdiSubWindow* hija : area->subWindowList()) hijas.append(hija);
    return hijas;
}
}  // namespace

bool SubventanasPuedenCerrar(QMdiArea* area) {
    for (const QPointer<QMdiSubWindow>& hija : Hijas(area)) {
        auto* consultada = hija ? dynamic_cast<CierreConsultado*>(hija->widget()) : nullptr;
        if (consultada && !consultada->PuedeCerrar()) return false;
    }
    return true;
}

bool CerrarSubventanas(QMdiArea* area) {
    if (!SubventanasPuedenCerrar(area)) return false;
    bool todas = true;
    for (const QPointer<QMdiSubWindow>& hija : Hijas(area)) {
        if (hija && !hija->close()) todas = false;
    }
    return todas;
}

#include "ventanasMdi.moc"
