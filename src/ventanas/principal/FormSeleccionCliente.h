#pragma once
#include <QAbstractTableModel>
#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TdmBase;

// Una fila de la tabla `clientes` con lo que el selector muestra o copia.
struct FilaSelectorCliente {
    QString codigo;
    QString nombre;
    QString cuit;
    double descuento = 0;
    double descuento_2 = 0;
    double descuento_3 = 0;
    double percepcion_ingresos_brutos = 0;
};

// Los clientes en el orden de `nombre`, filtrados y ordenados en memoria.
class ModeloClientes : public QAbstractTableModel {
    Q_OBJECT
  public:
    using QAbstractTableModel::QAbstractTableModel;

    void Cargar(QList<FilaSelectorCliente> filas);
    // Vacío muestra todos; si no, las filas cuyo código contiene el texto (mismas
    // mayúsculas) o cuyo nombre lo contiene sin distinguir mayúsculas de la A a la Z.
    void Filtrar(const QString& busqueda);
    const FilaSelectorCliente& Fila(int fila) const { return filas_.at(visibles_.at(fila)); }

    int rowCount(const QModelIndex& padre = QModelIndex()) const override;
    int columnCount(const QModelIndex& padre = QModelIndex()) const override;
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion,
                        int rol = Qt::DisplayRole) const override;
    void sort(int columna, Qt::SortOrder orden = Qt::AscendingOrder) override;

  private:
    void Recalcular();

    QList<FilaSelectorCliente> filas_;
    QList<int> orden_;     // índices de filas_ en el orden de la vista
    QList<int> visibles_;  // los de orden_ que pasan el filtro
    QString busqueda_;
};

// Selector del cliente con el que trabaja un vendedor.
class TfmSeleccionCliente : public QDialog {
    Q_OBJECT
  public:
    explicit TfmSeleccionCliente(TdmBase& modulo, QWidget* padre = nullptr);

    // true cuando se cerró con "Aceptar" y el cliente quedó en el módulo de datos.
    bool Seleccionar();
    // Lee los clientes y deja el foco en la primera fila (Seleccionar antes de mostrarse).
    void AbrirClientes();
    void AsignarCliente();

    void edBuscadorChange();
    void BitBtn1Click();
    void BitBtn2Click();

  private:
    void CrearComponentes();
    void IrAlPrimero();

    QLabel* Label1;
    QLabel* Shape1;
    QLineEdit* edBuscador;
    QTableView* grilla;
    QLabel* lbCantidad;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    ModeloClientes* quClientes;
    TdmBase& modulo_;
};
