#pragma once
#include <QString>
#include <array>
#include <vector>

// Windows-1252 por tabla, para leer y buscar en el catálogo entero sin crear un
// convertidor por texto. La tabla se arma una vez con DesdeCp1252 byte por byte, así
// que da exactamente lo mismo que DesdeCp1252 y ACp1252.
class TablaCp1252 {
  public:
    static const TablaCp1252& Instancia();

    QString Texto(const char* datos, qsizetype largo) const;
    // El byte del carácter; -1 si la página de códigos no lo tiene.
    int Byte(char16_t caracter) const { return bytes_[caracter]; }

  private:
    TablaCp1252();

    std::array<char16_t, 256> caracteres_{};
    std::vector<short> bytes_;  // uno por cada char16_t
};
