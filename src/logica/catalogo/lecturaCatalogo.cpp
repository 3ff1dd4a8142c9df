/*
 * Reads the catalog, one client and the discount rules straight from the SQLite base through its C
 * API. Texts are decoded from Windows-1252 and cut to their column width. LeerCatalogo walks
 * `productos` in rubro, subrubro, familia, marca, articulo order and computes each row's list
 * prices. It feeds the same cut bytes into an IndiceBusqueda, so the search needs no second
 * encoding. CatalogoVigente keeps the last catalog read in one process-wide slot. It reuses that
 * catalog while the data mark (file header counter, data_version and this connection's change
 * count) and the list number stay the same.
 */
#include "logica/catalogo/lecturaCatalogo.h"

#include <sqlite3.h>

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/baseDatos.h"
#include "core/columnasTablas.h"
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
    // The SQL goes to SQLite as Windows-1252 bytes with an explicit length. Any preparation error
    // throws with SQLite's own message.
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
        // SQLITE_TRANSIENT makes SQLite copy the value, which is needed because `bytes` is
        // destroyed when this method returns.
        if (sqlite3_bind_text(sentencia_, indice, bytes.constData(), int(bytes.size()),
                              SQLITE_TRANSIENT) != SQLITE_OK)
            Fallar();
    }
    // Returns true for each row and false once the statement is done. Any other result throws, so
    // a `while (Paso())` loop ends only at the last row or by exception.
    bool Paso() {
        const int resultado = sqlite3_step(sentencia_);
        if (resultado == SQLITE_ROW) return true;
        if (resultado != SQLITE_DONE) Fallar();
        return false;
    }
    bool Nulo(int columna) const { return sqlite3_column_type(sentencia_, columna) == SQLITE_NULL; }
    std::string_view Bytes(int columna) const {
        // A NULL column yields a null pointer, read here as empty. The view points into SQLite's
        // buffer and lasts only until the next step on this statement.
        const auto* texto = sqlite3_column_text(sentencia_, columna);
        if (texto == nullptr) return {};
        return {reinterpret_cast<const char*>(texto),
                size_t(sqlite3_column_bytes(sentencia_, columna))};
    }
    // SQLite converts NULL to 0.0 and 0 here, which gives the "null reads as 0" rule of the rows.
    double Real(int columna) const { return sqlite3_column_double(sentencia_, columna); }
    int32_t Entero(int columna) const { return sqlite3_column_int(sentencia_, columna); }

  private:
    [[noreturn]] void Fallar() const {
        throw ErrorAplicacion(DesdeCp1252(QByteArray(sqlite3_errmsg(base_))));
    }

    sqlite3* base_;
    sqlite3_stmt* sentencia_ = nullptr;
};

// Cuts by bytes, which equals characters because Windows-1252 uses one byte each. For example,
// width 3 on "ABCDE" gives "ABC".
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

    // The first call always converts, because leido_ starts false. The returned reference changes
    // on the next Leer of this reader, so callers copy it into their row right away.
    const QString& Leer(std::string_view bytes) {
        bytes = Cortar(bytes, ancho_);
        if (!leido_ || bytes != ultimo_) {
            ultimo_.assign(bytes);
            valor_ = Texto(bytes);
            leido_ = true;
        }
        return valor_;
    }
    // The view points into ultimo_ and holds until the next Leer of the same column. LeerCatalogo
    // passes it to IndiceBusqueda::Agregar before reading the next row.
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

// Posiciones de las columnas en la consulta de productos, que las trae en el orden de
// la tabla (no en el de los campos del catálogo en la grilla).
consteval int ColumnaProducto(QStringView nombre) {
    return columnas::PosicionColumna(columnas::kProductos, nombre);
}
constexpr int kColumnaArticulo = ColumnaProducto(u"articulo");
constexpr int kColumnaCodigoProveedor = ColumnaProducto(u"codigo_proveedor");
constexpr int kColumnaDescripcion = ColumnaProducto(u"descripcion");
constexpr int kColumnaRubro = ColumnaProducto(u"rubro");
constexpr int kColumnaSubrubro = ColumnaProducto(u"subrubro");
constexpr int kColumnaMarca = ColumnaProducto(u"marca");
constexpr int kColumnaFamilia = ColumnaProducto(u"familia");
constexpr int kColumnaIva = ColumnaProducto(u"iva");
constexpr int kColumnaMoneda1 = ColumnaProducto(u"moneda_1");
constexpr int kColumnaLista1 = ColumnaProducto(u"lista_1");
constexpr int kColumnaOferta = ColumnaProducto(u"oferta");
constexpr int kColumnaDescuento = ColumnaProducto(u"descuento");
constexpr int kColumnaPeso = ColumnaProducto(u"peso");
constexpr int kColumnaStock = ColumnaProducto(u"stock");
constexpr int kColumnaNoAplicaDescGlobal = ColumnaProducto(u"no_aplica_desc_global");
constexpr int kColumnaIdRubro = ColumnaProducto(u"id_rubro");
constexpr int kColumnaIdSubrubro = ColumnaProducto(u"id_subrubro");
constexpr int kColumnaIdFabricante = ColumnaProducto(u"id_fabricante");
constexpr int kColumnaIdProveedor = ColumnaProducto(u"id_proveedor");
constexpr int kColumnaNoComprable = ColumnaProducto(u"no_comprable");
constexpr int kColumnaFecUltAct = ColumnaProducto(u"fec_ult_act");
constexpr int kColumnaBorrado = ColumnaProducto(u"borrado");
constexpr int kColumnaDirty = ColumnaProducto(u"dirty");
constexpr int kColumnasProducto = int(std::size(columnas::kProductos));

// moneda_n y lista_n se leen en kColumnaMoneda1 + n - 1 y kColumnaLista1 + n - 1: las diez de
// cada una van seguidas y en orden desde la primera.
consteval bool DiezSeguidas(int primera, QStringView prefijo) {
    for (int n = 1; n <= 10; ++n)
        if (!columnas::NombreNumerado(columnas::kProductos[primera + n - 1].nombre, prefijo, n))
            return false;
    return true;
}
static_assert(DiezSeguidas(kColumnaMoneda1, u"moneda_") && DiezSeguidas(kColumnaLista1, u"lista_"));

class LectorProductos {
  public:
    // Each column has its own LectorTexto with that column's width, so a repeat is detected only
    // against the same column of the previous row.
    explicit LectorProductos(Consulta& consulta) : consulta_(consulta) {
        for (int i = 0; i < kColumnasProducto; ++i)
            textos_[size_t(i)] = LectorTexto(columnas::kProductos[i].ancho);
    }

    // La fila actual; false si no tiene `articulo`.
    bool Leer(FilaProducto& p) {
        // A row with a NULL or empty articulo is not read any further. The caller counts it in
        // omitidas.
        if (consulta_.Nulo(kColumnaArticulo) || consulta_.Bytes(kColumnaArticulo).empty())
            return false;
        // All read fields are assigned on every call, because the caller reuses one FilaProducto
        // after moving it into the catalog.
        p.articulo = Texto(kColumnaArticulo);
        p.codigo_proveedor = Texto(kColumnaCodigoProveedor);
        p.descripcion = Texto(kColumnaDescripcion);
        p.rubro = Texto(kColumnaRubro);
        p.subrubro = Texto(kColumnaSubrubro);
        p.marca = Texto(kColumnaMarca);
        p.familia = Texto(kColumnaFamilia);
        p.iva = consulta_.Real(kColumnaIva);
        for (int n = 0; n < 10; ++n) {
            p.monedas[size_t(n)] = Texto(kColumnaMoneda1 + n);
            p.listas[size_t(n)] = consulta_.Real(kColumnaLista1 + n);
        }
        p.oferta = Texto(kColumnaOferta);
        p.descuento = consulta_.Real(kColumnaDescuento);
        p.peso = consulta_.Real(kColumnaPeso);
        p.stock = consulta_.Real(kColumnaStock);
        p.no_aplica_desc_global = Texto(kColumnaNoAplicaDescGlobal);
        p.id_rubro = consulta_.Entero(kColumnaIdRubro);
        p.id_subrubro = consulta_.Entero(kColumnaIdSubrubro);
        p.id_fabricante = consulta_.Entero(kColumnaIdFabricante);
        p.id_proveedor = consulta_.Entero(kColumnaIdProveedor);
        p.no_comprable = Texto(kColumnaNoComprable);
        p.fec_ult_act = Texto(kColumnaFecUltAct);
        p.borrado = Texto(kColumnaBorrado);
        p.dirty = Texto(kColumnaDirty);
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
    // A text in the exact fixed form is cached by its fourteen digits. Because the separators are
    // fixed, two texts share a key only when they are identical.
    QDateTime Leer(std::string_view bytes) {
        const std::optional<int64_t> clave = Clave(bytes);
        // Texts of any other form skip the cache. An empty text becomes an invalid QDateTime;
        // anything else is converted on every call.
        if (!clave) return bytes.empty() ? QDateTime() : FechaHoraDesdeTexto(Texto(bytes));
        const auto hallada = leidas_.find(*clave);
        if (hallada != leidas_.end()) return hallada->second;
        // The cache lives for a single LeerReglas call and grows by one entry for each distinct
        // timestamp text.
        return leidas_.emplace(*clave, FechaHoraDesdeTexto(Texto(bytes))).first->second;
    }

  private:
    // Los catorce dígitos como un número; vacío si el texto no tiene esa forma.
    static std::optional<int64_t> Clave(std::string_view bytes) {
        // Each 'd' marks a position that must hold a digit; every other character must match
        // exactly.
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
                // Fourteen digits stay below 10^14, well within int64_t.
                clave = clave * 10 + (c - '0');
            }
        }
        return clave;
    }

    std::unordered_map<int64_t, QDateTime> leidas_;
};

// Posición en la consulta de reglas, que trae las columnas de la tabla en su orden
// (`descuentos` y `descuentos_acumulados` tienen las mismas).
consteval int ColumnaRegla(QStringView nombre) {
    return columnas::PosicionColumna(columnas::kDescuentos, nombre);
}

// This relies on the select listing the columns in kDescuentos order, which LeerReglas ensures
// through ListaColumnas for either table. Texts are cut to their column width, and dates go
// through the shared LectorFechas.
FilaDescuento LeerRegla(const Consulta& c, LectorFechas& fechas) {
    const auto texto = [&c](int columna) {
        return Texto(Cortar(c.Bytes(columna), columnas::kDescuentos[columna].ancho));
    };
    const auto entero = [&c](int columna) { return c.Entero(columna); };
    const auto real = [&c](int columna) { return c.Real(columna); };
    const auto fecha = [&c, &fechas](int columna) { return fechas.Leer(c.Bytes(columna)); };
    FilaDescuento d;
    d.codigo = texto(ColumnaRegla(u"codigo"));
    d.proveedor_desde = entero(ColumnaRegla(u"proveedor_desde"));
    d.proveedor_hasta = entero(ColumnaRegla(u"proveedor_hasta"));
    d.fabricante_desde = entero(ColumnaRegla(u"fabricante_desde"));
    d.fabricante_hasta = entero(ColumnaRegla(u"fabricante_hasta"));
    d.rubro_desde = entero(ColumnaRegla(u"rubro_desde"));
    d.rubro_hasta = entero(ColumnaRegla(u"rubro_hasta"));
    d.subrubro_desde = entero(ColumnaRegla(u"subrubro_desde"));
    d.subrubro_hasta = entero(ColumnaRegla(u"subrubro_hasta"));
    d.articulo_desde = texto(ColumnaRegla(u"articulo_desde"));
    d.articulo_hasta = texto(ColumnaRegla(u"articulo_hasta"));
    d.cliente_desde = entero(ColumnaRegla(u"cliente_desde"));
    d.cliente_hasta = entero(ColumnaRegla(u"cliente_hasta"));
    d.categoria_desde = entero(ColumnaRegla(u"categoria_desde"));
    d.categoria_hasta = entero(ColumnaRegla(u"categoria_hasta"));
    d.grupo_desde = entero(ColumnaRegla(u"grupo_desde"));
    d.grupo_hasta = entero(ColumnaRegla(u"grupo_hasta"));
    d.lista_desde = entero(ColumnaRegla(u"lista_desde"));
    d.lista_hasta = entero(ColumnaRegla(u"lista_hasta"));
    d.fecha_desde = fecha(ColumnaRegla(u"fecha_desde"));
    d.fecha_hasta = fecha(ColumnaRegla(u"fecha_hasta"));
    d.cantidad_desde = real(ColumnaRegla(u"cantidad_desde"));
    d.cantidad_hasta = real(ColumnaRegla(u"cantidad_hasta"));
    d.descuento_pie_factura_desde = real(ColumnaRegla(u"descuento_pie_factura_desde"));
    d.descuento_pie_factura_hasta = real(ColumnaRegla(u"descuento_pie_factura_hasta"));
    d.sucursal_desde = entero(ColumnaRegla(u"sucursal_desde"));
    d.sucursal_hasta = entero(ColumnaRegla(u"sucursal_hasta"));
    d.iva_desde = real(ColumnaRegla(u"iva_desde"));
    d.iva_hasta = real(ColumnaRegla(u"iva_hasta"));
    d.descuento_aplicar = real(ColumnaRegla(u"descuento_aplicar"));
    d.borrado = texto(ColumnaRegla(u"borrado"));
    d.fec_ult_act = fecha(ColumnaRegla(u"fec_ult_act"));
    d.dirty = texto(ColumnaRegla(u"dirty"));
    return d;
}

}  // namespace

// Columns are read by position, so indices 0 to 11 must follow the order of the select list. Each
// text is cut to its width, looked up by name in `clientes`.
std::optional<RegistroCliente> LeerCliente(BaseDatos& base, const QString& codigo) {
    Consulta consulta(base, QStringLiteral("select codigo, lista_precio, descuento, descuento_2, "
                                           "descuento_3, id_grupo, id_categoria, telefono, "
                                           "domicilio, localidad, transporte, condicion_venta "
                                           "from clientes where codigo = ?"));
    consulta.Enlazar(1, codigo);
    // No matching client gives nullopt. Only the first matching row is read.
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
    // The table name comes from one of two fixed literals. Only rules whose borrado is exactly 'N'
    // are read, sorted by codigo.
    Consulta consulta(base, QStringLiteral("select %1 from %2 where borrado = 'N' order by codigo")
                                .arg(ListaColumnas(tabla), tabla));
    std::vector<FilaDescuento> reglas;
    LectorFechas fechas;
    while (consulta.Paso()) reglas.push_back(LeerRegla(consulta, fechas));
    return reglas;
}

CatalogoLeido LeerCatalogo(BaseDatos& base, int numeroLista, std::atomic<qint64>* leidas) {
    Consulta consulta(base, QStringLiteral("select %1 from productos "
                                           "order by rubro,subrubro,familia,marca,articulo")
                                .arg(ListaColumnas(u"productos")));
    LectorProductos lector(consulta);
    CatalogoLeido catalogo;
    // Las filas van a un bloque de su tamaño: crecer de a duplicaciones deja ocupado
    // después el lugar de los bloques anteriores.
    Consulta cuenta(base, QStringLiteral("select count(*) from productos"));
    // The count only sizes the reservation. If more rows arrive, the vector still grows; a failed
    // count reserves nothing.
    if (cuenta.Paso()) catalogo.productos.reserve(size_t(std::max(0, cuenta.Entero(0))));
    FilaProducto fila;
    while (consulta.Paso()) {
        // Rows skipped by the reader still count toward omitidas, so the caller can report them.
        if (!lector.Leer(fila)) {
            ++catalogo.omitidas;
            continue;
        }
        // Prices are computed first so the index's price flag reflects precio_bruto for the chosen
        // list.
        CalcularPreciosLista(fila, numeroLista);
        // Checking the raw bytes for "S" or "s" matches PasaFiltroCatalogo's test of
        // MayusculasAZ(oferta) == "S" on the same cut text.
        const std::string_view oferta = lector.Bytes(kColumnaOferta);
        catalogo.indice.Agregar({lector.Bytes(kColumnaArticulo), lector.Bytes(kColumnaRubro),
                                 lector.Bytes(kColumnaSubrubro), lector.Bytes(kColumnaFamilia),
                                 lector.Bytes(kColumnaDescripcion)},
                                fila.precio_bruto > 0, oferta == "S" || oferta == "s");
        catalogo.productos.push_back(std::move(fila));
        // A relaxed store is enough here: the value only reports progress and gives no ordering
        // with the catalog data.
        if (leidas) leidas->store(qint64(catalogo.productos.size()), std::memory_order_relaxed);
    }
    return catalogo;
}

namespace {

// Lo que cambia cuando alguien escribe en la base: el contador de cambios del
// encabezado del archivo (cada escritura confirmada en el modo de diario de SQLite),
// `data_version` (las de otras conexiones) y los cambios hechos por esta conexión.
struct MarcaDatos {
    sqlite3* conexion = nullptr;
    QString archivo;
    QByteArray encabezado;
    int64_t version = 0;
    int64_t cambios = 0;

    friend bool operator==(const MarcaDatos&, const MarcaDatos&) = default;
};

// Reads the four bytes at offset 24 of the SQLite file header, the file change counter. Gives an
// empty array if the file cannot be opened or positioned.
QByteArray ContadorEncabezado(const QString& archivo) {
    constexpr qint64 kPosicionContador = 24;
    QFile base(archivo);
    if (!base.open(QIODevice::ReadOnly) || !base.seek(kPosicionContador)) return {};
    return base.read(4);
}

// The mark also holds the connection and the file path. Opening another base or reopening the same
// one therefore never matches a cached mark.
MarcaDatos MarcaDe(BaseDatos& base) {
    Consulta version(base, QStringLiteral("pragma data_version"));
    version.Paso();
    return {base.Handle(), base.Archivo(), ContadorEncabezado(base.Archivo()), version.Entero(0),
            sqlite3_total_changes64(base.Handle())};
}

struct CatalogoGuardado {
    std::mutex cerrojo;
    MarcaDatos marca;
    int lista = 0;
    std::shared_ptr<const CatalogoLeido> catalogo;
};

// A function-local static, created on first use and shared by all threads. CatalogoVigente reads
// or changes it only while holding cerrojo.
CatalogoGuardado& Guardado() {
    static CatalogoGuardado guardado;
    return guardado;
}

}  // namespace

std::shared_ptr<const CatalogoLeido> CatalogoVigente(BaseDatos& base, int numeroLista,
                                                     std::atomic<qint64>* leidas) {
    CatalogoGuardado& guardado = Guardado();
    // The lock is held through the whole read. A concurrent caller waits, then finds the mark
    // unchanged and gets the same catalog.
    const std::lock_guard<std::mutex> cerrado(guardado.cerrojo);
    // The mark is taken before reading. Any write made during the read changes it, so the next
    // call reads again.
    const MarcaDatos marca = MarcaDe(base);
    if (guardado.catalogo && guardado.marca == marca && guardado.lista == numeroLista) {
        // On a cache hit the full count is reported at once, so a progress display reaches its
        // total.
        if (leidas) leidas->store(qint64(guardado.catalogo->productos.size()));
        return guardado.catalogo;
    }
    guardado.catalogo.reset();  // el anterior no ocupa memoria mientras se lee el nuevo
    // If LeerCatalogo throws, the slot stays empty and the next call reads again. Callers still
    // holding the previous catalog keep it alive through their own shared_ptr.
    guardado.catalogo =
        std::make_shared<const CatalogoLeido>(LeerCatalogo(base, numeroLista, leidas));
    guardado.marca = marca;
    guardado.lista = numeroLista;
    return guardado.catalogo;
}
