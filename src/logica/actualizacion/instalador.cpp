#include "logica/actualizacion/instalador.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/archivoSeguro.h"
#include "core/errores.h"
#include "core/funciones.h"
#include "core/mensajes.h"
#include "core/registros.h"
#include "logica/actualizacion/sistemaLanzador.h"

const QStringList kBibliotecasInstalacion{
    QStringLiteral("ssleay32.dll"),          QStringLiteral("libeay32.dll"),
    QStringLiteral("libssl-1_1-x64.dll"),    QStringLiteral("libssl-1_1.dll"),
    QStringLiteral("libcrypto-1_1-x64.dll"), QStringLiteral("libcrypto-1_1.dll"),
};

namespace {
const QString kEjecutable = QStringLiteral("Tarvinex_CD");
}

void Instalador::DescargarArchivo(const QString& url, const QString& archivo) {
    QByteArray contenido;
    try {
        contenido = cliente_.Get(url);
    } catch (const ErrorAplicacion& e) {
        throw ErrorDescarga(e.Mensaje(), e.Detalle());
    }
    // Guardarlo ya no es la descarga: un disco lleno se dice como tal.
    EscribirArchivoSeguro(archivo, contenido);
}

void Instalador::CopiarArchivo(const QString& origen, const QString& destino) {
    QFile entrada(origen);
    if (!entrada.open(QIODevice::ReadOnly))
        throw ErrorAplicacion(QStringLiteral("No se pudo abrir el archivo \"%1\"").arg(origen),
                              entrada.errorString());
    QDir().mkpath(QFileInfo(destino).absolutePath());
    ArchivoSeguro salida(destino);
    salida.Abrir();
    // Se lee hasta que la lectura no trae nada, no hasta el tamaño que el sistema dice:
    // un archivo que informa 0 bytes puede tenerlos, y uno que no se puede leer no se
    // confirma nunca (el destino anterior queda como estaba).
    for (;;) {
        const QByteArray bloque = entrada.read(1 << 20);
        if (entrada.error() != QFileDevice::NoError)
            throw ErrorAplicacion(
                QStringLiteral("No se pudo copiar \"%1\" a \"%2\": no se pudo leer el origen")
                    .arg(origen, destino),
                entrada.errorString());
        if (bloque.isEmpty()) break;
        salida.Escribir(bloque);
    }
    salida.Confirmar();
}

void Instalador::Instalar(const QString& destino) {
    const QDir carpeta(destino);
    QDir().mkpath(destino);
    const QString programa = DirectorioAplicacion();
    for (const QString& biblioteca : kBibliotecasInstalacion) {
        const QString url = UrlDescargas() + QStringLiteral("/_ssl_app_cd/") + biblioteca;
        DescargarArchivo(url, programa + biblioteca);
    }
    for (const QString& biblioteca : kBibliotecasInstalacion)
        CopiarArchivo(programa + biblioteca, carpeta.filePath(biblioteca));
    const QString copia = carpeta.filePath(kEjecutable);
    CopiarArchivo(SistemaLanzadorActual().EjecutableEnCurso(), copia);
    DarPermisoEjecucion(copia);
    if (!SistemaLanzadorActual().Iniciar(copia, {QStringLiteral("install")})) {
        InformarError(QStringLiteral("No se pudo iniciar el programa %1").arg(copia), QString());
    }
}
