/*
 * Runs an already bound server's listen loop on a new thread and polls every millisecond until the
 * server reports running or the loop has already returned.
 */
#include "demo/hiloServidor.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>

std::thread AtenderEnHilo(httplib::Server& servidor) {
    auto terminado = std::make_shared<std::atomic<bool>>(false);
    std::thread hilo([&servidor, terminado] {
        servidor.listen_after_bind();
        *terminado = true;
    });
    while (!servidor.is_running() && !*terminado)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The loop ended without ever running, so the thread is joined and a default, non-joinable
    // thread is returned as the failure signal.
    if (*terminado) {
        hilo.join();
        return {};
    }
    return hilo;
}
