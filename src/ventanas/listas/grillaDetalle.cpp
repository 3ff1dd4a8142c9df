#include "ventanas/listas/grillaDetalle.h"

#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSpinBox>
#include <algorithm>

#include "componentes/grilla/formatoNumero.h"
#include "logica/documentos/documentoEnCurso.h"

namespace {

// Un editor sin límite igual necesita uno: el del importe más grande que se escribe.
constexpr double kTopeEditor = 1e12;

const char* const kValorInicial = "valorInicial";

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
        auto* entero = new QSpinBox(padre);
        entero->setRange(int(minimo), int(maximo));
        editor = entero;
        if (PasaEnElActo(*columna))
            connect(entero, &QSpinBox::valueChanged, this,
                    [this, entero] { const_cast<EditorDetalle*>(this)->commitData(entero); });
    } else {
        auto* numero = new QDoubleSpinBox(padre);
        numero->setDecimals(2);
        numero->setRange(minimo, maximo);
        editor = numero;
        if (PasaEnElActo(*columna))
            connect(numero, &QDoubleSpinBox::valueChanged, this,
                    [this, numero] { const_cast<EditorDetalle*>(this)->commitData(numero); });
    }
    editor->setObjectName(QStringLiteral("ed_") + columna->campo.toString());
    return editor;
}

void EditorDetalle::setEditorData(QWidget* editor, const QModelIndex& indice) const {
    const double valor = indice.data(Qt::EditRole).toDouble();
    const QSignalBlocker bloqueo(editor);
    if (auto* entero = qobject_cast<QSpinBox*>(editor))
        entero->setValue(int(valor));
    else if (auto* numero = qobject_cast<QDoubleSpinBox*>(editor))
        numero->setValue(valor);
    else
        return QStyledItemDelegate::setEditorData(editor, indice);
    editor->setProperty(kValorInicial, ValorEditor(editor));
}

// Solo se escribe lo que cambió: así abrir y cerrar el editor no redondea a dos
// decimales un precio que tiene más.
void EditorDetalle::setModelData(QWidget* editor, QAbstractItemModel* modelo,
                                 const QModelIndex& indice) const {
    if (!qobject_cast<QSpinBox*>(editor) && !qobject_cast<QDoubleSpinBox*>(editor))
        return QStyledItemDelegate::setModelData(editor, modelo, indice);
    const double valor = ValorEditor(editor);
    if (editor->property(kValorInicial).toDouble() == valor) return;
    if (modelo->setData(indice, valor, Qt::EditRole)) editor->setProperty(kValorInicial, valor);
}

// --- Grilla ---

void GrillaDetalle::AnchosAlContenido(int columnaElastica) {
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    if (columnaElastica >= 0)
        horizontalHeader()->setSectionResizeMode(columnaElastica, QHeaderView::Stretch);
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
    if (pista != QAbstractItemDelegate::SubmitModelCache)
        return QTableView::closeEditor(editor, pista);
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    ProximaCelda();
}
