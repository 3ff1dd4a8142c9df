#pragma once
#include <QDialog>

// Provisional hasta que exista la ventana de instalación: la misma interfaz.
class TfmDirectorioInstalacion : public QDialog {
    Q_OBJECT
public:
    explicit TfmDirectorioInstalacion(QWidget* padre = nullptr);
    bool Mostrar();
    bool DescargarArchivo(const QString& url, const QString& archivo);
};
