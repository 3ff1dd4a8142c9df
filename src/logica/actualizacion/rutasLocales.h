#pragma once
#include <QHash>
#include <QReadWriteLock>
#include <QString>
#include <functional>
#include <optional>

// El descriptor que da `abrir` (open, openat), o -1 con el errno de su fallo. Sin
// descriptores libres en el proceso o en el sistema (EMFILE, ENFILE) no se da por
// vencido: espera a que otro hilo cierre alguno y vuelve a probar; si siguen faltando
// tras un par de segundos, lanza ErrorAplicacion con esa causa. Que falten descriptores no
// dice nada de `ruta`: no debe leerse como que falta ni como que no se puede leer.
int AbrirDescriptor(const QString& ruta, const std::function<int()>& abrir);

// El nombre con que se guarda y se busca un archivo listado: la parte de su dirección
// después de la última "/" (o todo el texto si no tiene), sin los espacios de los
// bordes. La comparación y la descarga lo leen aquí, y así leen el mismo.
QString NombreDeUrl(const QString& texto);

// Un nombre de archivo, sin carpeta: no vacío, ni "." ni "..", sin "/", "\" ni NUL.
bool NombreDeArchivoValido(const QString& nombre);
// Los nombres de las carpetas ya listadas, por su forma sin mayúsculas, para que
// una lista larga de archivos liste cada carpeta una sola vez. Sirve mientras no
// se escriba en esas carpetas. Se puede usar desde varios hilos a la vez.
class NombresDeCarpetas {
  public:
    // El primero (en orden de nombre) de la carpeta que coincide sin distinguir
    // mayúsculas; vacío si no hay ninguno.
    QString Buscar(const QString& carpeta, const QString& nombre);
    // Lo mismo sin esperar a otro hilo: nada si otro está listando.
    std::optional<QString> BuscarSinEsperar(const QString& carpeta, const QString& nombre);
    // El nombre como está en la carpeta: el mismo si está, si no el primero que
    // coincide sin mayúsculas, y si no hay ninguno, el mismo.
    QString Resolver(const QString& carpeta, const QString& nombre);

  private:
    struct Listado {
        QHash<QString, QString> porClave;  // forma sin mayúsculas -> primer nombre
    };
    static Listado Listar(const QString& carpeta);
    // La consulta sobre el listado de la carpeta, que se lista si hace falta.
    template <typename Consulta>
    auto Consultar(const QString& carpeta, Consulta consulta);

    QReadWriteLock candado_;
    QHash<QString, Listado> carpetas_;
};

// Ruta dentro de la carpeta del programa de un archivo listado: "path" con "\" como
// "/", sin separador inicial; cada parte y el nombre se buscan sin distinguir
// mayúsculas entre los que ya existen. Lanza ErrorAplicacion con el motivo si saldría
// de la carpeta o el nombre no es un nombre de archivo. Sin `programa`, la carpeta del
// programa es DirectorioAplicacion().
QString RutaLocal(const QString& path, const QString& nombre, NombresDeCarpetas* nombres = nullptr,
                  const QString& programa = QString());
// Las dos mitades de RutaLocal: la carpeta de "path" (terminada en "/"; sin valor si
// saldría de la carpeta del programa) y la ruta de un nombre dentro de ella (lanza si
// no es un nombre de archivo).
std::optional<QString> CarpetaLocal(const QString& path, NombresDeCarpetas* nombres = nullptr,
                                    const QString& programa = QString());
QString RutaEnCarpeta(const QString& carpeta, const QString& nombre,
                      NombresDeCarpetas* nombres = nullptr);
// Busca cada parte de la ruta relativa sin distinguir mayúsculas dentro de la base
// (terminada en "/"); las partes que no existen quedan como vienen. Sin `nombres`,
// cada carpeta se lista de nuevo.
QString ResolverSinMayusculas(const QString& base, const QString& relativa,
                              NombresDeCarpetas* nombres = nullptr);
