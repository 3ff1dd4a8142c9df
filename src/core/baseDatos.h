#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <cstdint>

struct sqlite3;
struct sqlite3_stmt;

// Conexión a una base SQLite. El texto se guarda y se lee como bytes Windows-1252.
// Los errores lanzan ErrorAplicacion con el texto de SQLite.
class BaseDatos {
  public:
    BaseDatos() = default;
    ~BaseDatos();
    BaseDatos(const BaseDatos&) = delete;
    BaseDatos& operator=(const BaseDatos&) = delete;

    // El archivo debe existir (no se crea). Espera hasta 5 s si otro proceso lo bloquea.
    void Abrir(const QString& archivo);
    void Cerrar();
    bool Abierta() const { return base_ != nullptr; }
    QString Archivo() const { return archivo_; }
    sqlite3* Handle() const { return base_; }

    // Una o varias sentencias sin parámetros ni filas.
    void Ejecutar(const QString& sql);
    int64_t UltimoIdInsertado() const;
    int FilasCambiadas() const;

  private:
    sqlite3* base_ = nullptr;
    QString archivo_;
};

// Transacción que se deshace si no se confirma antes de destruirse.
class Transaccion {
  public:
    explicit Transaccion(BaseDatos& base);
    ~Transaccion();
    void Confirmar();

  private:
    BaseDatos& base_;
    bool activa_ = true;
};

// Una sentencia preparada. Los valores siempre se enlazan, nunca se pegan al SQL.
class Sentencia {
  public:
    Sentencia(BaseDatos& base, const QString& sql);
    ~Sentencia();
    Sentencia(const Sentencia&) = delete;
    Sentencia& operator=(const Sentencia&) = delete;

    // Índices desde 1, como en SQLite. Un QVariant nulo o una fecha inválida enlazan
    // NULL; una fecha válida, su texto "yyyy-mm-dd hh:nn:ss".
    Sentencia& Enlazar(int indice, const QString& texto);
    Sentencia& Enlazar(int indice, int64_t entero);
    Sentencia& Enlazar(int indice, int entero) { return Enlazar(indice, int64_t{entero}); }
    Sentencia& Enlazar(int indice, double real);
    Sentencia& Enlazar(int indice, const QVariant& valor);
    Sentencia& EnlazarNulo(int indice);
    // Bytes Windows-1252 tal cual, sin pasar por QString (importaciones grandes).
    Sentencia& EnlazarTexto(int indice, QByteArrayView bytes);

    bool Paso();       // true mientras haya una fila
    void Ejecutar();   // hasta el final, y queda lista para ejecutarse otra vez
    void Reiniciar();  // vuelve al principio y deja todos los parámetros en NULL

    int Columnas() const;
    QString NombreColumna(int columna) const;  // columnas desde 0
    QString TipoDeclarado(int columna) const;  // "VARCHAR(50)", "DOUBLE", ... (vacío si no hay)
    bool EsNulo(int columna) const;
    QString Texto(int columna) const;  // NULL da ""
    QByteArray Bytes(int columna) const;
    int64_t Entero(int columna) const;
    double Real(int columna) const;
    QVariant Valor(int columna) const;  // según el tipo guardado

    enum class TipoValor { Nulo, Entero, Real, Texto, Blob };
    TipoValor Tipo(int columna) const;  // el tipo del valor guardado en la fila actual
    // Los bytes del valor como texto, sin copiarlos: valen hasta el próximo Paso.
    QByteArrayView VistaTexto(int columna) const;

  private:
    Sentencia& Verificar(int resultado);
    void VerificarColumna(int columna, bool conFila) const;

    BaseDatos& base_;
    sqlite3_stmt* sentencia_ = nullptr;
};
