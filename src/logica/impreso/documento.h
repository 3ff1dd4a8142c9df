#pragma once
#include <QByteArray>
#include <QColor>
#include <QString>
#include <memory>
#include <vector>

// Documento de texto enriquecido propio: una lista de elementos en el orden en que se
// agregaron. Un elemento con `nuevoParrafo` empieza un párrafo nuevo; los demás siguen
// en el párrafo anterior. Lo leen tres escritores: RTF, HTML y QTextDocument.

// Estilos de texto de la hoja de estilos del documento, por número.
enum EstiloTexto : int {
    etNormal = 0,
    etEncabezado = 1,
    etSubencabezado = 2,
    etPalabrasClave = 3,
    etSalto1 = 4,
    etSalto2 = 5,
    etTitulo = 6,
    etCampo = 7,
    etDato = 8,
};

// Estilos de párrafo: 0 "Left", 1 "Centered", 2 "Right", 3 "Justify".
enum EstiloParrafo : int { epIzquierda = 0, epCentrado = 1, epDerecha = 2, epJustificado = 3 };

struct DefinicionEstiloTexto {
    const char* nombre;
    int puntos;
    bool negrita;
    bool cursiva;
    bool subrayado;
    QColor color;  // inválido: el color por omisión
    QColor fondo;  // inválido: sin fondo
};

// Todas las fuentes son Arial.
const DefinicionEstiloTexto& DefinicionEstilo(int estiloTexto);
inline constexpr const char* FuenteDocumento = "Arial";

struct Documento;

struct Imagen {
    QByteArray jpeg;  // datos JPEG tal como se escriben
    int ancho = 0;    // píxeles
    int alto = 0;
};

struct Celda {
    std::shared_ptr<Documento> contenido;
    QColor fondo;  // inválido: sin fondo
    // Texto que no se corta (un importe): su columna nunca es más angosta que él.
    bool enteroEnUnRenglon = false;
};

// Tabla con anchos en píxeles de 96 por pulgada. Los anchos preferidos de las
// columnas son mínimos; el ancho de la tabla se reparte según el contenido.
struct TablaDocumento {
    int filas = 0;
    int columnas = 0;
    int anchoPreferido = 0;
    int anchoBorde = 0;   // borde exterior y de las celdas
    int relleno = 0;      // entre el borde y el texto de la celda
    int filasTitulo = 0;  // las primeras filas, repetidas arriba en cada página
    std::vector<int> anchosColumna;
    std::vector<Celda> celdas;  // fila por fila

    Celda& En(int fila, int columna) { return celdas[fila * columnas + columna]; }
    const Celda& En(int fila, int columna) const { return celdas[fila * columnas + columna]; }
    // Ancho de cada columna en píxeles; suman el ancho preferido de la tabla, o más si
    // las columnas de celdas enteras en un renglón no caben en él. Mide el texto con la
    // fuente del documento: necesita una QGuiApplication.
    std::vector<int> AnchosReales() const;
    // Margen de una celda entre su ancho y el de su texto: bordes, relleno y holgura.
    double MargenCelda() const { return 2.0 * (relleno + anchoBorde) + 4; }
};

enum class TipoElemento { Texto, Imagen, Regla, Tabla };

struct Elemento {
    TipoElemento tipo = TipoElemento::Texto;
    bool nuevoParrafo = true;
    int estiloParrafo = epIzquierda;
    int estiloTexto = etNormal;
    QString texto;  // puede llevar TAB y saltos de línea
    Imagen imagen;
    std::shared_ptr<TablaDocumento> tabla;
};

// Márgenes en pulgadas; pasan a ser los de la impresión.
struct Margenes {
    double izquierdo = 0.5;
    double derecho = 0.5;
    double superior = 1.0;
    double inferior = 1.0;
    double encabezado = 0.5;  // distancia del borde de la hoja al encabezado
    double pie = 0.5;
};

struct Documento {
    std::vector<Elemento> elementos;
    Margenes margenes;

    void Limpiar() { elementos.clear(); }
    // Texto en un párrafo nuevo o a continuación del último.
    void AgregarParrafo(const QString& texto, int estiloTexto, int estiloParrafo);
    void Agregar(const QString& texto, int estiloTexto);
    void AgregarImagen(const Imagen& imagen, int estiloParrafo);
    void AgregarRegla();
    // Tabla de filas x columnas con celdas vacías; devuelve la tabla para llenarla.
    TablaDocumento& AgregarTabla(int filas, int columnas);
};

// Párrafos del documento: tramos de elementos que empiezan con `nuevoParrafo`.
struct Parrafo {
    size_t desde;
    size_t hasta;  // excluido
    int estiloParrafo;
};
std::vector<Parrafo> Parrafos(const Documento& documento);

// Lee un archivo de imagen (el tipo según su contenido) y lo deja como JPEG: los
// datos JPEG se guardan tal como vienen, otros formatos se convierten. Lanza
// ErrorAplicacion si el archivo no es una imagen legible.
Imagen LeerImagen(const QString& archivo);
