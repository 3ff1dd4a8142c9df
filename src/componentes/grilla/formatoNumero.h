#pragma once
#include <QLocale>
#include <QString>

// Formatos de presentación de números al modo de las grillas: hasta tres secciones
// separadas por ";" (positivo, negativo, cero). En cada sección "0" es un dígito
// obligatorio, "#" uno optativo, "." el separador decimal y "," pide separador de
// miles; el resto se copia tal cual. La sección negativa muestra el valor absoluto,
// y un valor que redondeado es cero usa la sección del cero o, sin ella, la primera.
// Los separadores son los del idioma dado.
QString FormatoNumero(double valor, const QString& formato,
                      const QLocale& idioma = QLocale::system());

// Texto general de un número: hasta 15 cifras significativas, separador decimal del
// idioma y sin separador de miles.
QString TextoNumero(double valor, const QLocale& idioma = QLocale::system());
