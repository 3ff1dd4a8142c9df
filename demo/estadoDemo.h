#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <mutex>
#include <optional>
#include <vector>

#include "core/baseDatos.h"
#include "demo/generadorDatos.h"

// Un usuario de la demo, con la clave y la clase de ingreso que acepta.
struct UsuarioDemo {
    QString usuario;
    QString clave;
    int tipoLogin;   // 1 cliente, 2 vendedor
    QString codigo;  // el código de cliente o de vendedor
};
UsuarioDemo UsuarioCliente();
UsuarioDemo UsuarioVendedor();

// Quién pide una bajada: el cliente actual o, para un vendedor, su código.
struct AccesoBajada {
    int tipoLogin = 1;
    QString cliente;
    QString vendedor;
};

// Un artículo en oferta, para los flyers.
struct ArticuloOferta {
    QString articulo;
    QString descripcion;
    QString rubro;
    QString marca;
    QString moneda;
    double precio = 0;
    double descuento = 0;
};

// Lo que la página de un artículo muestra.
struct FichaArticulo {
    QString descripcion;
    QString rubro;
    QString subrubro;
    QString marca;
    QString moneda;
    double precio = 0;
    double iva = 0;
    bool oferta = false;
    double stock = 0;
};

// Crea la base con las tablas del programa; reemplaza un archivo que ya exista.
void CrearBaseDesdeEsquema(const QString& archivo, const QString& sqlAdicional = {});

// Lo que el servidor de la demo sabe: los datos de muestra y lo que recibe, en una
// base SQLite propia con las tablas del programa. Se puede usar desde varios hilos.
class EstadoDemo {
  public:
    EstadoDemo(const QString& archivoBase, const ParametrosDemo& parametros);

    // "OK|código|nombre|CUIT|descuento 1|2|3|percepción" o un rechazo.
    QByteArray RespuestaLogin(const QString& usuario, const QString& clave, int tipoLogin);
    // Los datos de una tabla con los valores en el orden de `campos`: registros CSV
    // para `productos`, `clientes` y `clientes_cc`, líneas de valores para las
    // demás. Lanza ErrorAplicacion con la causa si la tabla no se baja.
    QByteArray Bajada(const QString& tabla, const QString& campos, const AccesoBajada& acceso);
    // Guarda las líneas de un archivo subido: por cada una borra la fila guardada
    // con las mismas claves y, si no viene borrada, la guarda. Devuelve cuántas
    // líneas leyó; lanza ErrorAplicacion (sin guardar nada) si alguna no se lee.
    int Subida(const QString& tabla, const QByteArray& datos, const QString& campos,
               const QString& claves);
    std::vector<ArticuloOferta> Ofertas();
    std::optional<FichaArticulo> Ficha(const QString& articulo);
    int Contar(const QString& tabla);

  private:
    QByteArray LoginCliente(const QString& codigo);
    QStringList Columnas(const QString& tabla) const;

    std::mutex mutex_;
    BaseDatos base_;
    QHash<QString, QStringList> columnas_;
};
