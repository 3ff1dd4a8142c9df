/*
 * Scans BaseString for each case-sensitive BreakString match after the previous one, appending the
 * text between; the final miss appends the remaining tail.
 */
#include "core/Brkapart.h"

void TBrkApart::BreakApart() {
    StringList.clear();
    qsizetype inicio = 0;
    while (true) {
        const qsizetype pos =
            BreakString.isEmpty() ? -1 : BaseString.indexOf(BreakString, inicio, Qt::CaseSensitive);
        const QString trozo = BaseString.mid(inicio, pos < 0 ? -1 : pos - inicio);
        if (!trozo.isEmpty() || AllowEmptyString) StringList.append(trozo);
        if (pos < 0) return;
        inicio = pos + BreakString.size();
    }
}
