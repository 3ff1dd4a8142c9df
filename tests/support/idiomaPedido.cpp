#include "support/idiomaPedido.h"

#include <locale.h>

#include <clocale>
#include <cstdlib>

namespace {

// El idioma que el entorno pide para los números, en el orden en que lo busca la
// biblioteca de C.
const char* IdiomaDelEntorno() {
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* valor = std::getenv(variable);
        if (valor != nullptr && *valor != '\0') return valor;
    }
    return "C";
}

}  // namespace

void IdiomaPedido::SetUp() {
    locale_t idioma = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(nullptr));
    if (idioma == static_cast<locale_t>(nullptr)) {
        ADD_FAILURE() << "La prueba pide el idioma \"" << IdiomaDelEntorno()
                      << "\", que esta máquina no tiene (genérelo con locale-gen).";
        return;
    }
    freelocale(idioma);
}
