#pragma once
#include <QtGlobal>
#include <atomic>
#include <functional>

// La cuenta de lo que lleva hecho un trabajo en segundo plano.
using Avance = std::atomic<qint64>;

// Corre `trabajo` en otro hilo mientras el hilo de las ventanas sigue atendiendo sus
// eventos: las ventanas se repintan y sus relojes corren. Lo que hace el usuario
// (teclas, clics) espera en la cola hasta que el trabajo termina, así nada cambia lo que
// el trabajo está leyendo; una ventana que se pide cerrar se cierra después de que el
// trabajo terminó. Cada décima de segundo `mostrar` recibe la cuenta de
// `avance`. Devuelve al terminar y relanza la excepción del trabajo, si la hubo.
void CorrerEnSegundoPlano(const std::function<void(Avance&)>& trabajo,
                          const std::function<void(qint64 hecho)>& mostrar);
