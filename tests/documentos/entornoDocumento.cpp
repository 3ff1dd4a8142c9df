/*
 * Sets up the shared fixture for document tests. SetUp opens a fresh program database, sets client
 * code 1234, and creates the message recorder and a DocumentoEnCurso built from the module.
 * TearDown releases them in reverse order. The helpers seed clients, stored orders and lines with
 * fixed SQL, run queries and read back recorded messages. Random draws come first from the queue
 * filled by Sortear and, once it is empty, from a counter starting at 100000.
 */
#include "entornoDocumento.h"

#include "logica/catalogo/precios.h"

void EntornoDocumento::SetUp() {
    // The module must exist and have its database open before documento is constructed from it.
    modulo = std::make_unique<TdmBase>();
    modulo->zcBase.Abrir(carpeta.CrearBaseDatos());
    modulo->CodigoCliente = QStringLiteral("1234");
    grabador = std::make_unique<GrabadorInstalado>();
    documento = std::make_unique<DocumentoEnCurso>(*modulo);
}

void EntornoDocumento::TearDown() {
    // Released in reverse order of creation, so documento, built from *modulo, never outlives it.
    documento.reset();
    grabador.reset();
    modulo.reset();
}

double EntornoDocumento::SiguienteSorteo() {
    // Queued numbers do not advance the counter: after Sortear({7}) the draws are 7, 100000,
    // 100001.
    int numero = siguiente_;
    if (sorteos_.empty()) {
        ++siguiente_;
    } else {
        numero = sorteos_.front();
        sorteos_.pop_front();
    }
    // Centres the draw inside its millionth: 7 gives 7.5e-6, so scaling by 1e6 and truncating
    // yields 7 again instead of rounding down to 6.
    return (numero + 0.5) / 1e6;
}

void EntornoDocumento::Sortear(std::initializer_list<int> numeros) {
    // Appends, so several calls queue up in call order.
    sorteos_.insert(sorteos_.end(), numeros);
}

void EntornoDocumento::Ejecutar(const QString& sql) { modulo->zcBase.Ejecutar(sql); }

QStringList EntornoDocumento::Filas(const QString& sql) {
    Sentencia consulta(modulo->zcBase, sql);
    QStringList filas;
    // Every column is read as text; a query with no rows gives an empty list.
    while (consulta.Paso()) {
        QStringList columnas;
        for (int i = 0; i < consulta.Columnas(); ++i) columnas << consulta.Texto(i);
        filas << columnas.join(u'|');
    }
    return filas;
}

int EntornoDocumento::Contar(const QString& sql) {
    Sentencia consulta(modulo->zcBase, sql);
    // Reads only the first column of the first row; -1 marks a query that returned no row, which
    // is distinct from a count of 0.
    return consulta.Paso() ? int(consulta.Entero(0)) : -1;
}

void EntornoDocumento::InsertarCliente(const QString& codigo, const QString& lista,
                                       double descuento) {
    Sentencia alta(modulo->zcBase,
                   QStringLiteral("insert into clientes (codigo, nombre, lista_precio, descuento, "
                                  "telefono, domicilio, localidad, transporte, condicion_venta) "
                                  "values (?, 'Cliente', ?, ?, '555-1234', 'Calle 1', 'Rosario', "
                                  "'Expreso Sur', '30 días')"));
    // Placeholders are 1-based, in the order of the three ? in the statement.
    alta.Enlazar(1, codigo).Enlazar(2, lista).Enlazar(3, descuento);
    alta.Ejecutar();
}

void EntornoDocumento::InsertarPedido(int pedido, int tipo, const QString& dirty) {
    Sentencia alta(
        modulo->zcBase,
        QStringLiteral(
            "insert into cd_pedidos (pedido, tipo_pedido, usuario_cd, codigo_pedido, fecha, "
            "total_carro, persona_contacto, telefono_contacto, comentarios, tipo_entrega, "
            "transporte, medio_pago, domicilio, localidad, condicion_venta, borrado, "
            "fec_ult_act, dirty) values (?, ?, '1234', 'COMPRA-000111', '2024-01-02 08:00:00', "
            "30, 'Ana', '111', 'Urgente', 'Despacha', 'Viejo Transporte', 'Efectivo', "
            "'Viejo Domicilio', 'Vieja Localidad', 'Contado', 'N', '2024-01-05 09:00:00', ?)"));
    // usuario_cd is fixed to '1234', the same code SetUp gives the module, and borrado is 'N' so
    // the order can be opened.
    alta.Enlazar(1, pedido).Enlazar(2, tipo).Enlazar(3, dirty);
    alta.Ejecutar();
}

void EntornoDocumento::InsertarLinea(int detalle, int pedido, const QString& codigo) {
    Sentencia alta(
        modulo->zcBase,
        QStringLiteral("insert into cd_detalle_pedidos (detalle_pedido, pedido, usuario_cd, "
                       "codigo, descripcion, peso, iva, precio_original, precio_con_iva, "
                       "cantidad, sub_total, porcentaje_desc, porcentaje_inc, importe_iva, "
                       "percepcion_ingresos_brutos, precio_final, borrado, dirty) values "
                       "(?, ?, '1234', ?, 'Desc ' || ?, 2, 0, 10, 10, 1, 10, 0, 0, 0, 0, 10, "
                       "'N', 'N')"));
    // The code fills two placeholders: the code column and the description, which becomes 'Desc '
    // followed by the code.
    alta.Enlazar(1, detalle).Enlazar(2, pedido).Enlazar(3, codigo).Enlazar(4, codigo);
    alta.Ejecutar();
}

QStringList EntornoDocumento::Mensajes() {
    QStringList textos;
    for (const Mensaje& m : (*grabador)->Mensajes())
        textos << m.titulo + QStringLiteral(": ") + m.texto;
    return textos;
}

FilaProducto Articulo(const QString& codigo, double lista, double iva, double peso,
                      double descuento) {
    FilaProducto articulo;
    articulo.articulo = codigo;
    articulo.descripcion = QStringLiteral("Artículo ") + codigo;
    // Slot 0 holds list 1, the list CalcularPreciosLista is then asked to compute.
    articulo.listas[0] = lista;
    articulo.iva = iva;
    articulo.peso = peso;
    articulo.descuento = descuento;
    CalcularPreciosLista(articulo, 1);
    return articulo;
}
