#pragma once
#include <array>

#include "core/modoApertura.h"
#include "core/tablas.h"
#include "ventanas/listas/ABMCGRILLA2.h"

class VentanaPrincipal;

// Lo que distingue a cada lista de documentos.
struct FamiliaDocumentos {
    TipoPedido tipo;
    QString preguntaBorrar;
    std::array<int, 6> anchos;     // fecha, código, solicitó, teléfono, total, dirty
    bool dibujosTerceros = false;  // "&Eliminar", "&Modificar" y "&Consultar" con 11, 12 y 13
};

// Lista de los documentos guardados de un tipo para el cliente actual: los abre en la
// lista de precios para modificarlos (solo sin enviar), verlos o copiarlos, borra los
// que no se enviaron, e imprime o manda por correo el documento seleccionado.
class ListaDocumentos : public TFormGrilla2 {
    Q_OBJECT
  public:
    ListaDocumentos(const FamiliaDocumentos& familia, TdmBase& modulo, VentanaPrincipal& principal,
                    QWidget* padre = nullptr);

    void FormShow() override;
    void Borrar() override;
    void Modificar() override;
    void Consultar() override;
    void acCopiarExecute() override;
    void acImprimirExecute() override;
    void acExportarEmailExecute() override;
    void acBorrarUpdate(QAction* accion) override;

  private:
    std::optional<int> PedidoActual() const;
    bool SinEnviar() const;  // el documento actual espera enviarse (MarcaDocumentoPendienteSql)
    void AbrirPedido(ModoApertura modo);
    void EmitirSeleccionado(bool email);

    FamiliaDocumentos familia_;
    VentanaPrincipal& principal_;
};
