/*
 * Builds a fixed-size dialog that lists every column of a grid in the grid's own order, each with
 * a check box for its visibility, and writes each check change to the grid at once. EditarColumnas
 * stores the grid, fills the tree through CargarColumnas and then runs the dialog modally. The
 * tree's itemChanged signal reaches TLCustomizeIsVisibleToggleClick only for the check column. The
 * cargando_ flag is raised while the tree is filled, so check states set during loading are not
 * written back to the grid. Since changes are already applied, accepting only ends the modal loop.
 */
#include "componentes/grilla/vistaCamposGrilla.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "componentes/grilla/grilla.h"
#include "componentes/plataforma/botonAccion.h"
#include "componentes/plataforma/estiloVentanas.h"
#include "componentes/plataforma/listasImagenes.h"

namespace {
constexpr int kColumnaTitulo = 0;
constexpr int kColumnaVisible = 1;
}  // namespace

TfmCamposGrilla::TfmCamposGrilla(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("fmCamposGrilla"));
    setWindowTitle(QStringLiteral("Selección de columnas"));
    MarcoFijoConCierre(this);
    setAttribute(Qt::WA_DeleteOnClose);
    CrearComponentes();
}

void TfmCamposGrilla::CrearComponentes() {
    setFixedSize(297, 227);
    TLCustomize = new QTreeWidget(this);
    TLCustomize->setObjectName(QStringLiteral("TLCustomize"));
    TLCustomize->setColumnCount(2);
    TLCustomize->setHeaderLabels({QStringLiteral("Columna"), QStringLiteral("Visible")});
    TLCustomize->header()->setDefaultAlignment(Qt::AlignCenter);
    TLCustomize->header()->setSectionResizeMode(kColumnaTitulo, QHeaderView::Stretch);
    TLCustomize->header()->setStretchLastSection(false);
    TLCustomize->setColumnWidth(kColumnaVisible, 63);
    TLCustomize->setRootIsDecorated(false);
    TLCustomize->setFrameShape(QFrame::StyledPanel);
    connect(TLCustomize, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item, int columna) {
                // Filling a row also fires itemChanged for the title column; only changes in the
                // check column reach the grid.
                if (columna == kColumnaVisible) TLCustomizeIsVisibleToggleClick(item);
            });

    acAceptar = new QAction(QStringLiteral("&Aceptar"), this);
    acAceptar->setObjectName(QStringLiteral("acAceptar"));
    // The icon is taken only when the image list has entries, so at(0) is never called on an empty
    // list.
    if (!ilbotones().isEmpty()) acAceptar->setIcon(ilbotones().at(0));
    connect(acAceptar, &QAction::triggered, this, &TfmCamposGrilla::acAceptarExecute);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(41);
    BitBtn1 = new QPushButton(Panel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // The button shows the action's text and icon, and a click triggers the action, which accepts
    // the dialog.
    VincularBoton(BitBtn1, acAceptar);
    BitBtn1->setDefault(true);
    auto* botones = new QHBoxLayout(Panel1);
    botones->addStretch();
    botones->addWidget(BitBtn1);
    botones->addStretch();

    auto* diseno = new QVBoxLayout(this);
    diseno->setContentsMargins(3, 3, 3, 0);
    diseno->setSpacing(0);
    diseno->addWidget(TLCustomize, 1);
    diseno->addWidget(Panel1);
}

void TfmCamposGrilla::EditarColumnas(Grilla* grilla) {
    grilla_ = grilla;
    CargarColumnas();
    exec();
}

// Todas las columnas en el orden de la grilla; cada fila lleva su columna.
void TfmCamposGrilla::CargarColumnas() {
    // Kept true until the loop ends, so every setCheckState below is ignored by the toggle
    // handler.
    cargando_ = true;
    TLCustomize->clear();
    if (grilla_) {
        for (const int columna : grilla_->ColumnasEnOrden()) {
            auto* item = new QTreeWidgetItem(TLCustomize);
            item->setText(kColumnaTitulo, grilla_->TituloColumna(columna));
            // Each row keeps the grid's column number, not its row position; with ColumnasEnOrden
            // returning 3, 0, 1, the first row holds 3, and unchecking it hides column 3.
            item->setData(kColumnaTitulo, Qt::UserRole, columna);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(kColumnaVisible,
                                grilla_->ColumnaVisible(columna) ? Qt::Checked : Qt::Unchecked);
        }
    }
    cargando_ = false;
}

void TfmCamposGrilla::TLCustomizeIsVisibleToggleClick(QTreeWidgetItem* item) {
    // Ignores changes made while loading, after the grid is gone (the QPointer is then null), or
    // without an item.
    if (cargando_ || !grilla_ || !item) return;
    grilla_->FijarColumnaVisible(item->data(kColumnaTitulo, Qt::UserRole).toInt(),
                                 item->checkState(kColumnaVisible) == Qt::Checked);
}

void TfmCamposGrilla::acAceptarExecute() { accept(); }
