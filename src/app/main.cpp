#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <memory>

#include "mensajesQt.h"

int main(int argc, char* argv[]) {
    QApplication aplicacion(argc, argv);
    aplicacion.setApplicationName(QStringLiteral("Tarvinex E-Commerce"));
    InstalarPresentadorMensajes(std::make_shared<PresentadorMensajesQt>());

    QMainWindow ventana;
    ventana.setObjectName(QStringLiteral("fmMain"));
    ventana.setWindowTitle(QApplication::applicationName());
    ventana.setCentralWidget(new QMdiArea(&ventana));
    ventana.show();
    return aplicacion.exec();
}
