/*
 * Entry point for the non-GUI test executables: it creates a Qt core application, adjusts the C
 * library's numbers and checks the requested language before the tests run.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "core/idiomaProceso.h"
#include "support/idiomaPedido.h"

int main(int argc, char** argv) {
    QCoreApplication aplicacion(argc, argv);
    // Called before the tests run, so every test sees the same numeric setting.
    NumerosConPuntoEnLaBibliotecaC();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new IdiomaPedido);
    return RUN_ALL_TESTS();
}
