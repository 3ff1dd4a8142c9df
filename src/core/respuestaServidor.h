#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <exception>

#include "core/errores.h"

// Una respuesta del servidor tal como se juzga. Lo que un servidor PHP suele
// escribir antes de la respuesta se deja de lado: una marca de orden de bytes
// UTF-8, blancos, CR y LF en cualquier orden con ella (un archivo incluido que
// termina con líneas vacías), y los avisos de PHP mismo (Notice, Warning,
// Deprecated) exactamente en su forma HTML ("<br />\n<b>Notice</b>:  … in
// <b>…</b> on line <b>49</b><br />\n") o en la de texto ("\nNotice: … in … on
// line 49\n"). Al final se quitan blancos, CR y LF. Nada más cambia: "ok", "OK."
// y "OKAY" siguen sin ser "OK", y una segunda marca de orden no se quita.
// Una respuesta que solo traía avisos no es una respuesta vacía: el script se
// detuvo o falló sin contestar (SoloAvisos).
struct RespuestaLeida {
    qsizetype inicio = 0;  // donde empieza la respuesta propiamente dicha
    qsizetype fin = 0;     // donde termina, sin los blancos finales
    QStringList avisos;    // los avisos de PHP dejados de lado, legibles y sin etiquetas

    bool SoloAvisos() const { return !avisos.isEmpty() && fin <= inicio; }
};
RespuestaLeida LeerRespuesta(QByteArrayView respuesta);

// Lo que lanzan TextoRespuesta y DatosRespuesta cuando la respuesta eran solo
// avisos de PHP; los avisos ya están en "Errores.log".
class RespuestaSoloAvisos : public ErrorAplicacion {
  public:
    RespuestaSoloAvisos();
};

// El texto que se juzga. Los avisos de PHP que había antes van a "Errores.log"; si
// no había nada más, lanza RespuestaSoloAvisos.
QByteArray TextoRespuesta(const QByteArray& respuesta);
// Lo mismo sin tocar el final, para un cuerpo que puede traer datos comprimidos.
QByteArray DatosRespuesta(const QByteArray& respuesta);

// Deja en "Errores.log" una respuesta que no se aceptó, acotada como CausaError:
// "Respuesta no aceptada del servidor a <peticion>: <causa>".
void RegistrarRespuestaRechazada(const QString& peticion, const QByteArray& respuesta);

// Texto es lo que no son datos comprimidos, no trae bytes nulos y casi no trae
// otros caracteres de control.
bool EsTexto(QByteArrayView datos);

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
    static constexpr qsizetype kBytesExtracto = 48;

    CausaError() = default;
    explicit CausaError(const QString& texto);
    // Los bytes de la respuesta, en Windows-1252, juzgados como TextoRespuesta (sin
    // registrar de nuevo los avisos); la de solo avisos dice eso. Una página HTML se lee sin sus
    // etiquetas. Una respuesta que no es texto nunca se muestra: la causa dice cuántos bytes trajo
    // y el registro lleva además el comienzo de los datos, escapado.
    static CausaError DeRespuesta(const QByteArray& respuesta);
    // El mensaje de la excepción; el registro lleva además su detalle técnico.
    static CausaError DeExcepcion(const std::exception& e);

    // Para un cuadro de mensaje y el registro de la ventana: pocas líneas y cortas.
    QString ParaCaja() const;
    // Para una línea de "Errores.log".
    QString ParaRegistro() const;

  private:
    CausaError(QString texto, qsizetype bytes, QString registro = QString());

    QString texto_;
    QString registro_;  // vacío: el mismo texto
    qsizetype bytes_ = 0;
};
