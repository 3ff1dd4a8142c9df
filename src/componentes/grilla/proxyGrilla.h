#pragma once
#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "componentes/grilla/modeloGrilla.h"

// Una clave del orden de la grilla: una de sus columnas y el sentido.
struct ClaveOrden {
    int columna = -1;
    bool descendente = false;
    bool operator==(const ClaveOrden&) const = default;
};

// Un valor posible del filtro de una columna: la clave que compara el filtro (el
// valor sin formato) y el texto que ve el usuario.
struct ValorFiltro {
    QString clave;
    QString texto;
};

// Lo que muestra la grilla de un ModeloGrilla: sus columnas (cada una un campo del
// modelo, en el orden de creación) y sus filas, que son las del modelo que pasan el
// filtro de registros y los filtros de columna, en el orden de las claves de orden.
// Ordena una permutación de índices con claves tipadas tomadas una vez por orden, y
// filtra con un recorrido de las filas: nada se hace fila por fila al pintar.
class ProxyGrilla : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit ProxyGrilla(QObject* padre = nullptr);

    void FijarModelo(ModeloGrilla* modelo);
    ModeloGrilla* Modelo() const { return modelo_; }

    // Columnas. El título vacío toma el rótulo del campo. Lanza ErrorAplicacion si
    // el modelo no tiene ese campo.
    int AgregarColumna(const QString& campo, const QString& titulo = {});
    int CantidadColumnas() const { return static_cast<int>(columnas_.size()); }
    int CampoColumna(int columna) const { return columnas_[columna].campo; }
    QString NombreCampo(int columna) const;
    QString Titulo(int columna) const { return columnas_[columna].titulo; }
    int IndiceColumna(const QString& campo) const;  // -1 si ninguna columna lo muestra
    bool ColumnaNumerica(int columna) const;

    // Filas: la del modelo que está en una fila de la grilla y al revés (-1: no se ve).
    int FilaModelo(int fila) const { return filas_[fila]; }
    int FilaProxy(int filaModelo) const;
    QString TextoCelda(int fila, int columna) const;

    // Filtro de registros del conjunto de datos: mientras está activo solo pasan las
    // filas del modelo para las que el predicado da true.
    void FijarFiltroRegistros(std::function<bool(int filaModelo)> predicado);
    void FijarFiltrando(bool filtrando);
    bool Filtrando() const { return filtrando_; }
    void Refiltrar();
    int FilasConjunto() const { return filasConjunto_; }  // las que pasan el filtro de registros

    // Filtro de valores de una columna; una lista vacía lo quita.
    void FijarFiltroColumna(int columna, const QStringList& claves);
    QStringList FiltroColumna(int columna) const;
    bool FiltroColumnaActivo() const { return !filtrosColumna_.isEmpty(); }
    // "(campo = 'a' OR campo = 'b') AND (otro = 'c')", en el orden en que se fijaron.
    QString TextoFiltro() const;
    QString ClaveFiltro(int filaModelo, int columna) const;
    // Valores distintos de la columna entre las filas que pasan los demás filtros.
    QList<ValorFiltro> ValoresColumna(int columna) const;

    void Ordenar(const QList<ClaveOrden>& claves);
    const QList<ClaveOrden>& Orden() const { return orden_; }

    int rowCount(const QModelIndex& padre = {}) const override;
    int columnCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion,
                        int rol = Qt::DisplayRole) const override;

  signals:
    void FiltroCambiado();

  private:
    struct Columna {
        int campo;
        QString titulo;
    };
    struct FiltroDeColumna {
        int columna;
        QSet<QString> claves;
        QStringList orden;  // las claves en el orden dado, para el texto del filtro
    };

    void ModeloReiniciado();
    void OrdenarPermutacion();
    void Filtrar();
    bool PasaFiltrosColumna(int filaModelo, int excepto) const;
    void Reconstruir();
    void ReordenarConservando();
    int CompararFilas(int a, int b, int campo) const;

    QPointer<ModeloGrilla> modelo_;
    std::vector<Columna> columnas_;
    std::vector<int> permutacion_;  // todas las filas del modelo, ordenadas
    std::vector<int> filas_;        // las que se ven, en orden
    std::vector<int> posicion_;     // fila del modelo -> fila de la grilla (-1)
    std::function<bool(int)> predicado_;
    bool filtrando_ = false;
    int filasConjunto_ = 0;
    QList<FiltroDeColumna> filtrosColumna_;
    QList<ClaveOrden> orden_;
};
