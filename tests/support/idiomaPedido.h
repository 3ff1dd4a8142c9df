#pragma once
#include <gtest/gtest.h>

// Una prueba que pide un idioma (LC_ALL o LANG en su entorno) corre en ese idioma o
// falla: si la máquina no lo tiene, la biblioteca de C se quedaría en "C" sin avisar
// y las pruebas de separadores decimales pasarían sin probar nada.
class IdiomaPedido : public ::testing::Environment {
  public:
    void SetUp() override;
};
