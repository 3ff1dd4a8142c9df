#pragma once
#include <QAbstractTableModel>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <vector>

enum class TipoCampo { Texto, Entero, Real, FechaHora };

// Un campo de los datos de una grilla: su nombre, el rótulo que usan las columnas
// como título y el formato con que se muestra (" ,0.00;- ,0.00" para importes).
struct CampoGrilla {
    QString nombre;
    QString rotulo;
    TipoCampo tipo = TipoCampo::Texto;
    QString formato;
};

// Los datos que muestra una grilla: filas de campos con tipo. Cada columna del
// modelo Qt es un campo; la grilla elige cuáles muestra y en qué orden (ProxyGrilla).
// Las derivadas dan Valor; Texto, Numero y Nulo tienen versiones generales que una
// derivada con datos tipados reemplaza para ordenar y filtrar rápido.
class ModeloGrilla : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit ModeloGrilla(QList<CampoGrilla> campos, QObject* padre = nullptr);

    const QList<CampoGrilla>& Campos() const { return campos_; }
    int IndiceCampo(const QString& nombre) const;  // sin distinguir mayúsculas; -1 si no está
    virtual int CantidadFilas() const = 0;

    virtual QVariant Valor(int fila, int campo) const = 0;
    virtual bool Nulo(int fila, int campo) const;
    virtual QString Texto(int fila, int campo) const;  // el valor como texto, sin formato
    virtual double Numero(int fila, int campo) const;  // 0 para nulo o no numérico
    // El texto que muestra la grilla: el valor con el formato de su campo.
    QString TextoVisible(int fila, int campo) const;

    // Un conjunto de datos cerrado no tiene filas y no cambia la habilitación de
    // las acciones que dependen de que haya filas.
    virtual bool Abierto() const { return true; }
    virtual void Cerrar() {}

    int rowCount(const QModelIndex& padre = {}) const override;
    int columnCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion,
                        int rol = Qt::DisplayRole) const override;

  private:
    QList<CampoGrilla> campos_;
};

// Texto de un valor según el tipo y el formato de su campo.
QString TextoCampo(const QVariant& valor, const CampoGrilla& campo);

// "dd/mm/yyyy" con el separador de fechas del idioma del sistema: el formato de fecha de
// toda grilla.
QString FormatoFechaGrilla();

// Filas en memoria guardadas por columna y con tipo: textos, números (los enteros
// también) y fechas. Sirve a las listas y a las pruebas; FijarFilas reemplaza todo
// de una vez (un solo aviso a las vistas).
class ModeloMemoria : public ModeloGrilla {
    Q_OBJECT
  public:
    explicit ModeloMemoria(QList<CampoGrilla> campos, QObject* padre = nullptr);

    void FijarFilas(const QList<QList<QVariant>>& filas);  // abre el conjunto
    void AgregarFila(const QList<QVariant>& valores);
    void Vaciar();
    void Cerrar() override;  // vacía y queda cerrado hasta el próximo FijarFilas
    bool Abierto() const override { return abierto_; }

    int CantidadFilas() const override { return cantidad_; }
    QVariant Valor(int fila, int campo) const override;
    bool Nulo(int fila, int campo) const override;
    QString Texto(int fila, int campo) const override;
    double Numero(int fila, int campo) const override;

  private:
    struct Columna {
        std::vector<QString> textos;
        std::vector<double> numeros;
        std::vector<QDateTime> fechas;
        std::vector<bool> nulos;
    };
    void Agregar(const QList<QVariant>& valores);
    void Limpiar();

    std::vector<Columna> columnas_;
    int cantidad_ = 0;
    bool abierto_ = true;
};
