/*
 * Shows a modal list of clients read from the database, lets the user narrow it by typing and sort
 * it by column, and copies the chosen row into the data module. ModeloClientes keeps every loaded
 * row in filas_ and never reorders it: orden_ holds indices in view order, and visibles_ holds the
 * subset that passes the current search. Each load, filter or sort rebuilds visibles_ inside a
 * model reset. The dialog listens to that reset to update the count label and move the cursor to
 * the first row. Seleccionar loads the clients before exec, and accepting needs at least one
 * visible row.
 */
#include "ventanas/principal/FormSeleccionCliente.h"

#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>

#include "componentes/plataforma/estiloVentanas.h"
#include "componentes/plataforma/listasImagenes.h"
#include "core/ModuloBase.h"

namespace {

// Minúsculas solo de la A a la Z: las mayúsculas acentuadas y la Ñ quedan como están.
QString MinusculasAZ(QString texto) {
    // Only ASCII A-Z are shifted by the fixed distance to a-z. For example, "ÑANDÚ" becomes
    // "ÑandÚ", so a search typed with accented lowercase won't match accented uppercase in a name.
    for (QChar& letra : texto) {
        if (letra >= QLatin1Char('A') && letra <= QLatin1Char('Z'))
            letra = QChar(letra.unicode() + ('a' - 'A'));
    }
    return texto;
}

// The code is compared exactly against the raw search text, while the name and the search are both
// lowered with MinusculasAZ. Searching "per" or "PER" matches a name "PEREZ", but "a1" does not
// match code "A12".
bool Coincide(const FilaSelectorCliente& fila, const QString& busqueda, const QString& minusculas) {
    return fila.codigo.contains(busqueda, Qt::CaseSensitive) ||
           MinusculasAZ(fila.nombre).contains(minusculas, Qt::CaseSensitive);
}

QList<FilaSelectorCliente> LeerClientes(BaseDatos& base) {
    Sentencia consulta(base, QStringLiteral("select * from clientes\norder by nombre"));
    // Columns are looked up by name, so the field order of the clientes table doesn't matter here.
    QHash<QString, int> columnas;
    for (int i = 0; i < consulta.Columnas(); ++i) columnas.insert(consulta.NombreColumna(i), i);
    auto texto = [&](const char* nombre) {
        return consulta.Texto(columnas.value(QLatin1String(nombre)));
    };
    auto numero = [&](const char* nombre) {
        return consulta.Real(columnas.value(QLatin1String(nombre)));
    };
    QList<FilaSelectorCliente> filas;
    // Rows arrive ordered by nombre, which becomes the model's initial view order. An empty table
    // yields an empty list, and the dialog then shows a count of 0.
    while (consulta.Paso()) {
        filas.append({texto("codigo"), texto("nombre"), texto("cuit"), numero("descuento"),
                      numero("descuento_2"), numero("descuento_3"),
                      numero("percepcion_ingresos_brutos")});
    }
    return filas;
}

}  // namespace

void ModeloClientes::Cargar(QList<FilaSelectorCliente> filas) {
    beginResetModel();
    filas_ = std::move(filas);
    // orden_ is reset to 0..n-1, so loading drops any earlier column sort and shows rows in query
    // order. The current search text is kept and applied again by Recalcular.
    orden_.resize(filas_.size());
    std::iota(orden_.begin(), orden_.end(), 0);
    Recalcular();
    endResetModel();
}

void ModeloClientes::Filtrar(const QString& busqueda) {
    beginResetModel();
    // Only the visible subset changes. orden_ is left alone, so an active column sort survives
    // typing in the search box.
    busqueda_ = busqueda;
    Recalcular();
    endResetModel();
}

void ModeloClientes::Recalcular() {
    visibles_.clear();
    const QString minusculas = MinusculasAZ(busqueda_);
    // Walking orden_ rather than filas_ keeps visibles_ in the current view order. An empty search
    // lets every row through without calling Coincide.
    for (int i : orden_) {
        if (busqueda_.isEmpty() || Coincide(filas_.at(i), busqueda_, minusculas))
            visibles_.append(i);
    }
}

int ModeloClientes::rowCount(const QModelIndex& padre) const {
    // Flat table: only the invisible root has children, one per visible row.
    return padre.isValid() ? 0 : int(visibles_.size());
}

int ModeloClientes::columnCount(const QModelIndex& padre) const { return padre.isValid() ? 0 : 2; }

QVariant ModeloClientes::data(const QModelIndex& indice, int rol) const {
    if (!indice.isValid() || rol != Qt::DisplayRole) return {};
    // Fila maps the view row through visibles_ to filas_, so row 0 is the first visible client,
    // not the first loaded one.
    const FilaSelectorCliente& fila = Fila(indice.row());
    // Column 0 shows the code; any other column falls to the name (columnCount is 2).
    return indice.column() == 0 ? fila.codigo : fila.nombre;
}

QVariant ModeloClientes::headerData(int seccion, Qt::Orientation orientacion, int rol) const {
    if (orientacion != Qt::Horizontal) return {};
    if (rol == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    if (rol != Qt::DisplayRole) return {};
    return seccion == 0 ? QStringLiteral("Código") : QStringLiteral("Nombre");
}

void ModeloClientes::sort(int columna, Qt::SortOrder orden) {
    beginResetModel();
    // Each sort starts from the load order and uses stable_sort, so rows with equal keys stay in
    // nombre order. For example, two clients sharing a code appear alphabetically by name.
    std::iota(orden_.begin(), orden_.end(), 0);
    // Any other column, including the -1 set on the header at startup, just restores the load
    // order.
    if (columna == 0 || columna == 1) {
        auto campo = [&](int i) -> const QString& {
            return columna == 0 ? filas_.at(i).codigo : filas_.at(i).nombre;
        };
        std::stable_sort(orden_.begin(), orden_.end(), [&](int a, int b) {
            const int comparacion = QString::localeAwareCompare(campo(a), campo(b));
            // Descending flips the comparison instead of reversing the result, which also keeps
            // ties in load order.
            return orden == Qt::AscendingOrder ? comparacion < 0 : comparacion > 0;
        });
    }
    Recalcular();
    endResetModel();
}

TfmSeleccionCliente::TfmSeleccionCliente(TdmBase& modulo, QWidget* padre)
    : QDialog(padre), modulo_(modulo) {
    setObjectName(QStringLiteral("fmSeleccionCliente"));
    setWindowTitle(QStringLiteral("Seleccionar Cliente"));
    MarcoFijoConCierre(this);
    CrearComponentes();
}

void TfmSeleccionCliente::CrearComponentes() {
    setFixedSize(509, 428);
    auto nombrar = [](QObject* objeto, const char* nombre) {
        objeto->setObjectName(QLatin1String(nombre));
    };
    Label1 = new QLabel(
        QStringLiteral("Busque y seleccione el cliente con el que va a comenzar a trabajar:"),
        this);
    nombrar(Label1, "Label1");
    QFont negrita = Label1->font();
    negrita.setBold(true);
    Label1->setFont(negrita);
    Shape1 = new QLabel(this);
    nombrar(Shape1, "Shape1");
    Shape1->setFixedHeight(2);
    Shape1->setStyleSheet(QStringLiteral("background: red;"));
    edBuscador = new QLineEdit(this);
    nombrar(edBuscador, "edBuscador");

    quClientes = new ModeloClientes(this);
    nombrar(quClientes, "quClientes");
    grilla = new QTableView(this);
    nombrar(grilla, "grilla");
    grilla->setModel(quClientes);
    // The view only reads from the model: editing is off, and a click selects one whole row at a
    // time.
    grilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    grilla->setSelectionMode(QAbstractItemView::SingleSelection);
    grilla->verticalHeader()->hide();
    grilla->setColumnWidth(0, 127);
    grilla->setColumnWidth(1, 328);
    // With the indicator on section -1, enabling sorting makes the view call sort(-1). That keeps
    // the query order until the user clicks a header.
    grilla->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    grilla->setSortingEnabled(true);
    lbCantidad = new QLabel(this);
    nombrar(lbCantidad, "lbCantidad");
    lbCantidad->setFixedWidth(127);
    lbCantidad->setAlignment(Qt::AlignCenter);
    lbCantidad->setFrameShape(QFrame::StyledPanel);

    BitBtn1 = new QPushButton(QStringLiteral("Aceptar"), this);
    nombrar(BitBtn1, "BitBtn1");
    BitBtn2 = new QPushButton(QStringLiteral("Cancelar"), this);
    nombrar(BitBtn2, "BitBtn2");
    // Icons are applied only when the shared list holds at least two images; otherwise the buttons
    // stay text-only.
    if (ilbotones().size() > 1) {
        BitBtn1->setIcon(ilbotones().at(0));
        BitBtn2->setIcon(ilbotones().at(1));
    }
    // Aceptar is the default button, so Enter in the search box accepts the current row.
    BitBtn1->setDefault(true);
    BitBtn2->setAutoDefault(false);
    // Each keystroke refilters the whole list.
    connect(edBuscador, &QLineEdit::textChanged, this, &TfmSeleccionCliente::edBuscadorChange);
    connect(BitBtn1, &QPushButton::clicked, this, &TfmSeleccionCliente::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfmSeleccionCliente::BitBtn2Click);
    // Después de cada filtro u orden, la cuenta al pie y el foco en la primera fila.
    connect(quClientes, &QAbstractItemModel::modelReset, this, [this] {
        lbCantidad->setText(QString::number(quClientes->rowCount()));
        IrAlPrimero();
    });

    auto* pie = new QHBoxLayout;
    pie->setSpacing(0);
    pie->addWidget(lbCantidad);
    pie->addStretch();
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BitBtn1);
    botones->addWidget(BitBtn2);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(Label1);
    principal->addWidget(Shape1);
    principal->addWidget(edBuscador);
    principal->addWidget(grilla, 1);
    principal->addLayout(pie);
    principal->addLayout(botones);
    edBuscador->setFocus();
}

// Reading replaces the model contents; the reset then refreshes the count and selects the first
// row.
void TfmSeleccionCliente::AbrirClientes() { quClientes->Cargar(LeerClientes(modulo_.zcBase)); }

bool TfmSeleccionCliente::Seleccionar() {
    AbrirClientes();
    // The client is assigned only in BitBtn1Click, before accept, so Accepted means the module
    // already has it.
    return exec() == QDialog::Accepted;
}

void TfmSeleccionCliente::IrAlPrimero() {
    if (quClientes->rowCount() > 0) grilla->setCurrentIndex(quClientes->index(0, 0));
}

void TfmSeleccionCliente::edBuscadorChange() { quClientes->Filtrar(edBuscador->text()); }

void TfmSeleccionCliente::AsignarCliente() {
    // Without a current index, the first visible row is used. The caller must ensure at least one
    // row is visible, as BitBtn1Click does.
    const int fila = grilla->currentIndex().isValid() ? grilla->currentIndex().row() : 0;
    const FilaSelectorCliente& cliente = quClientes->Fila(fila);
    // Copies the row's fields, not a reference to the row, into the data module.
    modulo_.FijarCliente({cliente.codigo, cliente.nombre, cliente.cuit, cliente.descuento,
                          cliente.descuento_2, cliente.descuento_3,
                          cliente.percepcion_ingresos_brutos});
}

void TfmSeleccionCliente::BitBtn1Click() {
    // Sin filas a la vista no hay cliente que tomar: el actual queda como estaba.
    if (quClientes->rowCount() == 0) return;
    AsignarCliente();
    accept();
}

// Cancelling leaves the module's client untouched.
void TfmSeleccionCliente::BitBtn2Click() { reject(); }
