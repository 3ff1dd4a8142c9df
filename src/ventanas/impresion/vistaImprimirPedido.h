#pragma once
#include <QString>
#include <QStringList>
#include <vector>

#include "logica/impreso/documento.h"
#include "logica/impreso/documentoPedido.h"

// Arma el documento imprimible de un pedido o presupuesto y su versión en texto, y lo
// manda a una sola salida: vista previa, correo o archivo de texto. Sirve para una
// sola salida; nunca se muestra.
class TfmImprimirPedido {
  public:
    // Guarda los datos y corre ArmarDocumento: `email` manda el correo; si no,
    // `archivoTexto` escribe el archivo ".xls"; sin ninguno, la vista previa.
    void EmitirPedido(const CabeceraPedido& cabecera, const std::vector<LineaPedido>& lineas,
                      bool email, bool archivoTexto);
    // Arma el documento y lo envía a la salida elegida.
    void ArmarDocumento();
    // Solo el armado, sin salida (lo usan ArmarDocumento y el generador de muestras).
    void Armar(const CabeceraPedido& cabecera, const std::vector<LineaPedido>& lineas);

    const Documento& Exportar() const { return rvExportar; }
    const Documento& Membrete() const { return rvHeader; }
    const QStringList& TextoExcel() const { return meExcel; }

  private:
    struct ColumnaDetalle;

    void Construir();
    void CargarMembrete();
    void AgregarCampo(const QString& etiqueta, const QString& valor);
    void AgregarLineaTexto(const QString& linea);
    void ArmarDetalleFactura();
    void ArmarDetallePresupuesto();
    void ArmarDetalleTerceros();
    void ArmarDetalle(const std::vector<ColumnaDetalle>& columnas, const QString& encabezado);
    void EnviarCorreo();
    void GuardarArchivoTexto();
    void MostrarVistaPrevia();

    CabeceraPedido cabecera_;
    std::vector<LineaPedido> lineas_;
    bool email_ = false;
    bool archivoTexto_ = false;

    Documento rvExportar;
    Documento rvHeader;
    QStringList meExcel;
};
