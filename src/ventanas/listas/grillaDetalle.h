#pragma once
#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>

#include "logica/documentos/disenoPedido.h"

class DocumentoEnCurso;

// Las líneas del documento abierto, columna por columna de ConfigurarDetalle (también
// las ocultas: la vista las esconde). Editar una celda pasa por
// DocumentoEnCurso::EditarLinea, que valida el rango y recalcula la línea.
class ModeloDetallePedido : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit ModeloDetallePedido(QObject* padre = nullptr);

    // Vuelve a leer las líneas y las columnas del documento (sin documento, ninguna línea).
    void Reiniciar(DocumentoEnCurso* documento);
    const ColumnaDetalle& Columna(int columna) const { return columnas_[size_t(columna)]; }
    int IndiceColumna(QStringView campo, bool editable = false) const;

    int rowCount(const QModelIndex& padre = {}) const override;
    int columnCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& indice, int rol) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol) const override;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;
    bool setData(const QModelIndex& indice, const QVariant& valor, int rol) override;

  signals:
    void LineaCambiada(int fila);

  private:
    DocumentoEnCurso* documento_ = nullptr;
    std::array<ColumnaDetalle, kColumnasDetalle> columnas_;
};

class QAbstractSpinBox;

// Editores de las celdas editables: un entero para la cantidad y un número con dos
// decimales para el resto, cada uno con el rango de su columna. La cantidad y los
// porcentajes pasan cada cambio a la línea en el acto, y Escape los devuelve al valor
// que la celda tenía al abrir el editor. Lo escrito se muestra tal cual;
// si al terminar no es un número del rango, se rechaza con un mensaje que dice el rango
// y la celda vuelve al valor que tenía al empezar: nunca queda otro número.
class EditorDetalle : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* padre, const QStyleOptionViewItem& opcion,
                          const QModelIndex& indice) const override;
    void setEditorData(QWidget* editor, const QModelIndex& indice) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* modelo,
                      const QModelIndex& indice) const override;

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    // Si lo escrito no es válido: vuelve al valor del comienzo, lo pasa a la línea y
    // avisa. true si lo rechazó.
    bool RechazarInvalido(QAbstractSpinBox* editor) const;
};

// La grilla de líneas: Enter pasa a la próxima celda editable, en la fila o en la
// siguiente; Tab y Mayús+Tab dejan la grilla para el control siguiente o el anterior.
// Cada columna toma el ancho de su título y de sus valores, y una editable al menos el
// de un editor con siete caracteres. La elástica se lleva lo que sobra, sin bajar de un
// ancho legible: si no entra, aparece la barra de desplazamiento horizontal.
class GrillaDetalle : public QTableView {
    Q_OBJECT
  public:
    explicit GrillaDetalle(QWidget* padre = nullptr);
    void ProximaCelda();
    void AnchosAlContenido(int columnaElastica);

  protected:
    int sizeHintForColumn(int columna) const override;
    void resizeEvent(QResizeEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint pista) override;

  private:
    void AjustarElastica();
    int AnchoMinimoElastica() const;
    int AnchoEditor() const;

    int columnaElastica_ = -1;
};
