#pragma once
#include <memory>
#include <vector>

#include "componentes/grilla/modeloGrilla.h"
#include "logica/catalogo/filasPrecios.h"

// El catálogo en memoria de la lista de precios: un campo por columna de `productos`
// y los cuatro calculados (`moneda`, `precio_bruto`, `precio`, `precio_con_iva`),
// leídos directamente de las filas tipadas. Un nulo de la base ya es 0 o texto vacío.
class ModeloCatalogo : public ModeloGrilla {
    Q_OBJECT
  public:
    explicit ModeloCatalogo(QObject* padre = nullptr);

    static QList<CampoGrilla> CamposCatalogo();

    void FijarProductos(std::vector<FilaProducto> productos);  // abre el conjunto
    // Lo mismo con filas que comparte con otros (el catálogo guardado), sin copiarlas.
    void FijarProductos(std::shared_ptr<const std::vector<FilaProducto>> productos);
    const std::vector<FilaProducto>& Productos() const { return *productos_; }

    void Cerrar() override;  // vacía y queda cerrado
    bool Abierto() const override { return abierto_; }

    int CantidadFilas() const override { return static_cast<int>(productos_->size()); }
    QVariant Valor(int fila, int campo) const override;
    bool Nulo(int, int) const override { return false; }
    QString Texto(int fila, int campo) const override;
    double Numero(int fila, int campo) const override;

  private:
    std::shared_ptr<const std::vector<FilaProducto>> productos_;
    bool abierto_ = true;
};
