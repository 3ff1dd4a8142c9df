#include "ventanas/listas/grillaDetalle.h"

#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QPointer>
#include <QScrollBar>
#include <QSpinBox>
#include <algorithm>

#include "componentes/grilla/formatoNumero.h"
#include "core/mensajes.h"
#include "logica/documentos/documentoEnCurso.h"

namespace {

// Un editor sin límite igual necesita uno: el del importe más grande que se escribe.
constexpr double kTopeEditor = 1e12;

const char* const kValorInicial = "valorInicial";
// El valor de la celda cuando se abrió el editor, y el aviso con el rango de la columna.
const char* const kValorAlAbrir = "valorAlAbrir";
const char* const kAvisoRango = "avisoRango";
// Escape: la celda vuelve al valor que tenía al abrirse el editor.
const char* const kCancelado = "cancelado";

// Los importes, los pesos y las cantidades se alinean a la derecha.
constexpr int kAlineacionNumeros = Qt::AlignRight | Qt::AlignVCenter;

bool EsNumero(const QVariant& valor) {
    switch (valor.typeId()) {
        case QMetaType::Double:
        case QMetaType::Int:
        case QMetaType::LongLong:
            return true;
        default:
            return false;
    }
}

bool EsCantidad(const ColumnaDetalle& columna) { return columna.campo == u"cantidad"; }

bool PasaEnElActo(const ColumnaDetalle& columna) {
    return EsCantidad(columna) || columna.campo == u"porcentaje_desc" ||
           columna.campo == u"porcentaje_inc";
}

const ColumnaDetalle* ColumnaDe(const QModelIndex& indice) {
    const auto* modelo = qobject_cast<const ModeloDetallePedido*>(indice.model());
    return modelo ? &modelo->Columna(indice.column()) : nullptr;
}

double ValorEditor(QWidget* editor) {
    if (auto* entero = qobject_cast<QSpinBox*>(editor)) return entero->value();
    return static_cast<QDoubleSpinBox*>(editor)->value();
}

void FijarValorEditor(QWidget* editor, double valor) {
    const QSignalBlocker bloqueo(editor);
    if (auto* entero = qobject_cast<QSpinBox*>(editor))
        entero->setValue(int(valor));
    else
        static_cast<QDoubleSpinBox*>(editor)->setValue(valor);
}

// El separador de miles se acepta solo donde el idioma agrupa ("1.000", "1.234,50" en
// es_AR); "1.2.3", "12.34" o "1.0000" se leerían de más de una manera y el editor base
// los tomaría sin los separadores. Tampoco con un cero delante del primer separador:
// "0.500" puede ser medio o quinientos.
bool MilesBienAgrupados(const QLocale& idioma, const QString& texto) {
    if (!texto.contains(idioma.groupSeparator())) return true;
    QStringView cifras(texto);
    if (cifras.startsWith(idioma.negativeSign()) || cifras.startsWith(idioma.positiveSign()))
        cifras = cifras.sliced(1);
    if (cifras.startsWith(idioma.zeroDigit())) return false;
    bool leido = false;
    idioma.toDouble(texto, &leido);
    return leido;
}

// Lo que no es un número del rango no se corrige ni se descarta al escribirlo: queda
// tal cual, sin valor, y el delegado lo rechaza al terminar la edición. Tampoco se
// aceptan los retoques del editor base. La tecla decimal del teclado numérico escribe
// el separador decimal del idioma, como en una planilla.
template <class Base>
class EditorNumero : public Base {
  public:
    using Base::Base;

  protected:
    QValidator::State validate(QString& texto, int& posicion) const override {
        if (!MilesBienAgrupados(this->locale(), texto)) return QValidator::Intermediate;
        QString copia = texto;
        int posicionCopia = posicion;
        const QValidator::State estado = Base::validate(copia, posicionCopia);
        if (estado == QValidator::Invalid || copia != texto) return QValidator::Intermediate;
        return estado;
    }

    void keyPressEvent(QKeyEvent* evento) override {
        const bool decimalDelTeclado =
            (evento->modifiers() & Qt::KeypadModifier) &&
            (evento->key() == Qt::Key_Period || evento->key() == Qt::Key_Comma);
        if (!decimalDelTeclado) return Base::keyPressEvent(evento);
        QKeyEvent decimal(QEvent::KeyPress, Qt::Key_unknown, evento->modifiers(),
                          this->locale().decimalPoint());
        Base::keyPressEvent(&decimal);
        evento->setAccepted(decimal.isAccepted());
    }
};

// "para "Cant.": escriba un número entero entre 1 y 999999."; una columna sin límites
// (el tope del editor) no nombra rango.
QString TextoRango(const ColumnaDetalle& columna, double minimo, double maximo, int decimales) {
    QLocale idioma;
    idioma.setNumberOptions(QLocale::OmitGroupSeparator);
    QString numero =
        decimales == 0 ? QStringLiteral("un número entero") : QStringLiteral("un número");
    if (minimo > -kTopeEditor || maximo < kTopeEditor)
        numero += QStringLiteral(" entre %1 y %2")
                      .arg(idioma.toString(minimo, 'f', 0), idioma.toString(maximo, 'f', 0));
    if (decimales > 0) numero += QStringLiteral(", con hasta %1 decimales").arg(decimales);
    return QStringLiteral("para \"%1\": escriba %2.").arg(columna.titulo.toString(), numero);
}

bool TerminaLaEdicion(const QEvent* evento) {
    if (evento->type() == QEvent::FocusOut) return true;
    if (evento->type() != QEvent::KeyPress) return false;
    switch (static_cast<const QKeyEvent*>(evento)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape:
            return true;
        default:
            return false;
    }
}

}  // namespace

// --- Modelo ---

ModeloDetallePedido::ModeloDetallePedido(QObject* padre)
    : QAbstractTableModel(padre), columnas_(ConfigurarDetalle(TipoPedido{})) {}

void ModeloDetallePedido::Reiniciar(DocumentoEnCurso* documento) {
    beginResetModel();
    documento_ = documento;
    columnas_ = documento ? documento->Columnas() : ConfigurarDetalle(TipoPedido{});
    endResetModel();
}

int ModeloDetallePedido::IndiceColumna(QStringView campo, bool editable) const {
    const auto it = std::ranges::find_if(columnas_, [&](const ColumnaDetalle& c) {
        return c.campo == campo && c.editable == editable;
    });
    return it == columnas_.end() ? -1 : int(it - columnas_.begin());
}

int ModeloDetallePedido::rowCount(const QModelIndex& padre) const {
    return padre.isValid() || !documento_ ? 0 : int(documento_->Lineas().size());
}

int ModeloDetallePedido::columnCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : kColumnasDetalle;
}

QVariant ModeloDetallePedido::data(const QModelIndex& indice, int rol) const {
    if (!indice.isValid() ||
        (rol != Qt::DisplayRole && rol != Qt::EditRole && rol != Qt::TextAlignmentRole))
        return {};
    const ColumnaDetalle& columna = Columna(indice.column());
    const auto* campo = BuscarCampo(CamposDetallePedido(), columna.campo);
    const QVariant valor = ValorCampo(documento_->Lineas()[size_t(indice.row())], *campo);
    if (rol == Qt::TextAlignmentRole)
        return EsNumero(valor) ? QVariant(kAlineacionNumeros) : QVariant();
    if (rol == Qt::EditRole || valor.isNull() || valor.typeId() != QMetaType::Double) return valor;
    if (columna.formato.isEmpty()) return TextoNumero(valor.toDouble());
    return FormatoNumero(valor.toDouble(), columna.formato.toString());
}

QVariant ModeloDetallePedido::headerData(int seccion, Qt::Orientation orientacion, int rol) const {
    if (orientacion != Qt::Horizontal || rol != Qt::DisplayRole || seccion < 0 ||
        seccion >= kColumnasDetalle)
        return QAbstractTableModel::headerData(seccion, orientacion, rol);
    return Columna(seccion).titulo.toString();
}

Qt::ItemFlags ModeloDetallePedido::flags(const QModelIndex& indice) const {
    Qt::ItemFlags banderas = QAbstractTableModel::flags(indice);
    if (!indice.isValid()) return banderas;
    const ColumnaDetalle& columna = Columna(indice.column());
    if (columna.visible && columna.editable && documento_ && documento_->Editando() &&
        !documento_->SoloLectura())
        banderas |= Qt::ItemIsEditable;
    return banderas;
}

bool ModeloDetallePedido::setData(const QModelIndex& indice, const QVariant& valor, int rol) {
    if (!indice.isValid() || rol != Qt::EditRole) return false;
    const int fila = indice.row();
    if (!documento_ || !documento_->EditarLinea(fila, Columna(indice.column()).campo, valor))
        return false;
    emit dataChanged(index(fila, 0), index(fila, kColumnasDetalle - 1));
    emit LineaCambiada(fila);
    return true;
}

// --- Editores ---

QWidget* EditorDetalle::createEditor(QWidget* padre, const QStyleOptionViewItem& opcion,
                                     const QModelIndex& indice) const {
    const ColumnaDetalle* columna = ColumnaDe(indice);
    if (columna == nullptr) return QStyledItemDelegate::createEditor(padre, opcion, indice);
    const double minimo = std::max(columna->minimo, -kTopeEditor);
    const double maximo = std::min(columna->maximo, kTopeEditor);
    QWidget* editor;
    if (EsCantidad(*columna)) {
        auto* entero = new EditorNumero<QSpinBox>(padre);
        entero->setRange(int(minimo), int(maximo));
        editor = entero;
        if (PasaEnElActo(*columna))
            connect(entero, &QSpinBox::valueChanged, this,
                    [this, entero] { const_cast<EditorDetalle*>(this)->commitData(entero); });
    } else {
        auto* numero = new EditorNumero<QDoubleSpinBox>(padre);
        numero->setDecimals(2);
        numero->setRange(minimo, maximo);
        editor = numero;
        if (PasaEnElActo(*columna))
            connect(numero, &QDoubleSpinBox::valueChanged, this,
                    [this, numero] { const_cast<EditorDetalle*>(this)->commitData(numero); });
    }
    editor->setObjectName(QStringLiteral("ed_") + columna->campo.toString());
    editor->setProperty(kValorAlAbrir, indice.data(Qt::EditRole).toDouble());
    editor->setProperty(kAvisoRango,
                        TextoRango(*columna, minimo, maximo, EsCantidad(*columna) ? 0 : 2));
    return editor;
}

void EditorDetalle::setEditorData(QWidget* editor, const QModelIndex& indice) const {
    if (!qobject_cast<QSpinBox*>(editor) && !qobject_cast<QDoubleSpinBox*>(editor))
        return QStyledItemDelegate::setEditorData(editor, indice);
    // Lo que se pasa en el acto vuelve aquí desde la línea: si el editor ya tiene ese
    // valor, su texto queda como el usuario lo está escribiendo ("12," no pasa a "12,00").
    const double valor = indice.data(Qt::EditRole).toDouble();
    if (!static_cast<QAbstractSpinBox*>(editor)->hasAcceptableInput() ||
        ValorEditor(editor) != valor)
        FijarValorEditor(editor, valor);
    editor->setProperty(kValorInicial, ValorEditor(editor));
}

// Solo se escribe lo que cambió: así abrir y cerrar el editor no redondea a dos
// decimales un precio que tiene más.
void EditorDetalle::setModelData(QWidget* editor, QAbstractItemModel* modelo,
                                 const QModelIndex& indice) const {
    if (!qobject_cast<QSpinBox*>(editor) && !qobject_cast<QDoubleSpinBox*>(editor))
        return QStyledItemDelegate::setModelData(editor, modelo, indice);
    if (editor->property(kCancelado).toBool()) {
        const double alAbrir = editor->property(kValorAlAbrir).toDouble();
        if (indice.data(Qt::EditRole).toDouble() != alAbrir)
            modelo->setData(indice, alAbrir, Qt::EditRole);
        return;
    }
    // La vista también pasa el editor al cambiar de celda: lo escrito se revisa igual, y
    // si se rechaza, lo que se escribe es el valor del comienzo.
    RechazarInvalido(static_cast<QAbstractSpinBox*>(editor));
    const double valor = ValorEditor(editor);
    if (editor->property(kValorInicial).toDouble() == valor) return;
    if (modelo->setData(indice, valor, Qt::EditRole)) editor->setProperty(kValorInicial, valor);
}

// Antes que el editor (que corregiría lo escrito en silencio) y antes que la vista
// (que pasaría el último valor válido).
bool EditorDetalle::eventFilter(QObject* objeto, QEvent* evento) {
    auto* editor = qobject_cast<QAbstractSpinBox*>(objeto);
    const bool cancelar = evento->type() == QEvent::KeyPress &&
                          static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Escape;
    if (editor && cancelar) {
        // Como la cancelación de una grilla de base de datos: lo ya pasado a la línea
        // vuelve al valor de la celda al empezar, y con él los totales.
        editor->setProperty(kCancelado, true);
        FijarValorEditor(editor, editor->property(kValorAlAbrir).toDouble());
        emit commitData(editor);
    } else if (editor && TerminaLaEdicion(evento) && !editor->hasAcceptableInput()) {
        const QPointer<QAbstractSpinBox> vivo(editor);
        RechazarInvalido(editor);
        // El editor queda abierto, con el valor del comienzo, para escribir otro.
        if (evento->type() == QEvent::KeyPress || !vivo) return true;
    }
    return QStyledItemDelegate::eventFilter(objeto, evento);
}

bool EditorDetalle::RechazarInvalido(QAbstractSpinBox* editor) const {
    if (editor->hasAcceptableInput()) return false;
    const QString escrito = editor->text();
    const QString aviso = editor->property(kAvisoRango).toString();
    FijarValorEditor(editor, editor->property(kValorAlAbrir).toDouble());
    editor->selectAll();
    emit const_cast<EditorDetalle*>(this)->commitData(editor);
    MensajeError(QStringLiteral("\"%1\" no es un valor válido %2").arg(escrito, aviso));
    return true;
}

// --- Grilla ---

namespace {

// Lo que un editor muestra entero ("999.999", "1.234,50") y el ancho legible de la
// columna elástica, en caracteres.
constexpr int kMayorEditor = 9'999'999;
constexpr int kCaracteresElastica = 20;

}  // namespace

GrillaDetalle::GrillaDetalle(QWidget* padre) : QTableView(padre) {
    setTabKeyNavigation(false);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int seccion) {
        if (seccion != columnaElastica_) AjustarElastica();
    });
}

void GrillaDetalle::AnchosAlContenido(int columnaElastica) {
    columnaElastica_ = columnaElastica;
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    if (columnaElastica >= 0)
        horizontalHeader()->setSectionResizeMode(columnaElastica, QHeaderView::Fixed);
    AjustarElastica();
}

int GrillaDetalle::AnchoMinimoElastica() const {
    return fontMetrics().averageCharWidth() * kCaracteresElastica;
}

int GrillaDetalle::AnchoEditor() const {
    QSpinBox muestra;
    muestra.setFont(font());
    muestra.setRange(0, kMayorEditor);
    return muestra.sizeHint().width();
}

int GrillaDetalle::sizeHintForColumn(int columna) const {
    const int contenido = QTableView::sizeHintForColumn(columna);
    const auto* modelo = qobject_cast<const ModeloDetallePedido*>(model());
    if (modelo == nullptr || !modelo->Columna(columna).editable) return contenido;
    return std::max(contenido, AnchoEditor());
}

void GrillaDetalle::AjustarElastica() {
    QHeaderView* cabecera = horizontalHeader();
    if (columnaElastica_ < 0 || columnaElastica_ >= cabecera->count()) return;
    int resto = viewport()->width();
    for (int seccion = 0; seccion < cabecera->count(); ++seccion)
        if (seccion != columnaElastica_ && !cabecera->isSectionHidden(seccion))
            resto -= cabecera->sectionSize(seccion);
    cabecera->resizeSection(columnaElastica_, std::max(resto, AnchoMinimoElastica()));
}

void GrillaDetalle::resizeEvent(QResizeEvent* evento) {
    QTableView::resizeEvent(evento);
    AjustarElastica();
}

void GrillaDetalle::ProximaCelda() {
    const QModelIndex actual = currentIndex();
    if (!model() || !actual.isValid()) return;
    const int columnas = model()->columnCount();
    int fila = actual.row();
    int columna = actual.column() + 1;
    for (; fila < model()->rowCount(); ++fila, columna = 0) {
        for (; columna < columnas; ++columna) {
            const QModelIndex celda = model()->index(fila, columna);
            if (!isColumnHidden(columna) && (celda.flags() & Qt::ItemIsEditable)) {
                setCurrentIndex(celda);
                return;
            }
        }
    }
}

void GrillaDetalle::keyPressEvent(QKeyEvent* evento) {
    const bool enter = evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter;
    if (enter && state() != EditingState) {
        ProximaCelda();
        evento->accept();
        return;
    }
    QTableView::keyPressEvent(evento);
}

void GrillaDetalle::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint pista) {
    switch (pista) {
        case QAbstractItemDelegate::SubmitModelCache:
            QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
            ProximaCelda();
            return;
        case QAbstractItemDelegate::EditNextItem:
        case QAbstractItemDelegate::EditPreviousItem:
            // Tab en el editor deja la grilla, como Tab sobre ella.
            QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
            focusNextPrevChild(pista == QAbstractItemDelegate::EditNextItem);
            return;
        default:
            QTableView::closeEditor(editor, pista);
    }
}
