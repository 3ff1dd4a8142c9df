#pragma once
#include <QColor>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QTableView>
#include <functional>
#include <optional>

#include "componentes/grilla/proxyGrilla.h"

class CabeceraGrilla;
class PieGrilla;

// Colores de una fila que la ventana pinta distinto (ofertas, filas sin enviar).
struct EstiloFila {
    QColor fondo;
    QColor texto;
    bool negrita = false;
};

enum class TipoResumen { Ninguno, Suma, Cuenta };

// La grilla de las ventanas de grilla: una QTableView de solo lectura sobre un
// ModeloGrilla a través de su ProxyGrilla. El usuario cambia el ancho, el orden y la
// visibilidad de las columnas, ordena con un clic en el título (Mayúsculas agrega
// columnas al orden), filtra por valores desde el botón de cada título, busca
// escribiendo sobre una columna (las teclas seguidas en la misma columna amplían lo
// buscado), selecciona varias filas y las copia con Ctrl+C.
// Las columnas se nombran por su índice de creación; su posición es la visual.
class Grilla : public QTableView {
    Q_OBJECT
  public:
    explicit Grilla(QWidget* padre = nullptr);
    ~Grilla() override;

    void FijarModelo(ModeloGrilla* modelo);
    ModeloGrilla* Modelo() const { return proxy_->Modelo(); }
    ProxyGrilla* Proxy() const { return proxy_; }

    // Campo que identifica una fila (vacío: ninguno).
    const QString& CampoClave() const { return campoClave_; }
    void FijarCampoClave(const QString& campo) { campoClave_ = campo; }

    // Columnas.
    int AgregarColumna(const QString& campo, int ancho, bool visible = true,
                       const QString& titulo = {});
    int CantidadColumnas() const { return proxy_->CantidadColumnas(); }
    QString CampoColumna(int columna) const { return proxy_->NombreCampo(columna); }
    QString TituloColumna(int columna) const { return proxy_->Titulo(columna); }
    int IndiceColumna(const QString& campo) const { return proxy_->IndiceColumna(campo); }
    bool ColumnaVisible(int columna) const;
    void FijarColumnaVisible(int columna, bool visible);
    int PosicionColumna(int columna) const;
    void MoverColumna(int columna, int posicion);
    int AnchoColumna(int columna) const;
    void FijarAnchoColumna(int columna, int ancho);
    // Una sección nunca es más angosta que lo que pide su título entero junto a sus
    // marcas: el botón de filtro (con los filtros activos) y la flecha de orden.
    static constexpr int kAnchoBotonFiltro = 14;
    static constexpr int kAnchoFlechaOrden = 12;  // la flecha de 8 y su separación
    int AnchoTitulo(int columna) const;
    // La columna se ensancha hasta que entre su texto más ancho, ahora y cada vez que se
    // leen las filas otra vez; nunca se angosta.
    void AjustarColumnaAlContenido(int columna);
    int AnchoContenido(int columna) const;
    QList<int> ColumnasEnOrden() const;   // todas, por posición
    QList<int> ColumnasVisibles() const;  // las visibles, por posición

    // Filas, en el orden en que se ven.
    int CantidadFilas() const { return proxy_->rowCount(); }
    int FilaEnfocada() const;  // -1 sin filas
    int FilaModeloEnfocada() const;
    void EnfocarFila(int fila);  // sin cambiar la selección
    void SeleccionarFila(int fila, bool agregar = false);
    QList<int> FilasSeleccionadas() const;
    QString TextoCelda(int fila, int columna) const { return proxy_->TextoCelda(fila, columna); }

    void Ordenar(const QList<ClaveOrden>& claves);
    QList<ClaveOrden> Orden() const { return proxy_->Orden(); }

    // Filtro por valores de columna (las claves son los valores sin formato).
    void FijarFiltroColumna(int columna, const QStringList& claves);
    QString TextoFiltro() const { return proxy_->TextoFiltro(); }
    bool FiltroColumnaActivo() const { return proxy_->FiltroColumnaActivo(); }
    void AbrirFiltro(int columna);  // la lista de valores bajo el título
    // Los botones de filtro de los títulos (activos al crear la grilla).
    void FijarFiltrosActivos(bool activos);
    bool FiltrosActivos() const { return filtrosActivos_; }

    // Pie de resúmenes.
    void MostrarPie(bool mostrar);
    bool PieVisible() const;
    void FijarResumen(int columna, TipoResumen tipo, const QString& formato = {});
    QString TextoPie(int columna) const;

    void FijarEstiloFilas(
        std::function<std::optional<EstiloFila>(int filaModelo, bool seleccionada)> estilo);
    std::optional<EstiloFila> EstiloDeFila(int filaModelo, bool seleccionada) const;

    void CopiarSeleccion() const;
    void keyboardSearch(const QString& texto) override;

  signals:
    void FilaCambiada(int anterior, int nueva);
    void FiltroCambiado(const QString& textoFiltro);
    void ColumnasCambiadas();

  protected:
    void updateGeometries() override;
    void keyPressEvent(QKeyEvent* evento) override;

  private:
    void ClicEnTitulo(int columna);
    void ModeloReiniciado();
    void FiltroDelProxyCambiado();
    void AsegurarAnchoTitulo(int columna);
    void AsegurarAnchosTitulos();
    void AmpliarColumnasAlContenido();

    ProxyGrilla* proxy_;
    CabeceraGrilla* cabecera_;
    PieGrilla* pie_;
    std::function<std::optional<EstiloFila>(int, bool)> estilo_;
    QString campoClave_;
    bool filtrosActivos_ = true;
    QHash<int, int> anchosOcultos_;  // QHeaderView no da el ancho de una sección oculta
    QSet<int> columnasAlContenido_;
    QString busqueda_;
    int columnaBusqueda_ = -1;
    QElapsedTimer relojBusqueda_;
};

// "%s, %d de %d" o "%s, %d de %d filtrado.": el texto de estado de las ventanas.
QString TextoEstado(const QString& titulo, int fila, int cantidad, bool filtrado);
