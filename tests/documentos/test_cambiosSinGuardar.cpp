/*
 * Checks CambiosSinGuardar across a table of cases that start, open, edit, save or cancel
 * documents. Each case begins from Cancelar, runs its steps and compares the flag. No case may
 * record a message.
 */
#include <gtest/gtest.h>

#include <functional>

#include "entornoDocumento.h"

namespace {

class CambiosSinGuardar : public EntornoDocumento {
  protected:
    void Nuevo(int lineas) {
        // A budget for third parties takes articles without any client data, so this fixture needs
        // no client row.
        documento->NuevoPedido(TipoPedido::PresupuestoTerceros);
        for (int i = 0; i < lineas; ++i)
            documento->AgregarArticulo(Articulo(QStringLiteral("A%1").arg(i), 10, 21));
    }
    // Every opening loads the stored order 111111 seeded at the top of the test.
    void Abrir(ModoApertura modo) { ASSERT_TRUE(documento->CargarPedido(modo, 111111)); }
};

// Hay trabajo que se perdería al cerrar cuando el documento se puede editar, tiene líneas y
// cambió desde que se empezó o se abrió; guardarlo, cancelarlo o abrir otro lo deja sin él.
TEST_F(CambiosSinGuardar, SoloConLineasYAlgoCambiado) {
    // The stored order has two lines, A and B; the case that removes one of two lines relies on
    // this.
    InsertarPedido(111111, 1, QStringLiteral("S"));
    InsertarLinea(211111, 111111, QStringLiteral("A"));
    InsertarLinea(311111, 111111, QStringLiteral("B"));
    const auto persona = [this] {
        documento->FijarCabecera(u"persona_contacto", QStringLiteral("Juan"));
    };
    const struct {
        const char* caso;
        std::function<void()> pasos;
        bool cambios;
    } casos[] = {
        {"sin documento", [] {}, false},
        {"nuevo sin líneas, con comprador",
         [&] {
             Nuevo(0);
             persona();
         },
         false},
        {"nuevo con una línea", [&] { Nuevo(1); }, true},
        {"línea agregada y quitada",
         [&] {
             Nuevo(1);
             documento->QuitarArticulo(0);
         },
         false},
        {"abierto para modificar", [&] { Abrir(ModoApertura::Modificar); }, false},
        {"cantidad cambiada",
         [&] {
             Abrir(ModoApertura::Modificar);
             documento->EditarLinea(0, u"cantidad", 3);
         },
         true},
        {"cantidad fuera de rango, rechazada",
         [&] {
             Abrir(ModoApertura::Modificar);
             // Quantity 0 is below the editor minimum of 1, so the edit is refused and nothing
             // changes.
             documento->EditarLinea(0, u"cantidad", 0);
         },
         false},
        {"comprador cambiado",
         [&] {
             Abrir(ModoApertura::Modificar);
             persona();
         },
         true},
        {"una de dos líneas quitada",
         [&] {
             Abrir(ModoApertura::Modificar);
             documento->QuitarArticulo(0);
         },
         true},
        {"copiado", [&] { Abrir(ModoApertura::Copiar); }, false},
        {"consultado, comprador rechazado",
         [&] {
             Abrir(ModoApertura::Consultar);
             // Consultar opens read-only, so setting the contact is refused.
             persona();
         },
         false},
        {"guardado",
         [&] {
             Nuevo(1);
             persona();
             documento->GuardarPedido();
         },
         false},
        {"cancelado",
         [&] {
             Nuevo(1);
             documento->Cancelar();
         },
         false},
        {"otro abierto encima",
         [&] {
             Nuevo(1);
             // Opening another document over an unsaved new one discards its pending line.
             Abrir(ModoApertura::Modificar);
         },
         false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        // Cancelar first drops whatever the previous case left, so every case starts with no
        // document.
        documento->Cancelar();
        caso.pasos();
        EXPECT_EQ(documento->CambiosSinGuardar(), caso.cambios);
    }
    // Refused edits in these cases are silent: none of them records a message.
    EXPECT_TRUE(Mensajes().isEmpty());
}

}  // namespace
