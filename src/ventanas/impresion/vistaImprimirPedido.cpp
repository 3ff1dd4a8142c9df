/*
 * Copies the order data, builds the printable document and its text version once through
 * ArmarDocumentoPedido, then sends them to a single output. Email takes precedence over the text
 * file, and the preview is the fallback. Failures while writing the RTF, composing the mail or
 * writing the text file are caught and reported with InformarError.
 */
#include "ventanas/impresion/vistaImprimirPedido.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <functional>

#include "componentes/plataforma/dialogosArchivo.h"
#include "core/errores.h"
#include "core/funciones.h"
#include "core/mensajes.h"
#include "core/plataforma.h"
#include "core/registros.h"
#include "logica/impreso/rtfConMembrete.h"
#include "ventanas/impresion/PreviewFrm.h"

void TfmImprimirPedido::EmitirPedido(const CabeceraPedido& cabecera,
                                     const std::vector<LineaPedido>& lineas, bool email,
                                     bool archivoTexto) {
    cabecera_ = cabecera;
    lineas_ = lineas;
    email_ = email;
    archivoTexto_ = archivoTexto;
    ArmarDocumento();
}

void TfmImprimirPedido::ArmarDocumento() {
    armado_ = ArmarDocumentoPedido(cabecera_, lineas_);
    if (email_)
        EnviarCorreo();
    else if (archivoTexto_)
        GuardarArchivoTexto();
    else
        MostrarVistaPrevia();
}

void TfmImprimirPedido::EnviarCorreo() {
    try {
        // The RTF goes in the system temporary folder, named from the order code, and is attached
        // to the message.
        const QString archivo = CarpetaTemporalSistema() +
                                NombreArchivoPedido(cabecera_.codigo_pedido) +
                                QStringLiteral(".rtf");
        GuardarRTFConMembrete(armado_.documento, &armado_.membrete, archivo);
        const QString asunto = QStringLiteral("Pedido Nro: ") + cabecera_.codigo_pedido;
        // The mail is composed with the order number in the subject, an empty body and the RTF
        // attached.
        EscritorioActual().ComponerCorreo(asunto, QString(), archivo);
    } catch (const std::exception& e) {
        InformarError(e);
    }
}

void TfmImprimirPedido::GuardarArchivoTexto() {
    const auto eleccion = PedirArchivoGuardar(
        nullptr, QString(), QStringLiteral("Archivos de Microsoft Excel(*.xls)|*.xls"),
        QStringLiteral("xls"));
    // A cancelled save dialog writes nothing.
    if (!eleccion) return;
    const QString archivo = eleccion->archivo;
    try {
        EscribirLineas(archivo, armado_.texto);
    } catch (const std::exception& e) {
        InformarError(e);
        // Returning here means the user is offered to open the file only after it was written.
        return;
    }
    if (MensajeConfirmacion(QStringLiteral("¿Desea abrir el archivo generado?")))
        EscritorioActual().Abrir(archivo);
}

void TfmImprimirPedido::MostrarVistaPrevia() {
    // The preview holds references to armado_'s document and letterhead. This works because the
    // preview is local and modal, so it closes before this object goes away.
    TfrmPreview vista;
    vista.MostrarVistaPrevia(NombreArchivoPedido(cabecera_.codigo_pedido), armado_.documento,
                             &armado_.membrete);
}
