#pragma once
#include <QString>
#include <exception>

#include "core/mensajes.h"

// "Errores.log": entradas nuevas primero. Nunca lanza a quien la llama.
void RegistrarError(const QString& mensaje);
// La excepción con su detalle técnico (TextoRegistro), detrás de `que` si lo hay.
void RegistrarError(const std::exception& e);
void RegistrarError(const QString& que, const std::exception& e);

// La única salida de un error que el usuario tiene que ver: un cuadro de error con
// `que` seguido del mensaje de la excepción, y la misma entrada con el detalle técnico
// en "Errores.log". `tipo` es el del cuadro donde una ventana muestra sus fallos sin
// título (el instalador).
void InformarError(const QString& que, const std::exception& e,
                   TipoMensaje tipo = TipoMensaje::Error);
void InformarError(const std::exception& e, TipoMensaje tipo = TipoMensaje::Error);
// Para un fallo sin excepción: `texto` en el cuadro; `texto` y `detalle` (entre
// paréntesis, si lo hay) en el registro.
void InformarError(const QString& texto, const QString& detalle,
                   TipoMensaje tipo = TipoMensaje::Error);
QString VersionEjecutable();  // "3.0.0.0"

// "search.db": una línea por búsqueda (tipo 1 palabras, 2 columna, 3 registro).
// Nunca lanza a quien la llama.
void RegistrarBusqueda(int tipo, const QString& texto);
// Un texto que va entre comillas en un archivo para el servidor: "," comillas "|"
// y apóstrofos pasan a blanco, y cada salto de línea (CR LF, CR o LF) a un blanco;
// si termina en "\", le sigue un blanco.
QString LimpiarTexto(const QString& texto);
