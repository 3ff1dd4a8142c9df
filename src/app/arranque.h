#pragma once
#include <QStringList>

class TdmBase;

// Las ventanas que el arranque crea, detrás de una interfaz para que las pruebas
// sigan cada camino sin abrirlas. Las que usan el módulo de datos lo reciben.
class VentanasArranque {
  public:
    virtual ~VentanasArranque() = default;
    virtual void MostrarInstalacion() = 0;
    // El aviso de que el programa arranca, mientras se crea el módulo de datos.
    virtual void MostrarInicio() = 0;
    virtual void OcultarInicio() = 0;
    // true si la sincronización terminó bien.
    virtual bool SincronizarSilencioso(TdmBase& modulo) = 0;
    virtual bool EjecutarLanzador() = 0;
    virtual bool Ingresar(TdmBase& modulo) = 0;
    virtual void CrearVentanaPrincipal(TdmBase& modulo) = 0;
    virtual int BucleMensajes() = 0;  // hasta que la ventana principal se cierra
};

// Las ventanas reales del programa.
class VentanasDelPrograma : public VentanasArranque {
  public:
    ~VentanasDelPrograma() override;
    void MostrarInstalacion() override;
    void MostrarInicio() override;
    void OcultarInicio() override;
    bool SincronizarSilencioso(TdmBase& modulo) override;
    bool EjecutarLanzador() override;
    bool Ingresar(TdmBase& modulo) override;
    void CrearVentanaPrincipal(TdmBase& modulo) override;
    int BucleMensajes() override;

  private:
    class TfmMain* principal_ = nullptr;
    class TfmInicio* inicio_ = nullptr;
};

// Elige el camino según "config.xml" y la línea de órdenes (sin el nombre del
// programa) y lo recorre. Devuelve el código de salida del proceso: en "run", distinto
// de cero cuando la sincronización no terminó bien.
int Arrancar(const QStringList& parametros, VentanasArranque& ventanas);

// El módulo de datos que creó el último arranque; nulo antes del primero. Vive hasta el
// final del programa.
TdmBase* ModuloDelPrograma();

// Deja a Qt en su plataforma fuera de pantalla cuando "run" corre sin escritorio.
void PrepararPlataforma(int argc, char* argv[]);
