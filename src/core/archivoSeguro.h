#pragma once
#include <QByteArray>
#include <QString>

// Escribe un archivo completo o no lo toca: los bytes van a un temporal junto al
// destino, se vuelcan al disco y se comprueban (write, fsync y close con su
// resultado) y solo entonces el temporal reemplaza al destino. Si algo falla,
// el destino anterior queda como estaba y el temporal se borra.
//
// No usamos QSaveFile porque en esta versión de Qt su commit() informa éxito
// aunque el último volcado de un archivo chico haya fallado (disco lleno).
// Los fallos lanzan ErrorAplicacion con el nombre del archivo y la causa.
class ArchivoSeguro {
  public:
    explicit ArchivoSeguro(const QString& destino);
    ~ArchivoSeguro();
    ArchivoSeguro(const ArchivoSeguro&) = delete;
    ArchivoSeguro& operator=(const ArchivoSeguro&) = delete;

    void Abrir();
    void Escribir(const char* datos, qint64 largo);
    void Escribir(const QByteArray& datos) { Escribir(datos.constData(), datos.size()); }
    // Vuelca, cierra y pone el archivo en su lugar.
    void Confirmar();
    // Borra el temporal; el destino queda como estaba.
    void Descartar();

    const QString& Destino() const { return destino_; }

  private:
    [[noreturn]] void Fallar(const QString& que, int error);

    QString destino_;
    QByteArray temporal_;
    int descriptor_ = -1;
};

// El caso de siempre: todo el contenido de una vez.
void EscribirArchivoSeguro(const QString& destino, const QByteArray& contenido);
