/*
 * Builds the drawing font at a given pixel size, and checks that a family is really installed
 * rather than silently replaced by Qt.
 */
#include "fuenteDibujos.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

QFont FuenteDibujos(int pixeles, bool negrita) {
    QFont fuente(kFamiliaDibujos);
    fuente.setPixelSize(pixeles);
    fuente.setBold(negrita);
    return fuente;
}

bool FuenteInstalada(const QString& familia) {
    if (!QFontDatabase::families().contains(familia, Qt::CaseInsensitive)) return false;
    // Both checks are needed: the family must be listed, and the font Qt actually resolves must
    // carry that same name.
    return QFontInfo(QFont(familia)).family().compare(familia, Qt::CaseInsensitive) == 0;
}
