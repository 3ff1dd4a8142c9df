#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

// Los cuatro valores de un "archivo" de la lista.
struct DatosArchivoXML {
    QString nombre;
    QString path;
    QString tamanio;
    QString valor_MD5;
};

// La lista de "datos/lanzador/archivos" de "config.xml" (sin su encabezado), en una
// sola pasada y sin armar el árbol, para listas largas: entrega cada "archivo", en su
// orden, a `entregar`. Lee el primer "lanzador" y su primer "archivos"; cada valor, del
// primer hijo con su nombre (vacío si falta), es su texto sin los nodos de solo
// espacios. Lanza ErrorAplicacion, nombrando el origen, si el documento no es XML
// bien formado (aunque lo mal formado venga después de la lista), su raíz no es
// "datos" o un valor contiene elementos.
void RecorrerArchivosXML(const QByteArray& documento, const QString& origen,
                         const std::function<void(DatosArchivoXML&&)>& entregar);
