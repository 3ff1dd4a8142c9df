/*
 * Entry point for the window tests: it picks a display platform, builds the program's own
 * application object and runs every test.
 */
#include <gtest/gtest.h>

#include "componentes/plataforma/aplicacion.h"
#include "support/idiomaPedido.h"

int main(int argc, char** argv) {
    // Defaults to offscreen only when QT_QPA_PLATFORM is unset or empty; it must be set before
    // Aplicacion is built, since the platform is chosen then.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    Aplicacion aplicacion(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new IdiomaPedido);
    return RUN_ALL_TESTS();
}
