#include "logica/catalogo/lecturaCatalogo.h"

#include <sqlite3.h>

#include <QStringList>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/baseDatos.h"
#include "core/cp1252.h"
#include "core/errores.h"
#include "core/tablas.h"
#include "logica/catalogo/precios.h"
#include "logica/catalogo/tablaCp1252.h"

namespace {

// Una consulta sobre la conexión de la base, leída columna por columna en bytes: el
// catálogo entero no pasa por QVariant ni por un convertidor por texto.
class Consulta {
  public:
    Consulta(BaseDatos& base, const QString& sql) : base_(base.Handle()) {
        if (base_ == nullptr)
            throw ErrorAplicacion(QStringLiteral("La base de datos no está abierta"));
        const QByteArray texto = ACp1252(sql);
        if (sqlite3_prepare_v2(base_, texto.constData(), int(texto.size()), &sentencia_, nullptr) !=
            SQLITE_OK)
            Fallar();
    }
    ~Consulta() { sqlite3_finalize(sentencia_); }
    Consulta(const Consulta&) = delete;
    Consulta& operator=(const Consulta&) = delete;

    void Enlazar(int indice, const QString& texto) {
        const QByteArray bytes = ACp1252(texto);
        if (sqlite3_bind_text(sentencia_, indice, bytes.constData(), int(bytes.size()),
                              SQLITE_TRANSIENT) != SQLITE_OK)
            Fallar();
    }
    bool Paso() {
        const int resultado = sqlite3_step(sentencia_);
        if (resultado == SQLITE_ROW) return true;
        if (resultado != SQLITE_DONE) Fallar();
        return false;
    }
    bool Nulo(int columna) const { return sqlite3_column_type(sentencia_, columna) == SQLITE_NULL; }
    std::string_view Bytes(int columna) const {
        const auto* texto = sqlite3_column_text(sentencia_, columna);
        if (texto == nullptr) return {};
        return {reinterpret_cast<const char*>(texto),
                size_t(sqlite3_column_bytes(sentencia_, columna))};
    }
    double Real(int columna) const { return sqlite3_column_double(sentencia_, columna); }
    int32_t Entero(int columna) const { return sqlite3_column_int(sentencia_, columna); }

  private:
    [[noreturn]] void Fallar() const {
        throw ErrorAplicacion(DesdeCp1252(QByteArray(sqlite3_errmsg(base_))));
    }

    sqlite3* base_;
    sqlite3_stmt* sentencia_ = nullptr;
};

std::string_view Cortar(std::string_view bytes, int ancho) {
    return bytes.size() > size_t(ancho) ? bytes.substr(0, size_t(ancho)) : bytes;
}

QString Texto(std::string_view bytes) {
    return TablaCp1252::Instancia().Texto(bytes.data(), qsizetype(bytes.size()));
}

// El texto de una columna cortado a su ancho. Repite el QString de la fila anterior
// cuando los bytes son los mismos (rubros, monedas, marcas): se comparte, no se copia.
class LectorTexto {
  public:
    explicit LectorTexto(int ancho = 0) : ancho_(ancho) {}

    const QString& Leer(std::string_view bytes) {
        bytes = Cortar(bytes, ancho_);
        if (!leido_ || bytes != ultimo_) {
            ultimo_.assign(bytes);
            valor_ = Texto(bytes);
            leido_ = true;
        }
        return valor_;
    }
    std::string_view Ultimo() const { return ultimo_; }

  private:
    int ancho_;
    bool leido_ = false;
    std::string ultimo_;
    QString valor_;
};

// Las columnas de una tabla en su orden, separadas por comas, y sus anchos.
QString ListaColumnas(QStringView tabla) {
    QStringList nombres;
    for (const Columna& columna : BuscarTabla(tabla)->columnas)
        nombres << columna.nombre.toString();
    return nombres.join(QStringLiteral(", "));
}

int Ancho(QStringView tabla, QStringView columna) { return BuscarColumna(tabla, columna)->ancho; }

// --- Productos ---

// Columnas de la consulta de productos: las de la tabla, en su orden.
enum ColumnaProducto {
    kArticulo,
    kCodigoProveedor,
    kDescripcion,
    kRubro,
    kSubrubro,
    kMarca,
    kFamilia,
    kIva,
    kMoneda1,
    kLista1 = kMoneda1 + 10,
    kOferta = kLista1 + 10,
    kDescuento,
    kPeso,
    kStock,
    kNoAplicaDescGlobal,
    kIdRubro,
    kIdSubrubro,
    kIdFabricante,
    kIdProveedor,
    kNoComprable,
    kFecUltAct,
    kBorrado,
    kDirty,
    kColumnasProducto
};

class LectorProductos {
  public:
    explicit LectorProductos(Consulta& consulta) : consulta_(consulta) {
        const auto columnas = BuscarTabla(u"productos")->columnas;
        for (int i = 0; i < kColumnasProducto; ++i)
            textos_[size_t(i)] = LectorTexto(columnas[size_t(i)].ancho);
    }

    // La fila actual; false si no tiene `articulo`.
    bool Leer(FilaProducto& p) {
        if (consulta_.Nulo(kArticulo) || consulta_.Bytes(kArticulo).empty()) return false;
        p.articulo = Texto(kArticulo);
        p.codigo_proveedor = Texto(kCodigoProveedor);
        p.descripcion = Texto(kDescripcion);
        p.rubro = Texto(kRubro);
        p.subrubro = Texto(kSubrubro);
        p.marca = Texto(kMarca);
        p.familia = Texto(kFamilia);
        p.iva = consulta_.Real(kIva);
        for (int n = 0; n < 10; ++n) {
            p.monedas[size_t(n)] = Texto(kMoneda1 + n);
            p.listas[size_t(n)] = consulta_.Real(kLista1 + n);
        }
        p.oferta = Texto(kOferta);
        p.descuento = consulta_.Real(kDescuento);
        p.peso = consulta_.Real(kPeso);
        p.stock = consulta_.Real(kStock);
        p.no_aplica_desc_global = Texto(kNoAplicaDescGlobal);
        p.id_rubro = consulta_.Entero(kIdRubro);
        p.id_subrubro = consulta_.Entero(kIdSubrubro);
        p.id_fabricante = consulta_.Entero(kIdFabricante);
        p.id_proveedor = consulta_.Entero(kIdProveedor);
        p.no_comprable = Texto(kNoComprable);
        p.fec_ult_act = Texto(kFecUltAct);
        p.borrado = Texto(kBorrado);
        p.dirty = Texto(kDirty);
        return true;
    }

    // Los bytes de la última lectura de una columna de texto, ya cortados.
    std::string_view Bytes(int columna) const { return textos_[size_t(columna)].Ultimo(); }

  private:
    const QString& Texto(int columna) {
        return textos_[size_t(columna)].Leer(consulta_.Bytes(columna));
    }

    Consulta& consulta_;
    std::array<LectorTexto, kColumnasProducto> textos_;
};

// --- Reglas ---

// Las fechas y horas de las reglas, leídas como FechaHoraDesdeTexto. Las reglas
// repiten pocas vigencias: cada texto de la forma "yyyy-mm-dd hh:nn:ss" se convierte
// una vez (la conversión a la hora local es lo caro) y los demás textos pasan por
// FechaHoraDesdeTexto.
class LectorFechas {
  public:
    QDateTime Leer(std::string_view bytes) {
        const std::optional<int64_t> clave = Clave(bytes);
        if (!clave) return bytes.empty() ? QDateTime() : FechaHoraDesdeTexto(Texto(bytes));
        const auto hallada = leidas_.find(*clave);
        if (hallada != leidas_.end()) return hallada->second;
        return leidas_.emplace(*clave, FechaHoraDesdeTexto(Texto(bytes))).first->second;
    }

  private:
    // Los catorce dígitos como un número; vacío si el texto no tiene esa forma.
    static std::optional<int64_t> Clave(std::string_view bytes) {
        static constexpr std::string_view kForma = "dddd-dd-dd dd:dd:dd";
        if (bytes.size() != kForma.size()) return std::nullopt;
        int64_t clave = 0;
        for (size_t i = 0; i < kForma.size(); ++i) {
            const char c = bytes[i];
            if (kForma[i] != 'd') {
                if (c != kForma[i]) return std::nullopt;
            } else if (c < '0' || c > '9') {
                return std::nullopt;
            } else {
                clave = clave * 10 + (c - '0');
            }
        }
        return clave;
    }

    std::unordered_map<int64_t, QDateTime> leidas_;
};

FilaDescuento LeerRegla(const Consulta& c, LectorFechas& fechas) {
    FilaDescuento d;
    int i = 0;
    const auto texto = [&c, &i](int ancho) { return Texto(Cortar(c.Bytes(i++), ancho)); };
    const auto entero = [&c, &i] { return c.Entero(i++); };
    const auto real = [&c, &i] { return c.Real(i++); };
    const auto fecha = [&c, &i, &fechas] { return fechas.Leer(c.Bytes(i++)); };
    const int ancho = Ancho(u"descuentos", u"codigo");
    d.codigo = texto(ancho);
    d.proveedor_desde = entero(), d.proveedor_hasta = entero();
    d.fabricante_desde = entero(), d.fabricante_hasta = entero();
    d.rubro_desde = entero(), d.rubro_hasta = entero();
    d.subrubro_desde = entero(), d.subrubro_hasta = entero();
    d.articulo_desde = texto(ancho), d.articulo_hasta = texto(ancho);
    d.cliente_desde = entero(), d.cliente_hasta = entero();
    d.categoria_desde = entero(), d.categoria_hasta = entero();
    d.grupo_desde = entero(), d.grupo_hasta = entero();
    d.lista_desde = entero(), d.lista_hasta = entero();
    d.fecha_desde = fecha(), d.fecha_hasta = fecha();
    d.cantidad_desde = real(), d.cantidad_hasta = real();
    d.descuento_pie_factura_desde = real(), d.descuento_pie_factura_hasta = real();
    d.sucursal_desde = entero(), d.sucursal_hasta = entero();
    d.iva_desde = real(), d.iva_hasta = real();
    d.descuento_aplicar = real();
    d.borrado = texto(1);
    d.fec_ult_act = fecha();
    d.dirty = texto(1);
    return d;
}

}  // namespace

std::optional<RegistroCliente> LeerCliente(BaseDatos& base, const QString& codigo) {
    Consulta consulta(base, QStringLiteral("select codigo, lista_precio, descuento, descuento_2, "
                                           "descuento_3, id_grupo, id_categoria, telefono, "
                                           "domicilio, localidad, transporte, condicion_venta "
                                           "from clientes where codigo = ?"));
    consulta.Enlazar(1, codigo);
    if (!consulta.Paso()) return std::nullopt;
    const auto texto = [&consulta](int columna, QStringView nombre) {
        return Texto(Cortar(consulta.Bytes(columna), Ancho(u"clientes", nombre)));
    };
    RegistroCliente cliente;
    cliente.precios.codigo = texto(0, u"codigo");
    cliente.precios.lista_precio = texto(1, u"lista_precio");
    cliente.precios.descuento = consulta.Real(2);
    cliente.precios.descuento_2 = consulta.Real(3);
    cliente.precios.descuento_3 = consulta.Real(4);
    cliente.precios.id_grupo = consulta.Entero(5);
    cliente.precios.id_categoria = consulta.Entero(6);
    cliente.telefono = texto(7, u"telefono");
    cliente.domicilio = texto(8, u"domicilio");
    cliente.localidad = texto(9, u"localidad");
    cliente.transporte = texto(10, u"transporte");
    cliente.condicion_venta = texto(11, u"condicion_venta");
    return cliente;
}

std::vector<FilaDescuento> LeerReglas(BaseDatos& base, bool acumuladas) {
    const QString tabla =
        acumuladas ? QStringLiteral("descuentos_acumulados") : QStringLiteral("descuentos");
    Consulta consulta(base, QStringLiteral("select %1 from %2 where borrado = 'N' order by codigo")
                                .arg(ListaColumnas(tabla), tabla));
    std::vector<FilaDescuento> reglas;
    LectorFechas fechas;
    while (consulta.Paso()) reglas.push_back(LeerRegla(consulta, fechas));
    return reglas;
}

CatalogoLeido LeerCatalogo(BaseDatos& base, int numeroLista) {
    Consulta consulta(base, QStringLiteral("select %1 from productos "
                                           "order by rubro,subrubro,familia,marca,articulo")
                                .arg(ListaColumnas(u"productos")));
    LectorProductos lector(consulta);
    CatalogoLeido catalogo;
    FilaProducto fila;
    while (consulta.Paso()) {
        if (!lector.Leer(fila)) {
            ++catalogo.omitidas;
            continue;
        }
        CalcularPreciosLista(fila, numeroLista);
        const std::string_view oferta = lector.Bytes(kOferta);
        catalogo.indice.Agregar(
            {lector.Bytes(kArticulo), lector.Bytes(kRubro), lector.Bytes(kSubrubro),
             lector.Bytes(kFamilia), lector.Bytes(kDescripcion)},
            fila.precio_bruto > 0, oferta == "S" || oferta == "s");
        catalogo.productos.push_back(std::move(fila));
    }
    return catalogo;
}
