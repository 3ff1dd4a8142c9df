#pragma once
#include <QString>
#include <QStringList>

// Parte un texto en trozos en cada aparición de un separador (de uno o más caracteres).
class TBrkApart {
  public:
    QString BreakString;            // el separador; vacío no aparece nunca
    QString BaseString;             // el texto a partir
    bool AllowEmptyString = false;  // conservar los trozos vacíos
    QStringList StringList;         // los trozos

    // Llena StringList a partir de BaseString: k separadores dan k + 1 trozos,
    // de los que se descartan los vacíos si AllowEmptyString es falso.
    void BreakApart();
};
