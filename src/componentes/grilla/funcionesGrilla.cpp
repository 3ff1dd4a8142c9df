/*
 * Saves a grid's column layout to an INI file and restores it, with two small helpers for a wait
 * cursor and for writing a file after creating its folder. Saving rewrites the whole file: lines
 * of other sections are kept, while the grid's section and its per-column subsections are dropped
 * and written again from the grid's current state. Loading reads each column's subsection, using
 * the grid's current values as defaults, moves columns by their saved position, applies visibility
 * and width, and then rebuilds the sort keys from the saved order. Both paths depend on
 * SeccionGrilla, so they rely on the object names of the grid and of its window.
 */
#include "componentes/grilla/funcionesGrilla.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <algorithm>

#include "componentes/grilla/grilla.h"
#include "componentes/grilla/tablaExportacion.h"
#include "core/archivoSeguro.h"
#include "core/cp1252.h"
#include "core/errores.h"
#include "core/funciones.h"
#include "core/generalIni.h"

namespace {
const QString kColumnas = QStringLiteral("Columnas");
const QString kPosicion = QStringLiteral("Posicion");
const QString kAncho = QStringLiteral("Ancho");
const QString kVisible = QStringLiteral("Visible");
const QString kOrden = QStringLiteral("Orden");
const QString kDescendente = QStringLiteral("Descendente");

QString SeccionColumna(const QString& seccion, const QString& campo) {
    return seccion + QLatin1Char('/') + campo;
}

QString TextoLogico(bool valor) { return valor ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }

// Accepts TRUE/YES/Y/1 and FALSE/NO/N/0 in any case and with surrounding blanks; anything else,
// including an empty or missing key, keeps the default.
bool LeerLogico(const QString& texto, bool porOmision) {
    const QString valor = texto.trimmed().toUpper();
    if (valor == QLatin1String("TRUE") || valor == QLatin1String("YES") ||
        valor == QLatin1String("Y") || valor == QLatin1String("1"))
        return true;
    if (valor == QLatin1String("FALSE") || valor == QLatin1String("NO") ||
        valor == QLatin1String("N") || valor == QLatin1String("0"))
        return false;
    return porOmision;
}

int LeerEntero(const QString& archivo, const QString& seccion, const QString& clave,
               int porOmision) {
    bool correcto = false;
    // An empty or non-numeric value makes toInt fail, and the default is kept.
    const int valor = LeerIni(archivo, seccion, clave, QString()).toInt(&correcto);
    return correcto ? valor : porOmision;
}

// El lugar de la columna entre las claves de orden de la grilla (-1: no ordena).
void LugarEnOrden(const Grilla& grilla, int columna, int& lugar, bool& descendente) {
    const QList<ClaveOrden> orden = grilla.Orden();
    lugar = -1;
    descendente = false;
    // There is no break, so a column listed twice in the sort takes its last place and direction.
    for (int i = 0; i < orden.size(); ++i) {
        if (orden[i].columna != columna) continue;
        lugar = i;
        descendente = orden[i].descendente;
    }
}

struct DisenoColumna {
    int columna;
    int posicion;
    int ancho;
    bool visible;
    int orden;
    bool descendente;
};

DisenoColumna LeerColumna(const Grilla& grilla, int columna, const QString& archivo,
                          const QString& seccion) {
    const QString sub = SeccionColumna(seccion, grilla.CampoColumna(columna));
    DisenoColumna diseno{columna,
                         grilla.PosicionColumna(columna),
                         grilla.AnchoColumna(columna),
                         grilla.ColumnaVisible(columna),
                         -1,
                         false};
    // Each field starts from the grid's current value, so a missing key leaves it unchanged; a
    // negative saved width is clamped to 0.
    diseno.posicion = LeerEntero(archivo, sub, kPosicion, diseno.posicion);
    diseno.ancho = std::max(0, LeerEntero(archivo, sub, kAncho, diseno.ancho));
    diseno.visible = LeerLogico(LeerIni(archivo, sub, kVisible, QString()), diseno.visible);
    LugarEnOrden(grilla, columna, diseno.orden, diseno.descendente);
    // The current sort place is the default here, and the saved Orden overrides it only when
    // present.
    diseno.orden = LeerEntero(archivo, sub, kOrden, diseno.orden);
    diseno.descendente =
        LeerLogico(LeerIni(archivo, sub, kDescendente, QString()), diseno.descendente);
    return diseno;
}

bool EsSeccionDeGrilla(const QString& linea, const QString& seccion) {
    const QString texto = linea.trimmed();
    if (!texto.startsWith(QLatin1Char('['))) return false;
    const qsizetype cierre = texto.indexOf(QLatin1Char(']'));
    // Without a closing bracket the rest of the line is taken as the name. The match covers the
    // grid's own section and any "seccion/..." subsection in any case, but not a section that
    // merely starts with the same text, such as "Ventana_Grilla2".
    const QString nombre = texto.mid(1, cierre < 0 ? -1 : cierre - 1).trimmed();
    return nombre.compare(seccion, Qt::CaseInsensitive) == 0 ||
           nombre.startsWith(seccion + QLatin1Char('/'), Qt::CaseInsensitive);
}

// Las líneas del archivo sin las secciones de esa grilla.
QStringList LineasSinGrilla(const QString& archivo, const QString& seccion) {
    QStringList resultado;
    if (!QFileInfo::exists(archivo)) return resultado;
    bool dentro = false;
    for (const QString& linea : LeerLineas(archivo)) {
        // The flag changes only on header lines, so every key after a grid header is dropped until
        // the next header; lines before the first header are always kept.
        if (linea.trimmed().startsWith(QLatin1Char('[')))
            dentro = EsSeccionDeGrilla(linea, seccion);
        if (!dentro) resultado << linea;
    }
    while (!resultado.isEmpty() && resultado.last().trimmed().isEmpty()) resultado.removeLast();
    return resultado;
}

}  // namespace

QString SeccionGrilla(const Grilla& grilla) {
    const QWidget* ventana = &grilla;
    // Climbs to the first ancestor that is a window, a top-level widget or a direct child of an
    // MDI subwindow. If the grid itself is a window, its own name appears on both sides of the
    // "_".
    while (ventana->parentWidget() && !ventana->isWindow() &&
           !qobject_cast<const QMdiSubWindow*>(ventana->parentWidget()))
        ventana = ventana->parentWidget();
    return ventana->objectName() + QLatin1Char('_') + grilla.objectName();
}

void CargarGrilla(Grilla& grilla, const QString& archivo) {
    const QString seccion = SeccionGrilla(grilla);
    // The Columnas key acts as the marker that a layout was saved; without it, or without the
    // file, nothing changes.
    if (LeerIni(archivo, seccion, kColumnas, QString()).isEmpty()) return;
    QList<DisenoColumna> disenos;
    for (int c = 0; c < grilla.CantidadColumnas(); ++c)
        disenos << LeerColumna(grilla, c, archivo, seccion);
    // The stable sort keeps column index order on ties, and moving each column to i rebuilds
    // positions 0..n-1 even when saved values repeat or skip. For example, positions 3, 0, 0 for
    // columns 0, 1, 2 give the order 1, 2, 0.
    std::stable_sort(disenos.begin(), disenos.end(),
                     [](const auto& a, const auto& b) { return a.posicion < b.posicion; });
    for (int i = 0; i < disenos.size(); ++i) grilla.MoverColumna(disenos[i].columna, i);
    QList<DisenoColumna> ordenadas;
    for (const DisenoColumna& diseno : disenos) {
        // The width is applied after visibility, so the saved width wins over the width that
        // FijarColumnaVisible restores when showing a column.
        grilla.FijarColumnaVisible(diseno.columna, diseno.visible);
        grilla.FijarAnchoColumna(diseno.columna, diseno.ancho);
        if (diseno.orden >= 0) ordenadas << diseno;
    }
    // Columns with order -1 are left out, and ties keep column order; with none left, Ordenar
    // receives an empty list.
    std::stable_sort(ordenadas.begin(), ordenadas.end(),
                     [](const auto& a, const auto& b) { return a.orden < b.orden; });
    QList<ClaveOrden> orden;
    for (const DisenoColumna& diseno : ordenadas)
        orden.append({diseno.columna, diseno.descendente});
    grilla.Ordenar(orden);
}

void GuardarGrilla(const Grilla& grilla, const QString& archivo) {
    const QString seccion = SeccionGrilla(grilla);
    QStringList lineas = LineasSinGrilla(archivo, seccion);
    // Adds a blank line between the kept sections and the grid's section, but not at the top of a
    // new file.
    if (!lineas.isEmpty()) lineas << QString();
    lineas << QLatin1Char('[') + seccion + QLatin1Char(']')
           << kColumnas + QLatin1Char('=') + QString::number(grilla.CantidadColumnas());
    for (int c = 0; c < grilla.CantidadColumnas(); ++c) {
        int lugar = -1;
        bool descendente = false;
        // Columns outside the sort are written with Orden=-1, which CargarGrilla skips.
        LugarEnOrden(grilla, c, lugar, descendente);
        lineas << QString()
               << QLatin1Char('[') + SeccionColumna(seccion, grilla.CampoColumna(c)) +
                      QLatin1Char(']')
               << kPosicion + QLatin1Char('=') + QString::number(grilla.PosicionColumna(c))
               << kAncho + QLatin1Char('=') + QString::number(grilla.AnchoColumna(c))
               << kVisible + QLatin1Char('=') + TextoLogico(grilla.ColumnaVisible(c))
               << kOrden + QLatin1Char('=') + QString::number(lugar)
               << kDescendente + QLatin1Char('=') + TextoLogico(descendente);
    }
    EscribirLineas(archivo, lineas);
}

CursorEspera::CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
CursorEspera::~CursorEspera() { QApplication::restoreOverrideCursor(); }

void EscribirArchivo(const QString& archivo, const QByteArray& contenido) {
    const QFileInfo info(archivo);
    // If the folder cannot be created, nothing is written and the error names the folder.
    if (!QDir().mkpath(info.absolutePath()))
        throw ErrorAplicacion(
            QStringLiteral("No se pudo crear la carpeta \"%1\"").arg(info.absolutePath()));
    EscribirArchivoSeguro(archivo, contenido);
}
