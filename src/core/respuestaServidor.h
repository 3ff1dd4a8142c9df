#pragma once
#include <QByteArray>
#include <QString>

// Una respuesta de texto del servidor tal como se juzga: sin una marca de orden de
// bytes UTF-8 al comienzo ni blancos, CR o LF al final (lo que suele dejar un
// servidor PHP). Nada más cambia: "ok", "OK." y "OKAY" siguen sin ser "OK".
QByteArray TextoRespuesta(const QByteArray& respuesta);

// La causa de un error (una respuesta del servidor o el texto de una excepción) en
// las dos formas que se muestran. Ambas son solo texto: los caracteres de control y
// los que no se pueden imprimir pasan a "?" (como en los archivos Windows-1252), el
// tabulador a un blanco, y los saltos de línea quedan como "\n". Lo que no entra se cambia por "…
// (N bytes)", con el largo de la causa entera.
class CausaError {
  public:
    static constexpr qsizetype kCaracteresCaja = 300;
    static constexpr qsizetype kLineasCaja = 5;
    static constexpr qsizetype kCaracteresRegistro = 2000;

    CausaError() = default;
    explicit CausaError(const QString& texto);
    // Los bytes de la respuesta, en Windows-1252.
    static CausaError DeRespuesta(const QByteArray& respuesta);

    // Para un cuadro de mensaje y el registro de la ventana: pocas líneas y cortas.
    QString ParaCaja() const;
    // Para una línea de "Errores.log".
    QString ParaRegistro() const;

  private:
    CausaError(QString texto, qsizetype bytes);

    QString texto_;
    qsizetype bytes_ = 0;
};
