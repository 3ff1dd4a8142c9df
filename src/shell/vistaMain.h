#pragma once
#include <QMainWindow>

class QMdiArea;

// Provisional hasta que exista la ventana principal: una ventana MDI vacía con
// el título de la aplicación.
class TfmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfmMain(QWidget* padre = nullptr);

private:
    QMdiArea* mdi_;
};
