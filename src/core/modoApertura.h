#pragma once

// Cómo se abre un documento guardado desde una lista. El número es el que da el
// mensaje de un modo desconocido.
enum class ModoApertura : int { Modificar = 2, Consultar = 3, Copiar = 4 };
