/*
 * Checks that ImportarConInterprete, when the sqlite3 interpreter cannot import a CSV, throws an
 * ErrorAplicacion. Its Mensaje must be a fixed Spanish sentence the user can act on, and its
 * Detalle must keep a non-empty technical text. The test builds a program folder holding a
 * database with an empty notas table and a two-row CSV. It then runs the same import settings
 * twice: once against a read-only URI of that database, and once with an interpreter path that
 * does not exist.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "core/baseDatos.h"
#include "core/errores.h"
#include "logica/sincro/importacionSqlite.h"
#include "support/carpetaPrograma.h"

namespace {

// Lo que el intérprete sqlite3 informa de una causa que el usuario puede resolver llega
// en castellano; su propio texto queda como detalle para el registro.
TEST(ImportacionConInterprete, LasCausasDelInterpreteSeDicenEnCastellano) {
    CarpetaPrograma carpeta;
    const QString datos = carpeta.CrearBaseDatos();
    QFile csv(carpeta.Ruta(QStringLiteral("notas.csv")));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    // Two CRLF-ended rows that match both columns of notas, so only the database or the program
    // can make the import fail.
    csv.write("1,uno\r\n2,dos\r\n");
    csv.close();
    {
        // The block keeps this BaseDatos to creating the table; the object is gone before any
        // import runs.
        BaseDatos base;
        base.Abrir(datos);
        base.Ejecutar(QStringLiteral("create table notas (id integer, texto varchar(20))"));
    }
    // Each case gives the interpreter path, the database argument, the exact user message and a
    // fragment the detail must contain. An empty fragment is always contained, so for that case
    // only the non-empty check below has any force.
    const struct {
        const char* caso;
        QString programa;
        QString base;
        QString mensaje;
        QString detalle;
    } casos[] = {
        {"base de solo lectura", QStringLiteral("sqlite3"),
         QStringLiteral("file:") + datos + QStringLiteral("?mode=ro"),
         QStringLiteral("No se importó la tabla notas. El archivo o la carpeta es de solo "
                        "lectura: quite esa protección o instale el programa en una carpeta "
                        "donde se pueda escribir, y vuelva a intentarlo."),
         QStringLiteral("attempt to write a readonly database")},
        {"sin intérprete", carpeta.Ruta(QStringLiteral("falta/sqlite3")), datos,
         QStringLiteral("No se pudo iniciar ") + carpeta.Ruta(QStringLiteral("falta/sqlite3")) +
             QStringLiteral(". No se encontró el archivo o el programa necesario: verifique "
                            "que esté instalado y en su lugar, y vuelva a intentarlo."),
         QString()},  // el texto de QProcess, que cambia con la versión de Qt
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        ImportacionSqlite importacion;
        importacion.programa = caso.programa;
        importacion.baseDatos = caso.base;
        importacion.carpeta = carpeta.Carpeta();
        importacion.archivo = QStringLiteral("notas.csv");
        importacion.tabla = QStringLiteral("notas");
        try {
            // The call must throw, so reaching the next line already counts as a failure.
            ImportarConInterprete(importacion, {});
            ADD_FAILURE() << "la importación tenía que fallar";
        } catch (const ErrorAplicacion& error) {
            EXPECT_EQ(error.Mensaje(), caso.mensaje);
            EXPECT_FALSE(error.Detalle().isEmpty());
            EXPECT_TRUE(error.Detalle().contains(caso.detalle)) << error.Detalle().toStdString();
        }
    }
}

}  // namespace
