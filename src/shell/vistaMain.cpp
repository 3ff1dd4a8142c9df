/*
 * Placeholder main window whose central widget is an empty MDI area, titled with the application
 * name.
 */
#include "vistaMain.h"

#include <QApplication>
#include <QMdiArea>

TfmMain::TfmMain(QWidget* padre) : QMainWindow(padre) {
    setObjectName(QStringLiteral("fmMain"));
    setWindowTitle(QApplication::applicationName());
    mdi_ = new QMdiArea(this);
    setCentralWidget(mdi_);
}
