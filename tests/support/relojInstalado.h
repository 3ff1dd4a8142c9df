#pragma once
#include <QDateTime>
#include <functional>

#include "core/reloj.h"
#include "support/instalado.h"

// El reloj y el azar de la prueba mientras viven; al final vuelven los anteriores.
using RelojInstalado = FuncionInstalada<std::function<QDateTime()>, &InstalarReloj>;
using AzarInstalado = FuncionInstalada<std::function<double()>, &InstalarAzar>;
