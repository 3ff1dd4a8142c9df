#pragma once
#include <gtest/gtest.h>

#include <QDateTime>
#include <QStringList>
#include <deque>
#include <memory>

#include "core/ModuloBase.h"
#include "core/baseDatos.h"
#include "logica/documentos/documentoEnCurso.h"
#include "support/carpetaPrograma.h"
#include "support/grabadorMensajes.h"
#include "support/relojInstalado.h"

// Una carpeta de programa con su base, el módulo de datos con la base abierta y
// un cliente actual, el grabador de mensajes, el reloj fijo y un azar que entrega
// primero los números de seis dígitos pedidos y después 100000, 100001, ...
class EntornoDocumento : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Los próximos NumeroAleatorio(6) darán estos números, en orden.
    void Sortear(std::initializer_list<int> numeros);

    void Ejecutar(const QString& sql);
    QStringList Filas(const QString& sql);  // cada fila, sus columnas unidas por "|"
    int Contar(const QString& sql);

    // Un cliente en `clientes` con esos datos de entrega.
    void InsertarCliente(const QString& codigo, const QString& lista, double descuento);
    // Un documento guardado y sus líneas (precio 10 cada una, cantidad 1).
    void InsertarPedido(int pedido, int tipo, const QString& dirty);
    void InsertarLinea(int detalle, int pedido, const QString& codigo);

    QStringList Mensajes();  // "título: texto" de cada mensaje grabado

    static inline const QDateTime kAhora{QDate(2024, 6, 3), QTime(10, 20, 30, 456)};

    CarpetaPrograma carpeta;
    std::unique_ptr<TdmBase> modulo;
    std::unique_ptr<DocumentoEnCurso> documento;
    std::unique_ptr<GrabadorInstalado> grabador;

  private:
    double SiguienteSorteo();

    std::deque<int> sorteos_;
    int siguiente_ = 100000;
    RelojInstalado reloj_{[] { return kAhora; }};
    AzarInstalado azar_{[this] { return SiguienteSorteo(); }};
};

// Un artículo con su precio de lista 1 ya calculado.
FilaProducto Articulo(const QString& codigo, double lista, double iva, double peso = 1,
                      double descuento = 0);
