#pragma once
#include <QDate>
#include <QString>
#include <QVariantList>
#include <cstdint>
#include <exception>

#include "core/baseDatos.h"
#include "core/clienteHttp.h"

// Lo que los manejadores de progreso HTTP mueven cuando alguien lo fija.
class IndicadorProgreso {
  public:
    virtual ~IndicadorProgreso() = default;
    virtual void FijarMaximo(int64_t maximo) = 0;
    virtual void FijarPosicion(int64_t posicion) = 0;
    virtual int64_t Maximo() const = 0;
};

// Lo que resolvió la validación del usuario con el servidor. Los dos fallos ya se
// mostraron y, si no fue un rechazo, se registraron.
enum class ResultadoValidacion {
    Rechazado,   // el servidor no aceptó el usuario o la contraseña
    Aceptado,    // aceptado, y el acceso quedó guardado
    SinValidar,  // no se pudo validar (sin respuesta, respuesta ilegible, acceso sin guardar)
};

// Lo que resolvió EjecutarSQL.
enum class ResultadoSQL { Ejecutada, NoEjecutada };

// Módulo de datos compartido: la conexión a la base local, el cliente HTTP de
// las peticiones de arranque y el estado del usuario y del cliente actual.
class TdmBase {
  public:
    TdmBase();  // no hace peticiones: las hace DataModuleCreate
    TdmBase(const TdmBase&) = delete;
    TdmBase& operator=(const TdmBase&) = delete;

    void DataModuleCreate();
    void ConectarBase();
    void DesconectarBase();

    ResultadoValidacion ValidarUsuario(const QString& usuario, const QString& clave, int tipoLogin);
    // Cada una con todo el plazo de las consultas del arranque.
    void LeerFechaServidor();
    void LeerIndicadorServidor();
    // Con lo que queda de un plazo compartido. False cuando el servidor no contestó
    // nada: quien llama lo da por inalcanzable.
    bool LeerFechaServidor(const PlazoCompartido& plazo);
    bool LeerIndicadorServidor(const PlazoCompartido& plazo);
    // Marca borrados la cabecera y sus líneas, juntas o nada; un fallo lanza.
    void BorrarPedido(int pedido);

    // Los campos del cliente actual, juntos: para elegir otro y para volver al anterior.
    struct DatosCliente {
        QString codigo, nombre, cuit;
        double descuento1 = 0, descuento2 = 0, descuento3 = 0, percepcion = 0;
    };
    DatosCliente ClienteActual() const;
    void FijarCliente(const DatosCliente& cliente);

    BaseDatos zcBase;
    ClienteHttp IdHTTP1;

    QString CodigoLogueado;
    QString NombreLogueado;
    QString CodigoCliente;
    QString NombreCliente;
    QString CuitCliente;
    double Descuento1 = 0;
    double Descuento2 = 0;
    double Descuento3 = 0;
    double PercepcionIngresosBrutos = 0;
    QDate FechaServidor = FechaCero();
    IndicadorProgreso* BarraProgreso = nullptr;
    bool IndicadorServidor = false;

    // La fecha "cero" de las fechas del programa: 30 de diciembre de 1899.
    static QDate FechaCero() { return QDate(1899, 12, 30); }

  private:
    void IdHTTP1WorkBegin(int64_t total);
    void IdHTTP1Work(int64_t cuenta);
    void IdHTTP1WorkEnd();
};

// Un acceso que el servidor aceptó pero no se pudo guardar en "General.ini": lo dice
// en un cuadro con su causa y lo registra.
void AvisarAccesoNoGuardado(const std::exception& causa);

// Primer campo de la primera fila como texto; sin fila, NULL o vacío da "0".
// Los errores llegan a quien llama.
QString ConsultaEscalar(BaseDatos& base, const QString& sql, const QVariantList& valores = {});
// Para una sentencia cuyo fallo no le importa a quien la ejecuta: cualquier error da
// NoEjecutada, sin cuadro ni registro.
ResultadoSQL EjecutarSQL(BaseDatos& base, const QString& sql, const QVariantList& valores = {});
