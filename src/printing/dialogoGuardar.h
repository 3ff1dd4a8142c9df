#pragma once
#include <QString>
#include <functional>

class QWidget;

// Diálogo de guardar archivo: filtro con entradas separadas por ";;" al estilo de Qt;
// en `filtroElegido` queda la entrada elegida. Vacío si se cancela.
using DialogoGuardar =
    std::function<QString(QWidget* padre, const QString& titulo, const QString& nombreInicial,
                          const QString& filtro, QString* filtroElegido)>;

// Instala el diálogo y devuelve el anterior; vacío vuelve a QFileDialog.
DialogoGuardar InstalarDialogoGuardar(DialogoGuardar dialogo);
QString PedirArchivoGuardar(QWidget* padre, const QString& titulo, const QString& nombreInicial,
                            const QString& filtro, QString* filtroElegido);

// Agrega ".extension" a un nombre que no tiene extensión.
QString ConExtension(const QString& archivo, const QString& extension);
