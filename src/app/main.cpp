/*
 * Prepares the platform before the application object exists, since a Qt platform choice must
 * already be in the environment by then. It then loads Qt's Spanish translations when found,
 * installs the Qt message presenter and starts the program with the arguments minus the program
 * name.
 */
#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

#include "app/arranque.h"
#include "componentes/plataforma/aplicacion.h"
#include "componentes/plataforma/mensajesQt.h"

int main(int argc, char* argv[]) {
    PrepararPlataforma(argc, argv);
    Aplicacion aplicacion(argc, argv);
    QTranslator traduccionQt;
    if (traduccionQt.load(QStringLiteral("qtbase_es"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&traduccionQt);
    }
    InstalarPresentadorMensajes(std::make_shared<PresentadorMensajesQt>());
    VentanasDelPrograma ventanas;
    return Arrancar(QApplication::arguments().mid(1), ventanas);
}
