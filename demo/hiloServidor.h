#pragma once
#include <thread>

namespace httplib {
class Server;
}

// Corre el bucle de un servidor ya atado a su puerto en un hilo propio y espera a que
// atienda (stop() no tiene efecto antes). Si el bucle termina enseguida, espera el
// hilo y devuelve uno vacío.
std::thread AtenderEnHilo(httplib::Server& servidor);
